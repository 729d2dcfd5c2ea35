// The repeaters: recognition and tables on plain data, the pages and status record on canned replies,
// and, against a simulator with two repeaters, sign-in, pages, export and the statistics worker while
// the main thread drops and renews sessions.

#include "core/BvConfig/BvConf.h"
#include "core/BvInfoTab/BvInfoSink.h"
#include "core/BvRepeaterTab/BvRepeaterCore.h"
#include "core/BvRepeaterTab/RepeaterSessionThread.h"
#include "core/BvRepeaterTab/RepeaterStatsThread.h"
#include "core/BvSession/BvSession.h"
#include "BvTestSupport.h"

#include <QCoreApplication>
#include <QFile>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

#include <unistd.h>

namespace
{
TEST(BvRepeaterCore, RecognitionByProductClassAndAddress)
{
    struct Case
    {
        const char* device;
        bool repeater;
        std::optional<std::string> address;
    };
    const Case CASES[] = {
        { R"({"Key":"K","ProductClass":"WIFI6REPSERCOMM","Active":true,"IPv4Address":[{"Address":"127.0.0.2"}]})", true, "127.0.0.2" },
        { R"({"Key":"K","ProductClass":"WIFI6REPSERCOMM","IPv4Address":[]})", true, std::nullopt },
        // Only a dotted IPv4 address is an address: anything else could steer the URL.
        { R"({"Key":"K","ProductClass":"WIFI6REPSERCOMM","IPv4Address":[{"Status":"x"}]})", true, std::nullopt },
        { R"({"Key":"K","ProductClass":"WIFI6REPSERCOMM","IPv4Address":[{"Address":"localhost:18999"}]})", true, std::nullopt },
        { R"({"Key":"K","ProductClass":"WIFI6REPSERCOMM"})", true, std::nullopt },
        { R"({"Key":"K","ProductClass":"Livebox 6"})", false, std::nullopt },
        { R"({"Key":"K"})", false, std::nullopt },
    };
    for (const Case& aCase : CASES)
    {
        const Json aDevice = Json::parse(aCase.device);
        const std::optional<BvRepeaterDevice> aRepeater = RepeaterDeviceOf(aDevice);
        EXPECT_EQ(aRepeater.has_value(), aCase.repeater) << aCase.device;
        if (aRepeater)
        {
            EXPECT_EQ(aRepeater->Address, aCase.address) << aCase.device;
        }
    }
    EXPECT_EQ(DefaultRepeaterName(0), "RW #1");
    EXPECT_EQ(DefaultRepeaterName(1), "RW #2");
    EXPECT_EQ(RepeaterExportName("RW #1"), "RW #1 Infos.txt");
}

// A repeater's address is whatever the device reported: only a plain dotted IPv4 address becomes a URL
// (and a session), so that a name, a port, credentials, a path or a host to look up never do.
TEST(BvRepeaterCore, OnlyDottedIPv4AddressesMakeUrls)
{
    const std::pair<std::string, bool> CASES[] = {
        { "127.0.0.2", true },           { "192.168.1.20", true },   { "0.0.0.0", true },
        { "localhost:18999", false },    { "user:pw@127.0.0.1:18999", false },
        { "127.0.0.1:18999/evil?x=", false }, { "", false },        { "127.0.0.1:80", false },
        { "999.1.1.1", false },          { "256.0.0.1", false },     { "010.0.0.1", false },
        { "127.0.0.01", false },         { " 127.0.0.2", false },    { "127.0.0.2\n", false },
        { "fe80::1", false },            { "127.1", false },         { "livebox.home", false },
    };
    for (const auto& [aAddress, aGood] : CASES)
    {
        EXPECT_EQ(IsRepeaterAddress(aAddress), aGood) << aAddress;
        EXPECT_EQ(RepeaterUrl(aAddress), aGood ? std::optional<std::string>("http://" + aAddress + "/") : std::nullopt)
            << aAddress;
        EXPECT_EQ(MakeRepeaterSession(aAddress, "RW #1") != nullptr, aGood) << aAddress;
        const Json aDevice = { { "ProductClass", "WIFI6REPSERCOMM" }, { "IPv4Address", { { { "Address", aAddress } } } } };
        EXPECT_EQ(RepeaterAddressOf(aDevice).has_value(), aGood) << aAddress;
    }
}

TEST(BvRepeaterCore, InterfaceTableFollowsTheRouterModel)
{
    for (const auto& [aModel, aSize] : std::map<std::string, std::size_t> { { "LB6", 6 }, { "LB5", 5 }, { "LBx", 5 } })
    {
        SetRepeaterLiveboxModel(aModel);
        ASSERT_EQ(BvRep::NET_INTF.size(), aSize) << aModel;
        EXPECT_EQ(BvRep::NET_INTF.back().Key, aSize == 6 ? "vap6g0priv" : "vap5g0priv");
        for (const NetIntf& aIntf : BvRep::NET_INTF)
            EXPECT_TRUE(aIntf.SwapStats);
    }
    SetRepeaterLiveboxModel("LB5");
}

// Canned replies by path; anything else fails (null). Records what was asked.
struct Canned
{
    std::map<std::string, Json> replies;
    std::vector<std::string> asked;

