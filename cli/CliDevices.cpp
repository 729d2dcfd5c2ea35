// belvane-cli devices: the router's devices as the device list shows them after a load, from the
// same core code as the window's tab.

#include "core/BvConfig/BvConf.h"
#include "core/BvConfig/BvModels.h"
#include "core/BvDeviceListTab/BvDeviceLine.h"
#include "core/BvDeviceListTab/BvTopology.h"
#include "core/BvTools/BvLog.h"
#include "Cli.h"
#include "CliSession.h"

#include <iostream>

namespace
{
constexpr const char* DEVICES_USAGE =
    "Usage: belvane-cli devices [--json]\n"
    "\n"
    "Signs in to the configured router and lists its devices as the device list shows them after\n"
    "a load, active devices first: local name (UNKNOWN when the device-name table lacks it), the\n"
    "router's name, MAC, IPv4 address, link, activity and type.\n"
    "\n"
    "  --json   print an array of objects with \"Key\", \"Name\" (null without a local name), \"LBName\",\n"
    "           \"MAC\", \"IP\", \"Link\", \"Active\" and \"Type\"\n"
    "  --help   show this help\n";

// The window's model detection: the interface tables and port labels follow the router's model.
void DetectModel(BvSession& iSession)
{
    const Json aReply = iSession.call("DeviceInfo:get")._result;
    const Json* aStatus = JsonMember(aReply, "status");
    if (!aStatus)
    {
        Error("Error: cannot determine Livebox model");
        SetLiveboxModel("LBx");
        return;
    }
    SetLiveboxModel(LiveboxModelOf(JsonString(*aStatus, "ProductClass")));
}

// The "status" array of a reply, or null.
Json StatusOf(const Json& iReply)
{
    const Json* aStatus = JsonMember(iReply, "status");
    return aStatus ? *aStatus : Json();
}
}

int RunDevices(const std::vector<std::string>& iArgs)
{
    bool aJson = false;
    for (const std::string& aArg : iArgs)
    {
        if (aArg == "--json")
            aJson = true;
        else if (aArg == "--help" || aArg == "-h")
        {
            std::cout << DEVICES_USAGE;
            return CLI_OK;
        }
        else
        {
            std::cerr << "belvane-cli devices: unknown option \"" << aArg << "\"\n" << DEVICES_USAGE;
            return CLI_USAGE;
        }
    }

    CliSignedIn aSignedIn = CliSignin();
    if (!aSignedIn.Session)
        return aSignedIn.Exit;
    BvSession& aSession = *aSignedIn.Session;

    DetectModel(aSession);
    BvConf::loadMacAddrTable();

    // Like the tab, a device list without a topology is still shown (every link "Unknown"), but a
    // missing device list fails the command.
    const BvReply aDevicesReply = aSession.call("Devices:get");
    const Json aDevices = StatusOf(aDevicesReply._result);
    if (aDevices.is_null())
        return CliRequestFailed("Devices:get", aDevicesReply);
    const Json aTopology =
        StatusOf(aSession.call("TopologyDiagnostics:buildTopology", Json { { "SendXmlFile", "false" } })._result);

    BvLinkMaps aLinks;
    if (aTopology.is_null())
        Error("Error getting device topology.");
    else
        aLinks.buildLinkMaps(aTopology, INTF_NAME_MAP);

    std::vector<BvDeviceLine> aLines = MakeDeviceLines(aDevices, aLinks, BvConf::MacAddrTable);
    SortDeviceLinesForLoad(aLines);
    if (aJson)
        std::cout << DumpIndented(DeviceLinesToJson(aLines), 2) << '\n';
    else
        std::cout << DeviceLinesToText(aLines);
    return CLI_OK;
}
