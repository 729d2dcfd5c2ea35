// The link maps: the walk of the topology tree, link lookups and the updates events make.
#include "core/BvDeviceListTab/BvDeviceLine.h"
#include "core/BvDeviceListTab/BvTopology.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace
{
Json Parse(const std::string& iText)
{
    return Json::parse(iText);
}

std::string LinkOf(const BvLinkMaps& iMaps, const std::string& iKey)
{
    const BvIntfEntry* aLink = iMaps.findDeviceLink(iKey);
    return aLink ? aLink->Name : "Unknown";
}

std::string LinkTypeOf(const BvLinkMaps& iMaps, const std::string& iKey)
{
    const BvIntfEntry* aLink = iMaps.findDeviceLink(iKey);
    return aLink ? aLink->Type : "";
}

// A router with wired and Wi-Fi ports, a device straight below it and a repeater behind eth0.
const char* HOME_TREE = R"([{"Key": "R", "DiscoverySource": "selfhgw", "Name": "LIVEBOX", "Children": [
  {"Key": "p0", "DiscoverySource": "selflan", "InterfaceType": "Ethernet", "NetDevName": "eth0", "Name": "ETH-A", "Children": [
    {"Key": "A", "DiscoverySource": "import", "Name": "PC"},
    {"Key": "REP", "DiscoverySource": "bridge", "Name": "Repeater-1", "Children": [
      {"Key": "rp1", "DiscoverySource": "ssw", "InterfaceType": "Ethernet", "NetDevName": "eth1", "Children": [
        {"Key": "E", "DiscoverySource": "ip_neigh", "Name": "TV"}]},
      {"Key": "rp7", "DiscoverySource": "ssw", "InterfaceType": "Ethernet", "NetDevName": "eth7", "Children": [
        {"Key": "F", "DiscoverySource": "import", "Name": "NAS"}]},
      {"Key": "rw5", "DiscoverySource": "ssw", "InterfaceType": "802.11", "OperatingFrequencyBand": "5GHz", "Children": [
        {"Key": "G", "DiscoverySource": "assoc_dev", "Name": "Phone"}]}]}]},
  {"Key": "w5", "DiscoverySource": "selflan", "InterfaceType": "802.11", "OperatingFrequencyBand": "5GHz", "Children": [
    {"Key": "B", "DiscoverySource": "assoc_dev", "Name": "Laptop"}]},
  {"Key": "p9", "DiscoverySource": "selflan", "InterfaceType": "Ethernet", "Name": "eth9", "Children": [
    {"Key": "H", "DiscoverySource": "import"}]},
  {"Key": "wx", "DiscoverySource": "selflan", "Name": "wlX", "Children": [
    {"Key": "D", "DiscoverySource": "import"}]},
  {"Key": "wy", "DiscoverySource": "selflan", "InterfaceType": "Wireless", "OperatingFrequencyBand": "", "Name": "wlY", "Children": [
    {"Key": "J", "DiscoverySource": "import"}]}
]}])";
}

TEST(BvTopology, WalkNamesLinksForBothModels)
{
    struct Case
    {
        const char* Model;
        const IntfNameMap* NameMap;
        std::map<std::string, std::pair<std::string, std::string>> Links; // device -> (link, type)
    };
    const std::vector<Case> aCases = {
        { "LB5", &INTF_NAME_MAP_LB5,
          { { "A", { "Livebox Eth1", "eth" } },
            { "REP", { "Livebox Eth1", "eth" } },
            { "E", { "Repeater-1 Eth2", "eth" } },       // the "Repeater" labels below another device
            { "F", { "Repeater-1 eth7", "eth" } },       // a name the labels lack stays
            { "G", { "Repeater-1 Wifi 5GHz", "wif" } },
            { "B", { "Livebox Wifi 5GHz", "wif" } },
            { "H", { "Livebox eth9", "eth" } },          // no NetDevName: the node's Name
            { "D", { "Livebox wlX", "wif" } },           // no InterfaceType: Wi-Fi, named by Name
            { "J", { "Livebox wlY", "wif" } } } },       // any type but "Ethernet" is Wi-Fi; empty band
        { "LB6", &INTF_NAME_MAP_LB6,
          { { "A", { "Livebox Eth4", "eth" } },
            { "E", { "Repeater-1 Eth2", "eth" } },
            { "F", { "Repeater-1 eth7", "eth" } },
            { "B", { "Livebox Wifi 5GHz", "wif" } } } },
    };
    for (const Case& aCase : aCases)
    {
        SCOPED_TRACE(aCase.Model);
        BvLinkMaps aMaps;
        aMaps.buildLinkMaps(Parse(HOME_TREE), *aCase.NameMap);
        for (const auto& [aKey, aLink] : aCase.Links)
        {
            EXPECT_EQ(LinkOf(aMaps, aKey), aLink.first) << aKey;
            EXPECT_EQ(LinkTypeOf(aMaps, aKey), aLink.second) << aKey;
        }
        const BvIntfEntry* aRepeaterPort = aMaps.findDeviceLink("E");
        ASSERT_NE(aRepeaterPort, nullptr);
        EXPECT_EQ(aRepeaterPort->DevKey, "REP");
        EXPECT_EQ(aRepeaterPort->IntName, "Eth2");
        const BvIntfEntry* aRouterPort = aMaps.findDeviceLink("A");
        ASSERT_NE(aRouterPort, nullptr);
        EXPECT_EQ(aRouterPort->DevKey, "R");
        EXPECT_EQ(aRouterPort->DevName, "Livebox");
    }
}

