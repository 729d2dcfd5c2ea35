// Interface statistics: the sample of one reply, one collection tick, the rates and cell texts.
#include "core/BvInfoTab/BvInfoStats.h"

#include <gtest/gtest.h>

#include <fstream>

namespace
{
using namespace std::chrono_literals;

// A moment of the monotonic clock the samples are stamped with.
constexpr std::chrono::milliseconds T0 { 5'000'000 };

// Reads one recorded reply, selected by call name under the api_raw object of the fixture capture.
// The file is parsed anew for each call.
Json Capture(const char* iCall)
{
    std::ifstream aFile(std::string(BELVANE_FIXTURES) + "/lb5-capture.json");
    return Json::parse(aFile).at("api_raw").at(iCall);
}

// Builds a sample stamped iMsecs after T0, with errors and key defaulted, so a case states only
// the bytes and the elapsed time.
BvStatsSample Sample(std::int64_t iRx, std::int64_t iTx, std::int64_t iMsecs, std::int64_t iRxErrors = 0,
                     std::int64_t iTxErrors = 0, std::string iKey = "eth0")
{
    BvStatsSample aSample;
    aSample.Key = std::move(iKey);
    aSample.Timestamp = T0 + std::chrono::milliseconds(iMsecs);
    aSample.RxBytes = iRx;
    aSample.TxBytes = iTx;
    aSample.RxErrors = iRxErrors;
    aSample.TxErrors = iTxErrors;
    return aSample;
}
}

// Real recorded replies: index 0 of the interface table, the fibre, keeps its counters as given,
// while index 2 has its receive and transmit counters exchanged.
TEST(BvInfoStats, SamplesSwapCountersExceptOnTheFibre)
{
    // The real replies: the fibre counts as the home network does, the others from the router's side.
    const std::optional<BvStatsSample> aFibre =
        StatsSampleFromReply(Capture("NeMo.async_get_net_dev_stats::veip0"), NET_INTF_LB5[0], T0);
    ASSERT_TRUE(aFibre);
    EXPECT_EQ(aFibre->Key, "veip0");
    EXPECT_EQ(aFibre->RxBytes, 795790141);
    EXPECT_EQ(aFibre->TxBytes, 2801499761);

    const std::optional<BvStatsSample> aPort =
        StatsSampleFromReply(Capture("NeMo.async_get_net_dev_stats::eth0"), NET_INTF_LB5[2], T0);
    ASSERT_TRUE(aPort);
    EXPECT_EQ(aPort->Key, "eth0");
    EXPECT_EQ(aPort->RxBytes, 331849011);
    EXPECT_EQ(aPort->TxBytes, 3109526094);

    // Swapped: the reply's TxErrors 7 becomes RxErrors and its RxErrors 5 becomes TxErrors. The
    // string RxBytes lands in TxBytes as 0, and the absent TxBytes gives RxBytes 0.
    const Json aErrors = Json::parse(R"({"status": {"RxErrors": 5, "TxErrors": 7, "RxBytes": "12"}})");
    const std::optional<BvStatsSample> aSwapped = StatsSampleFromReply(aErrors, NET_INTF_LB5[1], T0);
    ASSERT_TRUE(aSwapped);
    EXPECT_EQ(aSwapped->RxErrors, 7);
    EXPECT_EQ(aSwapped->TxErrors, 5);
    EXPECT_EQ(aSwapped->TxBytes, 0) << "a counter of another type reads 0";
    EXPECT_EQ(aSwapped->RxBytes, 0) << "a missing counter reads 0";

    // A reply that is null or an array, lacks status, or whose status is not an object gives no
    // sample.
    for (const char* aBad : { "null", "{}", R"({"status": null})", R"({"status": 3})", R"({"status": [1]})", "[]" })
        EXPECT_FALSE(StatsSampleFromReply(Json::parse(aBad), NET_INTF_LB5[1], T0)) << aBad;
}

