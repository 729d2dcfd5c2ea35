// What device events change in the device list: statistics on the router's clock and the plans
// of the change, name, update, address and new-device events.
#include "core/BvDeviceListTab/BvLiveUpdates.h"

#include "core/BvTools/BvFormat.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// Every statistics case uses this one key, but each builds its own map, so no history carries from
// one case to the next.
constexpr const char* KEY = "AA:BB:CC:00:00:01";

// Timestamp is set only for a non-null pointer: nullptr leaves the member out, while "" still
// writes an empty Timestamp string.
Json Stats(std::int64_t iRx, std::int64_t iTx, const char* iTimestamp)
{
    Json aPayload = { { "RxBytes", iRx }, { "TxBytes", iTx } };
    if (iTimestamp)
        aPayload["Timestamp"] = iTimestamp;
    return aPayload;
}
}

TEST(BvLiveUpdates, StatisticsRatesOnTheRoutersClock)
{
    // Expected rates are byte deltas over whole seconds of the payload timestamps. For example, "4
    // s apart" gives (900-100)/4 = 200 down and (50-10)/4 = 10 up. For "1.9 s counts as 1 s", 600
    // bytes over 1 s gives 600. For "under 1 s", 0.9 s becomes 0 s, so there is no rate.
    const struct
    {
        const char* Name;
        Json First;  // null: no previous sample
        Json Second;
        // For "counter reset", down falls from 900 to 50 and gives 0, while up still gets
        // (300-100)/2 = 100. For the wrap case, 4294966296 is 1000 short of 2^32, so 1000 + 1000
        // bytes over 2 s gives 1000.
        std::int64_t DownRate;
        std::int64_t UpRate;
    } aCases[] = {
        { "4 s apart", Stats(100, 10, "2024-03-01T12:00:00Z"), Stats(900, 50, "2024-03-01T12:00:04Z"), 200, 10 },
        { "1.9 s counts as 1 s", Stats(100, 0, "2024-03-01T12:00:00Z"), Stats(700, 0, "2024-03-01T12:00:01.900Z"),
          600, 0 },
        { "under 1 s", Stats(100, 0, "2024-03-01T12:00:00.100Z"), Stats(700, 9, "2024-03-01T12:00:01.000Z"), 0, 0 },
        { "same time", Stats(100, 0, "2024-03-01T12:00:00Z"), Stats(700, 9, "2024-03-01T12:00:00Z"), 0, 0 },
        { "clock went back", Stats(100, 0, "2024-03-01T12:00:09Z"), Stats(700, 9, "2024-03-01T12:00:00Z"), 0, 0 },
        { "counter reset", Stats(900, 100, "2024-03-01T12:00:00Z"), Stats(50, 300, "2024-03-01T12:00:02Z"), 0, 100 },
        // The LB5 counts in 32 bits: 1000 bytes up to 2^32, then 1000 more, over 2 s.
        { "32-bit counter wrapped", Stats(4294966296, 0, "2024-03-01T12:00:00Z"),
          Stats(1000, 0, "2024-03-01T12:00:02Z"), 1000, 0 },
        { "first sample", nullptr, Stats(900, 100, "2024-03-01T12:00:00Z"), 0, 0 },
        { "no time now", Stats(100, 0, "2024-03-01T12:00:00Z"), Stats(900, 9, nullptr), 0, 0 },
        { "no time before", Stats(100, 0, nullptr), Stats(900, 9, "2024-03-01T12:00:04Z"), 0, 0 },
        { "unreadable time", Stats(100, 0, "2024-03-01T12:00:00Z"), Stats(900, 9, "yesterday"), 0, 0 },
    };
    for (const auto& aCase : aCases)
    {
        SCOPED_TRACE(aCase.Name);
        BvStatsMap aMap;
        // A null First skips the earlier event, so Second is the map's first sample for KEY.
        if (!aCase.First.is_null())
            aMap.processStatisticsEvent(KEY, aCase.First);
        const BvStatisticsUpdate aUpdate = aMap.processStatisticsEvent(KEY, aCase.Second);
        EXPECT_EQ(aUpdate.DownRate, aCase.DownRate);
        EXPECT_EQ(aUpdate.UpRate, aCase.UpRate);
        // The new sample replaces the previous one, time included.
        const BvDeviceTrafficSample* aSample = aMap.find(KEY);
        ASSERT_NE(aSample, nullptr);
        // The stored sample is replaced even in cases that yield no rate, so the map never keeps a
        // stale older sample.
        EXPECT_EQ(aSample->Down, JsonInt(aCase.Second, "RxBytes"));
        EXPECT_EQ(aSample->Time, aUpdate.Counters.Time);
        // Feeding the same key twice updates one entry rather than adding a second.
        EXPECT_EQ(aMap.size(), 1u);
    }
}

