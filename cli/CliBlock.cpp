// belvane-cli block KEY, belvane-cli unblock KEY: the time-of-day override the Block and Unblock
// buttons send, with the same success test.

#include "core/BvDeviceInfoTab/BvDeviceActions.h"
#include "core/BvTools/BvEscape.h"
#include "core/BvTools/BvLog.h"
#include "Cli.h"
#include "CliSession.h"

#include <iostream>

namespace
{
// Shared by block and unblock: iBlock picks the command name, the description and the success
// text, and is passed on to OverrideSchedule. Each early return ends the command with its exit
// status.
int RunOverride(const QStringList& iArgs, bool iBlock)
{
    CliParser aParser({
        .Command = iBlock ? QStringLiteral("block") : QStringLiteral("unblock"),
        .Arguments = Cli::tr("KEY"),
        .Description = iBlock ? Cli::tr("Blocks the device's access through the router's time-of-day schedule.")
                              : Cli::tr("Lifts the block of the device's access through the router's time-of-day schedule."),
        .Positionals = { { Cli::tr("KEY"), Cli::tr("the device's key (its MAC address)") } },
        .Options = {},
        .Epilogue = Cli::tr(CLI_ROUTER_EXITS),
        .MaxArguments = 1,
    });
    if (const std::optional<int> aExit = aParser.parse(iArgs))
        return *aExit;
    const std::vector<std::string> aArgs = aParser.arguments();
    // MaxArguments of 1 lets parse refuse a second key, so only the missing key is caught here.
    if (aArgs.size() != 1)
        return aParser.badUsage(Cli::tr("a device key is needed"));
    // Sign-in comes after the arguments are checked, so bad usage never reaches the router.
    CliSignedIn aSignedIn = CliSignin();
    if (!aSignedIn.Session)
        return aSignedIn.Exit;
    const BvActionResult aResult = OverrideSchedule(SessionCall(*aSignedIn.Session), aArgs[0], iBlock);
    // A failure gives status 1 with the result's message, and nothing goes to standard output.
    if (!aResult.ok())
    {
        Error(aResult.Message);
        return CLI_REQUEST_FAILED;
    }
    // The core's text with the key as given: "Device KEY successfully blocked."
    std::cout << (iBlock ? Cli::tr("Device %1 successfully blocked.") : Cli::tr("Device %1 successfully unblocked."))
                     .arg(CliArg(EscapeControls(aArgs[0])))
              << '\n';
    return CLI_OK;
}
}

// The handlers of the command table; both take the arguments after the command's name.
int RunBlock(const QStringList& iArgs) { return RunOverride(iArgs, true); }
int RunUnblock(const QStringList& iArgs) { return RunOverride(iArgs, false); }
