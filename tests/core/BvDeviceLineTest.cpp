// The cells of device lines, the choice of listed devices, the load order and the companion's forms.
#include "core/BvDeviceListTab/BvDeviceLine.h"

#include "core/BvConfig/BvModels.h"

#include <QStringList>
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace
{
// A router with one wired port and one Wi-Fi band; "W" on Wi-Fi, "E" on the wire.
BvLinkMaps HomeLinks()
{
    // CellsOfOneRecord expects these maps to turn key E into the link "Livebox Eth1" and key W
    // into "Livebox Wifi 5GHz". Any other key gets "Unknown". Each test that needs the maps builds
    // them again.
    BvLinkMaps aMaps;
    aMaps.buildLinkMaps(Json::parse(R"([{"Key": "R", "Children": [
        {"Key": "p0", "DiscoverySource": "selflan", "InterfaceType": "Ethernet", "NetDevName": "eth0", "Children": [
          {"Key": "E", "DiscoverySource": "import"}]},
        {"Key": "w5", "DiscoverySource": "selflan", "InterfaceType": "802.11", "OperatingFrequencyBand": "5GHz", "Children": [
          {"Key": "W", "DiscoverySource": "import"}]}]}])"),
                        INTF_NAME_MAP_LB5);
    return aMaps;
}
}

// The pairs sit on both sides of each step. Ratios of 40 and above give 5, 32 up to 39.9 give 4,
// 25 to 31 give 3, 15 to 24 give 2, and 10 to 14 give 1. Anything under 10, negatives included,
// gives 0.
TEST(BvDeviceLine, SignalLevels)
{
    // Trace: 39.9 is under 40 but not under 32, so it gives level 4. 9 is under 10, so it gives 0.
    const std::vector<std::pair<double, int>> aCases = {
        { 60, 5 }, { 40, 5 }, { 39.9, 4 }, { 39, 4 }, { 32, 4 }, { 31, 3 }, { 25, 3 }, { 24, 2 },
        { 15, 2 }, { 14, 1 }, { 10, 1 }, { 9, 0 }, { 0, 0 }, { -5, 0 },
    };
    for (const auto& [aRatio, aLevel] : aCases)
        EXPECT_EQ(WifiSignalLevel(aRatio), aLevel) << aRatio;
}

