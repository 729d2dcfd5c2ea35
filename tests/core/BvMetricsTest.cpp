// The metrics page: label values that no device name can break out of, byte counters that never go
// back when the router's do, a bounded set of event reasons, and a page of 1,000 devices with hostile
// names that the monitoring server's own checker accepts.

#include "core/BvMetrics/BvMetrics.h"
#include "BvTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <regex>
#include <sstream>

namespace
{
// A name with everything the format gives a meaning to, and more.
const std::string HOSTILE = "Zoé's \"phone\"} 1\nbelvane_device_online{key=\"evil\"} 1\\ \r\t\x01\x7f\xff\xfe end";

// Builds a presence observation. The access point's key "wl0" and device "HGW" are fixed; only its
// display name varies, so tests can check that the name reaches the access_point label.
BvPresenceObservation Seen(const std::string& iKey, bool iActive, std::string iName, std::string iAccessPoint = "Livebox Wifi 5GHz")
{
    BvPresenceObservation aSeen;
    aSeen.Key = iKey;
    aSeen.Active = iActive;
    aSeen.Name = std::move(iName);
    aSeen.AccessPoint = BvAccessPoint { "wl0", std::move(iAccessPoint), "HGW" };
    return aSeen;
}

// Builds a traffic observation from the router's raw received (Down) and sent (Up) counters. The
// timestamp is left at its default.
BvTrafficObservation Traffic(const std::string& iKey, std::int64_t iDown, std::int64_t iUp)
{
    BvTrafficObservation aTraffic;
    aTraffic.Key = iKey;
    aTraffic.Down = iDown;
    aTraffic.Up = iUp;
    return aTraffic;
}

// Splits on '\n' with getline, so a final newline adds no empty line. A '\r' stays inside its line
// and would fail the sample regex.
std::vector<std::string> Lines(const std::string& iText)
{
    std::vector<std::string> aLines;
    std::istringstream aStream(iText);
    for (std::string aLine; std::getline(aStream, aLine);)
        aLines.push_back(aLine);
    return aLines;
}

// The samples of one metric: each line beginning with the name and a brace.
std::vector<std::string> Samples(const std::string& iPage, const std::string& iName)
{
    // rfind(prefix, 0) == 0 is a starts-with test. The brace after the name keeps a longer family
    // that shares the prefix out of the result.
    std::vector<std::string> aFound;
    for (const std::string& aLine : Lines(iPage))
        if (aLine.rfind(iName + "{", 0) == 0)
            aFound.push_back(aLine);
    return aFound;
}

// Builds a key from the index's two low bytes. For example 300 gives 0x01 and 0x2C, so
// "AA:00:00:00:01:2C". The masks keep each field at two hex digits. 18 bytes hold the 17
// characters plus the terminator.
std::string MacOf(int iIndex)
{
    char aKey[18];
    std::snprintf(aKey, sizeof aKey, "AA:00:00:00:%02X:%02X", (iIndex >> 8) & 0xFF, iIndex & 0xFF);
    return aKey;
}
}

// MetricsLabelValue is expected to backslash-escape the quote, the backslash and the newline, and
// to turn other control characters (carriage return, tab, 0x01) and invalid UTF-8 into U+FFFD,
// whose bytes are EF BF BD. Valid multibyte text such as "é" passes unchanged. In the last case
// the input backslash and quote are each escaped once: two characters in, four out.
TEST(BvMetricsTest, LabelValuesHoldAnyNameWithoutEndingTheValueOrTheLine)
{
    struct Case
    {
        std::string In;
        std::string Out;
    };
    const Case CASES[] = {
        { "plain", "plain" },
        { "Zoé", "Zoé" },
        { "a\"b", "a\\\"b" },
        { "a\\b", "a\\\\b" },
        { "a\nb", "a\\nb" },
        { "a\rb\tc\x01", "a\xEF\xBF\xBD" "b\xEF\xBF\xBD" "c\xEF\xBF\xBD" },
        { "bad \xff utf8", "bad \xEF\xBF\xBD utf8" },
        { "\\\"", "\\\\\\\"" },
    };
    for (const Case& aCase : CASES)
        EXPECT_EQ(MetricsLabelValue(aCase.In), aCase.Out) << aCase.In;
}

