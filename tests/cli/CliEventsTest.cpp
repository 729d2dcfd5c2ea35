// belvane-cli events: events of several reasons from the live simulated network, one JSON object per
// line, also across expiring contexts; bad counts.

#include "BvCliRunner.h"
#include "core/BvTools/BvJson.h"
#include "SimServer.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>

using namespace std::chrono_literals;

namespace
{
// One parameter set: a label that becomes the instance name, the simulator's event rate, and its
// context expiry; the context check runs only when the expiry is above zero.
struct Case
{
    const char* Name;
    double Rate;
    std::chrono::milliseconds Expiry;
};

class CliEventsTest : public testing::TestWithParam<Case>
{
};

// Each instance starts its own loopback simulator, configures a fresh runner folder, asks for 40
// events, and requires every output line to parse as a JSON object.
TEST_P(CliEventsTest, PrintsTheRequestedNumberOfEvents)
{
    SimOptions aOptions = BvLoopbackSimOptions();
    aOptions.eventRate = GetParam().Rate;
    aOptions.expireContexts = GetParam().Expiry;
    BvStartedSim aSim = BvStartSim(aOptions);
    ASSERT_TRUE(aSim);
    BvCliRunner aCli("bvevents");
    ASSERT_TRUE(aCli.isReady());
    const std::vector<std::string> aEnv = { SECRET_ENV, "TMPDIR=" + aCli.dir().string() };
    ASSERT_EQ(aCli.run({ "config", "--url", aSim.url, "--password-stdin" }, "admin\n", aEnv).Status, 0);

    const BvCliRun aRun = aCli.run({ "events", "--count", "40" }, {}, aEnv);
    EXPECT_EQ(aRun.Status, 0) << aRun.Err;
    std::istringstream aLines(aRun.Out);
    std::set<std::string> aReasons;
    int aCount = 0;
    for (std::string aLine; std::getline(aLines, aLine); ++aCount)
    {
        const std::optional<Json> aEvent = ParseJson(aLine);
        ASSERT_TRUE(aEvent && aEvent->is_object()) << aLine;
        aReasons.insert((*aEvent)["data"]["object"].value("reason", ""));
    }
    EXPECT_EQ(aCount, 40);
    // At least three distinct reasons must appear; events without a reason all count as the single
    // empty string.
    EXPECT_GE(aReasons.size(), 3u);
    if (GetParam().Expiry.count() > 0)
    {
        // 40 events at 15 a second take about 2.7 s, longer than the 2 s context, so at least one
        // further context must be created.
        EXPECT_GE(aSim->contextsCreated(), 2) << "40 events at 15 a second outlive a context of 2 s";
    }
}

// The name generator turns each Name into the instance suffix, for example rate50.
INSTANTIATE_TEST_SUITE_P(Rates, CliEventsTest,
                         testing::Values(Case { "rate50", 50, 0ms }, Case { "rate15expiry2", 15, 2000ms }),
                         [](const auto& iInfo) { return std::string(iInfo.param.Name); });

// This test uses no simulator and no configuration: zero, negative and non-numeric counts must
// each exit 64 and mention "count" on stderr.
TEST(CliEvents, BadCountsAreBadUsage)
{
    BvCliRunner aCli("bvevents");
    ASSERT_TRUE(aCli.isReady());
    for (const char* aCount : { "0", "-3", "many" })
    {
        const BvCliRun aRun = aCli.run({ "events", "--count", aCount });
        EXPECT_EQ(aRun.Status, 64) << aCount;
        EXPECT_NE(aRun.Err.find("count"), std::string::npos);
    }
}
}