TEST(BvLiveUpdates, StatisticsSampleWithoutTimeBreaksTheChain)
{
    // A sample without a readable time gives no rate, and none from the next sample either.
    BvStatsMap aMap;
    aMap.processStatisticsEvent(KEY, Stats(100, 0, "2024-03-01T12:00:00Z"));
    // A sample with an unreadable time still replaces the stored one, so the next sample has no
    // usable time to measure against.
    EXPECT_EQ(aMap.processStatisticsEvent(KEY, Stats(500, 0, "")).DownRate, 0);
    // Counters 500 to 900 would give a rate if the timeless sample were skipped, so 0 here shows
    // it was not skipped.
    EXPECT_EQ(aMap.processStatisticsEvent(KEY, Stats(900, 0, "2024-03-01T12:00:04Z")).DownRate, 0);
    // This sample is measured against the previous timed sample: (1300-900)/2 s = 200.
    EXPECT_EQ(aMap.processStatisticsEvent(KEY, Stats(1300, 0, "2024-03-01T12:00:06Z")).DownRate, 200);

    // Every device named gets a sample, each with its own history.
    aMap.processStatisticsEvent("AA:BB:CC:00:00:02", Stats(5, 0, "2024-03-01T12:00:00Z"));
    // A second key adds its own entry and leaves KEY's sample, with Down still 1300, as it was.
    EXPECT_EQ(aMap.size(), 2u);
    EXPECT_EQ(aMap.find(KEY)->Down, 1300);
}

TEST(BvLiveUpdates, StatisticsPayloadReading)
{
    // RxBytes above 2^32 is kept whole. TxBytes written as the float 2.5e3 is read as the integer
    // 2500.
    const BvStatsPayload aFull = ReadStatisticsPayload(Json::parse(R"({"RxBytes": 7000000000, "TxBytes": 2.5e3,
        "RxErrors": 1, "TxErrors": 2, "DeltaRxErrors": 3, "DeltaTxErrors": 4, "Timestamp": "2023-07-14T07:05:00Z"})"));
    EXPECT_EQ(aFull.Down, 7000000000);
    EXPECT_EQ(aFull.Up, 2500);
    EXPECT_EQ(aFull.DownErrors, 1);
    EXPECT_EQ(aFull.UpErrors, 2);
    EXPECT_EQ(aFull.DownErrorDelta, 3);
    EXPECT_EQ(aFull.UpErrorDelta, 4);
    EXPECT_EQ(aFull.Time, LiveboxTimestamp("2023-07-14T07:05:00Z"));

    // A non-object payload, or members of the wrong JSON type, read as zero counters and no time,
    // never as an error.
    for (const char* aJson : { "null", "[1]", R"({"RxBytes": "12", "TxBytes": null, "Timestamp": 12})" })
    {
        const BvStatsPayload aEmpty = ReadStatisticsPayload(Json::parse(aJson));
        EXPECT_EQ(aEmpty.Down, 0) << aJson;
        EXPECT_EQ(aEmpty.Up, 0) << aJson;
        EXPECT_FALSE(aEmpty.Time) << aJson;
    }
}

TEST(BvLiveUpdates, StatisticsCells)
{
    BvStatsMap aMap;
    // Up stays at 3000 between the two samples, so the up rate is 0. Down goes 100 to 900 over 4
    // s, so the down rate is 200.
    aMap.processStatisticsEvent(KEY, Stats(100, 3000, "2024-03-01T12:00:00Z"));
    Json aPayload = Stats(900, 3000, "2024-03-01T12:00:04Z");
    aPayload["TxErrors"] = 2;
    aPayload["DeltaRxErrors"] = 1;
    const BvStatisticsCells aCells = StatisticsCells(aMap.processStatisticsEvent(KEY, aPayload));

    EXPECT_TRUE(aCells.Down.Numeric);
    // 900 is under one kilobyte, so it is shown in bytes.
    EXPECT_EQ(aCells.Down.Text, "900.0 B");
    EXPECT_EQ(aCells.Down.Number, 900);
    // RxErrors is absent, so the down total stays plain even though DeltaRxErrors is 1, which
    // colours only the down rate.
    EXPECT_FALSE(aCells.Down.Red);
    // 3000 bytes is 3000/1024, about 2.93, so the unit divides by 1024 rather than 1000.
    EXPECT_EQ(aCells.Up.Text, "2.9 KB");
    EXPECT_EQ(aCells.Up.Number, 3000);
    EXPECT_TRUE(aCells.Up.Red); // error count not 0

    EXPECT_TRUE(aCells.DownRate.Numeric);
    EXPECT_EQ(aCells.DownRate.Text, "200.0 B/s");
    EXPECT_EQ(aCells.DownRate.Number, 200);
    EXPECT_TRUE(aCells.DownRate.Red); // error delta not 0
    // No rate: a plain empty cell, even with errors.
    EXPECT_FALSE(aCells.UpRate.Numeric);
    // A zero up rate shows as an empty, non-numeric cell, so it sorts and displays unlike a
    // measured rate.
    EXPECT_EQ(aCells.UpRate.Text, "");
    EXPECT_FALSE(aCells.UpRate.Red);
}

