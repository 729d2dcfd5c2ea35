// belvane-cli reboot-history: the router's (or with --repeater a repeater's) reboot history as JSON, as
// the history dialog lists it.

#include "core/BvTools/BvEscape.h"
#include "CliActions.h"

int RunRebootHistory(const QStringList& iArgs)
{
    CliParser aParser(CliPlainSyntax(
        QStringLiteral("reboot-history"),
        Cli::tr("Prints the router's reboots as a JSON array indented by 2, in the router's order: each\n"
                       "{\"BootDate\", \"BootReason\", \"ShutdownDate\", \"ShutdownReason\"}, dates in local time\n"
                       "(empty when unknown), reasons \"Unknown\" when the router gives none. With --repeater, the\n"
                       "reboots of that repeater."),
        CliRepeaterOptions(Cli::tr("read the history")), true));
    // The option checks match the reboot command, but no --yes is needed because this command only
    // reads.
    if (const std::optional<int> aExit = aParser.parse(iArgs))
        return *aExit;
    std::optional<int> aBadUsage;
    const std::optional<std::string> aRepeater = CliRepeaterKey(aParser, aBadUsage);
    if (aBadUsage)
        return *aBadUsage;
    // aHistory is filled on exactly one of the two paths. A null value means that read failed, so
    // the single check below covers both the repeater and the router.
    Json aHistory;
    if (aRepeater)
    {
        // Signed out, its context released, when this goes.
        const CliRepeaterSignedIn aOnRepeater = CliOpenRepeaterByKey(*aRepeater, aParser.isSet(CLI_TRUST_OPTION));
        if (!aOnRepeater.Session)
            return aOnRepeater.Exit;
        aHistory = RepeaterRebootHistory(aOnRepeater.request());
    }
    else
    {
        const CliSignedIn aSignedIn = CliSignin();
        if (!aSignedIn.Session)
            return aSignedIn.Exit;
        aHistory = GetRebootHistory(aSignedIn.Session.get());
    }
    // A null history gives the same fixed error text whichever device was read, and exits with
    // CLI_REQUEST_FAILED.
    if (aHistory.is_null())
    {
        std::cerr << REBOOT_HISTORY_ERROR_TEXT << '\n';
        return CLI_REQUEST_FAILED;
    }
    Json aLines = Json::array();
    // RebootHistoryLines turns the raw reply into rows. Each row becomes an object with the four
    // named fields, and the array keeps the rows in the order RebootHistoryLines gives them.
    for (const BvRebootLine& aLine : RebootHistoryLines(aHistory))
        aLines.push_back({ { "BootDate", aLine.BootDate }, { "BootReason", aLine.BootReason },
                           { "ShutdownDate", aLine.ShutdownDate }, { "ShutdownReason", aLine.ShutdownReason } });
    std::cout << DumpIndented(aLines, 2) << '\n';
    return CLI_OK;
}