TEST(BvMetricsTest, ByteCountersNeverGoBackWhenTheRoutersStartAgain)
{
    BvMonotonicCounter aCounter;
    // Before its first update the counter reports no known value.
    EXPECT_FALSE(aCounter.known());
    // First value, growth, a reset to a smaller value (the router rebooted), growth again, a bogus negative.
    const std::pair<std::int64_t, std::uint64_t> STEPS[] = { { 1000, 1000 }, { 1500, 1500 }, { 200, 1700 },
                                                             { 260, 1760 }, { -5, 1760 }, { 260, 1760 } };
    // Trace: 1000 then 1500 add 500. 200 is smaller, so it counts as a restart and adds all 200,
    // giving 1700. 260 adds 60, giving 1760. -5 is ignored. The last 260 adds nothing, which shows
    // that -5 did not replace the value the next update is compared with.
    for (const auto& [aRouter, aTotal] : STEPS)
    {
        aCounter.update(aRouter);
        EXPECT_EQ(aCounter.total(), aTotal) << aRouter;
    }
}

TEST(BvMetricsTest, DevicesFollowTheirObservationsAndAListLoadedAgainKeepsTheCounters)
{
    // The router name holds quotes, so every sample must carry it escaped as home \"1\".
    BvMetrics aMetrics("home \"1\"");
    aMetrics.loadDevices({ Seen("AA:00:00:00:00:01", true, "Phone"), Seen("AA:00:00:00:00:02", false, "TV") }, {});
    aMetrics.observe(Traffic("AA:00:00:00:00:01", 5000, 700));
    // 100 is below 5000, so it counts as a restart: received becomes 5000 + 100 = 5100 and sent
    // 700 + 50 = 750.
    aMetrics.observe(Traffic("AA:00:00:00:00:01", 100, 50)); // the router's counters started again
    BvPresenceObservation aLeft;
    aLeft.Key = "AA:00:00:00:00:01";
    aLeft.Active = false;
    aMetrics.observe(aLeft);
    aMetrics.observe(Traffic("AA:00:00:00:00:09", 1, 1)); // not listed: no series
    // The second load lists only device 01, now active on another access point. Device 02's online
    // series goes away, device 01's counters keep their totals, and the inactive observation at
    // 224 is overtaken by this load.
    aMetrics.loadDevices({ Seen("AA:00:00:00:00:01", true, "Phone", "Livebox Wifi 2.4GHz") }, {});

    const std::string aPage = aMetrics.render();
    EXPECT_EQ(Samples(aPage, "belvane_device_online"),
              std::vector<std::string>({ R"(belvane_device_online{router="home \"1\"",key="AA:00:00:00:00:01",name="Phone",access_point="Livebox Wifi 2.4GHz"} 1)" }));
    EXPECT_EQ(Samples(aPage, "belvane_device_received_bytes_total"),
              std::vector<std::string>({ R"(belvane_device_received_bytes_total{router="home \"1\"",key="AA:00:00:00:00:01"} 5100)" }));
    EXPECT_EQ(Samples(aPage, "belvane_device_sent_bytes_total"),
              std::vector<std::string>({ R"(belvane_device_sent_bytes_total{router="home \"1\"",key="AA:00:00:00:00:01"} 750)" }));
}

TEST(BvMetricsTest, EventReasonsAreBoundedAndTheWatcherCountsItsOwnState)
{
    BvMetrics aMetrics("r");
    // The first MAX_EVENT_REASONS distinct reasons get their own series; the 10 beyond them all
    // land in "other". That gives MAX_EVENT_REASONS + 1 series, with "other" at 10.
    for (std::size_t aIndex = 0; aIndex < MAX_EVENT_REASONS + 10; ++aIndex)
        aMetrics.countEvent("reason" + std::to_string(aIndex));
    // A reason that already has its own series keeps counting after the cap is reached, so reason0
    // shows 2.
    aMetrics.countEvent("reason0");
    // Both calls count as sign-ins (total 2). Only the one with a reason adds a failure. The
    // "unreachable" failure series is rendered at 0 though never counted.
    aMetrics.countSignin(std::nullopt);
    aMetrics.countSignin("refused");
    aMetrics.setJournal(12, 3);
    // The router's own samples carry device="router" and device_name="router". Uptime is 3600, the
    // WAN is down (0) and the 5GHz band is off (0).
    aMetrics.setRouter({ "", "", true, 3600, false, { { "2.4GHz", true }, { "5GHz", false } } });

    const std::string aPage = aMetrics.render();
    EXPECT_EQ(Samples(aPage, "belvane_events_total").size(), MAX_EVENT_REASONS + 1);
    EXPECT_NE(aPage.find("belvane_events_total{router=\"r\",reason=\"other\"} 10\n"), std::string::npos);
    EXPECT_NE(aPage.find("belvane_events_total{router=\"r\",reason=\"reason0\"} 2\n"), std::string::npos);
    for (const char* aLine : { "belvane_signins_total{router=\"r\"} 2\n",
                               "belvane_signin_failures_total{router=\"r\",reason=\"refused\"} 1\n",
                               "belvane_signin_failures_total{router=\"r\",reason=\"unreachable\"} 0\n",
                               "belvane_journal_queue_length{router=\"r\"} 12\n",
                               "belvane_journal_dropped_total{router=\"r\"} 3\n",
                               "belvane_access_device_up{router=\"r\",device=\"router\",device_name=\"router\"} 1\n",
                               "belvane_access_device_uptime_seconds{router=\"r\",device=\"router\",device_name=\"router\"} 3600\n",
                               "belvane_router_wan_up{router=\"r\"} 0\n",
                               "belvane_access_device_wifi_up{router=\"r\",device=\"router\",device_name=\"router\",band=\"5GHz\"} 0\n" })
        EXPECT_NE(aPage.find(aLine), std::string::npos) << aLine;
    // After setRouterDown, the same up sample reads 0.
    aMetrics.setRouterDown();
    EXPECT_NE(aMetrics.render().find("belvane_access_device_up{router=\"r\",device=\"router\",device_name=\"router\"} 0\n"),
              std::string::npos);
}

// 1,000 devices, every tenth with a hostile name, repeaters with hostile names too: each line is a
// comment or one sample of a known family, no device adds a series, and promtool accepts the page.
TEST(BvMetricsTest, APageOfAThousandDevicesWithHostileNamesStaysWellFormed)
{
    BvMetrics aMetrics(HOSTILE);
    std::vector<BvJournalItem> aItems;
    // Two devices in three are active (index % 3 != 0). Every tenth name is hostile, and devices
    // ending in 5 get a hostile access point name as well.
    for (int aIndex = 0; aIndex < 1000; ++aIndex)
        aItems.emplace_back(Seen(MacOf(aIndex), aIndex % 3 != 0, aIndex % 10 == 0 ? HOSTILE + std::to_string(aIndex) : "Device " + std::to_string(aIndex),
                                 aIndex % 10 == 5 ? HOSTILE : "Livebox Wifi 5GHz"));
    aMetrics.loadDevices(aItems, { { "AA:00:00:00:FF:01", HOSTILE, true, 100, std::nullopt, { { "5GHz", true } } } });
    // Only even indexes get traffic, so 500 devices have byte series. Index 0 gets a series with
    // zero counters.
    for (int aIndex = 0; aIndex < 1000; aIndex += 2)
        aMetrics.observe(Traffic(MacOf(aIndex), 1000LL * aIndex, 10LL * aIndex));
    aMetrics.countEvent(HOSTILE);
    const std::string aPage = aMetrics.render();

    // Each sample must be a belvane_ family with router as its first label and lowercase label
    // names. Values may escape only quote, backslash and newline, and the sample value must be an
    // unsigned integer. A raw newline or quote in a name therefore fails the match.
    const std::regex SAMPLE(R"(^belvane_[a-z_]+\{router="(?:[^"\\\n]|\\["\\n])*"(?:,[a-z_]+="(?:[^"\\\n]|\\["\\n])*")*\} [0-9]+$)");
    std::size_t aOnline = 0;
    for (const std::string& aLine : Lines(aPage))
    {
        if (aLine.rfind("# HELP belvane_", 0) == 0 || aLine.rfind("# TYPE belvane_", 0) == 0)
            continue;
        EXPECT_TRUE(std::regex_match(aLine, SAMPLE)) << aLine;
        aOnline += aLine.rfind("belvane_device_online{", 0) == 0 ? 1 : 0;
    }
    // Exactly one online sample per device: the fake "belvane_device_online{" text inside the
    // hostile names never begins a line of its own.
    EXPECT_EQ(aOnline, 1000u);
    EXPECT_EQ(Samples(aPage, "belvane_device_received_bytes_total").size(), 500u);

    const std::string PROMTOOL = "/usr/bin/promtool";
    // Without promtool the test stops here, after the checks above have already run.
    if (!std::filesystem::exists(PROMTOOL))
        GTEST_SKIP() << "promtool is not installed (Debian package prometheus)";
    BvScratchDir aDir("belvane-metrics");
    ASSERT_TRUE(aDir.isReady());
    // Written in binary mode, so the page bytes, invalid UTF-8 included, reach promtool unchanged.
    std::ofstream(aDir.file("page.txt"), std::ios::binary) << aPage;
    // The paths are single-quoted for the shell. promtool reads the page on stdin, and both of its
    // output streams go to out.txt so they can be shown on failure.
    const std::string aCommand = PROMTOOL + " check metrics < '" + aDir.file("page.txt").string() + "' > '"
                                 + aDir.file("out.txt").string() + "' 2>&1";
    const int aStatus = std::system(aCommand.c_str());
    std::ifstream aOut(aDir.file("out.txt"));
    std::stringstream aText;
    aText << aOut.rdbuf();
    EXPECT_EQ(aStatus, 0) << aText.str();
}