    BvInfoContext context(const std::string& iModel = "LB5")
    {
        SetRepeaterLiveboxModel(iModel);
        return RepeaterInfoContext(
            [this](const std::string& iPath, const Json&) {
                asked.push_back(iPath);
                auto aIt = replies.find(iPath);
                return aIt == replies.end() ? Json() : aIt->second;
            },
            iModel);
    }
};

TEST(BvRepeaterCore, PagesGiveTheirErrorLinesAndGoOn)
{
    Canned aCanned;
    BvRecordSink aSink;
    int aLine = LoadRepeaterInfo(aCanned.context(), aSink);
    aLine = LoadRepeaterLanInfo(aCanned.context(), aSink, aLine);
    std::vector<std::pair<std::string, std::string>> aErrors;
    for (const BvInfoRow& aRow : aSink.rows())
        if (aRow.Qualifier == ValQual::Error)
            aErrors.emplace_back(aRow.Attribute, aRow.Value);
    const std::vector<std::pair<std::string, std::string>> EXPECTED = {
        { "Repeater Infos", "DeviceInfo:get query error" },
        { "Time", "Time:getTime query error" },
        { "LAN Infos", "NMC:getWANStatus query error" },
        { "LAN Infos", "NMC:getWANStatus data error" },
        { "MTU", "NeMo.Intf.data:getFirstParameter query error" },
        { "Livebox link Infos", "UplinkMonitor.DefaultGateway:get query error" },
        { "LAN", "NeMo.Intf.lan:getMIBs query error" },
    };
    EXPECT_EQ(aErrors, EXPECTED);

    // A status false with data: the query error line, then the data lines.
    aCanned.replies["NMC:getWANStatus"] = Json::parse(R"({"status":false,"data":{"LinkState":"up"}})");
    BvRecordSink aLan;
    LoadRepeaterLanInfo(aCanned.context(), aLan);
    EXPECT_EQ(aLan.value("LAN Infos"), "NMC:getWANStatus query error");
    EXPECT_EQ(aLan.value("Link Status"), "Up");
}

TEST(BvRepeaterCore, StatusRecordOfAnUnaskedRepeaterSendsNothing)
{
    for (const char* aModel : { "LB5", "LB6" })
        for (const auto& [aActive, aCode] : std::map<bool, std::string> { { false, "I" }, { true, "S" } })
        {
            Canned aCanned;
            const BvWifiRecord aRecord = GetRepeaterWifiStatus(aCanned.context(aModel), "RW #1", aActive, false);
            EXPECT_TRUE(aCanned.asked.empty());
            EXPECT_EQ(aRecord.at("Name"), "RW #1");
            EXPECT_EQ(aRecord.size(), std::string(aModel) == "LB6" ? 13u : 10u) << aModel;
            for (const auto& [aKey, aValue] : aRecord)
                if (aKey != "Name")
                {
                    EXPECT_EQ(aValue, aCode) << aKey;
                }
            EXPECT_FALSE(aRecord.contains("G2V"));
        }
    SetRepeaterLiveboxModel("LB5");
}

// ---- Against a simulator with two repeaters -----------------------------------------------------

class BvRepeaterSim : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SimOptions aOptions = BvLoopbackSimOptions();
        aOptions.repeaters = 2;
        aOptions.repeaterNet = BvRepeaterNet();
        _sim = BvStartSim(aOptions);
        ASSERT_TRUE(_sim);
        if (geteuid() != 0 && _sim->repeaterCount() != 2)
            GTEST_SKIP() << "port 80 cannot be bound without privilege";
        ASSERT_EQ(_sim->repeaterCount(), 2);
        BvConf::LiveboxUser = "admin";
        BvConf::LiveboxPassword = "admin";
        SetRepeaterLiveboxModel("LB5");
    }

    std::vector<BvRepeaterDevice> repeaters()
    {
        BvSession aRouter(_sim.url);
        EXPECT_EQ(aRouter.signin(true), 1);
        const Json aDevices = aRouter.request("Devices:get");
        aRouter.close();
        return RepeatersOf(JsonMember(aDevices, "status") ? aDevices["status"] : Json());
    }

    std::shared_ptr<BvSession> signin(const BvRepeaterDevice& iRepeater, const std::string& iName)
    {
        std::shared_ptr<BvSession> aSession = MakeRepeaterSession(*iRepeater.Address, iName);
        EXPECT_EQ(aSession->signin(true), 1);
        return aSession;
    }

    BvStartedSim _sim;
};

