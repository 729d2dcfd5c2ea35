// belvane-cli name KEY [--local NAME] [--router NAME] [--remove-local] [--remove-router]: what the
// name dialog does, the local name table saved at once.

#include "core/BvConfig/BvConf.h"
#include "core/BvDeviceInfoTab/BvDeviceActions.h"
#include "core/BvTools/BvLog.h"
#include "Cli.h"
#include "CliSession.h"

#include <iostream>

namespace
{
// Each name serves both in the syntax below and in the value and isSet lookups.
const QString LOCAL = QStringLiteral("local");
const QString ROUTER = QStringLiteral("router");
const QString REMOVE_LOCAL = QStringLiteral("remove-local");
const QString REMOVE_ROUTER = QStringLiteral("remove-router");
}

int RunName(const QStringList& iArgs)
{
    CliParser aParser({
        .Command = QStringLiteral("name"),
        .Arguments = Cli::tr("KEY"),
        .Description = Cli::tr(
            "Sets or removes a device's local name (kept in the device-name table of the configuration\n"
            "folder) and its name on the router. Options left out leave that name as it is."),
        .Positionals = { { Cli::tr("KEY"), Cli::tr("the device's key (its MAC address)") } },
        .Options = {
            { LOCAL, Cli::tr("the local name"), Cli::tr("NAME") },
            { ROUTER, Cli::tr("the router's name for the device"), Cli::tr("NAME") },
            { REMOVE_LOCAL, Cli::tr("remove the local name") },
            { REMOVE_ROUTER, Cli::tr("remove the router's name") },
        },
        .Epilogue = Cli::tr(CLI_ROUTER_EXITS),
        .MaxArguments = 1,
    });
    if (const std::optional<int> aExit = aParser.parse(iArgs))
        return *aExit;
    const std::vector<std::string> aArgs = aParser.arguments();
    if (aArgs.size() != 1)
        return aParser.badUsage(Cli::tr("a device key is needed"));
    const auto aLocal = aParser.value(LOCAL);
    const auto aRouter = aParser.value(ROUTER);
    // Only setting and removing the same name is refused; "--local X --remove-router" is allowed.
    if ((aLocal && aParser.isSet(REMOVE_LOCAL)) || (aRouter && aParser.isSet(REMOVE_ROUTER)))
        return aParser.badUsage(Cli::tr("a name cannot be set and removed at once"));
    // At least one of the four options is needed.
    if (!aLocal && !aRouter && !aParser.isSet(REMOVE_LOCAL) && !aParser.isSet(REMOVE_ROUTER))
        return aParser.badUsage(Cli::tr("nothing to do"));
    const std::string& aKey = aArgs[0];

    std::unique_ptr<BvSession> aSession;
    // Only a change to the router's name signs in. A local-only change never contacts the router
    // and loads the configuration with BvConf::load instead.
    if (aRouter || aParser.isSet(REMOVE_ROUTER))
    {
        CliSignedIn aSignedIn = CliSignin();
        if (!aSignedIn.Session)
            return aSignedIn.Exit;
        aSession = std::move(aSignedIn.Session);
    }
    else
        BvConf::load();

    // The table is loaded before the local name is set or removed, so the change is made on the
    // current table.
    BvConf::loadMacAddrTable();
    if (aLocal)
        SetLocalName(aKey, *aLocal);
    else if (aParser.isSet(REMOVE_LOCAL))
        RemoveLocalName(aKey);
    // Without a session the change was local only, and it is done by now.
    if (!aSession)
        return CLI_OK;
    // With no router name given, a session exists only because --remove-router was set, so removal
    // is the other case.
    const BvActionResult aResult = aRouter ? SetLiveboxName(SessionCall(*aSession), aKey, *aRouter)
                                           : RemoveLiveboxName(SessionCall(*aSession), aKey);
    // The local change above has already been made when the router refuses; the exit status still
    // reports a failed request.
    if (!aResult.ok())
    {
        Error(aResult.Message);
        return CLI_REQUEST_FAILED;
    }
    // The core's success text is looked up in the companion's catalogue before it is printed.
    std::cout << CliShown(aResult.Message) << '\n';
    return CLI_OK;
}
