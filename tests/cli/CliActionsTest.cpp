// belvane-cli's action commands, run as a program against an in-process simulator: the buttons'
// success and failure texts and exit statuses, reboot's confirmation, the LED text, the reboot history
// and the Wi-Fi global status as JSON.

#include "BvCliRunner.h"
#include "core/BvTools/BvJson.h"
#include "SimServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

using namespace std::chrono_literals;

namespace
{
// Each test gets its own runner, with its scratch folder, and its own simulator, which the
// program's config command points the CLI at.
class CliActionsTest : public testing::Test
{
protected:
    // No call fails by default; a test that calls startRouter again replaces _sim, and the config
    // run rewrites the URL to the new simulator's address.
    void SetUp() override { startRouter({}); }

    // A router whose calls iFail answer with an error result.
    void startRouter(std::vector<std::string> iFail)
    {
        ASSERT_TRUE(_cli.isReady());
        // Port 0 lets the system pick a free port, which baseUrl reports; rebootTime is how long
        // the reboot test can expect the router to stay down.
        _sim = std::make_unique<SimServer>(
            SimOptions { .listen = "127.0.0.1:0", .rebootTime = 4s, .fail = std::move(iFail) });
        ASSERT_TRUE(_sim->start());
        // ASSERT_EQ only leaves startRouter; a test that calls it checks no status itself, so a
        // failed config shows up in that test's later expectations.
        const BvCliRun aConfig = run({ "config", "--url", _sim->baseUrl(), "--password-stdin" }, "admin\n");
        ASSERT_EQ(aConfig.Status, 0) << aConfig.Err;
    }

    BvCliRun run(const std::vector<std::string>& iArgs, const std::string& iStdin = {})
    {
        // TMPDIR in the scratch folder keeps the saved session state out of the system's temporary
        // folder and apart for each test.
        return _cli.run(iArgs, iStdin, { SECRET_ENV, "TMPDIR=" + _cli.dir().string() });
    }

    int requestsTo(const std::string& iNeedle) const
    {
        // A plain substring match on each request body, so the needle must include its quotes to
        // match one JSON member.
        const auto aRequests = _sim->requests();
        return static_cast<int>(std::count_if(aRequests.begin(), aRequests.end(), [&](const SimRequest& iRequest) {
            return iRequest.body.find(iNeedle) != std::string::npos;
        }));
    }

    BvCliRunner _cli { "bvactions" };
    std::unique_ptr<SimServer> _sim;
};

struct Switch
{
    std::vector<std::string> Args;
    const char* Path;
    const char* Success;
    const char* Error;
    bool NullStatus; // a null "status" is success (the router's answer to these), a false one never
};

// Args runs the command, Path receives the injected replies, Success is the whole standard output,
// and Error is the last line of standard error.
const Switch SWITCHES[] = {
    { { "wifi", "on" }, "NMC.Wifi:set", "Wifi activated.", "NMC.Wifi:set service error", false },
    { { "wifi", "off" }, "NMC.Wifi:set", "Wifi deactivated.", "NMC.Wifi:set service error", false },
    { { "guest", "on" }, "NMC.Guest:set", "Guest Wifi activated. Reactivate Scheduler if required.",
      "NMC.Guest:set service error", true },
    { { "guest", "off" }, "NMC.Guest:set", "Guest Wifi deactivated.", "NMC.Guest:set service error", true },
    { { "schedule", "on" }, "Scheduler:enableSchedule", "Scheduler activated.",
      "Scheduler:enableSchedule service error", false },
    { { "schedule", "off" }, "Scheduler:enableSchedule", "Scheduler deactivated.",
      "Scheduler:enableSchedule service error", false },
    { { "ring" }, "VoiceService.VoiceApplication:ring", "Phone should be ringing.",
      "VoiceService.VoiceApplication:ring service error", true },
};
}

TEST_F(CliActionsTest, SwitchesEndAsTheirButtons)
{
    // Each case runs three times: as the simulator answers, then with one injected false status,
    // then with one injected null status.
    for (const Switch& aCase : SWITCHES)
    {
        SCOPED_TRACE(aCase.Success);
        BvCliRun aRun = run(aCase.Args);
        EXPECT_EQ(aRun.Status, 0) << aRun.Err;
        EXPECT_EQ(aRun.Out, std::string(aCase.Success) + "\n");

        _sim->injectReply(aCase.Path, 200, R"({"result": {"status": false}})", 1);
        aRun = run(aCase.Args);
        EXPECT_EQ(aRun.Status, 1);
        // The search for a newline starts before the final one, so the substring is the last line
        // with its newline: for "a\nb\n", rfind('\n', 2) is 1 and the result is "b\n"; with one
        // line, npos + 1 wraps to 0 and the whole text is kept.
        EXPECT_EQ(aRun.Err.substr(aRun.Err.rfind('\n', aRun.Err.size() - 2) + 1), std::string(aCase.Error) + "\n");

        _sim->injectReply(aCase.Path, 200, R"({"result": {"status": null}})", 1);
        aRun = run(aCase.Args);
        // NullStatus picks both the expected exit status and whether standard output or the last
        // line of standard error is compared.
        EXPECT_EQ(aRun.Status, aCase.NullStatus ? 0 : 1);
        EXPECT_EQ(aCase.NullStatus ? aRun.Out : aRun.Err.substr(aRun.Err.rfind('\n', aRun.Err.size() - 2) + 1),
                  std::string(aCase.NullStatus ? aCase.Success : aCase.Error) + "\n");
    }
    // Exit status 64 is for bad usage: an unknown state word or none at all.
    EXPECT_EQ(run({ "wifi", "maybe" }).Status, 64);
    EXPECT_EQ(run({ "wifi" }).Status, 64);
}