TEST_F(BvRepeaterSim, RouterListsBothAndEachAnswersWithItsOwnContexts)
{
    const std::vector<BvRepeaterDevice> aRepeaters = repeaters();
    ASSERT_EQ(aRepeaters.size(), 2u);
    EXPECT_EQ(*aRepeaters[0].Address, _sim->repeaterServer(0).baseUrl().substr(7, aRepeaters[0].Address->size()));
    EXPECT_TRUE(aRepeaters[0].Address->ends_with(".2") && aRepeaters[1].Address->ends_with(".3"));
    EXPECT_NE(aRepeaters[0].Key, aRepeaters[1].Key);

    std::shared_ptr<BvSession> aFirst = signin(aRepeaters[0], "RW #1");
    EXPECT_EQ(_sim->repeaterServer(0).contextsCreated(), 1);
    EXPECT_EQ(_sim->repeaterServer(1).contextsCreated(), 0);

    BvRecordSink aSink;
    const BvInfoContext aContext = RepeaterInfoContext(
        [&](const std::string& iPath, const Json& iArgs) { return aFirst->request(iPath, iArgs); }, "LB5");
    int aLine = LoadRepeaterInfo(aContext, aSink);
    aLine = LoadRepeaterWifiInfo(aContext, aSink, aLine);
    LoadRepeaterLanInfo(aContext, aSink, aLine);
    for (const BvInfoRow& aRow : aSink.rows())
        EXPECT_NE(aRow.Qualifier, ValQual::Error) << aRow.Attribute << " = " << aRow.Value;
    EXPECT_EQ(aSink.value("Model Name"), "WIFI6REPSERCOMM");
    EXPECT_EQ(aSink.value("PIN Code"), "12345670");
    EXPECT_EQ(aSink.value("MTU"), "1500");

    const BvWifiRecord aRecord = GetRepeaterWifiStatus(aContext, "RW #1", true, true);
    EXPECT_EQ(aRecord.at("WE"), "Y");
    EXPECT_EQ(aRecord.at("W5E"), "Y");
    EXPECT_FALSE(aRecord.contains("G2V"));

    BvScratchDir aDir;
    const QString aFile = QString::fromStdString(aDir.file(RepeaterExportName("RW #1")).string());
    EXPECT_TRUE(ExportInfoPages(aFile, RepeaterPageLoaders(aContext)).Created);
    QFile aText(aFile);
    ASSERT_TRUE(aText.open(QIODevice::ReadOnly));
    const QString aContent = QString::fromUtf8(aText.readAll());
    EXPECT_TRUE(aContent.contains("Repeater Information") && aContent.contains("Wifi Information")
                && aContent.contains("Link to the Livebox"));

    EXPECT_TRUE(RunRepeaterCommand(aContext.Request, *FindRepeaterCommand("scheduler-on")).Ok);
    EXPECT_EQ(RebootRepeater(aContext.Request).Text, "Repeater is now restarting.");

    aFirst->close();
    EXPECT_EQ(_sim->repeaterServer(0).contextsReleased(), 1);
}

