// belvane-cli repeaters, export --repeater and call --repeater, run as a program against an in-process
// simulator with two repeaters, each answering its own web service on port 80 of its loopback address.

#include "BvCliRunner.h"
#include "core/BvConfig/BvConf.h"
#include "core/BvInfoTab/BvInfoPages.h"
#include "core/BvRepeaterTab/BvRepeaterCore.h"
#include "core/BvSession/BvSession.h"
#include "core/BvTools/BvJson.h"
#include "SimServer.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <QString>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{
// A configured scratch folder and a simulator with two repeaters on a loopback /24 of this test's own.
class CliRepeatersTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(_cli.isReady());
        SimOptions aOptions = BvLoopbackSimOptions();
        aOptions.repeaters = 2;
        aOptions.repeaterNet = BvRepeaterNet();
        _sim = BvStartSim(aOptions);
        ASSERT_TRUE(_sim);
        if (geteuid() != 0 && _sim->repeaterCount() != 2)
            GTEST_SKIP() << "port 80 cannot be bound without privilege";
        ASSERT_EQ(_sim->repeaterCount(), 2);
        const BvCliRun aConfig = run({ "config", "--url", _sim.url, "--password-stdin" }, "admin");
        ASSERT_EQ(aConfig.Status, 0) << aConfig.Err;

        // The router's device list as the companion prints it, and its two repeaters.
        const BvCliRun aDevices = run({ "call", "Devices:get" });
        ASSERT_EQ(aDevices.Status, 0) << aDevices.Err;
        _devices = ParseJson(aDevices.Out).value_or(Json());
        _repeaters = RepeatersOf(JsonMember(_devices, "status") ? _devices["status"] : Json());
        ASSERT_EQ(_repeaters.size(), 2u);
        // The simulated repeaters are accepted for the router's account up front (as scripts/run does).
        const BvCliRun aTrust = run({ "config", "--trust-repeater", key(0), "--trust-repeater", key(1) });
        ASSERT_EQ(aTrust.Status, 0) << aTrust.Err;
        _sim->clearRequests();
    }

    // Forgets the repeaters accepted in SetUp.
    void untrustAll()
    {
        const fs::path aConfig = _cli.work() / "Config.txt";
        Json aJson = ParseJson(ReadFile(aConfig)).value_or(Json::object());
        aJson.erase("Trusted Repeaters");
        std::ofstream(aConfig, std::ios::trunc) << aJson.dump(4);
    }

    // TMPDIR keeps the saved session states inside the scratch folder.
    BvCliRun run(const std::vector<std::string>& iArgs, const std::string& iStdin = {})
    {
        return _cli.run(iArgs, iStdin, { SECRET_ENV, "TMPDIR=" + _cli.dir().string() });
    }

    SimServer& repeater(int iIndex) { return _sim->repeaterServer(iIndex); }
    const std::string& key(int iIndex) const { return _repeaters.at(iIndex).Key; }

    // The router's next "Devices:get" reports repeater iIndex inactive.
    void reportInactive(int iIndex)
    {
        Json aResult = _devices;
        for (Json& aDevice : aResult["status"])
            if (JsonString(aDevice, "Key") == key(iIndex))
                aDevice["Active"] = false;
        _sim->injectReply("Devices:get", 200, Json { { "result", aResult } }.dump(), 1);
    }

    static bool AnyRequestTo(const SimServer& iServer, const std::string& iText)
    {
        const std::vector<SimRequest> aRequests = iServer.requests();
        return std::any_of(aRequests.begin(), aRequests.end(),
                           [&](const SimRequest& iRequest) { return iRequest.body.find(iText) != std::string::npos; });
    }

    BvCliRunner _cli { "bvrep" };
    BvStartedSim _sim;
    Json _devices;
    std::vector<BvRepeaterDevice> _repeaters;
};

// The text with every digit replaced: uptimes and counters move between two reads of the same pages.
std::string WithoutDigits(const std::string& iText)
{
    return std::regex_replace(iText, std::regex("[0-9]"), "#");
}
}

