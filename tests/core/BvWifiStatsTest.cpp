// Wi-Fi station samples and their history per station and band.
#include "core/BvDeviceListTab/BvWifiStats.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
constexpr std::chrono::milliseconds T0 { 7'000'000 };

BvWifiSample Sample(std::int64_t iRx, std::int64_t iTx, std::int64_t iMsecs, std::int64_t iRxErrors = 0,
                    std::int64_t iTxErrors = 0, std::string iKey = "AA_wl0")
{
    BvWifiSample aSample;
    aSample.DeviceKey = "AA";
    aSample.Key = std::move(iKey);
    aSample.Timestamp = T0 + std::chrono::milliseconds(iMsecs);
    aSample.RxBytes = iRx;
    aSample.TxBytes = iTx;
    aSample.RxErrors = iRxErrors;
    aSample.TxErrors = iTxErrors;
    return aSample;
}
}

TEST(BvWifiStats, SamplesTakeTheDevicesPointOfView)
{
    const Json aReply = Json::parse(R"({"status": [
        {"MACAddress": "AA:BB:CC:00:00:01", "TxBytes": 6000000000, "RxBytes": 20, "TxErrors": 3, "RxErrors": 4,
         "SignalNoiseRatio": 30},
        7,
        {"TxBytes": "12", "RxBytes": null, "MACAddress": 5},
        {"MACAddress": "AA:BB:CC:00:00:02", "TxBytes": 1.5e3}]})");
    const std::vector<BvWifiSample> aSamples = WifiSamplesFromReply(aReply, "wl0", T0);
    ASSERT_EQ(aSamples.size(), 3u);

    EXPECT_EQ(aSamples[0].DeviceKey, "AA:BB:CC:00:00:01");
    EXPECT_EQ(aSamples[0].Key, "AA:BB:CC:00:00:01_wl0");
    EXPECT_EQ(aSamples[0].Timestamp, T0);
    // What the router sends, the station downloads: the counters are swapped.
    EXPECT_EQ(aSamples[0].RxBytes, 6000000000);
    EXPECT_EQ(aSamples[0].TxBytes, 20);
    EXPECT_EQ(aSamples[0].RxErrors, 3);
    EXPECT_EQ(aSamples[0].TxErrors, 4);

    // Absent or wrongly typed members read 0 (and an empty key).
    EXPECT_EQ(aSamples[1].Key, "_wl0");
    EXPECT_EQ(aSamples[1].RxBytes, 0);
    EXPECT_EQ(aSamples[1].TxBytes, 0);
    EXPECT_EQ(aSamples[2].RxBytes, 1500);

    for (const char* aBad : { "null", "{}", R"({"status": {}})", R"({"status": "x"})", R"([{"MACAddress": "A"}])",
                              R"({"status": null})" })
        EXPECT_TRUE(WifiSamplesFromReply(Json::parse(aBad), "wl0", T0).empty()) << aBad;
}

TEST(BvWifiStats, ErrorDeltasWhateverTheElapsedTime)
{
    const BvWifiSample aPrevious = Sample(100, 100, 0, 5, 9);
    for (const std::int64_t aMsecs : { 0, 500, 3000 })
    {
        const BvTrafficRates aRates = TrafficRates(&aPrevious, Sample(100, 100, aMsecs, 7, 4));
        EXPECT_EQ(aRates.DownErrorDelta, 2) << aMsecs;
        EXPECT_EQ(aRates.UpErrorDelta, -5) << aMsecs;
    }
    const BvTrafficRates aNone = TrafficRates(nullptr, Sample(100, 100, 0, 7, 4));
    EXPECT_EQ(aNone.DownErrorDelta, 0);
    EXPECT_EQ(aNone.DownRate, 0);
}

TEST(BvWifiStats, MapKeepsOneHistoryPerStationAndBand)
{
    BvWifiStatsMap aMap;
    // The first sample of a key only primes the map.
    EXPECT_EQ(aMap.add(Sample(100, 0, 0)), std::nullopt);
    EXPECT_EQ(aMap.add(Sample(1000, 0, 0, 0, 0, "AA_eth4")), std::nullopt);

    const std::optional<BvTrafficRates> aWl0 = aMap.add(Sample(612, 0, 1000));
    ASSERT_TRUE(aWl0.has_value());
    EXPECT_EQ(aWl0->DownRate, 512);
    const std::optional<BvTrafficRates> aEth4 = aMap.add(Sample(1100, 0, 2000, 0, 0, "AA_eth4"));
    ASSERT_TRUE(aEth4.has_value());
    EXPECT_EQ(aEth4->DownRate, 50);

    // A pass under half a period gives no rate but still replaces the stored sample.
    EXPECT_EQ(aMap.add(Sample(700, 0, 1400))->DownRate, 0);
    EXPECT_EQ(aMap.find("AA_wl0")->RxBytes, 700);
    EXPECT_EQ(aMap.size(), 2u);
    EXPECT_EQ(aMap.find("BB_wl0"), nullptr);
}