TEST_F(BvRepeaterSim, RefusedPasswordIsAnAuthenticationFailure)
{
    const std::vector<BvRepeaterDevice> aRepeaters = repeaters();
    ASSERT_EQ(aRepeaters.size(), 2u);
    BvConf::LiveboxPassword = "wrong";
    BvSession aSession(*RepeaterUrl(*aRepeaters[1].Address), "RW #2");
    EXPECT_EQ(aSession.signin(true), 0);
    BvConf::LiveboxPassword = "admin";
}

// The worker polls the published roster while the main thread appends, drops and renews sessions;
// the thread-sanitizer build runs this test too.
TEST_F(BvRepeaterSim, WorkerPollsThePublishedRepeatersWhileSessionsChange)
{
    const std::vector<BvRepeaterDevice> aRepeaters = repeaters();
    ASSERT_EQ(aRepeaters.size(), 2u);
    RegisterWorkerTypes();

    auto aRoster = std::make_shared<BvRepeaterRoster>();
    std::mutex aMutex;
    std::map<std::string, std::set<std::string>> aSeen; // repeater key to interface keys
    QThread aThread;
    auto* aWorker = new RepeaterStatsThread(aRoster, std::chrono::milliseconds(50));
    aWorker->moveToThread(&aThread);
    QObject::connect(&aThread, &QThread::started, aWorker, &BvStatsWorker::run);
    QObject::connect(aWorker, &RepeaterStatsThread::_statsReceived, aWorker, [&](const Json& iStats) {
        std::lock_guard aLock(aMutex);
        aSeen[JsonString(iStats, "Repeater")].insert(JsonString(iStats, "Key"));
    }, Qt::DirectConnection);
    aThread.start();

    std::vector<BvRepeaterTarget> aTargets { { aRepeaters[0].Key, signin(aRepeaters[0], "RW #1") } };
    aRoster->publish(aTargets);
    for (int aRound = 0; aRound < 6; ++aRound)
    {
        QThread::msleep(120);
        // Appended, then dropped without release, then renewed: the worker keeps going.
        if (aRound == 1)
            aTargets.push_back({ aRepeaters[1].Key, signin(aRepeaters[1], "RW #2") });
        if (aRound == 3)
            aTargets.pop_back();
        if (aRound == 4)
            aTargets.push_back({ aRepeaters[1].Key, signin(aRepeaters[1], "RW #2") });
        aRoster->publish(aTargets);
    }
    QThread::msleep(200);
    aWorker->halt();
    aThread.quit();
    aThread.wait();
    EXPECT_TRUE(aWorker->threadEnded());
    delete aWorker;

    std::lock_guard aLock(aMutex);
    ASSERT_EQ(aSeen.size(), 2u);
    for (const auto& [aKey, aInterfaces] : aSeen)
        EXPECT_EQ(aInterfaces.size(), 5u) << aKey;
}