TEST_F(CliRepeatersTest, ListsTheRepeatersAndTriesEachSignin)
{
    // A local name for the second repeater's MAC address; the first keeps its default name.
    std::ofstream(_cli.work() / "MacAddrTable.txt") << Json { { _repeaters[1].PhysAddress, "Attic" } }.dump();

    const BvCliRun aRun = run({ "repeaters" });
    ASSERT_EQ(aRun.Status, 0) << aRun.Err;
    EXPECT_EQ(aRun.Err, "");
    const Json aExpected = Json::array({
        { { "key", key(0) }, { "name", "RW #1" }, { "address", *_repeaters[0].Address }, { "active", true }, { "accepted", true }, { "signed_in", true } },
        { { "key", key(1) }, { "name", "Attic" }, { "address", *_repeaters[1].Address }, { "active", true }, { "accepted", true }, { "signed_in", true } },
    });
    EXPECT_EQ(aRun.Out, DumpIndented(aExpected, 2) + "\n");
    for (int i = 0; i < 2; ++i)
    {
        EXPECT_EQ(repeater(i).contextsCreated(), 1) << i;
        EXPECT_EQ(repeater(i).contextsReleased(), 1) << i;
    }
    // The router's own context stays for the next command, as with every other command.
    EXPECT_EQ(_sim->contextsReleased(), 0);
}

TEST_F(CliRepeatersTest, ListDoesNotContactAnInactiveRepeaterAndTellsARefusal)
{
    reportInactive(0);
    repeater(1).injectReply("sah.Device.Information:createContext", 200, R"({"status": null, "errors": []})", 1);

    const BvCliRun aRun = run({ "repeaters" });
    ASSERT_EQ(aRun.Status, 0) << aRun.Err;
    const std::optional<Json> aList = ParseJson(aRun.Out);
    ASSERT_TRUE(aList && aList->size() == 2) << aRun.Out;
    EXPECT_FALSE(JsonBool(aList->at(0), "active"));
    EXPECT_FALSE(JsonBool(aList->at(0), "signed_in"));
    EXPECT_TRUE(JsonBool(aList->at(1), "active"));
    EXPECT_FALSE(JsonBool(aList->at(1), "signed_in"));
    EXPECT_TRUE(repeater(0).requests().empty());
    EXPECT_EQ(repeater(1).contextsCreated(), 0);
}

TEST_F(CliRepeatersTest, WifiGlobalStatusHasAColumnPerRepeater)
{
    // Both signed in: read on their own sessions, signed out afterwards.
    BvCliRun aRun = run({ "wifi-global-status" });
    ASSERT_EQ(aRun.Status, 0) << aRun.Err;
    Json aStatus = ParseJson(aRun.Out).value_or(Json());
    EXPECT_EQ(aStatus["AccessPoints"], Json::array({ "Livebox", "RW #1", "RW #2" }));
    ASSERT_EQ(aStatus["Rows"].size(), 11u);
    EXPECT_EQ(aStatus["Rows"][0].dump(), R"({"Interface":"Wifi Enabled","Cells":["Yes","Yes","Yes"]})");
    // Repeaters have no guest network: their guest cells stay empty.
    EXPECT_EQ(aStatus["Rows"][10]["Cells"][1], "");
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(repeater(i).contextsReleased(), repeater(i).contextsCreated()) << i;

    // One inactive (not contacted), one refusing the account.
    reportInactive(0);
    repeater(0).clearRequests();
    repeater(1).injectReply("sah.Device.Information:createContext", 200, R"({"status": null, "errors": []})", 1);
    aRun = run({ "wifi-global-status" });
    ASSERT_EQ(aRun.Status, 0) << aRun.Err;
    aStatus = ParseJson(aRun.Out).value_or(Json());
    EXPECT_EQ(aStatus["Rows"][0]["Cells"], Json::array({ "Yes", "Inactive", "Not signed" }));
    EXPECT_EQ(aStatus["Rows"][10]["Cells"], Json::array({ "No", "", "" }));
    EXPECT_TRUE(repeater(0).requests().empty());
}