TEST(BvTopology, DeviceStraightBelowRouterIsUnknown)
{
    BvLinkMaps aMaps;
    aMaps.buildLinkMaps(Parse(R"([{"Key": "R", "Children": [{"Key": "C", "DiscoverySource": "import"}]}])"),
                        INTF_NAME_MAP_LB5);
    ASSERT_EQ(aMaps.deviceMap().size(), 1u);
    EXPECT_EQ(aMaps.deviceMap()[0].InterfaceKey, std::optional<std::string>(""));
    EXPECT_EQ(aMaps.findDeviceLink("C"), nullptr);
}

// Each call owns a working copy of its context: what a node changes holds for its later siblings
// and everything below them, never for the caller.
TEST(BvTopology, ContextStaysForSiblingsButNotForCallers)
{
    const Json aTree = Parse(R"([{"Key": "R", "Children": [
      {"Key": "i1", "DiscoverySource": "selflan", "InterfaceType": "Ethernet", "NetDevName": "eth1", "Children": [
        {"Key": "X", "DiscoverySource": "import", "Name": "Switch", "Children": [
          {"Key": "i2", "DiscoverySource": "ssw", "InterfaceType": "Ethernet", "NetDevName": "eth1", "Children": [
            {"Key": "Y", "DiscoverySource": "import", "Name": "Y"}]}]},
        {"Key": "Z", "DiscoverySource": "import", "Name": "Z"}]},
      {"Key": "W", "DiscoverySource": "import", "Name": "W"},
      {"Key": "V", "DiscoverySource": "import", "Name": "Box"},
      {"Key": "i3", "DiscoverySource": "ssw", "InterfaceType": "Ethernet", "NetDevName": "eth1", "Children": [
        {"Key": "U", "DiscoverySource": "import"}]},
      {"Key": "T", "DiscoverySource": "other", "Name": "ignored", "Children": [
        {"Key": "S", "DiscoverySource": "import"}]}
    ]}])");
    BvLinkMaps aMaps;
    aMaps.buildLinkMaps(aTree, INTF_NAME_MAP_LB6);

    EXPECT_EQ(LinkOf(aMaps, "Y"), "Switch Eth2");
    // i2 was met below X: Z, X's later sibling, still hangs on i1.
    EXPECT_EQ(LinkOf(aMaps, "Z"), "Livebox Eth3");
    // i1 was met at the router's level: it stays for the router's later children.
    EXPECT_EQ(LinkOf(aMaps, "W"), "Livebox Eth3");
    // An interface after a device sibling belongs to that device and uses the "Repeater" labels.
    EXPECT_EQ(LinkOf(aMaps, "U"), "Box Eth2");
    // A node of no known kind changes nothing; below it the context goes on (device V, port i3).
    EXPECT_EQ(LinkOf(aMaps, "S"), "Box Eth2");

    std::vector<std::string> aOrder;
    for (const BvDeviceEntry& aEntry : aMaps.deviceMap())
        aOrder.push_back(aEntry.Key);
    EXPECT_EQ(aOrder, (std::vector<std::string> { "X", "Y", "Z", "W", "V", "U", "S" }));
    ASSERT_EQ(aMaps.interfaceMap().size(), 3u);
    EXPECT_EQ(aMaps.interfaceMap()[2].DevKey, "V");
}