TEST(BvDeviceLine, CellsOfOneRecord)
{
    const BvLinkMaps aLinks = HomeLinks();
    // The name table is keyed by MAC address. A record whose PhysAddress matches an entry gets
    // that entry's text as LocalName; every other record gets nullopt.
    const BvNameTable aNames { { "AA:00:00:00:00:01", "Kitchen radio" } };

    const BvDeviceLine aFull = MakeDeviceLine(Json::parse(R"({"Key": "W", "PhysAddress": "AA:00:00:00:00:01",
        "DiscoverySource": "import", "DeviceType": "Computer", "Name": "radio", "Active": true,
        "IPv4Address": [{"Address": "192.168.1.7", "Status": "reachable", "Reserved": true},
                        {"Address": "192.168.1.8", "Status": "error"}],
        "SignalNoiseRatio": 33})"),
                                              aLinks, aNames);
    EXPECT_EQ(aFull.Key, "W");
    EXPECT_EQ(aFull.LocalName, std::optional<std::string>("Kitchen radio"));
    EXPECT_EQ(aFull.LBName, "radio");
    EXPECT_EQ(aFull.MAC, "AA:00:00:00:00:01");
    EXPECT_EQ(aFull.IPv4, "192.168.1.7");
    EXPECT_TRUE(aFull.IPv4Reachable);
    EXPECT_TRUE(aFull.IPv4Reserved);
    // Key W sits under the 5GHz 802.11 port in HomeLinks, which is where this name and the "wif"
    // link type come from.
    EXPECT_EQ(aFull.Link, "Livebox Wifi 5GHz");
    EXPECT_EQ(aFull.LinkType, "wif");
    EXPECT_TRUE(aFull.Active);
    EXPECT_EQ(aFull.TypeKey, "Computer");
    // A known DeviceType gets an index inside DEVICE_TYPES. Records without a DeviceType get
    // DEVICE_TYPES.size(), as the cases below check.
    EXPECT_EQ(aFull.TypeIndex, DeviceTypeIndex("Computer"));
    EXPECT_LT(aFull.TypeIndex, DEVICE_TYPES.size());
    EXPECT_EQ(aFull.SignalNoiseRatio, std::optional<double>(33));
    // A ratio of 33 falls in the 32 to 39.9 step of SignalLevels, so the level is 4.
    EXPECT_EQ(aFull.WifiLevel, 4);

    // Each case holds the cells expected from one record. HasSignal only says whether
    // SignalNoiseRatio was kept, not its value.
    struct Case
    {
        const char* What;
        const char* Record;
        std::string IPv4;
        bool Reachable;
        bool Reserved;
        std::string Link;
        bool HasSignal;
    };
    // Reachable needs the Status text "reachable" exactly, so "Reachable" is false. A ratio is
    // kept only as a number on a Wi-Fi link. A text ratio, or any ratio on the wire or an unknown
    // link, is dropped, while 0 is kept.
    const std::vector<Case> aCases = {
        { "no addresses, unknown link", R"({"Key": "Q", "SignalNoiseRatio": 50})", "", false, false, "Unknown", false },
        { "empty address list", R"({"Key": "E", "IPv4Address": []})", "", false, false, "Livebox Eth1", false },
        { "not reachable", R"({"Key": "E", "IPv4Address": [{"Address": "10.0.0.1", "Status": "not reachable"}]})",
          "10.0.0.1", false, false, "Livebox Eth1", false },
        { "status absent", R"({"Key": "E", "IPv4Address": [{"Address": "10.0.0.1", "Reserved": true}]})",
          "10.0.0.1", false, true, "Livebox Eth1", false },
        { "status not exactly reachable", R"({"Key": "E", "IPv4Address": [{"Address": "a", "Status": "Reachable"}]})",
          "a", false, false, "Livebox Eth1", false },
        { "ratio on a wired link", R"({"Key": "E", "SignalNoiseRatio": 50})", "", false, false, "Livebox Eth1", false },
        { "Wi-Fi without ratio", R"({"Key": "W"})", "", false, false, "Livebox Wifi 5GHz", false },
        { "ratio as text", R"({"Key": "W", "SignalNoiseRatio": "50"})", "", false, false, "Livebox Wifi 5GHz", false },
        { "ratio zero", R"({"Key": "W", "SignalNoiseRatio": 0})", "", false, false, "Livebox Wifi 5GHz", true },
    };
    for (const Case& aCase : aCases)
    {
        SCOPED_TRACE(aCase.What);
        const BvDeviceLine aLine = MakeDeviceLine(Json::parse(aCase.Record), aLinks, aNames);
        EXPECT_EQ(aLine.IPv4, aCase.IPv4);
        EXPECT_EQ(aLine.IPv4Reachable, aCase.Reachable);
        EXPECT_EQ(aLine.IPv4Reserved, aCase.Reserved);
        EXPECT_EQ(aLine.Link, aCase.Link);
        EXPECT_EQ(aLine.SignalNoiseRatio.has_value(), aCase.HasSignal);
        // None of these records has a PhysAddress, Active or DeviceType. So every case must show
        // the default name, inactive state and the past-the-end type index.
        EXPECT_EQ(aLine.LocalName, std::nullopt);
        EXPECT_FALSE(aLine.Active);
        EXPECT_EQ(aLine.TypeIndex, DEVICE_TYPES.size());
    }
}