// What the worker reported, per repeater key, in arrival order of interface keys.
struct BvSeenStats
{
    mutable std::mutex _mutex;
    std::map<std::string, std::vector<std::string>> _byRepeater;

    void add(const Json& iStats)
    {
        std::lock_guard aLock(_mutex);
        _byRepeater[JsonString(iStats, "Repeater")].push_back(JsonString(iStats, "Key"));
    }
    std::vector<std::string> of(const std::string& iKey) const
    {
        std::lock_guard aLock(_mutex);
        const auto aIt = _byRepeater.find(iKey);
        return aIt == _byRepeater.end() ? std::vector<std::string>() : aIt->second;
    }
};

// A repeater worker polling every 20 ms on a thread of its own, as the window runs it; stopped at the
// latest when the test ends, even on a failed assertion.
class BvPollingWorker
{
public:
    BvPollingWorker(std::shared_ptr<const BvRepeaterRoster> iRoster, BvSeenStats& ioSeen)
        : _worker(new RepeaterStatsThread(std::move(iRoster), std::chrono::milliseconds(20)))
    {
        _worker->moveToThread(&_thread);
        QObject::connect(&_thread, &QThread::started, _worker, &BvStatsWorker::run);
        QObject::connect(_worker, &RepeaterStatsThread::_statsReceived, _worker,
                         [&ioSeen](const Json& iStats) { ioSeen.add(iStats); }, Qt::DirectConnection);
        _thread.start();
    }
    ~BvPollingWorker() { stop(); }

    void stop()
    {
        if (!_worker)
            return;
        _worker->halt();
        _thread.quit();
        _thread.wait();
        EXPECT_TRUE(_worker->threadEnded());
        delete std::exchange(_worker, nullptr);
    }

private:
    QThread _thread;
    RepeaterStatsThread* _worker;
};

// The index of the last request to iServer's web service for iCall ("NeMo.Intf.eth0:getNetDevStats"), or -1.
int LastCall(const SimServer& iServer, const std::string& iCall, std::size_t iFrom = 0)
{
    const std::vector<SimRequest> aRequests = iServer.requests();
    int aLast = -1;
    for (std::size_t aIndex = iFrom; aIndex < aRequests.size(); ++aIndex)
    {
        const std::optional<Json> aBody = ParseJson(aRequests[aIndex].body);
        // The program names every service under "sysbus.".
        if (aBody && JsonString(*aBody, "service") + ":" + JsonString(*aBody, "method") == "sysbus." + iCall)
            aLast = static_cast<int>(aIndex);
    }
    return aLast;
}