TEST(BvTopology, FindDeviceLinkTakesFirstEntryLeadingToAnInterface)
{
    BvLinkMaps aMaps;
    // "A" appears first where no interface is above it, then below a band.
    aMaps.buildLinkMaps(Parse(R"([{"Key": "R", "Children": [
        {"DiscoverySource": "other", "Children": [{"Key": "A", "DiscoverySource": "import"}]},
        {"Key": "w0", "DiscoverySource": "selflan", "OperatingFrequencyBand": "2.4GHz", "Children": [
          {"Key": "A", "DiscoverySource": "import"}]},
        {"Key": "p0", "DiscoverySource": "selflan", "InterfaceType": "Ethernet", "NetDevName": "eth0"}]}])"),
                        INTF_NAME_MAP_LB5);
    EXPECT_EQ(LinkOf(aMaps, "A"), "Livebox Wifi 2.4GHz");

    // A device added by an event links to nothing until an update names its interface.
    aMaps.addDevice("N");
    EXPECT_EQ(aMaps.deviceMap().back().InterfaceKey, std::nullopt);
    EXPECT_EQ(aMaps.findDeviceLink("N"), nullptr);
    aMaps.updateDeviceLinkInterface("N", "p0");
    EXPECT_EQ(LinkOf(aMaps, "N"), "Livebox Eth1");

    // The update sets the first entry only; here it makes that entry win over the second.
    aMaps.updateDeviceLinkInterface("A", "p0");
    EXPECT_EQ(LinkOf(aMaps, "A"), "Livebox Eth1");
    aMaps.updateDeviceLinkInterface("A", "nowhere");
    EXPECT_EQ(LinkOf(aMaps, "A"), "Livebox Wifi 2.4GHz");

    const std::size_t aCount = aMaps.deviceMap().size();
    aMaps.updateDeviceLinkInterface("unknown", "p0");
    EXPECT_EQ(aMaps.deviceMap().size(), aCount);
    EXPECT_EQ(aMaps.findDeviceLink(""), nullptr);

    aMaps.clear();
    EXPECT_TRUE(aMaps.deviceMap().empty());
    EXPECT_TRUE(aMaps.interfaceMap().empty());
}

TEST(BvTopology, RenameRewritesExactlyTheDevicesBehind)
{
    BvLinkMaps aMaps;
    aMaps.buildLinkMaps(Parse(HOME_TREE), INTF_NAME_MAP_LB5);

    const std::vector<BvLinkChange> aChanges = aMaps.updateInterfaceMap("REP", "Attic");
    std::vector<std::pair<std::string, std::string>> aGot;
    for (const BvLinkChange& aChange : aChanges)
        aGot.emplace_back(aChange.DeviceKey, aChange.LinkName);
    EXPECT_EQ(aGot, (std::vector<std::pair<std::string, std::string>> {
                        { "E", "Attic Eth2" }, { "F", "Attic eth7" }, { "G", "Attic Wifi 5GHz" } }));
    EXPECT_EQ(LinkOf(aMaps, "G"), "Attic Wifi 5GHz");
    // The repeater itself hangs on a router port, which keeps its "Livebox" prefix.
    EXPECT_EQ(LinkOf(aMaps, "REP"), "Livebox Eth1");

    // A device behind which nothing hangs.
    EXPECT_TRUE(aMaps.updateInterfaceMap("A", "New PC").empty());
    EXPECT_EQ(LinkOf(aMaps, "A"), "Livebox Eth1");
}

// Whatever the router sends, the walk never throws or crashes and records what it can read.
TEST(BvTopology, MalformedTreesNeverCrash)
{
    struct Case
    {
        const char* What;
        const char* Tree;
        std::size_t Interfaces;
        std::size_t Devices;
    };
    const std::vector<Case> aCases = {
        { "not an array", R"({"Key": "R"})", 0, 0 },
        { "empty", R"([])", 0, 0 },
        { "router not an object", R"([5, {"Children": [{"DiscoverySource": "import"}]}])", 0, 0 },
        { "Children a string", R"([{"Key": "R", "Children": "lan"}])", 0, 0 },
        { "Children an object", R"([{"Key": "R", "Children": {"DiscoverySource": "import"}}])", 0, 0 },
        { "nodes not objects", R"([{"Children": [null, 3, "x", [], {"DiscoverySource": "import", "Key": "A"}]}])", 0, 1 },
        { "numbers where text is expected",
          R"([{"Key": 1, "Children": [{"DiscoverySource": "selflan", "Key": 7, "InterfaceType": 1,
              "NetDevName": 0, "OperatingFrequencyBand": 5, "Name": false,
              "Children": [{"DiscoverySource": "import", "Key": 3, "Name": 4}]}]}])", 1, 1 },
        { "DiscoverySource not text", R"([{"Children": [{"DiscoverySource": 1, "Children": [{"DiscoverySource": "import"}]}]}])", 0, 1 },
        { "nested arrays", R"([{"Children": [[[{"DiscoverySource": "import"}]]]}])", 0, 0 },
    };
    for (const Case& aCase : aCases)
    {
        SCOPED_TRACE(aCase.What);
        BvLinkMaps aMaps;
        aMaps.buildLinkMaps(Json::parse(aCase.Tree), INTF_NAME_MAP_LB5);
        EXPECT_EQ(aMaps.interfaceMap().size(), aCase.Interfaces);
        EXPECT_EQ(aMaps.deviceMap().size(), aCase.Devices);
    }

    // A tree nested far deeper than any network: the walk must not exhaust the stack.
    Json aDeep = Json::array();
    for (int aLevel = 0; aLevel < 100000; ++aLevel)
    {
        Json aNode = { { "DiscoverySource", aLevel % 2 ? "import" : "ssw" }, { "Key", std::to_string(aLevel) } };
        aNode["Children"] = std::move(aDeep);
        aDeep = Json::array();
        aDeep.push_back(std::move(aNode));
    }
    Json aRouter = { { "Key", "R" } };
    aRouter["Children"] = std::move(aDeep);
    Json aTopology = Json::array();
    aTopology.push_back(std::move(aRouter));
    BvLinkMaps aMaps;
    aMaps.buildLinkMaps(aTopology, INTF_NAME_MAP_LB5);
    EXPECT_EQ(aMaps.deviceMap().size() + aMaps.interfaceMap().size(), 100000u);
}