namespace
{
// A station's sample on band iIntf at second iSecond, its counters as given.
BvWifiSample Station(const std::string& iDevice, const std::string& iIntf, int iSecond, std::int64_t iRx,
                     std::int64_t iRxErrors = 0)
{
    BvWifiSample aSample = Sample(iRx, 0, iSecond * 1000, iRxErrors, 0, iDevice + "_" + iIntf);
    aSample.DeviceKey = iDevice;
    return aSample;
}

// The changes as "device=down rate" or "device gone", in order.
std::vector<std::string> Shown(const BvWifiRatesChanges& iChanges)
{
    std::vector<std::string> aShown;
    for (const BvWifiRates& aChange : iChanges)
        aShown.push_back(aChange.DeviceKey
                         + (aChange.Gone ? std::string(" gone")
                                         : "=" + std::to_string(aChange.Rates.DownRate)
                                             + (aChange.Rates.DownErrorDelta ? " red" : "")));
    return aShown;
}
}

// The worker hands over what the rate cells would change, tick after tick: a station primed shows
// nothing, a rate shown again is not handed over again, a station that left its band (the band
// answered without it) empties its device's cells unless the device is still on another band, and a
// band that did not answer changes nothing.
TEST(BvWifiStats, TrackerHandsOverOnlyWhatTheCellsChange)
{
    struct Tick
    {
        const char* What;
        std::vector<BvWifiSample> Samples;
        std::vector<std::string> Answered;
        std::vector<std::string> Changes;
    };
    const Tick TICKS[] = {
        { "first samples only prime", { Station("A", "wl0", 0, 0), Station("B", "wl0", 0, 0), Station("C", "wl0", 0, 0),
                                        Station("C", "wl1", 0, 0) }, { "wl0", "wl1" }, {} },
        { "every device's first rates", { Station("A", "wl0", 1, 100), Station("B", "wl0", 1, 0), Station("C", "wl0", 1, 50),
                                          Station("C", "wl1", 1, 70) }, { "wl0", "wl1" }, { "A=100", "B=0", "C=70" } },
        { "only A changed", { Station("A", "wl0", 2, 300), Station("B", "wl0", 2, 0), Station("C", "wl0", 2, 100),
                              Station("C", "wl1", 2, 140) }, { "wl0", "wl1" }, { "A=200" } },
        { "same rate, errors grew", { Station("A", "wl0", 3, 500, 2), Station("B", "wl0", 3, 0), Station("C", "wl0", 3, 150),
                                      Station("C", "wl1", 3, 210) }, { "wl0", "wl1" }, { "A=200 red" } },
        { "A's errors stopped growing, B left, C left wl1 but is on wl0", { Station("A", "wl0", 4, 700, 2), Station("C", "wl0", 4, 200) },
          { "wl0", "wl1" }, { "A=200", "C=50", "B gone" } },
        { "wl0 did not answer: nobody left", {}, { "wl1" }, {} },
        { "A left, then came back: primes again", { Station("C", "wl0", 6, 300) }, { "wl0" }, { "A gone" } },
        { "A again", { Station("A", "wl0", 7, 5), Station("C", "wl0", 7, 350) }, { "wl0" }, {} },
        { "A shows again", { Station("A", "wl0", 8, 15), Station("C", "wl0", 8, 400) }, { "wl0" }, { "A=10" } },
    };
    BvWifiStationTracker aTracker;
    for (const Tick& aTick : TICKS)
    {
        SCOPED_TRACE(aTick.What);
        EXPECT_EQ(Shown(aTracker.tick({ aTick.Samples, aTick.Answered })), aTick.Changes);
    }
    // Only the stations still listed are remembered.
    EXPECT_EQ(aTracker.samples().size(), 2u);
    EXPECT_EQ(aTracker.samples().find("C_wl1"), nullptr);

    // The lines were made anew: every device with rates is handed over again, changed or not.
    aTracker.forgetShown();
    EXPECT_EQ(Shown(aTracker.tick({ { Station("A", "wl0", 9, 25), Station("C", "wl0", 9, 450) }, { "wl0" } })),
              (std::vector<std::string> { "A=10", "C=50" }));
}
