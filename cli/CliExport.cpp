// belvane-cli export: the eight information pages of the router, the same text as the information
// tab's export, or with --repeater the three pages of one repeater as its tab exports them, into a file
// or onto standard output.

#include "core/BvInfoTab/BvInfoPages.h"
#include "core/BvRepeaterTab/BvRepeaterCore.h"
#include "core/BvTools/BvLog.h"
#include "Cli.h"
#include "CliRepeater.h"
#include "CliSession.h"

#include <QString>

#include <iostream>
#include <optional>
#include <sstream>
#include <string>

namespace
{
const QString FILE_OPTION = QStringLiteral("file");

CliSyntax ExportSyntax()
{
    return {
        .Command = QStringLiteral("export"),
        .Arguments = Cli::tr("[FILE]"),
        .Description = Cli::tr(
            "Signs in to the router of the configuration file and writes its eight information pages, in the\n"
            "order of the information tab's buttons, exactly as the tab's \"Export...\" writes them. With\n"
            "--repeater, writes the three pages of that repeater (repeater, Wi-Fi, LAN) as its tab's \"Export...\"\n"
            "does, read on the repeater's own session: signed in with the router's account and a new session,\n"
            "signed out (its context released) at the end."),
        .Positionals = { { Cli::tr("FILE"), Cli::tr("the same as --file FILE") } },
        .Options = { QCommandLineOption(FILE_OPTION,
                                        Cli::tr("write to FILE (created or replaced, owner-only: it holds the Wi-Fi\n"
                                                       "pass phrases) instead of standard output, where control characters\n"
                                                       "are shown as escapes such as \\x1b"),
                                        Cli::tr("FILE")),
                     CliRepeaterOptions(Cli::tr("export the three pages"))[0],
                     CliRepeaterOptions(QString())[1] },
        .Epilogue = Cli::tr("A page query that fails gives its error line in the text, as in the tab.\n"
                                   "A file that cannot be created is a failed request.\n")
            + Cli::tr(CLI_TRUST_HELP) + QStringLiteral("\n\n") + Cli::tr(CLI_REPEATER_EXITS),
        .MaxArguments = 1,
    };
}

// Writes the pages into iFile, or onto standard output without one.
int WritePages(const std::optional<std::string>& iFile, const std::vector<BvPageLoader>& iLoaders)
{
    if (iFile)
    {
        const BvExportResult aResult = ExportInfoPages(QString::fromStdString(*iFile), iLoaders);
        if (!aResult.Created)
        {
            Error("belvane-cli export: cannot create", *iFile + ":", aResult.Reason);
            return CLI_REQUEST_FAILED;
        }
        // Not written whole (a full disk): its "Error: " line is out, and the older file stays.
        return aResult.Written ? CLI_OK : CLI_REQUEST_FAILED;
    }
    // Router texts reach the terminal with their control characters escaped, as every command prints
    // them; the file above gets them as they are.
    std::ostringstream aText;
    BvTextSink aSink(aText, BvTextSink::Controls::Escaped);
    RunInfoPages(aSink, iLoaders);
    std::cout << aText.str() << std::flush;
    return CLI_OK;
}
}

int RunExport(const QStringList& iArgs)
{
    CliParser aParser(ExportSyntax());
    if (const std::optional<int> aExit = aParser.parse(iArgs))
        return *aExit;
    std::optional<std::string> aFile = aParser.value(FILE_OPTION);
    if (const std::vector<std::string> aArgs = aParser.arguments(); !aArgs.empty())
    {
        if (aFile)
            return aParser.badUsage(Cli::tr("give the file once: --file FILE or FILE"));
        aFile = aArgs.front();
    }
    if (aFile && aFile->empty())
        return aParser.badUsage(Cli::tr("the file name is empty"));
    std::optional<int> aBadUsage;
    const std::optional<std::string> aRepeater = CliRepeaterKey(aParser, aBadUsage);
    if (aBadUsage)
        return *aBadUsage;

    const CliRouter aRouter = CliSigninWithModel();
    if (!aRouter.Session)
        return aRouter.Exit;
    if (!aRepeater)
        return WritePages(aFile, LiveboxPageLoaders(LiveboxInfoContext(aRouter.request(), aRouter.Model)));

    // The repeater's tables follow the router's model, as in the window.
    SetRepeaterLiveboxModel(aRouter.Model);
    const CliRepeaterSignedIn aOnRepeater = CliOpenRepeater(*aRouter.Session, *aRepeater, aParser.isSet(CLI_TRUST_OPTION));
    if (!aOnRepeater.Session)
        return aOnRepeater.Exit;
    BvSession* aSession = aOnRepeater.Session.get();
    const BvInfoContext aContext = RepeaterInfoContext(
        [aSession](const std::string& iPath, const Json& iArgs) { return aSession->request(iPath, iArgs); },
        aRouter.Model);
    return WritePages(aFile, RepeaterPageLoaders(aContext));
}