// The worker polls every few milliseconds while the main thread makes its own requests on the same
// sessions, drops one while the worker waits for its reply (the repeater went inactive), signs in again
// (a new address) and signs out of the other. A dropped session lives until the request started on it
// returns and is asked nothing more; a closed one is asked nothing after its release.
TEST_F(BvRepeaterSim, DroppedSessionOutlivesItsRequestAndClosedOneIsAskedNothingMore)
{
    const std::vector<BvRepeaterDevice> aRepeaters = repeaters();
    ASSERT_EQ(aRepeaters.size(), 2u);
    SimServer& aFirstServer = _sim->repeaterServer(0);
    SimServer& aSecondServer = _sim->repeaterServer(1);
    const std::string aFirstKey = aRepeaters[0].Key;
    const std::string aSecondKey = aRepeaters[1].Key;

    auto aRoster = std::make_shared<BvRepeaterRoster>();
    BvSeenStats aSeen;
    BvPollingWorker aWorker(aRoster, aSeen);

    std::shared_ptr<BvSession> aFirst = signin(aRepeaters[0], "RW #1");
    std::shared_ptr<BvSession> aSecond = signin(aRepeaters[1], "RW #2");
    aRoster->publish({ { aFirstKey, aFirst }, { aSecondKey, aSecond } });

    // Waits for iDone while the main thread keeps asking the signed-in sessions for their Wi-Fi.
    int aOwnFailures = 0;
    const auto aWaitWhileAsking = [&](const std::function<bool()>& iDone) {
        for (int aTry = 0; aTry < 2000; ++aTry)
        {
            if (iDone())
                return true;
            for (const std::shared_ptr<BvSession>& aSession : { aFirst, aSecond })
                if (aSession && aSession->request("NMC.Wifi:get").is_null())
                    ++aOwnFailures;
            QThread::msleep(5);
        }
        return false;
    };
    ASSERT_TRUE(aWaitWhileAsking([&] { return aSeen.of(aFirstKey).size() >= 10 && aSeen.of(aSecondKey).size() >= 10; }));

    // The first repeater's second interface answers late; the session is dropped while the worker waits.
    aFirstServer.injectDelay("NeMo.Intf.eth0:getNetDevStats", std::chrono::milliseconds(400));
    std::size_t aMark = aFirstServer.requests().size();
    ASSERT_TRUE(aWaitWhileAsking([&] { return LastCall(aFirstServer, "NeMo.Intf.eth0:getNetDevStats", aMark) >= 0; }));
    const std::size_t aSeenBeforeDrop = aSeen.of(aFirstKey).size();
    std::weak_ptr<BvSession> aDropped = aFirst;
    aRoster->publish({ { aSecondKey, aSecond } });
    aFirst.reset();
    aFirstServer.clearInjections();
    const std::size_t aFirstRequests = aFirstServer.requests().size();
    EXPECT_FALSE(aDropped.expired()) << "the worker's request in flight no longer holds its session";
    ASSERT_TRUE(aWaitWhileAsking([&] { return aDropped.expired(); }));
    std::size_t aSecondSeen = aSeen.of(aSecondKey).size();
    ASSERT_TRUE(aWaitWhileAsking([&] { return aSeen.of(aSecondKey).size() >= aSecondSeen + 10; }));
    // Its reply came and was reported; nothing more was asked of it.
    const std::vector<std::string> aAfterDrop = aSeen.of(aFirstKey);
    ASSERT_EQ(aAfterDrop.size(), aSeenBeforeDrop + 1);
    EXPECT_EQ(aAfterDrop.back(), "eth0");
    EXPECT_EQ(aFirstServer.requests().size(), aFirstRequests);

    // Signed in again (a new address); then the second repeater is signed out while the worker waits
    // for its reply: the release is the last thing it hears of that session.
    aFirst = signin(aRepeaters[0], "RW #1");
    aRoster->publish({ { aSecondKey, aSecond }, { aFirstKey, aFirst } });
    ASSERT_TRUE(aWaitWhileAsking([&] { return aSeen.of(aFirstKey).size() >= aSeenBeforeDrop + 11; }));
    aSecondServer.injectDelay("NeMo.Intf.eth0:getNetDevStats", std::chrono::milliseconds(400));
    aMark = aSecondServer.requests().size();
    ASSERT_TRUE(aWaitWhileAsking([&] { return LastCall(aSecondServer, "NeMo.Intf.eth0:getNetDevStats", aMark) >= 0; }));
    aRoster->publish({ { aFirstKey, aFirst } });
    std::shared_ptr<BvSession> aClosed = std::exchange(aSecond, nullptr);
    aClosed->close();
    aSecondServer.clearInjections();
    const std::size_t aSecondRequests = aSecondServer.requests().size();
    EXPECT_EQ(LastCall(aSecondServer, "sah.Device.Information:releaseContext") + 1, static_cast<int>(aSecondRequests));
    const std::size_t aFirstSeen = aSeen.of(aFirstKey).size();
    ASSERT_TRUE(aWaitWhileAsking([&] { return aSeen.of(aFirstKey).size() >= aFirstSeen + 10; }));
    EXPECT_EQ(aSecondServer.requests().size(), aSecondRequests) << "a request reached the second repeater after its release";

    aWorker.stop();
    aFirst->close();
    EXPECT_EQ(aOwnFailures, 0);
    // The dropped session was never released (its repeater was gone); no context was made behind our back.
    EXPECT_EQ(aFirstServer.contextsCreated(), 2);
    EXPECT_EQ(aFirstServer.contextsReleased(), 1);
    EXPECT_EQ(aSecondServer.contextsCreated(), 1);
    EXPECT_EQ(aSecondServer.contextsReleased(), 1);
}