// A router that answers each action call with an error result: every command fails with its button's text.
TEST_F(CliActionsTest, RouterErrorsFailWithTheButtonsText)
{
    std::vector<std::string> aPaths;
    for (const Switch& aCase : SWITCHES)
        aPaths.push_back(aCase.Path);
    aPaths.push_back("NMC.Reboot.Reboot:get");
    aPaths.push_back("NMC:reboot");
    // The reboot history read and the reboot call fail too, so the last two commands show their
    // own error texts.
    startRouter(aPaths);
    for (const Switch& aCase : SWITCHES)
    {
        SCOPED_TRACE(aCase.Error);
        const BvCliRun aRun = run(aCase.Args);
        EXPECT_EQ(aRun.Status, 1);
        // A search rather than the last line, since the failure text is only required to be
        // somewhere in standard error.
        EXPECT_NE(aRun.Err.find(std::string(aCase.Error) + "\n"), std::string::npos) << aRun.Err;
        EXPECT_EQ(aRun.Out, "");
    }
    const BvCliRun aHistory = run({ "reboot-history" });
    EXPECT_EQ(aHistory.Status, 1);
    EXPECT_NE(aHistory.Err.find("NMC.Reboot.Reboot:get service error\n"), std::string::npos);
    const BvCliRun aReboot = run({ "reboot", "--yes" });
    EXPECT_EQ(aReboot.Status, 1);
    EXPECT_NE(aReboot.Err.find("NMC:reboot service error\n"), std::string::npos);
}

TEST_F(CliActionsTest, RebootNeedsYesAndAddsToTheHistory)
{
    // Without --yes the command stops with 64 and names the option, and no request body holds
    // "reboot" in quotes, so nothing was sent.
    const BvCliRun aRefused = run({ "reboot" });
    EXPECT_EQ(aRefused.Status, 64);
    EXPECT_NE(aRefused.Err.find("--yes"), std::string::npos) << aRefused.Err;
    EXPECT_EQ(requestsTo("\"reboot\""), 0);

    const BvCliRun aBefore = run({ "reboot-history" });
    ASSERT_EQ(aBefore.Status, 0) << aBefore.Err;
    // value_or(Json()) turns unparsable output into null, so the is_array assertion fails instead
    // of the next lines reading a missing value.
    const Json aLines = ParseJson(aBefore.Out).value_or(Json());
    ASSERT_TRUE(aLines.is_array());
    // The simulator starts with two history lines, the oldest first.
    ASSERT_EQ(aLines.size(), 2u);
    EXPECT_EQ(JsonString(aLines[0], "BootReason"), "Power-On Reset");
    EXPECT_EQ(JsonString(aLines[1], "ShutdownReason"), "Upgrade");

    const BvCliRun aReboot = run({ "reboot", "--yes" });
    EXPECT_EQ(aReboot.Status, 0) << aReboot.Err;
    // Exactly one request carried the reboot reason, so the command sent one reboot.
    EXPECT_EQ(requestsTo("\"reason\": \"GUI_Reboot\""), 1);

    // While it reboots the router refuses connections: unreachable.
    const BvCliRun aDuring = run({ "reboot-history" });
    // Exit status 3 is unreachable, with nothing on standard output.
    EXPECT_EQ(aDuring.Status, 3) << aDuring.Err;
    EXPECT_EQ(aDuring.Out, "");

    // Once it is back, signed in anew: one more line, the newest last.
    for (int aWait = 0; aWait < 400 && _sim->isDown(); ++aWait)
        std::this_thread::sleep_for(50ms);
    // The loop above polls isDown at most 400 times, 50 ms apart, 20 s in all, well past the 4 s
    // rebootTime; the test stops here if the router never came back.
    ASSERT_FALSE(_sim->isDown());
    const BvCliRun aAfter = run({ "reboot-history" });
    ASSERT_EQ(aAfter.Status, 0) << aAfter.Err;
    const Json aNewLines = ParseJson(aAfter.Out).value_or(Json());
    ASSERT_EQ(aNewLines.size(), 3u);
    EXPECT_EQ(JsonString(aNewLines[2], "ShutdownReason"), "GUI_Reboot");
    // Two contexts: the first sign-in, and the new one after the reboot.
    EXPECT_EQ(_sim->contextsCreated(), 2);
}

TEST_F(CliActionsTest, LedAndWifiGlobalStatus)
{
    BvCliRun aRun = run({ "led" });
    EXPECT_EQ(aRun.Status, 0) << aRun.Err;
    // Four LED lines, one per indicator, each as "name = state / colour".
    EXPECT_EQ(aRun.Out, "Internet = solid / white\nWifi = solid / white\nVoIP = solid / green\nLAN = blinking / white\n");

    // Wi-Fi is turned off first, so the first row of the global status must read "No".
    ASSERT_EQ(run({ "wifi", "off" }).Status, 0);
    aRun = run({ "wifi-global-status" });
    EXPECT_EQ(aRun.Status, 0) << aRun.Err;
    const Json aStatus = ParseJson(aRun.Out).value_or(Json());
    // One access point, the router, so each row carries a single cell.
    EXPECT_EQ(aStatus["AccessPoints"], Json::array({ "Livebox" }));
    const Json& aRows = aStatus["Rows"];
    // Rows are compared by their dump, which also pins the member order: Interface before Cells.
    ASSERT_EQ(aRows.size(), 11u);
    EXPECT_EQ(aRows[0].dump(), R"({"Interface":"Wifi Enabled","Cells":["No"]})");
    EXPECT_EQ(aRows[10].dump(), R"({"Interface":"Guest 5GHz VAP","Cells":["No"]})");
}
