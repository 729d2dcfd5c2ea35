// What watch rules do: a command that gets the entry as data only (whatever a device calls itself), a
// command that hangs and is ended with what it started, webhooks to a loopback stub, one that never
// answers and delays nothing else, failures reported once per run; and two programs watching one
// journal, where a device seen for the first time gives one "first-seen" entry and its rule runs once;
// a rule another program adds to the file runs on the entries that follow.

#include "core/BvJournal/BvJournalQuery.h"
#include "core/BvJournal/BvRuleActions.h"
#include "core/BvJournal/BvWatch.h"
#include "BvTestSupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

#include <sys/stat.h>

using namespace std::chrono_literals;

namespace
{
// The name a device can give itself, with everything a shell would act upon.
const std::string HOSTILE = "$(touch %X); ; | & \"quoted\" `id` > out";

bool WaitFor(const std::function<bool()>& iDone, std::chrono::milliseconds iLimit = 10s)
{
    QElapsedTimer aClock;
    aClock.start();
    while (!iDone())
    {
        if (aClock.elapsed() > iLimit.count())
            return false;
        QThread::msleep(20);
    }
    return true;
}

std::string ReadAll(const std::filesystem::path& iPath)
{
    std::ifstream aFile(iPath, std::ios::binary);
    std::ostringstream aText;
    aText << aFile.rdbuf();
    return aText.str();
}

std::size_t CountLines(const std::string& iText, const std::string& iPart)
{
    std::size_t aCount = 0;
    std::istringstream aLines(iText);
    for (std::string aLine; std::getline(aLines, aLine);)
        aCount += aLine.find(iPart) != std::string::npos ? 1 : 0;
    return aCount;
}

BvJournalEntry Entry(const std::string& iName)
{
    BvJournalEntry aEntry;
    aEntry.Time = 1'800'000'000'000;
    aEntry.Kind = BvJournalKind::Joined;
    aEntry.Key = "AA:00:00:00:00:02";
    aEntry.Name = iName;
    aEntry.Address = "192.168.1.2";
    aEntry.AccessPoint = { "wl0", "Livebox Wifi 5GHz", "HGW" };
    return aEntry;
}

// A script that keeps what it was given: its standard input, its environment and its arguments.
std::filesystem::path RecordingScript(const BvScratchDir& iDir)
{
    const std::filesystem::path aScript = iDir.file("record.sh");
    std::ofstream(aScript) << "#!/bin/sh\n"
                              "cat > \"$1/stdin.json\"\n"
                              "env | grep '^BELVANE_' | sort > \"$1/env.txt\"\n"
                              "printf '%s\\n' \"$@\" > \"$1/args.txt\"\n";
    std::filesystem::permissions(aScript, std::filesystem::perms::owner_all);
    return aScript;
}

// A loopback web server that keeps every body posted to it.
class WebhookStub
{
public:
    WebhookStub()
    {
        _server.set_tcp_nodelay(true);
        _server.Post("/hook", [this](const httplib::Request& iRequest, httplib::Response& oResponse) {
            std::lock_guard aLock(_mutex);
            _bodies.push_back(iRequest.body);
            _types.push_back(iRequest.get_header_value("Content-Type"));
            oResponse.status = 204;
        });
        _port = _server.bind_to_any_port("127.0.0.1");
        _thread = std::thread([this] { _server.listen_after_bind(); });
        while (!_server.is_running())
            std::this_thread::sleep_for(1ms);
    }
    ~WebhookStub()
    {
        _server.stop();
        _thread.join();
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(_port) + "/hook"; }
    std::vector<std::string> bodies() const
    {
        std::lock_guard aLock(_mutex);
        return _bodies;
    }
    std::vector<std::string> types() const
    {
        std::lock_guard aLock(_mutex);
        return _types;
    }

private:
    httplib::Server _server;
    int _port = 0;
    std::thread _thread;
    mutable std::mutex _mutex;
    std::vector<std::string> _bodies;
    std::vector<std::string> _types;
};
}

