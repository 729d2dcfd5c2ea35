// belvane-cli repeaters: the Wi-Fi repeaters among the router's devices, and whether each one takes the
// router's account now, as JSON.

#include "core/BvTools/BvJson.h"
#include "Cli.h"
#include "CliRepeater.h"
#include "CliSession.h"

#include <iostream>
#include <optional>

namespace
{
// The command takes no positionals, options or arguments. Its exit statuses come from the shared
// CLI_ROUTER_EXITS text.
CliSyntax RepeatersSyntax()
{
    return {
        .Command = QStringLiteral("repeaters"),
        .Arguments = QString(),
        .Description = Cli::tr(
            "Signs in to the configured router and lists the Wi-Fi repeaters among its devices, in the router's\n"
            "order, as a JSON array indented by 2 of objects with \"key\" (the device key, its MAC address), \"name\"\n"
            "(the local name, else \"RW #\" and its position), \"address\" (IPv4, null when it has none), \"active\"\n"
            "(the router reports it active and it has an address), \"accepted\" (accepted for the router's account:\n"
            "see --trust of the repeater commands) and \"signed_in\" (a sign-in to the repeater with the router's\n"
            "account and a new session works now; it is signed out at once, releasing the context). Inactive\n"
            "repeaters, and repeaters not accepted, are not contacted."),
        .Positionals = {},
        .Options = {},
        .Epilogue = Cli::tr(CLI_ROUTER_EXITS),
        .MaxArguments = 0,
    };
}
}

int RunRepeaters(const QStringList& iArgs)
{
    CliParser aParser(RepeatersSyntax());
    if (const std::optional<int> aExit = aParser.parse(iArgs))
        return *aExit;

    // If the router sign-in fails, CliSignin has written the line and the command stops with its
    // exit status before anything is printed.
    const CliSignedIn aSignedIn = CliSignin();
    if (!aSignedIn.Session)
        return aSignedIn.Exit;
    const CliRepeaterList aList = CliListRepeaters(*aSignedIn.Session);
    // A failed Devices:get ends the command before the array is printed, so no partial list
    // appears.
    if (aList.Exit != CLI_OK)
        return aList.Exit;

    Json aJson = Json::array();
    for (const CliRepeater& aRepeater : aList.Repeaters)
    {
        // The session, when there is one, is signed out as it goes out of scope.
        const bool aSigned = aRepeater.isActive() && aRepeater.isAccepted()
                             && CliSigninRepeater(aRepeater).Session != nullptr;
        // A failed repeater sign-in only makes signed_in false, and the command still exits
        // CLI_OK. "address" is JSON null when the repeater has none.
        aJson.push_back({ { "key", aRepeater.Device.Key },
                          { "name", aRepeater.Name },
                          { "address", aRepeater.Device.Address ? Json(*aRepeater.Device.Address) : Json() },
                          { "active", aRepeater.isActive() },
                          { "accepted", aRepeater.isAccepted() },
                          { "signed_in", aSigned } });
    }
    std::cout << DumpIndented(aJson, 2) << '\n';
    return CLI_OK;
}
