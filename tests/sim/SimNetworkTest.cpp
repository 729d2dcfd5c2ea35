// The simulated home network: device records, topology tree and station counters of both models.

#include "SimNetwork.h"
#include "core/BvConfig/BvModels.h"

#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <set>

namespace
{
// The discovery sources that make a record a listed device. Walk treats nodes with one of these
// sources as devices, and the default-network test expects all four of them to occur. Other
// sources, such as "selfhgw", "selflan" and "ssw", belong to the router or to interface nodes.
const std::set<std::string> LISTED_SOURCES = {"import", "bridge", "ip_neigh", "assoc_dev"};

// What Walk found for one device key: the interface key in force when the key was reached, and how
// many times the key was met. A device placed twice in the tree therefore shows as seen greater
// than 1.
struct Link
{
    std::string interfaceKey;
    int seen = 0;
};

struct Walked
{
    std::map<std::string, Link> devices;               // device key -> its nearest interface
    std::map<std::string, std::string> interfaceOwner; // interface key -> the nearest device above it
    // Pointers into the tree that was passed to Walk. They stay usable only while that Json lives,
    // and ExpectTopologyMatches keeps it alive as aTree for the whole check.
    std::vector<const Json*> interfaces;
};

// Walks the tree the way the program does: each device takes the nearest interface above it,
// each interface the nearest device above it.
void Walk(const Json& iNodes, std::string iOwner, std::string iInterface, Walked& ioWalked)
{
    // iOwner and iInterface are copies taken by value. An assignment made for one node holds for
    // that node's subtree and for the siblings after it, and it never reaches the caller's copies.
    for (const Json& aNode : iNodes)
    {
        std::string aSource = JsonString(aNode, "DiscoverySource");
        // A "selflan" or "ssw" node is an interface. It becomes the current interface for the
        // nodes below it, and its owner is the nearest device seen so far, which at the top is the
        // router key passed in.
        if (aSource == "selflan" || aSource == "ssw")
        {
            iInterface = JsonString(aNode, "Key");
            ioWalked.interfaceOwner[iInterface] = iOwner;
            ioWalked.interfaces.push_back(&aNode);
        }
        else if (LISTED_SOURCES.count(aSource))
        {
            // operator[] creates the Link on first sight, so seen counts every occurrence of the
            // key. The device then becomes the owner of any interface found beneath it, for
            // example the repeater's own ports.
            Link& aLink = ioWalked.devices[JsonString(aNode, "Key")];
            aLink.interfaceKey = iInterface;
            ++aLink.seen;
            iOwner = JsonString(aNode, "Key");
        }
        // Nodes with any other source, such as "selfhgw" or "voice_handsets", set neither an
        // interface nor an owner, but their children are still walked.
        Walk(JsonArray(aNode, "Children"), iOwner, iInterface, ioWalked);
    }
}

// Checks the tree against the device list: each active device once, at its own interface.
void ExpectTopologyMatches(const SimNetwork& iNetwork)
{
    Json aTree = iNetwork.topology();
    // There must be exactly one root, the router. The "lan" interface is its first child, and the
    // rest of the tree hangs from there.
    ASSERT_EQ(aTree.size(), 1u);
    const Json& aRouter = aTree[0];
    EXPECT_EQ(aRouter["Key"], iNetwork.routerKey());
    EXPECT_EQ(aRouter["DiscoverySource"], "selfhgw");
    EXPECT_EQ(aRouter["Children"][0]["Key"], "lan");

    Walked aWalked;
    // The walk starts with the router as owner and with no interface, so any device above the
    // first interface node gets an empty interface key.
    Walk(aRouter["Children"], aRouter["Key"], "", aWalked);
    const std::map<std::string, Link>& aLinks = aWalked.devices;
    for (const SimDevice& aDevice : iNetwork.devices())
    {
        SCOPED_TRACE(aDevice.name);
        auto aIt = aLinks.find(aDevice.key);
        // An inactive device must be absent from the tree altogether, not merely shown inactive.
        if (!aDevice.active)
        {
            EXPECT_EQ(aIt, aLinks.end());
            continue;
        }
        ASSERT_NE(aIt, aLinks.end());
        // Exactly once: a device listed twice, or under two interfaces, fails here.
        EXPECT_EQ(aIt->second.seen, 1);
        // Behind the switch a device keeps the switch's router port.
        std::string aExpected = aDevice.interfaceKey.empty() ? iNetwork.findDevice(aDevice.parentKey)->interfaceKey
                                                             : aDevice.interfaceKey;
        EXPECT_EQ(aIt->second.interfaceKey, aExpected);
        // The router's interfaces belong to the router, the repeater's to the repeater; the switch has none.
        const SimDevice* aParent = iNetwork.findDevice(aDevice.parentKey);
        // When findDevice returns null, for a device with no parent record, the router is expected
        // as owner as well.
        std::string aOwner = aParent && aParent->deviceType != "Switch4" ? aParent->key : iNetwork.routerKey();
        // operator[] inserts an empty owner for an interface key the walk never met, so such a
        // case fails the comparison instead of crashing.
        EXPECT_EQ(aWalked.interfaceOwner[aIt->second.interfaceKey], aOwner);
    }
    for (const Json* aIntf : aWalked.interfaces)
    {
        const std::string aType = JsonString(*aIntf, "InterfaceType");
        // The "lan" node is exempt from the type and detail checks.
        if (JsonString(*aIntf, "Key") == "lan")
            continue;
        EXPECT_TRUE(aType == "Ethernet" || aType == "802.11") << aIntf->dump();
        // A wired interface must name its network device and a Wi-Fi interface its band. Any other
        // type has already failed the check above and is then looked at for a band.
        const char* aDetail = aType == "Ethernet" ? "NetDevName" : "OperatingFrequencyBand";
        EXPECT_FALSE(JsonString(*aIntf, aDetail).empty()) << aIntf->dump();
    }
}

int SignalLevel(int iRatio)
{
    // Maps a signal-to-noise ratio to a level from 0 to 5 at the thresholds 40, 32, 25, 15 and 10.
    // For example, 31 gives 3, 10 gives 1 and 9 gives 0.
    return iRatio >= 40 ? 5 : iRatio >= 32 ? 4 : iRatio >= 25 ? 3 : iRatio >= 15 ? 2 : iRatio >= 10 ? 1 : 0;
}
}

