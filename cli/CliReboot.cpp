// belvane-cli reboot --yes: reboots the router as the actions tab's "Reboot Livebox..." does.

#include "CliActions.h"

int RunReboot(const QStringList& iArgs)
{
    const QCommandLineOption aYes(QStringLiteral("yes"), QStringLiteral("confirm the reboot (required)"));
    CliParser aParser(CliPlainSyntax(
        QStringLiteral("reboot"),
        QStringLiteral("Reboots the router. The router stops answering while it restarts, and every session\n"
                       "with it ends."),
        { aYes }));
    if (const std::optional<int> aExit = aParser.parse(iArgs))
        return *aExit;
    if (!aParser.isSet(QStringLiteral("yes")))
        return aParser.badUsage("a reboot cuts the Internet, Wi-Fi and phone for a while: confirm it with --yes");
    const CliSignedIn aSignedIn = CliSignin();
    if (!aSignedIn.Session)
        return aSignedIn.Exit;
    const BvActionOutcome aOutcome = RebootLivebox(aSignedIn.Session.get());
    if (!aOutcome.Ok)
    {
        std::cerr << aOutcome.Text << '\n';
        return CLI_REQUEST_FAILED;
    }
    std::cout << "The router is rebooting.\n";
    return CLI_OK;
}