TEST(BvLiveUpdates, ChangedEventPlans)
{
    const char* DEVICE = "Devices.Device.AA:BB:CC:00:00:01";
    const char* ADDRESS = "Devices.Device.AA:BB:CC:00:00:01.IPv4Address.1";
    using Text = std::optional<std::string>;
    // An empty optional in a row means the plan must leave that field unset. In Active, only the
    // text "0" or JSON false reads as inactive.
    const struct
    {
        const char* Name;
        bool HasLine;
        const char* Handler;
        const char* Attributes;
        std::optional<bool> Active;
        Text Status;
        Text Address;
        Text LBName;
        Text Mac;
    } aCases[] = {
        { "inactive", true, DEVICE, R"({"Active": "0"})", false, {}, {}, {}, {} },
        { "active", true, DEVICE, R"({"Active": "1"})", true, {}, {}, {}, {} },
        { "any other text is active", true, DEVICE, R"({"Active": "false"})", true, {}, {}, {}, {} },
        { "JSON false is inactive", true, DEVICE, R"({"Active": false})", false, {}, {}, {}, {} },
        { "status of an address", true, ADDRESS, R"({"Status": "not reachable"})", {}, "not reachable", {}, {}, {} },
        { "status without an address handler", true, DEVICE, R"({"Status": "reachable"})", {}, {}, {}, {}, {} },
        { "dotted address", true, ADDRESS, R"({"IPAddress": "192.168.1.20"})", {}, {}, "192.168.1.20", {}, {} },
        { "IPv6 address is ignored", true, ADDRESS, R"({"IPAddress": "fe80::1"})", {}, {}, {}, {}, {} },
        { "name and MAC", true, DEVICE, R"({"Name": "tv", "PhysAddress": "AA:BB:CC:00:00:09"})", {}, {}, {}, "tv",
          "AA:BB:CC:00:00:09" },
        { "all at once, each on its own", true, ADDRESS,
          R"({"Active": "0", "Status": "reachable", "IPAddress": "10.0.0.2", "Name": "pc"})", false, "reachable",
          "10.0.0.2", "pc", {} },
        { "values of the wrong type", true, ADDRESS, R"({"Status": 1, "IPAddress": 10, "Name": null, "PhysAddress": []})",
          {}, {}, {}, {}, {} },
        { "no line, no change", false, ADDRESS, R"({"Active": "1", "IPAddress": "10.0.0.2", "Name": "pc"})", {}, {},
          {}, {}, {} },
        { "attributes not an object", true, DEVICE, R"(["Active"])", {}, {}, {}, {}, {} },
    };
    // Each row is planned on its own, with no state shared between rows.
    for (const auto& aCase : aCases)
    {
        SCOPED_TRACE(aCase.Name);
        const BvChangedPlan aPlan = ChangedEventPlan(aCase.HasLine, aCase.Handler, Json::parse(aCase.Attributes));
        EXPECT_EQ(aPlan.Active, aCase.Active);
        EXPECT_EQ(aPlan.IPv4Status, aCase.Status);
        EXPECT_EQ(aPlan.IPAddress, aCase.Address);
        EXPECT_EQ(aPlan.Name, aCase.LBName);
        EXPECT_EQ(aPlan.PhysAddress, aCase.Mac);
        // The repeater handlers hear of activity and IPv4 addresses only, never of names.
        EXPECT_EQ(aPlan.Hooks.Active, aCase.Active);
        EXPECT_EQ(aPlan.Hooks.IPAddress, aCase.Address);
        EXPECT_FALSE(aPlan.Hooks.DeviceUpdated || aPlan.Hooks.PotentialRepeater);
    }
}