TEST(SimNetwork, DefaultNetworkHasWhatTheDeviceListMustHandle)
{
    // Each model must offer every case checked below on its own, not only across the three models
    // together.
    for (const char* aModel : {"LB5", "LB6", "W7"})
    {
        SCOPED_TRACE(aModel);
        SimNetwork aNetwork(aModel, 0);
        Json aReply = aNetwork.devicesReply();
        // No part of any record may contain the text "REDACTED".
        EXPECT_EQ(aReply.dump().find("REDACTED"), std::string::npos);

        // Keys must be MAC addresses of six upper-case hex pairs separated by colons, and each
        // must equal its record's PhysAddress.
        const std::regex aMac("([0-9A-F]{2}:){5}[0-9A-F]{2}");
        const std::vector<std::string> aLeadingMembers = {"Key", "DiscoverySource", "Name", "DeviceType", "Active",
                                                          "Tags", "FirstSeen", "LastConnection", "LastChanged"};
        std::set<std::string> aListedSources, aOtherSources, aStatuses, aTypes;
        std::set<int> aLevels;
        std::size_t aListed = 0, aReserved = 0, aInactive = 0, aNonAscii = 0;
        for (const Json& aRecord : aReply)
        {
            std::string aSource = JsonString(aRecord, "DiscoverySource");
            if (!LISTED_SOURCES.count(aSource))
            {
                aOtherSources.insert(aSource);
                continue;
            }
            ++aListed;
            aListedSources.insert(aSource);
            std::string aKey = JsonString(aRecord, "Key");
            EXPECT_TRUE(std::regex_match(aKey, aMac)) << aKey;
            EXPECT_EQ(aRecord["PhysAddress"], aKey);
            std::vector<std::string> aMembers;
            // Only the first nine member names are compared, in their order. Records must
            // therefore keep insertion order and begin with these members, and any members after
            // them are free.
            for (auto aIt = aRecord.begin(); aIt != aRecord.end() && aMembers.size() < aLeadingMembers.size(); ++aIt)
                aMembers.push_back(aIt.key());
            EXPECT_EQ(aMembers, aLeadingMembers);
            // Every listed record needs at least one IPv4 address entry, and that entry's first
            // member must be "Address".
            const Json& aAddress = aRecord["IPv4Address"][0];
            EXPECT_EQ(aAddress.begin().key(), "Address");
            aStatuses.insert(JsonString(aAddress, "Status"));
            // A bool adds as 0 or 1, so these lines count matching records.
            aReserved += JsonBool(aAddress, "Reserved");
            aInactive += !JsonBool(aRecord, "Active");
            aTypes.insert(JsonString(aRecord, "DeviceType"));
            // Counts names that contain the byte 0xC3; at least two are required below.
            aNonAscii += JsonString(aRecord, "Name").find('\xC3') != std::string::npos;
            if (aRecord.contains("SignalNoiseRatio"))
                aLevels.insert(SignalLevel(JsonInt(aRecord, "SignalNoiseRatio")));
        }
        // The list must hold at least twenty listed devices, and between them they must use all
        // four listed sources.
        EXPECT_GE(aListed, 20u);
        EXPECT_EQ(aListedSources, LISTED_SOURCES);
        // Records that are not devices must come from exactly these five sources, with none
        // missing and none extra.
        EXPECT_EQ(aOtherSources, (std::set<std::string> {"selfhgw", "selflan", "selfusb", "voice_handsets", "upnpDev"}));
        // Besides "reachable", at least one other address status must occur.
        EXPECT_TRUE(aStatuses.count("reachable") && aStatuses.size() >= 2);
        EXPECT_GT(aReserved, 0u);
        EXPECT_GT(aInactive, 0u);
        EXPECT_GE(aNonAscii, 2u);
        // The records that carry a ratio must, through SignalLevel, reach every level from 0 to 5.
        EXPECT_EQ(aLevels, (std::set<int> {0, 1, 2, 3, 4, 5}));
        EXPECT_TRUE(aTypes.count("Smart Fridge"));
        // "Smart Fridge" must be a type that DeviceTypeIndex does not find: its index equals the
        // list's size, one past the last entry.
        EXPECT_EQ(DeviceTypeIndex("Smart Fridge"), DEVICE_TYPES.size());

        const SimDevice* aRepeater = aNetwork.repeater();
        ASSERT_NE(aRepeater, nullptr);
        // The repeater is checked on its own: its product class and a loopback address starting
        // "127.". Every other device must be on 192.168.1.x.
        Json aRecord = aNetwork.deviceRecord(aRepeater->key);
        EXPECT_EQ(aRecord["ProductClass"], "WIFI6REPSERCOMM");
        EXPECT_EQ(aRecord["IPv4Address"][0]["Address"].get<std::string>().rfind("127.", 0), 0u);
        ASSERT_NE(aNetwork.switchDevice(), nullptr);
        for (const SimDevice& aDevice : aNetwork.devices())
        {
            if (&aDevice != aRepeater)
            {
                EXPECT_EQ(aDevice.ipv4.rfind("192.168.1.", 0), 0u) << aDevice.ipv4;
            }
        }
    }
}

