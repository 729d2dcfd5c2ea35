// belvane-cli devices: the router's devices as the device list shows them after a load, from the
// same core code as the window's tab.

#include "core/BvConfig/BvConf.h"
#include "core/BvConfig/BvModelDetect.h"
#include "core/BvConfig/BvModels.h"
#include "core/BvDeviceListTab/BvDeviceLine.h"
#include "core/BvDeviceListTab/BvDeviceListRequests.h"
#include "core/BvDeviceListTab/BvTopology.h"
#include "core/BvTools/BvEscape.h"
#include "core/BvTools/BvLog.h"
#include "Cli.h"
#include "CliSession.h"

#include <iostream>
#include <utility>

namespace
{
const QString JSON_OPTION = QStringLiteral("json");

CliSyntax DevicesSyntax()
{
    return {
        .Command = QStringLiteral("devices"),
        .Arguments = {},
        .Description = Cli::tr(
            "Signs in to the configured router and lists its devices as the device list shows them after\n"
            "a load, active devices first: local name (UNKNOWN when the device-name table lacks it), the\n"
            "router's name, MAC, IPv4 address, link, activity and type. Control characters in names are\n"
            "shown as escapes such as \\x1b."),
        .Positionals = {},
        .Options = {
            { JSON_OPTION, Cli::tr("print an array of objects with \"Key\", \"Name\" (null without a local name), \"LBName\",\n"
                                          "\"MAC\", \"IP\", \"Link\", \"Active\" and \"Type\"") },
        },
        .Epilogue = Cli::tr(CLI_ROUTER_EXITS),
        .MaxArguments = 0,
    };
}

// Names come from the devices themselves and from a file edited by hand: no control character of
// theirs reaches the terminal. Escaped before the columns are measured, so they stay aligned.
void EscapeForTerminal(std::vector<BvDeviceLine>& ioLines)
{
    for (BvDeviceLine& aLine : ioLines)
    {
        if (aLine.LocalName)
            aLine.LocalName = EscapeControls(*aLine.LocalName);
        for (std::string* aCell : { &aLine.LBName, &aLine.MAC, &aLine.IPv4, &aLine.Link, &aLine.TypeKey })
            *aCell = EscapeControls(*aCell);
    }
}
}

int RunDevices(const QStringList& iArgs)
{
    CliParser aParser(DevicesSyntax());
    if (const std::optional<int> aExit = aParser.parse(iArgs))
        return *aExit;

    CliSignedIn aSignedIn = CliSignin();
    if (!aSignedIn.Session)
        return aSignedIn.Exit;
    BvSession* aSession = aSignedIn.Session.get();

    // The interface tables and port labels follow the router's model, as in the window.
    AdoptLiveboxModel(aSession);
    BvConf::loadMacAddrTable();

    // Like the tab, a device list without a topology is still shown (every link "Unknown"), but a
    // missing device list fails the command.
    const BvReply aDevicesReply = CallDevices(*aSession);
    if (!aDevicesReply.ok())
        return CliRequestFailed("Devices:get", aDevicesReply);
    const Json& aDevices = aDevicesReply._result;
    BvReply aTopologyReply = CallTopology(*aSession);
    const Json aTopology = aTopologyReply.ok() ? std::move(aTopologyReply._result) : Json();

    BvLinkMaps aLinks;
    if (aTopology.is_null())
        Error("Error getting device topology.");
    else
        aLinks.buildLinkMaps(aTopology, INTF_NAME_MAP);

    std::vector<BvDeviceLine> aLines = MakeDeviceLines(aDevices, aLinks, BvConf::MacAddrTable);
    SortDeviceLinesForLoad(aLines);
    if (aParser.isSet(JSON_OPTION))
    {
        // The JSON text is ASCII with every control character escaped already.
        std::cout << DumpIndented(DeviceLinesToJson(aLines), 2) << '\n';
    }
    else
    {
        EscapeForTerminal(aLines);
        BvDeviceTextWords aWords;
        aWords.Headers = { Cli::tr("Name").toStdString(), Cli::tr("Livebox Name").toStdString(), Cli::tr("MAC").toStdString(),
                           Cli::tr("IP").toStdString(), Cli::tr("Link").toStdString(), Cli::tr("Active").toStdString(),
                           Cli::tr("Type").toStdString() };
        aWords.Yes = Cli::tr("yes").toStdString();
        aWords.No = Cli::tr("no").toStdString();
        aWords.Unknown = Cli::tr("UNKNOWN", "a device without a local name").toStdString();
        std::cout << DeviceLinesToText(aLines, aWords);
    }
    return CLI_OK;
}