// A request made on a session while it closes reaches nothing: the session counts as signed out from
// the moment close() begins, so nothing is asked behind the release and nothing signs in again.
TEST_F(BvRepeaterSim, RequestMadeWhileTheSessionClosesReachesNothing)
{
    const std::vector<BvRepeaterDevice> aRepeaters = repeaters();
    ASSERT_EQ(aRepeaters.size(), 2u);
    SimServer& aServer = _sim->repeaterServer(0);
    std::shared_ptr<BvSession> aSession = signin(aRepeaters[0], "RW #1");
    aServer.injectDelay("sah.Device.Information:releaseContext", std::chrono::milliseconds(300), 1);
    std::thread aCloser([&aSession] { aSession->close(); });
    for (int aTry = 0; aTry < 2000 && LastCall(aServer, "sah.Device.Information:releaseContext") < 0; ++aTry)
        QThread::msleep(5);
    const std::size_t aAtRelease = aServer.requests().size();
    EXPECT_FALSE(aSession->isSignedIn());
    EXPECT_TRUE(aSession->request("NMC.Wifi:get").is_null());
    aCloser.join();
    EXPECT_EQ(aServer.requests().size(), aAtRelease);
    EXPECT_EQ(aServer.contextsCreated(), 1);
    EXPECT_EQ(aServer.contextsReleased(), 1);
}
}

// A repeater may call itself "Belvane": its session never reads, writes or deletes the router's saved
// state, neither when it signs in nor when its sign-in fails.
TEST_F(BvRepeaterSim, RepeaterSessionsLeaveTheRoutersStateAlone)
{
    BvScratchDir aTemp;
    const QByteArray aPreviousTmp = qgetenv("TMPDIR");
    qputenv("TMPDIR", QByteArray::fromStdString(aTemp.path().string()));
    const std::filesystem::path aRouterState = aTemp.file("Belvane_state");
    {
        BvSession aRouter(_sim.url);
        ASSERT_EQ(aRouter.signin(false), 1);
    }
    ASSERT_TRUE(std::filesystem::exists(aRouterState));
    const auto aBytes = [&] {
        QFile aFile(QString::fromStdString(aRouterState.string()));
        return aFile.open(QIODevice::ReadOnly) ? aFile.readAll() : QByteArray("(missing)");
    };
    // (Listing the repeaters signs the router in anew, which saves its own state.)
    const std::vector<BvRepeaterDevice> aRepeaters = repeaters();
    ASSERT_EQ(aRepeaters.size(), 2u);
    const QByteArray aBefore = aBytes();
    std::shared_ptr<BvSession> aNamedLikeTheRouter = MakeRepeaterSession(*aRepeaters[0].Address, "Belvane");
    ASSERT_EQ(aNamedLikeTheRouter->signin(true), 1);
    aNamedLikeTheRouter->close();
    // A check that fails deletes a saved state: not the router's.
    _sim->repeaterServer(1).injectReply("Time:getTime", 200, R"({"status": false})", 2);
    std::shared_ptr<BvSession> aFailing = MakeRepeaterSession(*aRepeaters[1].Address, "Belvane");
    EXPECT_EQ(aFailing->signin(true), -1);
    EXPECT_EQ(aBytes(), aBefore);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(aTemp.path()), std::filesystem::directory_iterator()), 1);

    if (aPreviousTmp.isEmpty())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", aPreviousTmp);
}

