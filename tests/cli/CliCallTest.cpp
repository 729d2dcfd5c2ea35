// belvane-cli call, run as a program in a scratch folder against an in-process simulator.

#include "BvCliRunner.h"
#include "core/BvTools/BvJson.h"
#include "SimServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

namespace fs = std::filesystem;

namespace
{
// The password holds a double quote, which must be escaped in JSON; the failure test checks it
// never shows up on standard error.
constexpr const char* PASSWORD = "s3cret\"pw";

// A configured scratch folder (configuration and session state) and a simulator with a password.
class CliCallTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(_cli.isReady());
        _dir = _cli.dir();
        // The simulator accepts only this password, and the config run reads it from standard
        // input with no trailing newline.
        _sim = std::make_unique<SimServer>(SimOptions { .listen = "127.0.0.1:0", .password = PASSWORD });
        ASSERT_TRUE(_sim->start());
        const BvCliRun aConfig = run({ "config", "--url", _sim->baseUrl(), "--password-stdin" }, PASSWORD);
        ASSERT_EQ(aConfig.Status, 0) << aConfig.Err;
    }

    // TMPDIR keeps the saved session state inside the scratch folder.
    BvCliRun run(const std::vector<std::string>& iArgs, const std::string& iStdin = {})
    {
        return _cli.run(iArgs, iStdin, { SECRET_ENV, "TMPDIR=" + _dir.string() });
    }

    // The name given to the runner is this test's own, so each test suite works in its own scratch
    // folder.
    BvCliRunner _cli { "bvcall" };
    fs::path _dir;
    std::unique_ptr<SimServer> _sim;
};
}

TEST_F(CliCallTest, PrintsTheResultAndKeepsTheContextForTheNextCall)
{
    // The first call signs in, prints the result as JSON indented by two spaces and saves the
    // session state in the scratch folder.
    const BvCliRun aFirst = run({ "call", "DeviceInfo:get" });
    ASSERT_EQ(aFirst.Status, 0) << aFirst.Err;
    EXPECT_EQ(aFirst.Err, "");
    const auto aPrinted = ParseJson(aFirst.Out);
    ASSERT_TRUE(aPrinted && aPrinted->is_object()) << aFirst.Out;
    EXPECT_TRUE(JsonObject(*aPrinted, "status").is_object());
    // Comparing with DumpIndented pins the exact layout, down to the final newline.
    EXPECT_EQ(aFirst.Out, DumpIndented(*aPrinted, 2) + "\n");
    EXPECT_TRUE(fs::exists(_dir / "Belvane_state"));

    // Clearing the requests lets the count below hold only the second run's.
    _sim->clearRequests();
    const BvCliRun aSecond = run({ "call", "DeviceInfo:get" });
    EXPECT_EQ(aSecond.Status, 0) << aSecond.Err;
    EXPECT_EQ(_sim->requests().size(), 2u); // the check, then the call
    // The saved context is used again: one made in all and none released.
    EXPECT_EQ(_sim->contextsCreated(), 1);
    EXPECT_EQ(_sim->contextsReleased(), 0);
}

TEST_F(CliCallTest, PassesArgumentsAndKeepsMemberOrder)
{
    _sim->injectReply("NeMo.Intf.lan:getMIBs", 200, R"({"result": {"status": {"b": 1, "a": "é"}}})", 1);
    const BvCliRun aRun = run({ "call", "NeMo.Intf.lan:getMIBs", R"({"mibs": "base", "flag": "lan"})" });
    ASSERT_EQ(aRun.Status, 0) << aRun.Err;
    EXPECT_EQ(aRun.Out, "{\n  \"status\": {\n    \"b\": 1,\n    \"a\": \"\\u00e9\"\n  }\n}\n");
    // The request puts the parameters first, prefixes the service with "sysbus." and takes the
    // method from after the colon.
    EXPECT_EQ(_sim->requests().back().body,
              R"({"parameters": {"mibs": "base", "flag": "lan"}, "service": "sysbus.NeMo.Intf.lan", "method": "getMIBs"})");
}