TEST(BvLiveUpdates, KeyedEventPlans)
{
    // Name changes: only a listed device with "NewName".
    EXPECT_EQ(DeviceNameChangedPlan(true, { { "NewName", "tv" } }).NewName, "tv");
    EXPECT_FALSE(DeviceNameChangedPlan(false, { { "NewName", "tv" } }).NewName);
    EXPECT_FALSE(DeviceNameChangedPlan(true, { { "OldName", "tv" } }).NewName);

    // Device updates: the first link interface, then the whole record and the repeater hook, which
    // carries only the repeater's address and activity.
    const BvDeviceUpdatedPlan aUpdated =
        DeviceUpdatedPlan(true, Json::parse(R"({"Active": true, "ULinks": ["eth4", "wl0"]})"));
    // LinkInterface is the first ULinks entry. An empty list, or a first entry that is not a
    // string, gives none.
    EXPECT_TRUE(aUpdated.Apply);
    EXPECT_EQ(aUpdated.LinkInterface, "eth4");
    ASSERT_TRUE(aUpdated.Hooks.DeviceUpdated);
    EXPECT_TRUE(aUpdated.Hooks.DeviceUpdated->Active);
    EXPECT_FALSE(aUpdated.Hooks.DeviceUpdated->RepeaterAddress);
    const BvDeviceUpdatedPlan aMoved = DeviceUpdatedPlan(
        true, Json::parse(R"({"Active": false, "IPv4Address": [{"Address": "127.0.0.9"}, {"Address": "127.0.0.3"}]})"));
    ASSERT_TRUE(aMoved.Hooks.DeviceUpdated);
    EXPECT_FALSE(aMoved.Hooks.DeviceUpdated->Active);
    // The repeater address is the first IPv4Address entry's Address, not the last.
    EXPECT_EQ(aMoved.Hooks.DeviceUpdated->RepeaterAddress, "127.0.0.9");
    EXPECT_FALSE(DeviceUpdatedPlan(true, Json::parse(R"({"ULinks": []})")).LinkInterface);
    EXPECT_FALSE(DeviceUpdatedPlan(true, Json::parse(R"({"ULinks": [3]})")).LinkInterface);
    // A device that is not listed gets no update applied, whatever the payload holds.
    EXPECT_FALSE(DeviceUpdatedPlan(false, Json::parse(R"({"ULinks": ["eth4"]})")).Apply);
    // Something that is no record does not wipe the line.
    EXPECT_FALSE(DeviceUpdatedPlan(true, nullptr).Apply);

    // Addresses: family exactly "ipv4".
    const BvIPAddressAddedPlan aAdded = IPAddressAddedPlan(
        true, Json::parse(R"({"Family": "ipv4", "Address": "10.0.0.7", "Status": "reachable", "Reserved": true})"));
    // Reserved is read from the payload. A bare ipv4 record still applies, with an empty address,
    // Reserved false and an empty hook address.
    EXPECT_TRUE(aAdded.Apply);
    EXPECT_EQ(aAdded.Address, "10.0.0.7");
    EXPECT_EQ(aAdded.Status, "reachable");
    EXPECT_TRUE(aAdded.Reserved);
    EXPECT_EQ(aAdded.Hooks.IPAddress, "10.0.0.7");
    const BvIPAddressAddedPlan aBare = IPAddressAddedPlan(true, { { "Family", "ipv4" } });
    EXPECT_TRUE(aBare.Apply);
    EXPECT_EQ(aBare.Address, "");
    EXPECT_FALSE(aBare.Reserved);
    EXPECT_EQ(aBare.Hooks.IPAddress, "");
    // Family is compared case-sensitively, so "IPv4" is refused like "ipv6" and an empty family.
    for (const char* aFamily : { "ipv6", "IPv4", "" })
        EXPECT_FALSE(IPAddressAddedPlan(true, { { "Family", aFamily }, { "Address", "10.0.0.7" } }).Apply) << aFamily;
    EXPECT_FALSE(IPAddressAddedPlan(false, { { "Family", "ipv4" } }).Apply);

    // New devices: only unlisted ones from a device source.
    const std::pair<const char*, bool> aSources[] = { { "import", true }, { "bridge", true }, { "ip_neigh", true },
                                                      { "assoc_dev", true }, { "selflan", false }, { "", false } };
    // Of these sources, only selflan and an empty source fail to add the device. The
    // PotentialRepeater hook fires exactly when the device is added.
    for (const auto& [aSource, aAdd] : aSources)
    {
        const BvDeviceAddedPlan aPlan = DeviceAddedPlan(false, { { "Key", KEY }, { "DiscoverySource", aSource } });
        EXPECT_EQ(aPlan.Add, aAdd) << aSource;
        EXPECT_EQ(aPlan.Hooks.PotentialRepeater, aAdd) << aSource;
    }
    // An already listed device is never added again, and a null payload adds nothing.
    EXPECT_FALSE(DeviceAddedPlan(true, { { "DiscoverySource", "import" } }).Add);
    EXPECT_FALSE(DeviceAddedPlan(false, nullptr).Add);
}