TEST_F(CliRepeatersTest, ExportIsTheRepeatersOwnExport)
{
    const fs::path aFile = _cli.work() / "rw2.txt";
    const BvCliRun aRun = run({ "export", "--repeater", key(1), aFile.string() });
    ASSERT_EQ(aRun.Status, 0) << aRun.Err;
    EXPECT_EQ(aRun.Out, "");
    EXPECT_TRUE(repeater(0).requests().empty());
    EXPECT_EQ(repeater(1).contextsReleased(), repeater(1).contextsCreated());
    const std::string aText = ReadFile(aFile);

    // The same pages read here through the core, on a session of our own.
    BvConf::LiveboxUser = "admin";
    BvConf::LiveboxPassword = "admin";
    SetRepeaterLiveboxModel("LB5");
    BvSession aSession(*RepeaterUrl(*_repeaters[1].Address), "RW #2-test");
    ASSERT_EQ(aSession.signin(true), 1);
    const fs::path aCoreFile = _cli.dir() / "core.txt";
    const BvInfoContext aContext = RepeaterInfoContext(
        [&](const std::string& iPath, const Json& iArgs) { return aSession.request(iPath, iArgs); }, "LB5");
    ASSERT_TRUE(ExportInfoPages(QString::fromStdString(aCoreFile.string()), RepeaterPageLoaders(aContext)).Created);
    aSession.close();
    fs::remove(_cli.dir() / "RW #2-test_state");

    EXPECT_EQ(WithoutDigits(aText), WithoutDigits(ReadFile(aCoreFile)));
    const std::size_t aRepeaterTitle = aText.find("Repeater Information");
    const std::size_t aWifiTitle = aText.find("Wifi Information");
    const std::size_t aLanTitle = aText.find("LAN Information");
    ASSERT_NE(aLanTitle, std::string::npos) << aText;
    EXPECT_TRUE(aRepeaterTitle < aWifiTitle && aWifiTitle < aLanTitle) << aText;
    EXPECT_EQ(aText.find("error"), std::string::npos) << aText;
}

// Standard output and a file get the same text, for the router's export and a repeater's.
TEST_F(CliRepeatersTest, ExportToStandardOutputOrAFile)
{
    for (const std::vector<std::string>& aTarget : { std::vector<std::string> {}, { "--repeater", key(0) } })
    {
        std::vector<std::string> aArgs = { "export" };
        aArgs.insert(aArgs.end(), aTarget.begin(), aTarget.end());
        const BvCliRun aShown = run(aArgs);
        ASSERT_EQ(aShown.Status, 0) << aShown.Err;
        aArgs.insert(aArgs.end(), { "--file", "out.txt" });
        const BvCliRun aWritten = run(aArgs);
        ASSERT_EQ(aWritten.Status, 0) << aWritten.Err;
        EXPECT_EQ(aWritten.Out, "");
        EXPECT_EQ(WithoutDigits(aShown.Out), WithoutDigits(ReadFile(_cli.work() / "out.txt")));
        const std::string aTitle = aTarget.empty() ? "Livebox Information" : "Repeater Information";
        EXPECT_NE(aShown.Out.find(aTitle), std::string::npos) << aShown.Out;
    }
    EXPECT_EQ(repeater(0).contextsReleased(), 2);
}