TEST_F(CliCallTest, Failures)
{
    // _prepare may be null; an empty _lastLine leaves the last line unchecked.
    struct Case
    {
        std::string _what;
        std::vector<std::string> _args;
        std::function<void(SimServer&, const fs::path&)> _prepare;
        int _status;
        std::string _lastLine;
    };
    // Exit statuses: 64 for bad usage, 1 for a failed request, 2 for a refused password, 3 for an
    // unreachable router.
    const std::vector<Case> aCases = {
        { "no path", { "call" }, nullptr, 64, "belvane-cli call: a PATH is needed (see belvane-cli call --help)" },
        { "not JSON", { "call", "DeviceInfo:get", "{oops" }, nullptr, 64, "" },
        { "not an object", { "call", "DeviceInfo:get", "[1]" }, nullptr, 64,
          "belvane-cli call: the arguments must be a JSON object, such as {\"name\": \"value\"} "
          "(see belvane-cli call --help)" },
        { "no method", { "call", "DeviceInfo" }, nullptr, 64, "" },
        { "request failed", { "call", "DeviceInfo:get" },
          [](SimServer& ioSim, const fs::path&) {
              ioSim.injectReply("DeviceInfo:get", 200, R"({"result": {"status": null, "errors": [{"error": 1}]}})", 1);
          },
          1, "belvane-cli: the request DeviceInfo:get failed ({\"result\": {\"status\": null, \"errors\": [{\"error\": 1}]}})." },
        // The session hands a refusal at the top of the reply over whole: still a failed request.
        { "refused at the top", { "call", "DeviceInfo:get" },
          [](SimServer& ioSim, const fs::path&) {
              ioSim.injectReply("DeviceInfo:get", 200, R"({"errors": [{"error": 196618, "description": "Function execution failed"}]})", 1);
          },
          1, "belvane-cli: the request DeviceInfo:get failed "
             "({\"errors\": [{\"error\": 196618, \"description\": \"Function execution failed\"}]})." },
        { "password refused", { "call", "DeviceInfo:get" },
          [](SimServer& ioSim, const fs::path& iDir) {
              // Removing the saved state forces a new sign-in, so the call reaches createContext
              // and its injected refusal.
              fs::remove(iDir / "Belvane_state");
              ioSim.injectReply("sah.Device.Information:createContext", 200, R"({"status": null, "errors": []})", 1);
          },
          2, "belvane-cli: the router refused the password (user \"admin\")." },
        { "unreachable", { "call", "DeviceInfo:get" }, [](SimServer& ioSim, const fs::path&) { ioSim.stop(); }, 3, "" },
    };
    // The cases run in order on one simulator: "unreachable" stops it and so must stay last.
    for (const auto& aCase : aCases)
    {
        if (aCase._prepare)
            aCase._prepare(*_sim, _dir);
        const BvCliRun aRun = run(aCase._args);
        EXPECT_EQ(aRun.Status, aCase._status) << aCase._what << "\n" << aRun.Err;
        EXPECT_EQ(aRun.Out, "") << aCase._what;
        ASSERT_FALSE(aRun.Err.empty()) << aCase._what;
        // The last line of standard error, extracted the same way as in the action tests.
        const std::string aLast = aRun.Err.substr(aRun.Err.rfind('\n', aRun.Err.size() - 2) + 1);
        if (!aCase._lastLine.empty())
        {
            EXPECT_EQ(aLast, aCase._lastLine + "\n") << aCase._what;
        }
        // Whatever fails, the password itself is never echoed.
        EXPECT_EQ(aRun.Err.find(PASSWORD), std::string::npos) << aCase._what;
        // Each failure is told in one line.
        EXPECT_EQ(std::count(aRun.Err.begin(), aRun.Err.end(), '\n'), 1) << aCase._what << "\n" << aRun.Err;
    }
}