TEST(RuleActionsTest, ACommandGetsTheEntryAsDataWhateverTheDeviceCallsItself)
{
    BvScratchDir aDir("belvane-command");
    const std::string aMarker = aDir.file("x").string();
    std::string aName = HOSTILE;
    aName.replace(aName.find("%X"), 2, aMarker);
    const BvJournalEntry aEntry = Entry(aName);
    const std::filesystem::path aScript = RecordingScript(aDir);
    const BvCancelToken aCancel;
    // The user's own arguments go as they were written too.
    EXPECT_EQ(RunWatchCommand({ aScript.string(), aDir.path().string(), "two words", "$HOME" }, aEntry, 4, 10s, aCancel), "");

    const std::optional<Json> aStdin = ParseJson(ReadAll(aDir.file("stdin.json")));
    ASSERT_TRUE(aStdin);
    EXPECT_EQ(*aStdin, JournalEntryJson(aEntry));
    EXPECT_EQ(JsonString(*aStdin, "name"), aName);
    const std::string aEnv = ReadAll(aDir.file("env.txt"));
    EXPECT_NE(aEnv.find("BELVANE_NAME=" + aName + "\n"), std::string::npos) << aEnv;
    EXPECT_NE(aEnv.find("BELVANE_KIND=joined\n"), std::string::npos) << aEnv;
    EXPECT_NE(aEnv.find("BELVANE_ACCESS_POINT=Livebox Wifi 5GHz\n"), std::string::npos) << aEnv;
    EXPECT_NE(aEnv.find("BELVANE_RULE=4\n"), std::string::npos) << aEnv;
    EXPECT_EQ(ReadAll(aDir.file("args.txt")), aDir.path().string() + "\ntwo words\n$HOME\n");
    EXPECT_FALSE(std::filesystem::exists(aMarker));
    EXPECT_FALSE(std::filesystem::exists(aDir.file("out")));

    // How commands fail.
    EXPECT_NE(RunWatchCommand({ aDir.file("missing").string() }, aEntry, 4, 10s, aCancel).find("cannot start"), std::string::npos);
    EXPECT_EQ(RunWatchCommand({ "sh", "-c", "exit 3" }, aEntry, 4, 10s, aCancel), "exit status 3");
}

TEST(RuleActionsTest, ACommandThatHangsIsEndedWithWhatItStarted)
{
    BvScratchDir aDir("belvane-hang");
    const std::string aPidFile = aDir.file("pid").string();
    const BvCancelToken aCancel;
    // The command starts a child of its own and waits for it.
    const BvActionFailure aFailure = RunWatchCommand({ "sh", "-c", "sleep 60 & echo $! > \"$0\"; wait", aPidFile }, Entry("x"),
                                                     1, 300ms, aCancel);
    EXPECT_NE(aFailure.find("ended"), std::string::npos) << aFailure;
    const pid_t aChild = static_cast<pid_t>(std::stol(ReadAll(aPidFile)));
    EXPECT_TRUE(WaitFor([&] { return ::kill(aChild, 0) != 0; }, 5s)) << "the command's own child lives on";
}

TEST(RuleActionsTest, WebhooksGetTheEntryAndOneThatNeverAnswersDelaysNothing)
{
    WebhookStub aStub;
    BvSilentPort aSilent;
    BvActionOptions aOptions;
    aOptions.PostTimeout = 60s; // longer than the test: the silent URL stays busy with its first entry
    BvRuleActions aActions(aOptions);
    const BvJournalEntry aFirst = Entry("first");
    const BvJournalEntry aSecond = Entry("second");
    for (const BvJournalEntry* aEntry : { &aFirst, &aSecond })
    {
        aActions.post(1, aSilent.url() + "hook", *aEntry);
        aActions.post(2, aStub.url(), *aEntry);
    }
    ASSERT_TRUE(WaitFor([&] { return aStub.bodies().size() == 2; }));
    EXPECT_EQ(ParseJson(aStub.bodies()[0]), JournalEntryJson(aFirst));
    EXPECT_EQ(ParseJson(aStub.bodies()[1]), JournalEntryJson(aSecond));
    EXPECT_EQ(aStub.types()[0], "application/json");
    // The silent one is still waiting for its first answer.
    EXPECT_FALSE(aActions.waitIdle(0ms));
}

TEST(RuleActionsTest, FailuresAreReportedOncePerRunWithoutTheirSecrets)
{
    BvDeadPort aDead;
    testing::internal::CaptureStderr();
    {
        BvActionOptions aOptions;
        aOptions.PostBackOffFirst = 10ms;
        aOptions.PostBackOffMax = 20ms;
        BvRuleActions aActions(aOptions);
        for (int aIndex = 0; aIndex < 3; ++aIndex)
        {
            aActions.post(5, aDead.url() + "api/webhook/s3cr3t?token=t0k3n", Entry("x"));
            aActions.runCommand(6, { "sh", "-c", "exit 1", "--token=t0k3n" }, Entry("x"));
        }
        EXPECT_TRUE(aActions.waitIdle(10s));
    }
    const std::string aErrors = testing::internal::GetCapturedStderr();
    EXPECT_EQ(CountLines(aErrors, "rule 5, POST to http://127.0.0.1:"), 1u) << aErrors;
    EXPECT_EQ(CountLines(aErrors, "rule 6, command sh failed (exit status 1)"), 1u) << aErrors;
    EXPECT_EQ(aErrors.find("s3cr3t"), std::string::npos) << aErrors;
    EXPECT_EQ(aErrors.find("t0k3n"), std::string::npos) << aErrors;
}

