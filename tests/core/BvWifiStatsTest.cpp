// Wi-Fi station samples and the rate rule.
#include "core/BvDeviceListTab/BvWifiStats.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
const QDateTime T0 = QDateTime(QDate(2024, 3, 1), QTime(12, 0, 0));

BvWifiSample Sample(std::int64_t iRx, std::int64_t iTx, qint64 iMsecs, std::int64_t iRxErrors = 0,
                    std::int64_t iTxErrors = 0, std::string iKey = "AA_wl0")
{
    BvWifiSample aSample;
    aSample.DeviceKey = "AA";
    aSample.Key = std::move(iKey);
    aSample.Timestamp = T0.addMSecs(iMsecs);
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

TEST(BvWifiStats, WholeSecondRates)
{
    struct Case
    {
        const char* What;
        std::int64_t PrevRx;
        std::int64_t Rx;
        qint64 Msecs;
        std::int64_t Rate;
    };
    const std::vector<Case> aCases = {
        { "one second", 100, 612, 1000, 512 },
        { "four seconds", 100, 900, 4000, 200 },
        { "fraction of the time dropped", 100, 612, 1900, 512 },
        { "fraction of the rate dropped", 0, 7, 2000, 3 },
        { "under a second", 100, 612, 999, 0 },
        { "same time", 100, 612, 0, 0 },
        { "clock went back", 100, 612, -2000, 0 },
        { "counter reset", 612, 100, 1000, 0 },
        { "counter still", 612, 612, 1000, 0 },
        { "above 32 bits", 4294967296, 4294967296 + 3000000000LL, 3000, 1000000000 },
    };
    for (const Case& aCase : aCases)
    {
        SCOPED_TRACE(aCase.What);
        const BvWifiSample aPrevious = Sample(aCase.PrevRx, aCase.PrevRx, 0);
        const BvTrafficRates aRates = WifiRates(&aPrevious, Sample(aCase.Rx, aCase.Rx, aCase.Msecs));
        EXPECT_EQ(aRates.DownRate, aCase.Rate);
        EXPECT_EQ(aRates.UpRate, aCase.Rate);
    }

    // Up and down are independent.
    const BvWifiSample aPrevious = Sample(100, 5000, 0);
    const BvTrafficRates aRates = WifiRates(&aPrevious, Sample(612, 4000, 1000));
    EXPECT_EQ(aRates.DownRate, 512);
    EXPECT_EQ(aRates.UpRate, 0);

    EXPECT_EQ(WholeSecondsBetween(QDateTime(), T0), std::nullopt);
    EXPECT_EQ(WholeSecondRate(0, 100, 0), 0);
}

// Ticks are stamped whole periods apart, from the real gap since the previous tick, so that timer
// jitter never turns a second into 0 s or 2 s, wherever the timer's phase sits.
TEST(BvWifiStats, TicksAreStampedWholePeriodsFromTheRealGap)
{
    const QDateTime aFirst = QDateTime::fromMSecsSinceEpoch(1'700'000'000'123);
    const struct
    {
        const char* _what;
        std::vector<qint64> _gaps;   // real ms between ticks, after the first
        std::vector<qint64> _stamps; // expected stamps, ms after the first tick
    } aCases[] = {
        { "steady with jitter", { 999, 1003, 994, 1007 }, { 1000, 2000, 3000, 4000 } },
        // A timer whose phase sits near half a period: counted from the first tick these were 2000, 0.
        { "phase near half a period", { 1500, 994, 1007, 994, 1007 }, { 2000, 3000, 4000, 5000, 6000 } },
        { "overrun then back", { 2600, 1001, 999 }, { 3000, 4000, 5000 } },
        { "resume after a pause", { 12'480, 1000 }, { 12'000, 13'000 } },
        { "a tick that comes early still counts one", { 300, 1000 }, { 1000, 2000 } },
    };
    for (const auto& aCase : aCases)
    {
        SCOPED_TRACE(aCase._what);
        BvTickClock aClock(std::chrono::seconds(1));
        EXPECT_EQ(aClock.stamp(aFirst), aFirst);
        QDateTime aReal = aFirst;
        QDateTime aPrevious = aFirst;
        for (std::size_t aTick = 0; aTick < aCase._gaps.size(); ++aTick)
        {
            aReal = aReal.addMSecs(aCase._gaps[aTick]);
            const QDateTime aStamp = aClock.stamp(aReal);
            EXPECT_EQ(aFirst.msecsTo(aStamp), aCase._stamps[aTick]) << "tick " << aTick + 1;
            EXPECT_GE(WholeSecondsBetween(aPrevious, aStamp).value_or(0), 1) << "tick " << aTick + 1;
            aPrevious = aStamp;
        }
    }
}

TEST(BvWifiStats, ErrorDeltasWhateverTheElapsedTime)
{
    const BvWifiSample aPrevious = Sample(100, 100, 0, 5, 9);
    for (const qint64 aMsecs : { 0, 500, 3000 })
    {
        const BvTrafficRates aRates = WifiRates(&aPrevious, Sample(100, 100, aMsecs, 7, 4));
        EXPECT_EQ(aRates.DownErrorDelta, 2) << aMsecs;
        EXPECT_EQ(aRates.UpErrorDelta, -5) << aMsecs;
    }
    const BvTrafficRates aNone = WifiRates(nullptr, Sample(100, 100, 0, 7, 4));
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

    // A pass under a second still replaces the stored sample.
    EXPECT_EQ(aMap.add(Sample(700, 0, 1500))->DownRate, 0);
    EXPECT_EQ(aMap.find("AA_wl0")->RxBytes, 700);
    EXPECT_EQ(aMap.size(), 2u);
    EXPECT_EQ(aMap.find("BB_wl0"), nullptr);
}