TEST(SimNetwork, TopologyUsesEachModelsInterfaceNames)
{
    struct Case
    {
        const char* model;
        // Expected wired interfaces, keyed by the node's Key.
        std::map<std::string, std::string> wired;   // key -> NetDevName
        std::map<std::string, std::string> bands;   // key -> band
    };
    // On LB6 and W7 the port keys run opposite to the device names, so ETH1 is eth3 and ETH0 is
    // eth4. LB6 alone has a 6GHz access point.
    const Case CASES[] = {
        {"LB5", {{"eth0", "eth0"}, {"eth1", "eth1"}, {"eth2", "eth2"}, {"eth3", "eth3"}},
         {{"wl0", "2.4GHz"}, {"eth4", "5GHz"}, {"wlguest2", "2.4GHz"}, {"wlguest5", "5GHz"}}},
        {"LB6", {{"ETH1", "eth3"}, {"ETH2", "eth2"}, {"ETH3", "eth1"}, {"ETH4", "eth0"}, {"ETH0", "eth4"}},
         {{"vap2g0priv0", "2.4GHz"}, {"vap5g0priv0", "5GHz"}, {"vap6g0priv0", "6GHz"},
          {"vap2g0guest0", "2.4GHz"}, {"vap5g0guest0", "5GHz"}}},
        {"W7", {{"ETH1", "eth3"}, {"ETH2", "eth2"}, {"ETH3", "eth1"}, {"ETH4", "eth0"}, {"ETH0", "eth4"}},
         {{"vap2g0priv", "2.4GHz"}, {"vap5g0priv", "5GHz"}, {"vap2g0guest", "2.4GHz"}, {"vap5g0guest", "5GHz"}}},
    };
    for (const Case& aCase : CASES)
    {
        SCOPED_TRACE(aCase.model);
        SimNetwork aNetwork(aCase.model, 0);
        const Json aTree = aNetwork.topology();
        // The interfaces are read as the children of the router's first child, the "lan" node, and
        // every one of them must be a "selflan" node.
        const Json& aInterfaces = aTree[0]["Children"][0]["Children"];
        std::map<std::string, std::string> aWired, aBands;
        std::set<std::string> aBandsWithStations;
        for (const Json& aIntf : aInterfaces)
        {
            EXPECT_EQ(aIntf["DiscoverySource"], "selflan");
            if (aIntf["InterfaceType"] == "Ethernet")
                aWired[aIntf["Key"]] = aIntf["NetDevName"];
            else
            {
                aBands[aIntf["Key"]] = aIntf["OperatingFrequencyBand"];
                // A band counts as carrying stations when any of its interfaces has children. Two
                // bands must carry stations, or three on LB6.
                if (!JsonArray(aIntf, "Children").empty())
                    aBandsWithStations.insert(aIntf["OperatingFrequencyBand"]);
            }
        }
        EXPECT_EQ(aWired, aCase.wired);
        EXPECT_EQ(aBands, aCase.bands);
        EXPECT_EQ(aBandsWithStations.size(), std::string(aCase.model) == "LB6" ? 3u : 2u);

        // The repeater shows its own ports and bands, each with a device behind it.
        std::vector<std::string> aRepeaterPorts;
        // repeaterInterfaces must list the two wired ports first and then the two bands. Each of
        // them must have at least one active device on it.
        for (const SimInterface& aIntf : aNetwork.repeaterInterfaces())
        {
            aRepeaterPorts.push_back(aIntf.wifi ? aIntf.band : aIntf.netDevName);
            bool aUsed = false;
            for (const SimDevice& aDevice : aNetwork.devices())
                aUsed |= aDevice.interfaceKey == aIntf.key && aDevice.active;
            EXPECT_TRUE(aUsed) << aIntf.key;
        }
        EXPECT_EQ(aRepeaterPorts, (std::vector<std::string> {"eth0", "eth1", "2.4GHz", "5GHz"}));
        // The same tree must also pass the full device-by-device check.
        ExpectTopologyMatches(aNetwork);
    }
}