// Only the sources import, bridge, ip_neigh and assoc_dev make lines. The router's own selflan and
// selfhgw entries do not, and neither do a missing, empty or differently cased source. The lines
// keep the input order.
TEST(BvDeviceLine, OnlyDevicesOfDeviceSourcesAreListed)
{
    const Json aDevices = Json::parse(R"([
        {"Key": "1", "DiscoverySource": "import"}, {"Key": "2", "DiscoverySource": "bridge"},
        {"Key": "3", "DiscoverySource": "ip_neigh"}, {"Key": "4", "DiscoverySource": "assoc_dev"},
        {"Key": "5", "DiscoverySource": "selflan"}, {"Key": "6", "DiscoverySource": "selfhgw"},
        {"Key": "7"}, {"Key": "8", "DiscoverySource": "Import"}, {"Key": "9", "DiscoverySource": ""}])");
    std::vector<std::string> aKeys;
    for (const BvDeviceLine& aLine : MakeDeviceLines(aDevices, {}, {}))
        aKeys.push_back(aLine.Key);
    EXPECT_EQ(aKeys, (std::vector<std::string> { "1", "2", "3", "4" }));
}

// The real device list of an LB5: of its 22 entries only the "import" device is a device line.
TEST(BvDeviceLine, Lb5CaptureListsTheImportedDeviceOnly)
{
    std::ifstream aFile(std::string(BELVANE_FIXTURES) + "/lb5-capture.json");
    ASSERT_TRUE(aFile.good());
    const Json aCapture = Json::parse(aFile);
    // These are the records of the device list reply kept in the capture, 22 entries in all.
    const Json& aStatus = aCapture["api_raw"]["Devices.async_get_devices"]["status"];
    ASSERT_EQ(aStatus.size(), 22u);

    // With empty link maps no key has a link, which is why the Link cell is "Unknown".
    const std::vector<BvDeviceLine> aLines = MakeDeviceLines(aStatus, {}, {});
    ASSERT_EQ(aLines.size(), 1u);
    const BvDeviceLine& aLine = aLines[0];
    EXPECT_EQ(aLine.LBName, "decoMeshM5");
    EXPECT_EQ(aLine.TypeKey, "Computer");
    // The fixture holds a masked address, and the line passes that text through unchanged.
    EXPECT_EQ(aLine.IPv4, "**REDACTED**");
    EXPECT_TRUE(aLine.IPv4Reachable);
    EXPECT_FALSE(aLine.IPv4Reserved);
    EXPECT_TRUE(aLine.Active);
    EXPECT_EQ(aLine.Link, "Unknown");
    EXPECT_EQ(aLine.LocalName, std::nullopt);
}

// What a broken reply gives: never a crash, and the lines of whatever can be read.
TEST(BvDeviceLine, MalformedDeviceListsNeverCrash)
{
    struct Case
    {
        const char* What;
        const char* Devices;
        std::vector<std::string> Keys;
    };
    // Input that is not an array yields no lines. Entries that are not objects are skipped.
    // Members of the wrong type fall back to empty defaults, so a numeric Key gives the key ""
    // while the line is still listed. A source that is not text lists nothing.
    const std::vector<Case> aCases = {
        { "status an object", R"({"Key": "A", "DiscoverySource": "import"})", {} },
        { "status text", R"("import")", {} },
        { "status null", R"(null)", {} },
        { "entries not objects", R"([1, "import", null, [{"DiscoverySource": "import"}], {"Key": "A", "DiscoverySource": "import"}])", { "A" } },
        { "wrong member types",
          R"([{"Key": 5, "DiscoverySource": "import", "PhysAddress": [], "DeviceType": 3, "Name": {}, "Active": "true",
              "IPv4Address": "10.0.0.1", "SignalNoiseRatio": null}])", { "" } },
        { "addresses not objects", R"([{"Key": "B", "DiscoverySource": "bridge", "IPv4Address": [5, {"Address": "x"}]}])", { "B" } },
        { "address members of wrong types",
          R"([{"Key": "C", "DiscoverySource": "bridge", "IPv4Address": [{"Address": 1, "Status": true, "Reserved": "yes"}]}])", { "C" } },
        { "DiscoverySource not text", R"([{"Key": "D", "DiscoverySource": ["import"]}])", {} },
    };
    for (const Case& aCase : aCases)
    {
        SCOPED_TRACE(aCase.What);
        std::vector<std::string> aKeys;
        for (const BvDeviceLine& aLine : MakeDeviceLines(Json::parse(aCase.Devices), HomeLinks(), {}))
        {
            aKeys.push_back(aLine.Key);
            EXPECT_EQ(aLine.IPv4, "");
            EXPECT_FALSE(aLine.IPv4Reserved);
            EXPECT_FALSE(aLine.Active);
            // None of the keys A, B, C or "" is in HomeLinks, so every line's link stays unknown.
            EXPECT_EQ(aLine.Link, "Unknown");
        }
        EXPECT_EQ(aKeys, aCase.Keys);
    }
}