TEST(RuleActionsTest, HttpsIsVerified)
{
    BvScratchDir aDir("belvane-https");
    const std::string aCommand = "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 -keyout '"
        + aDir.file("key.pem").string() + "' -out '" + aDir.file("cert.pem").string() + "' 2>/dev/null";
    ASSERT_EQ(std::system(aCommand.c_str()), 0);
    httplib::SSLServer aServer(aDir.file("cert.pem").c_str(), aDir.file("key.pem").c_str());
    bool aReached = false;
    aServer.Post("/hook", [&](const httplib::Request&, httplib::Response& oResponse) {
        aReached = true;
        oResponse.status = 204;
    });
    const int aPort = aServer.bind_to_any_port("127.0.0.1");
    std::thread aThread([&] { aServer.listen_after_bind(); });
    while (!aServer.is_running())
        std::this_thread::sleep_for(1ms);
    const BvCancelToken aCancel;
    const BvActionFailure aFailure = PostWatchEntry("https://127.0.0.1:" + std::to_string(aPort) + "/hook", Entry("x"), 5s, aCancel);
    aServer.stop();
    aThread.join();
    EXPECT_FALSE(aFailure.empty());
    EXPECT_FALSE(aReached);
}

TEST(WatchTest, TwoProgramsWatchingOneJournalWriteANewDeviceOnceAndRunItsRuleOnce)
{
    BvScratchDir aDir("belvane-watch");
    const std::filesystem::path aRan = aDir.file("ran.txt");
    BvWatchSettings aSettings;
    BvWatchRule aRule;
    aRule.Id = 1;
    aRule.When = BvRuleTrigger::NewDevice;
    aRule.Actions = { { BvActionKind::Command, { "sh", "-c", "cat >> \"$0\"; echo >> \"$0\"", aRan.string() }, {} } };
    aSettings.Rules.push_back(aRule);
    ASSERT_EQ(SaveWatchSettings(aDir.file(WATCH_RULES_FILE).string(), aSettings), "");

    const auto aEvent = [](const std::string& iKey, const std::string& iReason, Json iAttributes) {
        return DispatchLiveboxEvent({ { "data", { { "handler", "Devices.Device." + iKey },
                                                  { "object", { { "reason", iReason }, { "attributes", std::move(iAttributes) } } } } } },
                                    nullptr);
    };
    const Json aDevices = Json::array({ { { "Key", "AA:00:00:00:00:01" }, { "DiscoverySource", "import" }, { "Name", "PC" }, { "Active", true } } });
    const std::string NEW = "02:5E:A0:00:00:01";
    Json aAdded = Json::object();
    aAdded[NEW] = { { "Key", NEW }, { "DiscoverySource", "ip_neigh" }, { "Name", "Stranger" }, { "Active", true } };

    std::atomic<int> aNotified { 0 };
    {
        BvWatchOptions aOptions;
        aOptions.Folder = aDir.path().string();
        BvWatch aWindow(aOptions);
        BvWatch aWatcher(aOptions);
        QObject::connect(&aWindow, &BvWatch::notificationDue, &aWindow, [&] { ++aNotified; }, Qt::DirectConnection);
        for (BvWatch* aProgram : { &aWindow, &aWatcher })
        {
            aProgram->loadDevices(aDevices, nullptr, INTF_NAME_MAP_LB5);
            ASSERT_TRUE(aProgram->flush(10s));
        }
        for (BvWatch* aProgram : { &aWindow, &aWatcher })
        {
            aProgram->processEvent(aEvent(NEW, "device_added", aAdded));
            aProgram->processEvent(aEvent(NEW, "changed", { { "Active", "0" } }));
        }
        ASSERT_TRUE(aWindow.flush(10s) && aWatcher.flush(10s));
        // The whole run (its line, then the echo) before the programs end, however slow the machine.
        ASSERT_TRUE(WaitFor([&] {
            const std::string aText = ReadAll(aRan);
            return std::count(aText.begin(), aText.end(), '\n') >= 2;
        }));
        QThread::msleep(300); // a second run of the rule would be there by now
    }
    // The command ran once, with the stranger's first entry.
    const std::string aRuns = ReadAll(aRan);
    EXPECT_EQ(std::count(aRuns.begin(), aRuns.end(), '\n'), 2) << aRuns; // its line, then the echo
    EXPECT_NE(aRuns.find("\"kind\":\"first-seen\""), std::string::npos) << aRuns;
    EXPECT_NE(aRuns.find("Stranger"), std::string::npos) << aRuns;
    EXPECT_EQ(aNotified.load(), 0);

    std::string aReason;
    auto aReader = BvJournalReader::open(aDir.file(JOURNAL_FILE).string(), aReason);
    ASSERT_TRUE(aReader) << aReason;
    const BvJournalEntries aStranger = *aReader->entries({ .Key = NEW }, aReason);
    std::string aSaid;
    for (const BvJournalEntry& aEntry : aStranger)
        aSaid += JournalEntryJson(aEntry).dump() + "\n";
    ASSERT_EQ(aStranger.size(), 3u) << aSaid;
    EXPECT_EQ(aStranger[0].Kind, BvJournalKind::FirstSeen);
    EXPECT_EQ(aStranger[1].Kind, BvJournalKind::Joined);
    EXPECT_EQ(aStranger[2].Kind, BvJournalKind::Left);
    // The PC of the first device list is in the journal once, as a record of what was there.
    EXPECT_EQ(aReader->entries({ .Key = "AA:00:00:00:00:01" }, aReason)->size(), 2u);
}