TEST(BvInfoStats, OneTickAsksEveryInterfaceInOrder)
{
    std::vector<std::string> aPaths;
    // Each request is recorded and answered with RxBytes equal to the number of requests so far.
    // The first, veip0, reads 1. The second, bridge, sends RxBytes 2 and TxBytes 1, which the swap
    // turns into RxBytes 1.
    const BvRequestFn aRequest = [&aPaths](const std::string& iPath, const Json& iArgs) -> Json {
        aPaths.push_back(iPath);
        EXPECT_EQ(iArgs, Json::object());
        // ETH1 fails outright and ETH2 answers without a status, so neither yields a sample.
        if (iPath == "NeMo.Intf.ETH1:getNetDevStats")
            return nullptr; // failed request
        if (iPath == "NeMo.Intf.ETH2:getNetDevStats")
            return Json::parse(R"({"errors": []})");
        return Json { { "status", { { "RxBytes", aPaths.size() }, { "TxBytes", 1 } } } };
    };
    std::vector<BvStatsSample> aSamples;
    // The sample callback collects results, and the clock lambda fixes every timestamp at T0.
    CollectInterfaceStats(
        aRequest, NET_INTF_LB6, [&aSamples](const BvStatsSample& iSample) { aSamples.push_back(iSample); },
        [] { return T0; });
    // All 12 interfaces are asked, in table order, even after a failure. 12 requests minus the two
    // failures leave 10 samples, kept in request order.
    ASSERT_EQ(aPaths.size(), 12u);
    EXPECT_EQ(aPaths.front(), "NeMo.Intf.veip0:getNetDevStats");
    EXPECT_EQ(aPaths[6], "NeMo.Intf.ETH0:getNetDevStats");
    EXPECT_EQ(aPaths.back(), "NeMo.Intf.vap5g0guest0:getNetDevStats");
    ASSERT_EQ(aSamples.size(), 10u);
    EXPECT_EQ(aSamples[0].Key, "veip0");
    EXPECT_EQ(aSamples[0].RxBytes, 1);
    EXPECT_EQ(aSamples[1].Key, "bridge");
    EXPECT_EQ(aSamples[1].RxBytes, 1) << "bridge is swapped";
    EXPECT_EQ(aSamples[2].Key, "ETH3");
    for (const BvStatsSample& aSample : aSamples)
        EXPECT_EQ(aSample.Timestamp, T0);
}

TEST(BvInfoStats, RatesAndCells)
{
    struct Case
    {
        const char* Name;
        BvStatsSample Previous;
        BvStatsSample Current;
        BvStatsCells Cells;
    };
    // Totals show the current counters in 1024-byte units with one decimal. Rates divide the byte
    // difference by the real elapsed time: 3072 bytes over 2000 ms is 1536 B/s, shown as 1.5 KB/s.
    const Case CASES[] = {
        { "grown over two seconds", Sample(1000000, 500, 0), Sample(1003072, 500, 2000),
          { "979.6 KB", "500.0 B", "1.5 KB/s", "" } },
        // The real time between the samples, not a rounded number of periods.
        { "a late tick: 1007 ms", Sample(0, 0, 0), Sample(1007000, 0, 1007), { "983.4 KB", "0.0 B", "976.6 KB/s", "" } },
        { "1.9 s is 1.9 s", Sample(0, 0, 0), Sample(3800, 0, 1900), { "3.7 KB", "0.0 B", "2.0 KB/s", "" } },
        { "0.8 s still gives a rate", Sample(0, 0, 0), Sample(4096, 4096, 800), { "4.0 KB", "4.0 KB", "5.0 KB/s", "5.0 KB/s" } },
        { "under half a period: no rate", Sample(0, 0, 0), Sample(4096, 4096, 499), { "4.0 KB", "4.0 KB", "", "" } },
        { "counter lower after a restart", Sample(5000, 5000, 0), Sample(100, 6024, 1000),
          { "100.0 B", "5.9 KB", "", "1.0 KB/s" } },
        // The LB5's 32-bit counters wrap every 4 GiB: 296 bytes up to 2^32, then 1000.
        { "a 32-bit counter that wrapped", Sample(4294967000, 0, 0), Sample(1000, 0, 1000),
          { "1000.0 B", "0.0 B", "1.3 KB/s", "" } },
        { "a drop too large for the link: reset", Sample(3000000000, 0, 0), Sample(1000, 0, 1000),
          { "1000.0 B", "0.0 B", "", "" } },
        { "a 64-bit counter never wraps", Sample(5000000000, 0, 0), Sample(1000, 0, 1000), { "1000.0 B", "0.0 B", "", "" } },
        { "errors unchanged but not zero: totals red, rates not", Sample(0, 0, 0, 3, 4), Sample(1024, 1024, 1000, 3, 4),
          { "1.0 KB", "1.0 KB", "1.0 KB/s", "1.0 KB/s", true, true, false, false } },
        { "error count drops: rate red", Sample(0, 0, 0, 3, 0), Sample(1024, 1024, 1000, 1, 0),
          { "1.0 KB", "1.0 KB", "1.0 KB/s", "1.0 KB/s", true, false, true, false } },
    };
    // The late tick gives 1007000 B over 1.007 s, which is 976.6 KB/s. 499 ms after the previous
    // sample gives no rate, while 800 ms gives 4096 / 0.8 = 5120 B/s, shown as 5.0 KB/s. A counter
    // that falls loses the rate for that direction only.
    for (const Case& aCase : CASES)
    {
        // A 32-bit wrap adds the 296 bytes up to 2^32 to the new 1000, giving 1296 B/s, shown as
        // 1.3 KB/s. A fall from 3000000000 would mean 1294968296 bytes in one second, so it counts
        // as a reset. A previous value above 2^32 cannot have wrapped. Totals turn red while an
        // error count is non-zero; rates turn red only when it changed.
        const BvStatsCells aCells = StatsCells(&aCase.Previous, aCase.Current);
        EXPECT_EQ(aCells.Down, aCase.Cells.Down) << aCase.Name;
        EXPECT_EQ(aCells.Up, aCase.Cells.Up) << aCase.Name;
        EXPECT_EQ(aCells.DownRate, aCase.Cells.DownRate) << aCase.Name;
        EXPECT_EQ(aCells.UpRate, aCase.Cells.UpRate) << aCase.Name;
        EXPECT_EQ(aCells.DownRed, aCase.Cells.DownRed) << aCase.Name;
        EXPECT_EQ(aCells.UpRed, aCase.Cells.UpRed) << aCase.Name;
        EXPECT_EQ(aCells.DownRateRed, aCase.Cells.DownRateRed) << aCase.Name;
        EXPECT_EQ(aCells.UpRateRed, aCase.Cells.UpRateRed) << aCase.Name;
    }
}

