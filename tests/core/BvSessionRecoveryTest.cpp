// The session against a simulator whose contexts expire and whose sign-in locks after refused
// passwords, as real routers do: calls and event requests go on across expiries, a lockout is
// honoured and told, by the session and by the companion.
#include "core/BvConfig/BvConf.h"
#include "core/BvEventsTab/LiveboxEventThread.h"
#include "core/BvSession/BvSession.h"
#include "BvCliRunner.h"
#include "BvTestSupport.h"
#include "SimServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <set>
#include <thread>
#include <unistd.h>

using namespace std::chrono_literals;

namespace
{
class BvSessionRecovery : public ::testing::Test
{
protected:
    void start(SimOptions iOptions)
    {
        _sim = BvStartSim(std::move(iOptions));
        ASSERT_TRUE(_sim);
        BvConf::LiveboxURL = _sim.url;
        BvConf::LiveboxUser = "admin";
        BvConf::LiveboxPassword = "admin";
        _name = "BvSessionRecovery-" + std::to_string(::getpid()) + "-"
            + ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::remove(BvSession(std::nullopt, _name).stateFilePath());
    }

    void TearDown() override
    {
        std::filesystem::remove(BvSession(std::nullopt, _name).stateFilePath());
        BvConf::LiveboxURL = LIVEBOX_URL;
        BvConf::LiveboxPassword = LIVEBOX_PASSWORD;
    }

    int signIns() const
    {
        const std::vector<SimRequest> aRequests = _sim->requests();
        return static_cast<int>(std::count_if(aRequests.begin(), aRequests.end(), [](const SimRequest& iRequest) {
            return iRequest.body.find("\"createContext\"") != std::string::npos;
        }));
    }

    BvStartedSim _sim;
    std::string _name;
};
}

// Calls keep succeeding past each expiry, with one new context each time one expired.
TEST_F(BvSessionRecovery, CallsGoOnAcrossExpiries)
{
    SimOptions aOptions = BvLoopbackSimOptions();
    aOptions.expireContexts = 1s;
    start(aOptions);
    BvSession aSession(std::nullopt, _name);
    ASSERT_EQ(aSession.signin(true), 1);
    for (int aRound = 1; aRound <= 2; ++aRound)
    {
        SCOPED_TRACE(aRound);
        std::this_thread::sleep_for(1200ms);
        const BvReply aReply = aSession.call("DeviceInfo:get");
        ASSERT_TRUE(aReply.ok()) << aReply._reason;
        EXPECT_TRUE(aReply._renewed);
        EXPECT_EQ(_sim->contextsCreated(), 1 + aRound);
        // Within the new context's life, no further sign-in.
        EXPECT_TRUE(aSession.call("Time:getTime").ok());
        EXPECT_EQ(_sim->contextsCreated(), 1 + aRound);
    }
}

// Four threads calling while the context expires all succeed, with exactly one new sign-in.
TEST_F(BvSessionRecovery, FourThreadsAcrossAnExpiry)
{
    SimOptions aOptions = BvLoopbackSimOptions();
    aOptions.expireContexts = 1s;
    start(aOptions);
    BvSession aSession(std::nullopt, _name);
    ASSERT_EQ(aSession.signin(true), 1);
    std::this_thread::sleep_for(1100ms);
    std::atomic<int> aGood { 0 };
    std::vector<std::thread> aThreads;
    for (int aThread = 0; aThread < 4; ++aThread)
        aThreads.emplace_back([&] {
            for (int aCall = 0; aCall < 5; ++aCall)
                if (aSession.call("DeviceInfo:get").ok())
                    ++aGood;
        });
    for (auto& aThread : aThreads)
        aThread.join();
    EXPECT_EQ(aGood.load(), 20);
    EXPECT_EQ(_sim->contextsCreated(), 2);
}

// After three refused passwords the router locks sign-in: the next attempt is told how long to wait,
// and no further sign-in reaches the router before the wait is over.
TEST_F(BvSessionRecovery, LockoutAfterRefusedPasswords)
{
    SimOptions aOptions = BvLoopbackSimOptions();
    aOptions.lockout = 3;
    start(aOptions);
    BvConf::LiveboxPassword = "wrong";
    for (int aTry = 0; aTry < 3; ++aTry)
        EXPECT_EQ(BvSession(std::nullopt, _name).signinOutcome(true)._code, BvSigninCode::Refused);
    const BvSignin aFourth = BvSession(std::nullopt, _name).signinOutcome(true);
    EXPECT_EQ(aFourth._code, BvSigninCode::LockedOut);
    EXPECT_GT(aFourth._wait.count(), 0);
    EXPECT_LE(aFourth._wait.count(), 15);
    const int aSent = signIns();
    EXPECT_EQ(aSent, 4);

    // Even with the right password, nothing goes out while the wait lasts.
    BvConf::LiveboxPassword = "admin";
    BvSession aLater(std::nullopt, _name);
    EXPECT_EQ(aLater.signinOutcome(true)._code, BvSigninCode::LockedOut);
    EXPECT_GT(aLater.lockoutWait().count(), 0);
    EXPECT_EQ(signIns(), aSent) << "a sign-in was sent during the lockout";
}