TEST(SimNetwork, StationCountersGrowWithTimeAtVaryingRates)
{
    SimNetwork aNetwork("LB6", 0);
    std::size_t aIdle = 0, aBusy = 0, aVarying = 0;
    for (const std::string& aKey : aNetwork.privateWifiKeys())
    {
        // stationStats gives an optional array, which is dereferenced here because every private
        // Wi-Fi key must have one. Counters are sampled at 1, 2, 9 and 10 seconds.
        Json aAt1 = *aNetwork.stationStats(aKey, std::chrono::seconds(1));
        Json aAt2 = *aNetwork.stationStats(aKey, std::chrono::seconds(2));
        Json aAt9 = *aNetwork.stationStats(aKey, std::chrono::seconds(9));
        Json aAt10 = *aNetwork.stationStats(aKey, std::chrono::seconds(10));
        // Stations are paired by their position, so both samples must list the same number of
        // stations.
        ASSERT_EQ(aAt1.size(), aAt10.size());
        for (std::size_t aPos = 0; aPos < aAt1.size(); ++aPos)
        {
            for (const char* aCounter : {"TxBytes", "RxBytes"})
            {
                std::int64_t aFirst = aAt1[aPos][aCounter], aSecond = aAt2[aPos][aCounter];
                std::int64_t aNinth = aAt9[aPos][aCounter], aTenth = aAt10[aPos][aCounter];
                // A counter never decreases from one sample to the next.
                EXPECT_LE(aFirst, aSecond);
                EXPECT_LE(aSecond, aNinth);
                EXPECT_LE(aNinth, aTenth);
                if (aCounter == std::string("TxBytes"))
                {
                    // Only TxBytes is tallied. A station is idle when its count is unchanged from
                    // 1 s to 10 s and busy when the count grew. It is varying when its growth from
                    // 1 to 2 s differs from its growth from 9 to 10 s, meaning its rate is not
                    // constant.
                    aIdle += aFirst == aTenth;
                    aBusy += aFirst < aTenth;
                    aVarying += aSecond - aFirst != aTenth - aNinth;
                }
            }
        }
    }
    // At least one station must be idle, one busy and one varying.
    EXPECT_GT(aIdle, 0u);
    EXPECT_GT(aBusy, 0u);
    EXPECT_GT(aVarying, 0u);

    for (const std::string& aKey : aNetwork.guestWifiKeys())
        EXPECT_EQ(*aNetwork.stationStats(aKey, std::chrono::seconds(5)), Json::array());
    // On LB6, a wired port and the LB5 Wi-Fi key "wl0" give no value at all.
    EXPECT_FALSE(aNetwork.stationStats("ETH1", std::chrono::seconds(5)).has_value());
    EXPECT_FALSE(aNetwork.stationStats("wl0", std::chrono::seconds(5)).has_value());
}

