// Interface statistics: the sample of one reply, one collection tick, the rates and cell texts.
#include "core/BvInfoTab/BvInfoStats.h"

#include <gtest/gtest.h>

#include <fstream>

namespace
{
const QDateTime T0 = QDateTime(QDate(2024, 3, 1), QTime(12, 0, 0));

Json Capture(const char* iCall)
{
    std::ifstream aFile(std::string(BELVANE_FIXTURES) + "/lb5-capture.json");
    return Json::parse(aFile).at("api_raw").at(iCall);
}

BvStatsSample Sample(std::int64_t iRx, std::int64_t iTx, qint64 iMsecs, std::int64_t iRxErrors = 0,
                     std::int64_t iTxErrors = 0)
{
    return BvStatsSample { "eth0", T0.addMSecs(iMsecs), iRx, iTx, iRxErrors, iTxErrors };
}
}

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

    const Json aErrors = Json::parse(R"({"status": {"RxErrors": 5, "TxErrors": 7, "RxBytes": "12"}})");
    const std::optional<BvStatsSample> aSwapped = StatsSampleFromReply(aErrors, NET_INTF_LB5[1], T0);
    ASSERT_TRUE(aSwapped);
    EXPECT_EQ(aSwapped->RxErrors, 7);
    EXPECT_EQ(aSwapped->TxErrors, 5);
    EXPECT_EQ(aSwapped->TxBytes, 0) << "a counter of another type reads 0";
    EXPECT_EQ(aSwapped->RxBytes, 0) << "a missing counter reads 0";

    for (const char* aBad : { "null", "{}", R"({"status": null})", R"({"status": 3})", R"({"status": [1]})", "[]" })
        EXPECT_FALSE(StatsSampleFromReply(Json::parse(aBad), NET_INTF_LB5[1], T0)) << aBad;
}

TEST(BvInfoStats, OneTickAsksEveryInterfaceInOrder)
{
    std::vector<std::string> aPaths;
    const BvRequestFn aRequest = [&aPaths](const std::string& iPath, const Json& iArgs) -> Json {
        aPaths.push_back(iPath);
        EXPECT_EQ(iArgs, Json::object());
        if (iPath == "NeMo.Intf.ETH1:getNetDevStats")
            return nullptr; // failed request
        if (iPath == "NeMo.Intf.ETH2:getNetDevStats")
            return Json::parse(R"({"errors": []})");
        return Json { { "status", { { "RxBytes", aPaths.size() }, { "TxBytes", 1 } } } };
    };
    std::vector<BvStatsSample> aSamples;
    CollectInterfaceStats(aRequest, NET_INTF_LB6, T0, [&aSamples](const BvStatsSample& iSample) {
        aSamples.push_back(iSample);
    });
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
    const Case CASES[] = {
        { "grown over two seconds", Sample(1000000, 500, 0), Sample(1003072, 500, 2000),
          { "979.6 KB", "500.0 B", "1.5 KB/s", "" } },
        { "0.8 s counts as 0 s: no rate", Sample(0, 0, 0), Sample(4096, 4096, 800), { "4.0 KB", "4.0 KB", "", "" } },
        { "1.9 s counts as 1 s", Sample(0, 0, 0), Sample(3000, 0, 1900), { "2.9 KB", "0.0 B", "2.9 KB/s", "" } },
        { "counter lower after a restart", Sample(5000, 5000, 0), Sample(100, 6024, 1000),
          { "100.0 B", "5.9 KB", "", "1.0 KB/s" } },
        { "errors unchanged but not zero: totals red, rates not", Sample(0, 0, 0, 3, 4), Sample(1024, 1024, 1000, 3, 4),
          { "1.0 KB", "1.0 KB", "1.0 KB/s", "1.0 KB/s", true, true, false, false } },
        { "error count drops: rate red", Sample(0, 0, 0, 3, 0), Sample(1024, 1024, 1000, 1, 0),
          { "1.0 KB", "1.0 KB", "1.0 KB/s", "1.0 KB/s", true, false, true, false } },
    };
    for (const Case& aCase : CASES)
    {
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
    BvStatsMemory aMemory;
    const BvStatsCells aFirst = aMemory.add(Sample(1000, 0, 0));
    EXPECT_EQ(aFirst.Down, "1000.0 B");
    EXPECT_TRUE(aFirst.DownRate.empty()) << "the first sample shows totals only";

    EXPECT_TRUE(aMemory.add(Sample(2000, 0, 800)).DownRate.empty());
    ASSERT_NE(aMemory.find("eth0"), nullptr);
    EXPECT_EQ(aMemory.find("eth0")->RxBytes, 2000) << "stored although elapsed was 0";
    // Against the sample of 800 ms: 1.2 s later is one whole second.
    EXPECT_EQ(aMemory.add(Sample(3024, 0, 2000)).DownRate, "1.0 KB/s");
    EXPECT_EQ(aMemory.find("wl0"), nullptr);
}

TEST(BvInfoStats, TheSignalRecordReadsBack)
{
    const BvStatsSample aSample { "veip0", T0.addMSecs(123), 6000000000, 2, -3, 4 };
    const Json aRecord = StatsSampleToJson(aSample);
    EXPECT_EQ(aRecord["Key"], "veip0");
    const std::optional<BvStatsSample> aBack = StatsSampleFromJson(aRecord);
    ASSERT_TRUE(aBack);
    EXPECT_EQ(aBack->Timestamp, aSample.Timestamp);
    EXPECT_EQ(aBack->RxBytes, 6000000000);
    EXPECT_EQ(aBack->RxErrors, -3);
    EXPECT_FALSE(StatsSampleFromJson(Json::parse(R"({"Key": "x"})")));
    EXPECT_FALSE(StatsSampleFromJson(Json::parse(R"({"Timestamp": 1})")));
}