TEST_F(CliRepeatersTest, CallReachesTheRepeaterNotTheRouter)
{
    // A MAC key typed in lower case finds the repeater all the same.
    std::string aKey = key(0);
    std::transform(aKey.begin(), aKey.end(), aKey.begin(), [](unsigned char c) { return std::tolower(c); });
    const BvCliRun aRun = run({ "call", "--repeater", aKey, "DeviceInfo:get" });
    ASSERT_EQ(aRun.Status, 0) << aRun.Err;
    const std::optional<Json> aPrinted = ParseJson(aRun.Out);
    ASSERT_TRUE(aPrinted) << aRun.Out;
    EXPECT_EQ(aRun.Out, DumpIndented(*aPrinted, 2) + "\n");
    EXPECT_EQ(JsonString(JsonObject(*aPrinted, "status"), "ModelName"), "WIFI6REPSERCOMM");

    EXPECT_TRUE(AnyRequestTo(repeater(0), "DeviceInfo\""));
    EXPECT_FALSE(AnyRequestTo(*_sim.server, "DeviceInfo\""));
    EXPECT_TRUE(repeater(1).requests().empty());
    EXPECT_EQ(repeater(0).contextsCreated(), 1);
    EXPECT_EQ(repeater(0).contextsReleased(), 1);
}

TEST_F(CliRepeatersTest, Failures)
{
    struct Case
    {
        std::string what;
        std::function<void()> prepare;
        int status;
        std::string line; // the whole error output, "" when only its being one line is checked
    };
    const std::string aWho = "the repeater RW #2 (" + key(1) + ")";
    const std::vector<Case> aCases = {
        { "unknown key", nullptr, 1, "belvane-cli: the router lists no repeater with the key \"00:11:22:33:44:55\".\n" },
        { "inactive", [&] { reportInactive(1); }, 3, "belvane-cli: " + aWho + " is inactive.\n" },
        { "refused",
          [&] { repeater(1).injectReply("sah.Device.Information:createContext", 200, R"({"status": null, "errors": []})", 1); },
          2, "belvane-cli: " + aWho + " refused the password (user \"admin\").\n" },
        // A request that fails on the repeater: its context is released all the same.
        { "request failed", [&] { repeater(1).injectReply("DeviceInfo:get", 500, "", 1); }, 1, "" },
        { "unreachable", [&] { repeater(1).stop(); }, 3, "" },
    };
    for (const Case& aCase : aCases)
        for (const bool aExport : { false, true })
        {
            const std::string aKey = aCase.what == "unknown key" ? "00:11:22:33:44:55" : key(1);
            // The export reads the router's model first: the injected replies wait for the repeater.
            if (aCase.prepare)
                aCase.prepare();
            const int aCreated = repeater(1).contextsCreated();
            const int aReleased = repeater(1).contextsReleased();
            const BvCliRun aRun = aExport ? run({ "export", "--repeater", aKey })
                                          : run({ "call", "--repeater", aKey, "DeviceInfo:get" });
            const std::string aWhat = aCase.what + (aExport ? " (export)" : " (call)");
            if (aExport && aCase.what == "request failed")
            {
                // A page query that fails is an error line of the page, as in the tab.
                EXPECT_EQ(aRun.Status, 0) << aWhat << "\n" << aRun.Err;
            }
            else
            {
                EXPECT_EQ(aRun.Status, aCase.status) << aWhat << "\n" << aRun.Err;
                EXPECT_EQ(aRun.Out, "") << aWhat;
                if (!aCase.line.empty())
                    EXPECT_EQ(aRun.Err, aCase.line) << aWhat;
                else
                    EXPECT_EQ(std::count(aRun.Err.begin(), aRun.Err.end(), '\n'), 1) << aWhat << "\n" << aRun.Err;
            }
            EXPECT_EQ(repeater(1).contextsCreated() - aCreated, repeater(1).contextsReleased() - aReleased) << aWhat;
            EXPECT_TRUE(repeater(0).requests().empty()) << aWhat;
        }
}