TEST(BvInfoStats, MemoryKeepsTheLastSampleEvenWithoutElapsedTime)
{
    // The first sample has nothing to compare with, so only the totals are filled.
    BvStatsMemory aMemory;
    const BvStatsCells aFirst = aMemory.add(Sample(1000, 0, 0));
    EXPECT_EQ(aFirst.Down, "1000.0 B");
    EXPECT_TRUE(aFirst.DownRate.empty()) << "the first sample shows totals only";

    // This sample comes 300 ms after the first, too soon for a rate, yet it still replaces the
    // stored one.
    EXPECT_TRUE(aMemory.add(Sample(2000, 0, 300)).DownRate.empty());
    ASSERT_NE(aMemory.find("eth0"), nullptr);
    EXPECT_EQ(aMemory.find("eth0")->RxBytes, 2000) << "stored although too close to give a rate";
    // Against the sample of 300 ms.
    EXPECT_EQ(aMemory.add(Sample(3024, 0, 1300)).DownRate, "1.0 KB/s");
    // A key never added is not found.
    EXPECT_EQ(aMemory.find("wl0"), nullptr);
}

TEST(BvInfoStats, TheSignalRecordReadsBack)
{
    // A byte count beyond 32 bits and a negative error count both survive the round trip through
    // the JSON record.
    const BvStatsSample aSample = Sample(6000000000, 2, 123, -3, 4, "veip0");
    const Json aRecord = StatsSampleToJson(aSample);
    EXPECT_EQ(aRecord["Key"], "veip0");
    const std::optional<BvStatsSample> aBack = StatsSampleFromJson(aRecord);
    ASSERT_TRUE(aBack);
    EXPECT_EQ(aBack->Timestamp, aSample.Timestamp);
    EXPECT_EQ(aBack->RxBytes, 6000000000);
    EXPECT_EQ(aBack->RxErrors, -3);
    // A record lacking its timestamp or its key reads as no sample.
    EXPECT_FALSE(StatsSampleFromJson(Json::parse(R"({"Key": "x"})")));
    EXPECT_FALSE(StatsSampleFromJson(Json::parse(R"({"Timestamp": 1})")));
}