// The writer looks at the rules file now and then, not after every write: a rule another program
// added (the companion's rules command) still runs on the entries written a little later.
TEST(WatchTest, ARuleAnotherProgramAddsRunsOnTheEntriesThatFollow)
{
    BvScratchDir aDir("belvane-watch");
    BvWatchOptions aOptions;
    aOptions.Folder = aDir.path().string();
    BvWatch aWatch(aOptions);
    std::atomic<int> aNotified { 0 };
    QObject::connect(&aWatch, &BvWatch::notificationDue, &aWatch, [&] { ++aNotified; }, Qt::DirectConnection);
    std::atomic<int> aWrites { 0 };
    QObject::connect(&aWatch, &BvWatch::entriesJournaled, &aWatch, [&] { ++aWrites; }, Qt::DirectConnection);
    aWatch.loadDevices(Json::array({ { { "Key", "AA:00:00:00:00:01" }, { "DiscoverySource", "import" }, { "Name", "PC" }, { "Active", true } } }),
                       nullptr, INTF_NAME_MAP_LB5);
    // The writer has run the rules (none yet) on the first device list.
    ASSERT_TRUE(aWatch.flush(10s));
    ASSERT_EQ(aWrites.load(), 1);

    BvWatchSettings aSettings;
    BvWatchRule aRule;
    aRule.Id = 1;
    aRule.When = BvRuleTrigger::NewDevice;
    aRule.Actions = { { BvActionKind::Notify, {}, {} } };
    aSettings.Rules.push_back(aRule);
    ASSERT_EQ(SaveWatchSettings(aDir.file(WATCH_RULES_FILE).string(), aSettings), "");

    // A new device now and then, as a router announces them, until one is told.
    QElapsedTimer aClock;
    aClock.start();
    for (int aDevice = 0x10; aNotified == 0 && aClock.elapsed() < 10000; ++aDevice)
    {
        char aKey[18];
        std::snprintf(aKey, sizeof aKey, "02:5E:A0:00:00:%02X", aDevice & 0xFF);
        Json aAdded = Json::object();
        aAdded[aKey] = { { "Key", aKey }, { "DiscoverySource", "ip_neigh" }, { "Name", "Stranger" }, { "Active", true } };
        aWatch.processEvent(DispatchLiveboxEvent({ { "data", { { "handler", std::string("Devices.Device.") + aKey },
                                                                { "object", { { "reason", "device_added" }, { "attributes", aAdded } } } } } },
                                                 nullptr));
        ASSERT_TRUE(aWatch.flush(10s));
        QThread::msleep(100);
    }
    EXPECT_GT(aNotified.load(), 0);
    EXPECT_EQ(aWatch.settings().Rules.size(), 1u);
}

int main(int iArgc, char** iArgv)
{
    QCoreApplication aApp(iArgc, iArgv);
    testing::InitGoogleTest(&iArgc, iArgv);
    return RUN_ALL_TESTS();
}