TEST(BvDeviceLine, LoadOrderIsActiveFirstAndStable)
{
    const Json aDevices = Json::parse(R"([
        {"Key": "a", "DiscoverySource": "import", "Active": false},
        {"Key": "b", "DiscoverySource": "import", "Active": true},
        {"Key": "c", "DiscoverySource": "import"},
        {"Key": "d", "DiscoverySource": "import", "Active": true},
        {"Key": "e", "DiscoverySource": "import", "Active": false},
        {"Key": "f", "DiscoverySource": "import", "Active": true}])");
    std::vector<BvDeviceLine> aLines = MakeDeviceLines(aDevices, {}, {});
    // Active lines come first, then the rest, each group in input order. A missing Active counts
    // as inactive. Here b, d and f are active, and a, c and e follow them, so the order is
    // "bdface".
    SortDeviceLinesForLoad(aLines);
    std::string aOrder;
    for (const BvDeviceLine& aLine : aLines)
        aOrder += aLine.Key;
    EXPECT_EQ(aOrder, "bdface");
}

TEST(BvDeviceLine, CompanionForms)
{
    const BvNameTable aNames { { "AA:00:00:00:00:01", "Téléphone de Zoé" } };
    const std::vector<BvDeviceLine> aLines = MakeDeviceLines(Json::parse(R"([
        {"Key": "W", "PhysAddress": "AA:00:00:00:00:01", "DiscoverySource": "import", "DeviceType": "Mobile",
         "Name": "phone", "Active": true, "IPv4Address": [{"Address": "192.168.1.7"}]},
        {"Key": "Q", "PhysAddress": "AA:00:00:00:00:02", "DiscoverySource": "import", "Name": "thing"}])"),
                                                             HomeLinks(), aNames);

    // When there is no local name, the Name member is null rather than "". A missing DeviceType
    // gives an empty Type, and a missing address gives an empty IP.
    EXPECT_EQ(DeviceLinesToJson(aLines), Json::parse(R"([
        {"Key": "W", "Name": "Téléphone de Zoé", "LBName": "phone", "MAC": "AA:00:00:00:00:01", "IP": "192.168.1.7",
         "Link": "Livebox Wifi 5GHz", "Active": true, "Type": "Mobile"},
        {"Key": "Q", "Name": null, "LBName": "thing", "MAC": "AA:00:00:00:00:02", "IP": "",
         "Link": "Unknown", "Active": false, "Type": ""}])"));
    // The members keep the order they were added in, with Key first. Alphabetical order would put
    // Active first.
    EXPECT_EQ(DeviceLinesToJson(aLines)[0].begin().key(), "Key");

    // The columns line up on screen, accented names included: every line has "AA:00" at the same place.
    const std::string aText = DeviceLinesToText(aLines);
    // The text holds a header row followed by one row per line, so two lines give three rows.
    const QStringList aRows = QString::fromStdString(aText).split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(aRows.size(), 3);
    EXPECT_TRUE(aRows[0].startsWith("Name"));
    // A line without a local name shows UNKNOWN in the name column.
    EXPECT_TRUE(aRows[2].startsWith("UNKNOWN"));
    // QString counts each accented letter as one character. If the padding counted UTF-8 bytes
    // instead, the three accented letters in the first name would push its MAC cell out of line
    // with the header.
    const qsizetype aMacColumn = aRows[0].indexOf("MAC");
    EXPECT_EQ(aRows[1].indexOf("AA:00"), aMacColumn);
    EXPECT_EQ(aRows[2].indexOf("AA:00"), aMacColumn);
}
