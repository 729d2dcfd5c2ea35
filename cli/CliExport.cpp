// belvane-cli export: the eight information pages of the router, the same text as the information
// tab's export, into a file or onto standard output.

#include "core/BvConfig/BvModelDetect.h"
#include "core/BvInfoTab/BvInfoPages.h"
#include "core/BvTools/BvLog.h"
#include "Cli.h"
#include "CliSession.h"

#include <QString>

#include <iostream>
#include <optional>
#include <sstream>
#include <string>

namespace
{
CliSyntax ExportSyntax()
{
    return {
        .Command = QStringLiteral("export"),
        .Arguments = QString(),
        .Description = QStringLiteral(
            "Signs in to the router of the configuration file and writes its eight information pages, in the\n"
            "order of the information tab's buttons, exactly as the tab's \"Export...\" writes them."),
        .Positionals = {},
        .Options = { QCommandLineOption(QStringLiteral("file"),
                                        QStringLiteral("write to FILE (created or replaced) instead of standard output"),
                                        QStringLiteral("FILE")) },
        .Epilogue = QStringLiteral("A page query that fails gives its error line in the text, as in the tab.\n"
                                   "A file that cannot be created is a failed request.\n\n")
            + QString::fromLatin1(CLI_ROUTER_EXITS),
        .MaxArguments = 0,
    };
}
}

int RunExport(const QStringList& iArgs)
{
    CliParser aParser(ExportSyntax());
    if (const std::optional<int> aExit = aParser.parse(iArgs))
        return *aExit;
    const std::optional<std::string> aFile = aParser.value(QStringLiteral("file"));
    if (aFile && aFile->empty())
        return aParser.badUsage("the --file name is empty");

    CliSignedIn aSignedIn = CliSignin();
    if (!aSignedIn.Session)
        return aSignedIn.Exit;
    BvSession* aSession = aSignedIn.Session.get();
    const BvInfoContext aContext = LiveboxInfoContext(
        [aSession](const std::string& iPath, const Json& iArgs) { return aSession->request(iPath, iArgs); },
        DetectLiveboxModel(aSession));
    const std::vector<BvPageLoader> aLoaders = LiveboxPageLoaders(aContext);

    if (aFile)
    {
        const BvExportResult aResult = ExportInfoPages(QString::fromStdString(*aFile), aLoaders);
        if (!aResult.Created)
        {
            Error("belvane-cli export: cannot create", *aFile + ":", aResult.Reason);
            return CLI_REQUEST_FAILED;
        }
        return CLI_OK;
    }
    std::ostringstream aText;
    BvTextSink aSink(aText);
    RunInfoPages(aSink, aLoaders);
    std::cout << aText.str() << std::flush;
    return CLI_OK;
}
