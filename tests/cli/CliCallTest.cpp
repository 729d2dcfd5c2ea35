// belvane-cli call, run as a program in a scratch folder against an in-process simulator.

#include "BvTools/BvJson.h"
#include "SimServer.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <vector>

namespace fs = std::filesystem;

namespace
{
constexpr const char* KEY = "cw_0x689RpI-jtRR7oE8h_eQsKImvJapLeSbXpwF4e4=";
constexpr const char* PASSWORD = "s3cret\"pw";
const fs::path BUILT_CLI = fs::path(BELVANE_BINARY_DIR) / "belvane-cli";

std::string ReadFile(const fs::path& iPath)
{
    std::ifstream aFile(iPath, std::ios::binary);
    std::ostringstream aText;
    aText << aFile.rdbuf();
    return aText.str();
}

std::string Quote(const std::string& iText)
{
    std::string aQuoted = "'";
    for (char c : iText)
        aQuoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return aQuoted + "'";
}

struct CliRun
{
    int _status = -1;
    std::string _out;
    std::string _err;
};

// A configured scratch folder (configuration and session state) and a simulator with a password.
class CliCallTest : public testing::Test
{
protected:
    void SetUp() override
    {
        char aTemplate[] = "/tmp/bvcall-XXXXXX";
        ASSERT_NE(::mkdtemp(aTemplate), nullptr);
        _dir = aTemplate;
        fs::create_directory(_dir / "work");
        _sim = std::make_unique<SimServer>(SimOptions { .listen = "127.0.0.1:0", .password = PASSWORD });
        ASSERT_TRUE(_sim->start());
        const CliRun aConfig = run({ "config", "--url", _sim->baseUrl(), "--password-stdin" }, PASSWORD);
        ASSERT_EQ(aConfig._status, 0) << aConfig._err;
    }

    void TearDown() override { fs::remove_all(_dir); }

    CliRun run(const std::vector<std::string>& iArgs, const std::string& iStdin = {})
    {
        std::ofstream(_dir / "in", std::ios::binary) << iStdin;
        // TMPDIR keeps the saved session state inside the scratch folder.
        std::string aCommand = "cd " + Quote((_dir / "work").string()) + " && env BELVANE_SECRET=" + KEY
                               + " TMPDIR=" + Quote(_dir.string()) + " " + Quote(BUILT_CLI.string());
        for (const auto& aArg : iArgs)
            aCommand += " " + Quote(aArg);
        aCommand += " <" + Quote((_dir / "in").string()) + " >" + Quote((_dir / "out").string()) + " 2>"
                    + Quote((_dir / "err").string());
        const int aRaw = std::system(aCommand.c_str());
        CliRun aRun;
        aRun._status = WIFEXITED(aRaw) ? WEXITSTATUS(aRaw) : -1;
        aRun._out = ReadFile(_dir / "out");
        aRun._err = ReadFile(_dir / "err");
        return aRun;
    }

    fs::path _dir;
    std::unique_ptr<SimServer> _sim;
};
}

TEST_F(CliCallTest, PrintsTheResultAndKeepsTheContextForTheNextCall)
{
    const CliRun aFirst = run({ "call", "DeviceInfo:get" });
    ASSERT_EQ(aFirst._status, 0) << aFirst._err;
    EXPECT_EQ(aFirst._err, "");
    const auto aPrinted = ParseJson(aFirst._out);
    ASSERT_TRUE(aPrinted && aPrinted->is_object()) << aFirst._out;
    EXPECT_TRUE(JsonObject(*aPrinted, "status").is_object());
    EXPECT_EQ(aFirst._out, DumpIndented(*aPrinted, 2) + "\n");
    EXPECT_TRUE(fs::exists(_dir / "Belvane_state"));

    _sim->clearRequests();
    const CliRun aSecond = run({ "call", "DeviceInfo:get" });
    EXPECT_EQ(aSecond._status, 0) << aSecond._err;
    EXPECT_EQ(_sim->requests().size(), 2u); // the check, then the call
    EXPECT_EQ(_sim->contextsCreated(), 1);
    EXPECT_EQ(_sim->contextsReleased(), 0);
}

TEST_F(CliCallTest, PassesArgumentsAndKeepsMemberOrder)
{
    _sim->injectReply("NeMo.Intf.lan:getMIBs", 200, R"({"result": {"status": {"b": 1, "a": "é"}}})", 1);
    const CliRun aRun = run({ "call", "NeMo.Intf.lan:getMIBs", R"({"mibs": "base", "flag": "lan"})" });
    ASSERT_EQ(aRun._status, 0) << aRun._err;
    EXPECT_EQ(aRun._out, "{\n  \"status\": {\n    \"b\": 1,\n    \"a\": \"\\u00e9\"\n  }\n}\n");
    EXPECT_EQ(_sim->requests().back().body,
              R"({"parameters": {"mibs": "base", "flag": "lan"}, "service": "sysbus.NeMo.Intf.lan", "method": "getMIBs"})");
}

TEST_F(CliCallTest, Failures)
{
    struct Case
    {
        std::string _what;
        std::vector<std::string> _args;
        std::function<void(SimServer&, const fs::path&)> _prepare;
        int _status;
        std::string _lastLine;
    };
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
          1, "belvane-cli: the request DeviceInfo:get failed." },
        { "password refused", { "call", "DeviceInfo:get" },
          [](SimServer& ioSim, const fs::path& iDir) {
              fs::remove(iDir / "Belvane_state");
              ioSim.injectReply("sah.Device.Information:createContext", 200, R"({"status": null, "errors": []})", 1);
          },
          2, "belvane-cli: the router refused the password (user \"admin\")." },
        { "unreachable", { "call", "DeviceInfo:get" }, [](SimServer& ioSim, const fs::path&) { ioSim.stop(); }, 3, "" },
    };
    for (const auto& aCase : aCases)
    {
        if (aCase._prepare)
            aCase._prepare(*_sim, _dir);
        const CliRun aRun = run(aCase._args);
        EXPECT_EQ(aRun._status, aCase._status) << aCase._what << "\n" << aRun._err;
        EXPECT_EQ(aRun._out, "") << aCase._what;
        ASSERT_FALSE(aRun._err.empty()) << aCase._what;
        const std::string aLast = aRun._err.substr(aRun._err.rfind('\n', aRun._err.size() - 2) + 1);
        if (!aCase._lastLine.empty())
            EXPECT_EQ(aLast, aCase._lastLine + "\n") << aCase._what;
        EXPECT_EQ(aRun._err.find(PASSWORD), std::string::npos) << aCase._what;
    }
}
