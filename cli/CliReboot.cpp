// belvane-cli reboot --yes: reboots the router as the actions tab's "Reboot Livebox..." does, or with
// --repeater a repeater as its tab's "Reboot Repeater..." does.

#include "CliActions.h"

// The order of checks matters: parse errors come first, then repeater-option errors, then the
// missing --yes. Each of them returns before any sign-in, so a command without --yes never
// contacts the router or the repeater.
int RunReboot(const QStringList& iArgs)
{
    const QCommandLineOption aYes(QStringLiteral("yes"), Cli::tr("confirm the reboot (required)"));
    QList<QCommandLineOption> aOptions { aYes };
    aOptions.append(CliRepeaterOptions(Cli::tr("reboot")));
    CliParser aParser(CliPlainSyntax(
        QStringLiteral("reboot"),
        Cli::tr("Reboots the router. The router stops answering while it restarts, and every session\n"
                       "with it ends. With --repeater, reboots that repeater instead."),
        aOptions, true));
    if (const std::optional<int> aExit = aParser.parse(iArgs))
        return *aExit;
    std::optional<int> aBadUsage;
    // CliRepeaterKey can return a key and set aBadUsage in the same call, for example an empty
    // --repeater. That is why aBadUsage is tested before aRepeater is used.
    const std::optional<std::string> aRepeater = CliRepeaterKey(aParser, aBadUsage);
    if (aBadUsage)
        return *aBadUsage;
    if (!aParser.isSet(QStringLiteral("yes")))
        return aParser.badUsage(Cli::tr("a reboot cuts the Internet, Wi-Fi and phone for a while: confirm it with --yes"));
    if (aRepeater)
    {
        // Signed out, its context released, when this goes.
        const CliRepeaterSignedIn aOnRepeater = CliOpenRepeaterByKey(*aRepeater, aParser.isSet(CLI_TRUST_OPTION));
        if (!aOnRepeater.Session)
            return aOnRepeater.Exit;
        // On the repeater path, success prints RebootRepeater's own text through CliShown, and
        // failure prints that text as it is to stderr. The router path prints a fixed line
        // instead.
        const BvCommandOutcome aRebooted = RebootRepeater(aOnRepeater.request());
        if (aRebooted.Ok)
            std::cout << CliShown(aRebooted.Text) << '\n';
        else
            std::cerr << aRebooted.Text << '\n';
        return aRebooted.Ok ? CLI_OK : CLI_REQUEST_FAILED;
    }
    // CliSignin has already written its error line, so only its exit status is passed on.
    const CliSignedIn aSignedIn = CliSignin();
    if (!aSignedIn.Session)
        return aSignedIn.Exit;
    // RebootLivebox takes the raw session pointer. aSignedIn keeps ownership until the function
    // returns.
    const BvActionOutcome aOutcome = RebootLivebox(aSignedIn.Session.get());
    if (!aOutcome.Ok)
    {
        std::cerr << aOutcome.Text << '\n';
        return CLI_REQUEST_FAILED;
    }
    std::cout << Cli::tr("The router is rebooting.") << '\n';
    return CLI_OK;
}