// A repeater that takes the connection and stays silent costs one time-out per run of requests: the
// session is forgotten and the rest of the page is not sent.
TEST_F(BvRepeaterSim, ASilentRepeaterCostsOneTimeOutPerRun)
{
    const std::vector<BvRepeaterDevice> aRepeaters = repeaters();
    ASSERT_EQ(aRepeaters.size(), 2u);
    std::shared_ptr<BvSession> aSession = MakeRepeaterSession(*aRepeaters[0].Address, "RW #1", std::chrono::milliseconds(300));
    ASSERT_EQ(aSession->signin(true), 1);
    SimServer& aServer = _sim->repeaterServer(0);
    aServer.injectDelay("DeviceInfo:get", std::chrono::seconds(3), 1);
    aServer.clearRequests();

    auto aTimedOut = std::make_shared<std::atomic<bool>>(false);
    BvRecordSink aSink;
    LoadRepeaterInfo(RepeaterInfoContext(SilenceAwareRequest(aSession, aTimedOut), "LB5"), aSink);
    EXPECT_TRUE(aTimedOut->load());
    EXPECT_FALSE(aSession->isSignedIn());
    EXPECT_EQ(aSink.value("Repeater Infos"), "DeviceInfo:get query error");
    EXPECT_EQ(aSink.value("Time"), "Time:getTime query error");
    for (const SimRequest& aRequest : aServer.requests())
        EXPECT_EQ(aRequest.body.find("getTime"), std::string::npos) << "asked after the time-out";

    // A listening socket that never answers: the sign-in is unreachable after the one time-out.
    BvSilentServer aSilent(BvRepeaterNet() + ".250", 80);
    ASSERT_TRUE(aSilent.isListening());
    std::shared_ptr<BvSession> aToSilent = MakeRepeaterSession(BvRepeaterNet() + ".250", "RW #2", std::chrono::milliseconds(300));
    EXPECT_EQ(aToSilent->signinOutcome(true)._code, BvSigninCode::Unreachable);
    EXPECT_EQ(aSilent.connections(), 1);
}

// The repeater worker runs works in order on its own thread and hands each finish to the main thread;
// stopped, it drops what it had not delivered yet.
TEST(BvRepeaterRunner, WorksRunInOrderOffTheMainThread)
{
    const std::thread::id aMain = std::this_thread::get_id();
    std::vector<int> aRan;
    std::vector<int> aFinished;
    std::atomic<bool> aOffMain { true };
    {
        BvRepeaterRunner aRunner;
        for (int aIndex = 0; aIndex < 5; ++aIndex)
            aRunner.post([&, aIndex]() -> BvRepeaterFinish {
                aOffMain = aOffMain && std::this_thread::get_id() != aMain;
                aRan.push_back(aIndex);
                return [&, aIndex] {
                    EXPECT_EQ(std::this_thread::get_id(), aMain);
                    aFinished.push_back(aIndex);
                };
            });
        for (int aTry = 0; aTry < 500 && aFinished.size() < 5; ++aTry)
        {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            QThread::msleep(2);
        }
        // A last work whose finish is not delivered before the stop.
        aRunner.post([&]() -> BvRepeaterFinish { return [&] { aFinished.push_back(99); }; });
        QThread::msleep(50);
        aRunner.stop();
    }
    QCoreApplication::processEvents();
    EXPECT_TRUE(aOffMain);
    EXPECT_EQ(aRan, (std::vector<int> { 0, 1, 2, 3, 4 }));
    EXPECT_EQ(aFinished, (std::vector<int> { 0, 1, 2, 3, 4 }));
}

int main(int iArgc, char** iArgv)
{
    QCoreApplication aApp(iArgc, iArgv);
    ::testing::InitGoogleTest(&iArgc, iArgv);
    return RUN_ALL_TESTS();
}