TEST_F(CliRepeatersTest, BadUsage)
{
    const std::vector<std::pair<std::vector<std::string>, std::string>> aCases = {
        { { "call", "--repeater", "", "DeviceInfo:get" },
          "belvane-cli call: the --repeater key is empty (see belvane-cli call --help)\n" },
        { { "call", "--trust", "DeviceInfo:get" },
          "belvane-cli call: --trust goes with --repeater KEY (see belvane-cli call --help)\n" },
        { { "wifi", "on", "--repeater", "" }, "belvane-cli wifi: the --repeater key is empty (see belvane-cli wifi --help)\n" },
        { { "reboot", "--repeater", "x" },
          "belvane-cli reboot: a reboot cuts the Internet, Wi-Fi and phone for a while: confirm it with --yes (see belvane-cli reboot --help)\n" },
        { { "export", "--repeater", "" }, "belvane-cli export: the --repeater key is empty (see belvane-cli export --help)\n" },
        { { "export", "--file", "a.txt", "b.txt" },
          "belvane-cli export: give the file once: --file FILE or FILE (see belvane-cli export --help)\n" },
        { { "repeaters", "extra" }, "belvane-cli repeaters: unexpected argument \"extra\" (see belvane-cli repeaters --help)\n" },
    };
    for (const auto& [aArgs, aLine] : aCases)
    {
        const BvCliRun aRun = run(aArgs);
        EXPECT_EQ(aRun.Status, 64) << aLine;
        EXPECT_EQ(aRun.Err, aLine);
    }
    EXPECT_TRUE(_sim->requests().empty());
}

// A repeater not accepted for the router's account is not contacted: the commands on it need --trust,
// which accepts it for good; the list and the Wi-Fi global status show it unsigned.
TEST_F(CliRepeatersTest, TheRoutersPasswordGoesOnlyToAcceptedRepeaters)
{
    untrustAll();
    BvCliRun aRun = run({ "call", "--repeater", key(1), "DeviceInfo:get" });
    EXPECT_EQ(aRun.Status, 2);
    EXPECT_EQ(aRun.Err, "belvane-cli: the repeater RW #2 (" + key(1) + ") at http://" + *_repeaters[1].Address
                            + "/ is not accepted for the router's account; give --trust to accept it.\n");
    aRun = run({ "repeaters" });
    ASSERT_EQ(aRun.Status, 0) << aRun.Err;
    const Json aList = ParseJson(aRun.Out).value_or(Json());
    ASSERT_EQ(aList.size(), 2u) << aRun.Out;
    for (const Json& aRepeater : aList)
    {
        EXPECT_FALSE(JsonBool(aRepeater, "accepted"));
        EXPECT_FALSE(JsonBool(aRepeater, "signed_in"));
    }
    aRun = run({ "wifi-global-status" });
    ASSERT_EQ(aRun.Status, 0) << aRun.Err;
    EXPECT_EQ(ParseJson(aRun.Out).value_or(Json())["Rows"][0]["Cells"], Json::array({ "Yes", "Not signed", "Not signed" }));
    for (int i = 0; i < 2; ++i)
        EXPECT_TRUE(repeater(i).requests().empty()) << i;

    // --trust accepts it, and it stays accepted.
    aRun = run({ "call", "--repeater", key(1), "--trust", "DeviceInfo:get" });
    ASSERT_EQ(aRun.Status, 0) << aRun.Err;
    EXPECT_EQ(ParseJson(ReadFile(_cli.work() / "Config.txt")).value_or(Json()).value("Trusted Repeaters", Json()),
              Json::array({ key(1) }));
    aRun = run({ "wifi-status", "--repeater", key(1) });
    EXPECT_EQ(aRun.Status, 0) << aRun.Err;
    EXPECT_TRUE(repeater(0).requests().empty());
}

