// belvane-cli type KEY TYPE: the device type the type dialog sends, sent as given.

#include "core/BvDeviceInfoTab/BvDeviceActions.h"
#include "core/BvTools/BvLog.h"
#include "Cli.h"
#include "CliSession.h"

#include <iostream>

// Parses the two positionals, signs in, then sends the type; the exit status comes from the
// parser, from CliSignin, or is CLI_REQUEST_FAILED or CLI_OK.
int RunType(const QStringList& iArgs)
{
    CliParser aParser({
        .Command = QStringLiteral("type"),
        .Arguments = Cli::tr("KEY TYPE"),
        .Description = Cli::tr("Sets the device type the router records for a device; the type key is sent as given."),
        .Positionals = { { Cli::tr("KEY"), Cli::tr("the device's key (its MAC address)") },
                         { Cli::tr("TYPE"), Cli::tr("the type key, such as Computer") } },
        .Options = {},
        .Epilogue = Cli::tr(CLI_ROUTER_EXITS),
        .MaxArguments = 2,
    });
    // A status from parse ends the command here with that status.
    if (const std::optional<int> aExit = aParser.parse(iArgs))
        return *aExit;
    const std::vector<std::string> aArgs = aParser.arguments();
    // Exactly two are needed: the device key first, then the type key.
    if (aArgs.size() != 2)
        return aParser.badUsage(Cli::tr("a device key and a type key are needed"));
    CliSignedIn aSignedIn = CliSignin();
    // CliSignin has already written the one-line reason on the error stream, so only its status is
    // passed on.
    if (!aSignedIn.Session)
        return aSignedIn.Exit;
    const BvActionResult aResult = SetDeviceType(SessionCall(*aSignedIn.Session), aArgs[0], aArgs[1]);
    if (!aResult.ok())
    {
        Error(aResult.Message);
        return CLI_REQUEST_FAILED;
    }
    // On success the action's own message is printed through CliShown.
    std::cout << CliShown(aResult.Message) << '\n';
    return CLI_OK;
}