TEST(SimNetwork, ScalesToLargeNetworks)
{
    struct Case { const char* model; int devices; };
    // Covers two models at 250 devices, a 1200-device network and a five-device one.
    for (const Case& aCase : {Case {"LB5", 250}, Case {"LB6", 250}, Case {"LB6", 1200}, Case {"LB5", 5}})
    {
        SCOPED_TRACE(std::string(aCase.model) + " " + std::to_string(aCase.devices));
        SimNetwork aNetwork(aCase.model, aCase.devices);
        // The network holds exactly the number of devices asked for.
        ASSERT_EQ(aNetwork.devices().size(), static_cast<std::size_t>(aCase.devices));
        std::set<std::string> aKeys, aAddresses;
        for (const SimDevice& aDevice : aNetwork.devices())
        {
            aKeys.insert(aDevice.key);
            aAddresses.insert(aDevice.ipv4);
        }
        // Keys and IPv4 addresses must both be unique across all devices.
        EXPECT_EQ(aKeys.size(), aNetwork.devices().size());
        EXPECT_EQ(aAddresses.size(), aNetwork.devices().size());

        std::size_t aListed = 0;
        for (const Json& aRecord : aNetwork.devicesReply())
            aListed += LISTED_SOURCES.count(JsonString(aRecord, "DiscoverySource"));
        // The count of listed records equals the device count: every device is listed, and no
        // other record uses a listed source.
        EXPECT_EQ(aListed, static_cast<std::size_t>(aCase.devices));
        for (const std::string& aKey : aNetwork.privateWifiKeys())
        {
            // Only networks of 250 or more devices must put more than ten stations on each private
            // access point. The five-device network is not checked here.
            if (aCase.devices >= 250)
            {
                EXPECT_GT(aNetwork.stationStats(aKey, std::chrono::seconds(1))->size(), 10u) << aKey;
            }
        }
        ExpectTopologyMatches(aNetwork);
    }
}

// A list selected by a tag word is the full list filtered by that word, made without the others.
TEST(SimNetwork, DevicesSelectedByTagAreTheFullListFiltered)
{
    for (const char* aModel : {"LB5", "W7"})
    {
        SimNetwork aNetwork(aModel, 60);
        const Json aAll = aNetwork.devicesReply();
        // Seven tag words, each compared against the full list.
        for (const std::string aTag : {"usb", "wifi", "eth", "self", "ssw_sta", "lan", "nothing"})
        {
            SCOPED_TRACE(std::string(aModel) + " " + aTag);
            Json aExpected = Json::array();
            for (const Json& aRecord : aAll)
                if ((" " + JsonString(aRecord, "Tags") + " ").find(" " + aTag + " ") != std::string::npos)
                    aExpected.push_back(aRecord);
            // Comparing the dumps checks record order and member order as well as content.
            EXPECT_EQ(aNetwork.devicesReply(aTag).dump(), aExpected.dump());
        }
    }
}