// The repeater tab's commands from the companion, each on the repeater's own session (released after).
TEST_F(CliRepeatersTest, RepeaterCommandsRunOnTheRepeater)
{
    struct Case
    {
        std::vector<std::string> args;
        std::string out;        // the whole standard output, or a part of it for JSON
        std::string request;    // a text of the request body the repeater must have received
    };
    const std::vector<Case> aCases = {
        { { "wifi", "on" }, "Wifi activated (probably only 5GHz).\n", "\"Enable\": true" },
        { { "wifi", "off" }, "Wifi deactivated (probably only 5GHz).\n", "\"Enable\": false" },
        { { "schedule", "on" }, "Scheduler activated.\n", "enableSchedule" },
        { { "schedule", "off" }, "Scheduler deactivated.\n", "enableSchedule" },
        { { "wifi-status" }, "\"Name\": \"RW #2\"", "NMC.Wifi" },
        { { "reboot-history" }, "\"BootReason\"", "NMC.Reboot.Reboot" },
        { { "reboot", "--yes" }, "Repeater is now restarting.\n", "\"reason\": \"WebUI reboot\"" },
    };
    for (const Case& aCase : aCases)
    {
        std::vector<std::string> aArgs = aCase.args;
        aArgs.insert(aArgs.end(), { "--repeater", key(1) });
        repeater(1).clearRequests();
        _sim->clearRequests();
        const int aCreated = repeater(1).contextsCreated();
        const int aReleased = repeater(1).contextsReleased();
        const BvCliRun aRun = run(aArgs);
        const std::string aWhat = aCase.args.front() + (aCase.args.size() > 1 ? " " + aCase.args[1] : "");
        ASSERT_EQ(aRun.Status, 0) << aWhat << "\n" << aRun.Err;
        if (aCase.out.back() == '\n')
            EXPECT_EQ(aRun.Out, aCase.out) << aWhat;
        else
        {
            EXPECT_TRUE(ParseJson(aRun.Out).has_value()) << aWhat << "\n" << aRun.Out;
            EXPECT_NE(aRun.Out.find(aCase.out), std::string::npos) << aWhat << "\n" << aRun.Out;
        }
        EXPECT_TRUE(AnyRequestTo(repeater(1), aCase.request)) << aWhat;
        EXPECT_FALSE(AnyRequestTo(*_sim.server, aCase.request)) << aWhat << ": not the router";
        EXPECT_TRUE(repeater(0).requests().empty()) << aWhat;
        EXPECT_EQ(repeater(1).contextsCreated() - aCreated, 1) << aWhat;
        EXPECT_EQ(repeater(1).contextsReleased() - aReleased, 1) << aWhat;
    }

    // The exit statuses of the other repeater commands.
    reportInactive(1);
    BvCliRun aRun = run({ "wifi", "on", "--repeater", key(1) });
    EXPECT_EQ(aRun.Status, 3) << aRun.Err;
    aRun = run({ "reboot-history", "--repeater", "00:11:22:33:44:55" });
    EXPECT_EQ(aRun.Status, 1) << aRun.Err;
    repeater(1).injectReply("sah.Device.Information:createContext", 200, R"({"status": null, "errors": []})", 1);
    aRun = run({ "schedule", "off", "--repeater", key(1) });
    EXPECT_EQ(aRun.Status, 2) << aRun.Err;
}

// The router's column is shown even when its device list cannot be read; one line says the repeaters
// are missing.
TEST_F(CliRepeatersTest, WifiGlobalStatusWithoutTheDeviceListShowsTheRouter)
{
    _sim->injectReply("Devices:get", 500, "", 1);
    const BvCliRun aRun = run({ "wifi-global-status" });
    EXPECT_EQ(aRun.Status, 1);
    const Json aStatus = ParseJson(aRun.Out).value_or(Json());
    EXPECT_EQ(aStatus["AccessPoints"], Json::array({ "Livebox" }));
    EXPECT_EQ(aStatus["Rows"][0]["Cells"], Json::array({ "Yes" }));
    EXPECT_NE(aRun.Err.find("Devices:get failed"), std::string::npos) << aRun.Err;
    EXPECT_NE(aRun.Err.find("the repeaters are not shown"), std::string::npos) << aRun.Err;
    EXPECT_EQ(std::count(aRun.Err.begin(), aRun.Err.end(), '\n'), 2) << aRun.Err;
}