// The real topology of a network with a repeater. Its nodes carry no "DiscoverySource" (sanitized):
// as it stands nothing is recognised; with the sources a router gives, the repeater's stations link
// through the repeater's bands.
TEST(BvTopology, RepeaterCapture)
{
    std::ifstream aFile(std::string(BELVANE_FIXTURES) + "/repeater-topology-capture.json");
    ASSERT_TRUE(aFile.good());
    const Json aCapture = Json::parse(aFile);
    Json aTopology = aCapture["api_raw"]["TopologyDiagnostics.async_set_topodiags_build"]["status"];

    BvLinkMaps aBare;
    aBare.buildLinkMaps(aTopology, INTF_NAME_MAP_LB6);
    EXPECT_TRUE(aBare.deviceMap().empty());

    // Interfaces carry the tag "interface"; the repeater's own ones have keys starting with "_".
    std::vector<Json*> aPending { &aTopology };
    while (!aPending.empty())
    {
        Json* aNodes = aPending.back();
        aPending.pop_back();
        for (Json& aNode : *aNodes)
        {
            const std::string aTags = JsonString(aNode, "Tags");
            const std::string aKey = JsonString(aNode, "Key");
            if (aTags.find("interface") != std::string::npos)
                aNode["DiscoverySource"] = aKey.starts_with("_") ? "ssw" : "selflan";
            else if (aTags.find("physical") != std::string::npos && aTags.find("self") == std::string::npos)
                aNode["DiscoverySource"] = "import";
            if (aNode.contains("Children"))
                aPending.push_back(&aNode["Children"]);
        }
    }
    BvLinkMaps aMaps;
    aMaps.buildLinkMaps(aTopology, INTF_NAME_MAP_LB6);
    EXPECT_EQ(LinkOf(aMaps, "DD:DD:DD:DD:DD:01"), "Repeater-1 Wifi 5GHz");
    EXPECT_EQ(LinkOf(aMaps, "EE:EE:EE:EE:EE:01"), "Repeater-1 Wifi 2.4GHz");
    EXPECT_EQ(LinkOf(aMaps, "FF:FF:FF:FF:FF:01"), "Repeater-1 Wifi 2.4GHz");
    EXPECT_EQ(LinkOf(aMaps, "AA:AA:AA:AA:AA:01"), "Livebox Wifi 5GHz");
    // The capture's wired port has no "InterfaceType": it counts as Wi-Fi and is named by its Name.
    EXPECT_EQ(LinkOf(aMaps, "CC:CC:CC:CC:CC:01"), "Livebox ETH0");

    // The device list of the same capture, with the sources its devices would carry.
    Json aDevices = aCapture["api_raw"]["Devices.async_get_devices"]["status"];
    for (Json& aRecord : aDevices)
        aRecord["DiscoverySource"] = "import";
    const std::vector<BvDeviceLine> aLines = MakeDeviceLines(aDevices, aMaps, {});
    ASSERT_EQ(aLines.size(), aDevices.size());
    const auto aStation = std::find_if(aLines.begin(), aLines.end(),
                                       [](const BvDeviceLine& iLine) { return iLine.Key == "DD:DD:DD:DD:DD:01"; });
    ASSERT_NE(aStation, aLines.end());
    EXPECT_EQ(aStation->Link, "Repeater-1 Wifi 5GHz");
}