// The companion tells the lockout in its one line and sends nothing while it lasts.
TEST_F(BvSessionRecovery, CompanionTellsTheLockout)
{
    SimOptions aOptions = BvLoopbackSimOptions();
    aOptions.lockout = 3;
    start(aOptions);
    BvCliRunner aCli("bvrecovery");
    ASSERT_TRUE(aCli.isReady());
    const std::vector<std::string> aEnv = { SECRET_ENV, "TMPDIR=" + aCli.dir().string() };
    ASSERT_EQ(aCli.run({ "config", "--url", _sim.url, "--user", "admin", "--password-stdin" }, "wrong", aEnv).Status, 0);
    for (int aTry = 0; aTry < 3; ++aTry)
        EXPECT_EQ(aCli.run({ "call", "DeviceInfo:get" }, {}, aEnv).Status, 2);
    const BvCliRun aLocked = aCli.run({ "call", "DeviceInfo:get" }, {}, aEnv);
    EXPECT_EQ(aLocked.Status, 2);
    EXPECT_NE(aLocked.Err.find("refuses sign-in for "), std::string::npos) << aLocked.Err;
    EXPECT_EQ(std::count(aLocked.Err.begin(), aLocked.Err.end(), '\n'), 1) << aLocked.Err;
}

namespace
{
// A hostile router at high rates, without the long stalls and hung polls (the tests would wait them out).
SimOptions ChaosRouter(std::uint64_t iSeed)
{
    SimOptions aOptions = BvLoopbackSimOptions();
    aOptions.eventRate = 50;
    aOptions.eventHold = 500ms;
    aOptions.rebootTime = 1s;
    aOptions.chaos.enabled = true;
    aOptions.chaos.seed = iSeed;
    for (const SimFaultKind& aKind : SimFaultKinds())
        aOptions.chaos.setRate(aKind.fault, aKind.perMinute ? 20 * aKind.rate : std::min(1.0, 4 * aKind.rate));
    aOptions.chaos.setRate(SimFault::Stall, 0);
    aOptions.chaos.setRate(SimFault::Hang, 0);
    aOptions.chaos.setRate(SimFault::Delay, 0.05);
    return aOptions;
}
}

// A session, its callers on four threads and the event worker go on through a short run of every fault:
// some calls fail, some succeed, events still arrive, nothing crashes.
TEST_F(BvSessionRecovery, SessionSurvivesAShortChaosRun)
{
    start(ChaosRouter(5));
    auto aSession = std::make_shared<BvSession>(std::nullopt, _name);
    int aSignin = 0;
    for (int aTry = 0; aTry < 50 && aSignin != 1; ++aTry)
        aSignin = aSession->signin(true);
    ASSERT_EQ(aSignin, 1);

    std::atomic<int> aGood { 0 }, aBad { 0 }, aEvents { 0 };
    LiveboxEventThread aWorker(aSession);
    QObject::connect(&aWorker, &LiveboxEventThread::_eventsReceived, &aWorker,
                     [&](const BvLiveboxEventBatch& iBatch) { aEvents += static_cast<int>(iBatch->Events.size()); },
                     Qt::DirectConnection);
    std::thread aPoller([&] { aWorker.run(); });
    std::vector<std::thread> aCallers;
    const auto aEnd = std::chrono::steady_clock::now() + 8s;
    for (const char* aPath : { "DeviceInfo:get", "Devices:get", "TopologyDiagnostics:buildTopology", "NMC.Wifi:get" })
        aCallers.emplace_back([&, aPath] {
            while (std::chrono::steady_clock::now() < aEnd)
                ++(aSession->call(aPath).ok() ? aGood : aBad);
        });
    for (std::thread& aCaller : aCallers)
        aCaller.join();
    // The worker waits longer after each failed poll: on a loaded machine a run of faults can hold back
    // its first events past the callers' eight seconds, so it is given a while more to show it goes on.
    const auto aGiveUp = std::chrono::steady_clock::now() + 20s;
    while (aEvents.load() == 0 && std::chrono::steady_clock::now() < aGiveUp)
        std::this_thread::sleep_for(50ms);
    aWorker.halt();
    aPoller.join();
    EXPECT_GT(aGood.load(), 0);
    EXPECT_GT(aBad.load(), 0);
    EXPECT_GT(aEvents.load(), 0);
}

// The companion's commands against the same router: each ends with one of its exit statuses (never a
// signal), and a device list full of hostile names reaches the terminal escaped.
TEST_F(BvSessionRecovery, CompanionSurvivesAShortChaosRun)
{
    start(ChaosRouter(6));
    BvCliRunner aCli("bvchaos");
    ASSERT_TRUE(aCli.isReady());
    const std::vector<std::string> aEnv = { SECRET_ENV, "TMPDIR=" + aCli.dir().string() };
    ASSERT_EQ(aCli.run({ "config", "--url", _sim.url, "--user", "admin", "--password-stdin" }, "admin", aEnv).Status, 0);
    const std::vector<std::vector<std::string>> COMMANDS = {
        { "call", "DeviceInfo:get" }, { "devices" }, { "devices", "--json" }, { "events", "--count", "30" },
        { "export", "infos.txt" }, { "reboot-history" }, { "wifi-global-status" }, { "led" },
    };
    std::set<int> aStatuses;
    for (int aRound = 0; aRound < 3; ++aRound)
        for (const std::vector<std::string>& aCommand : COMMANDS)
        {
            const BvCliRun aRun = aCli.run(aCommand, {}, aEnv);
            SCOPED_TRACE(aCommand.front() + ": " + aRun.Err.substr(0, 300));
            EXPECT_TRUE(aRun.Status >= 0 && aRun.Status <= 3) << aRun.Status;
            aStatuses.insert(aRun.Status);
            if (aCommand == std::vector<std::string> { "devices" })
            {
                EXPECT_EQ(aRun.Out.find('\x1b'), std::string::npos) << "a control character reached the terminal";
            }
        }
    EXPECT_TRUE(aStatuses.count(0)) << "some commands succeed";
}
