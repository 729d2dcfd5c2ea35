// The worker pattern with a stub collection step, and the event worker against the simulated router.

#include "ShellTestSupport.h"

#include "Belvane/BvWorker.h"
#include "core/BvTools/BvHandoff.h"
#include "core/BvEventsTab/LiveboxEventThread.h"
#include "gui/BvEventsTab/BvEvents.h"
#include "core/BvSession/BvHttpClient.h"
#include "core/BvSession/BvSession.h"
#include "SimServer.h"

#include <algorithm>
#include <QSignalSpy>

#include <atomic>
#include <functional>
#include <iostream>

using namespace shelltest;
using namespace std::chrono_literals;

namespace
{
// Counts its collections; optionally makes one router request per collection.
class StubWorker : public BvStatsWorker
{
public:
    explicit StubWorker(std::chrono::milliseconds iPeriod, std::shared_ptr<BvSession> iSession = nullptr)
        : BvStatsWorker(iPeriod)
        , _session(std::move(iSession))
    {
    }

    std::atomic<int> _collections { 0 };
    std::atomic<int> _depth { 0 };
    std::atomic<int> _maxDepth { 0 };
    std::atomic<bool> _inRequest { false };
    std::atomic<bool> _gotNull { false };
    // While set, a collection waits (a slow router); _held tells that one is waiting.
    std::atomic<bool> _hold { false };
    std::atomic<bool> _held { false };

protected:
    void collectStats() override
    {
        while (_hold.load())
        {
            _held = true;
            QThread::msleep(1);
        }
        _held = false;
        const int aDepth = ++_depth;
        _maxDepth.store(std::max(_maxDepth.load(), aDepth));
        ++_collections;
        if (_session)
        {
            _inRequest = true;
            _gotNull = _session->request("Time:getTime").is_null();
            _inRequest = false;
        }
        --_depth;
    }

private:
    std::shared_ptr<BvSession> _session;
};

constexpr auto SHORT_PERIOD = 30ms;

bool Running(const StubWorker* iWorker) { return iWorker && iWorker->isRunning(); }

// A session signed in to iSim (null when the sign-in failed).
std::shared_ptr<BvSession> SignedInSession(const SimServer& iSim, const char* iName = "EventTest")
{
    auto aSession = std::make_shared<BvSession>(iSim.baseUrl(), iName);
    BvConf::LiveboxPassword = "admin";
    return aSession->signin(true) == 1 ? aSession : nullptr;
}

// Makes ioSlot's event worker on iSession; each batch it emits goes to iOnBatch, on the main thread.
void InitEventWorker(BvWorkerSlot<LiveboxEventThread>& ioSlot, const std::shared_ptr<BvSession>& iSession,
                     const QObject& iContext, std::function<void(const BvLiveboxEventBatch&)> iOnBatch,
                     bool iPrepare = false)
{
    ioSlot.init([iSession] { return std::make_unique<LiveboxEventThread>(iSession); },
                [&iContext, iOnBatch = std::move(iOnBatch), iPrepare](LiveboxEventThread& iWorker) {
                    iWorker.prepareEvents(iPrepare);
                    QObject::connect(&iWorker, &LiveboxEventThread::_eventsReceived, &iContext,
                                     [iOnBatch](const BvLiveboxEventBatch& iBatch) {
                                         HandoffReceive();
                                         iOnBatch(iBatch);
                                     });
                });
}

// The event polls iSim received.
long EventPolls(const SimServer& iSim)
{
    const std::vector<SimRequest> aRequests = iSim.requests();
    return std::count_if(aRequests.begin(), aRequests.end(), [](const SimRequest& iRequest) {
        return iRequest.body.find(R"("events": ["Devices.Device"])") != std::string::npos;
    });
}
}

TEST(BvWorker, StartSuspendResumeStop)
{
    BvWorkerSlot<StubWorker> aSlot;
    aSlot.init([] { return std::make_unique<StubWorker>(SHORT_PERIOD); }, nullptr);
    EXPECT_EQ(aSlot.worker(), nullptr);

    // Resume makes the worker when there is none.
    aSlot.resume();
    ASSERT_NE(aSlot.worker(), nullptr);
    StubWorker* aWorker = aSlot.worker();
    ASSERT_TRUE(WaitUntil([&] { return aWorker->_collections >= 3; }));

    aSlot.suspend();
    ASSERT_TRUE(WaitUntil([&] { return !aWorker->isRunning(); }));
    const int aSuspendedAt = aWorker->_collections;
    Pump(10 * SHORT_PERIOD);
    EXPECT_EQ(aWorker->_collections, aSuspendedAt) << "collected while suspended";
    EXPECT_TRUE(aSlot.thread()->isRunning()) << "a suspended worker keeps its thread";

    aSlot.resume();
    ASSERT_TRUE(WaitUntil([&] { return aWorker->_collections >= aSuspendedAt + 3; }));
    EXPECT_EQ(aSlot.worker(), aWorker);
    EXPECT_EQ(aSlot.threadsMade(), 1);
    EXPECT_EQ(aWorker->_maxDepth, 1) << "a collection ran inside another";

    aSlot.stop();
    EXPECT_EQ(aSlot.worker(), nullptr);
    EXPECT_EQ(aSlot.thread(), nullptr);
    aSlot.stop(); // nothing left to stop
}

TEST(BvWorker, FirstCollectionWaitsOnePeriod)
{
    BvWorkerSlot<StubWorker> aSlot;
    aSlot.init([] { return std::make_unique<StubWorker>(std::chrono::hours(1)); }, nullptr);
    aSlot.start();
    ASSERT_TRUE(WaitUntil([&] { return Running(aSlot.worker()); }));
    Pump(200ms);
    EXPECT_EQ(aSlot.worker()->_collections, 0);
}

TEST(BvWorker, RepeatedResumeAndSuspendChangeNothing)
{
    BvWorkerSlot<StubWorker> aSlot;
    aSlot.init([] { return std::make_unique<StubWorker>(SHORT_PERIOD); }, nullptr);
    aSlot.start();
    StubWorker* aWorker = aSlot.worker();
    ASSERT_TRUE(WaitUntil([&] { return aWorker->isRunning(); }));

    // Resuming a running worker: still one loop, still one thread.
    aSlot.resume();
    aSlot.resume();
    const int aBefore = aWorker->_collections;
    ASSERT_TRUE(WaitUntil([&] { return aWorker->_collections >= aBefore + 3; }));
    EXPECT_TRUE(aWorker->isRunning());
    EXPECT_EQ(aWorker->_maxDepth, 1);

    // Suspending a suspended worker leaves nothing behind that would end the next resume.
    aSlot.suspend();
    ASSERT_TRUE(WaitUntil([&] { return !aWorker->isRunning(); }));
    aSlot.suspend();
    aSlot.suspend();
    Pump(5 * SHORT_PERIOD);
    aSlot.resume();
    ASSERT_TRUE(WaitUntil([&] { return aWorker->isRunning(); }));
    const int aResumedAt = aWorker->_collections;
    ASSERT_TRUE(WaitUntil([&] { return aWorker->_collections >= aResumedAt + 3; }));
    EXPECT_TRUE(aWorker->isRunning());
    EXPECT_EQ(aSlot.threadsMade(), 1);
}

TEST(BvWorker, LeavingAndComingBackDuringACollectionKeepsCollecting)
{
    BvWorkerSlot<StubWorker> aSlot;
    aSlot.init([] { return std::make_unique<StubWorker>(SHORT_PERIOD); }, nullptr);
    aSlot.start();
    StubWorker* aWorker = aSlot.worker();
    ASSERT_TRUE(WaitUntil([&] { return aWorker->_collections >= 1; }));

    // Suspend and resume both reach the worker while it is busy: the quit must see that a resume came after.
    aWorker->_hold = true;
    ASSERT_TRUE(WaitUntil([&] { return aWorker->_held.load(); }));
    aSlot.suspend();
    aSlot.resume();
    const int aBefore = aWorker->_collections;
    aWorker->_hold = false;
    EXPECT_TRUE(WaitUntil([&] { return aWorker->_collections >= aBefore + 3; })) << "the worker froze";
    EXPECT_TRUE(aWorker->isRunning());

    // And the other way round: resume then suspend, the suspend being the last word.
    aWorker->_hold = true;
    ASSERT_TRUE(WaitUntil([&] { return aWorker->_held.load(); }));
    aSlot.resume();
    aSlot.suspend();
    aWorker->_hold = false;
    ASSERT_TRUE(WaitUntil([&] { return !aWorker->isRunning(); }));
    const int aStoppedAt = aWorker->_collections;
    Pump(10 * SHORT_PERIOD);
    EXPECT_EQ(aWorker->_collections, aStoppedAt);
    EXPECT_EQ(aSlot.threadsMade(), 1);
}

TEST(BvWorker, SuspendBeforeTheFirstResumeHolds)
{
    // The worker is told to pause before its thread even starts.
    StubWorker aWorker(SHORT_PERIOD);
    QThread aThread;
    aWorker.moveToThread(&aThread);
    QObject::connect(&aThread, &QThread::started, &aWorker, &BvStatsWorker::run);
    QObject::connect(&aWorker, &BvStatsWorker::_resume, &aWorker, &BvStatsWorker::resume);
    aWorker.stop();
    aThread.start();

    Pump(10 * SHORT_PERIOD);
    EXPECT_FALSE(aWorker.isRunning());
    EXPECT_EQ(aWorker._collections, 0);

    aWorker.requestResume();
    EXPECT_TRUE(WaitUntil([&] { return aWorker._collections >= 2; }));

    // A suspend racing a resume: the last word (suspend) wins.
    aWorker.requestResume();
    aWorker.stop();
    ASSERT_TRUE(WaitUntil([&] { return !aWorker.isRunning(); }));
    const int aStoppedAt = aWorker._collections;
    Pump(10 * SHORT_PERIOD);
    EXPECT_FALSE(aWorker.isRunning());
    EXPECT_EQ(aWorker._collections, aStoppedAt);

    aThread.quit();
    aThread.wait();
    // Also what a thread checker needs to see the thread's last acts before the worker goes.
    EXPECT_TRUE(aWorker.threadEnded());
}

TEST(BvWorker, StopAbortsTheRequestInFlight)
{
    ScopedWorkFolder aFolder;
    SimServer aSim(BvLoopbackSimOptions());
    ASSERT_TRUE(StartSim(aSim));
    auto aSession = std::make_shared<BvSession>(aSim.baseUrl(), "WorkerTest");
    BvConf::LiveboxPassword = "admin";
    ASSERT_EQ(aSession->signin(true), 1);
    aSim.injectDelay("Time:getTime", 10s);

    BvWorkerSlot<StubWorker> aSlot;
    aSlot.init([&] { return std::make_unique<StubWorker>(SHORT_PERIOD, aSession); }, nullptr);
    aSlot.start();
    StubWorker* aWorker = aSlot.worker();
    ASSERT_TRUE(WaitUntil([&] { return aWorker->_inRequest.load(); }));
    Pump(100ms);

    QElapsedTimer aTimer;
    aTimer.start();
    testing::internal::CaptureStderr();
    aSlot.stop();
    testing::internal::GetCapturedStderr();
    const qint64 aElapsed = aTimer.elapsed();
    std::cout << "[ figure ] stopping a worker with a request in flight took " << aElapsed << " ms" << std::endl;
    EXPECT_LT(aElapsed, 3000);
    EXPECT_EQ(aSlot.worker(), nullptr);
    // The session itself stays usable for the others.
    aSim.clearInjections();
    EXPECT_FALSE(aSession->request("Time:getTime").is_null());
}

TEST(LiveboxEventThread, EmitsEachEventAndFollowsTheChannel)
{
    ScopedWorkFolder aFolder;
    SimOptions aOptions = BvLoopbackSimOptions();
    aOptions.eventHold = 300ms;
    SimServer aSim(aOptions);
    ASSERT_TRUE(StartSim(aSim));
    const std::shared_ptr<BvSession> aSession = SignedInSession(aSim);
    ASSERT_TRUE(aSession);
    aSim.injectReply("event", 200,
                     R"({"channelid": 77, "events": [{"data": {"handler": "a"}}, {"data": {"handler": "b"}}]})", 1);

    BvWorkerSlot<LiveboxEventThread> aSlot;
    std::vector<std::string> aHandlers;
    QObject aContext;
    InitEventWorker(aSlot, aSession, aContext, [&](const BvLiveboxEventBatch& iBatch) {
        for (const Json& aEvent : iBatch->Events)
            aHandlers.push_back(aEvent["data"]["handler"].get<std::string>());
    });
    aSlot.start();

    ASSERT_TRUE(WaitUntil([&] { return aHandlers.size() >= 2; }));
    EXPECT_EQ(aHandlers, (std::vector<std::string> { "a", "b" }));
    // The next poll carries the channel the router gave.
    ASSERT_TRUE(WaitUntil([&] {
        for (const SimRequest& aRequest : aSim.requests())
            if (aRequest.body == R"({"events": ["Devices.Device"], "channelid": "77"})")
                return true;
        return false;
    }));
    aSlot.stop();
}

// The window's worker reads the events itself: the batch carries them dispatched, each payload
// already in the form the event buffer keeps.
TEST(LiveboxEventThread, PreparedEventsComeReadWithTheirPayloadsText)
{
    ScopedWorkFolder aFolder;
    SimOptions aOptions = BvLoopbackSimOptions();
    aOptions.eventHold = 300ms;
    SimServer aSim(aOptions);
    ASSERT_TRUE(StartSim(aSim));
    const std::shared_ptr<BvSession> aSession = SignedInSession(aSim);
    ASSERT_TRUE(aSession);
    aSim.injectReply("event", 200, R"({"channelid": 3, "events": [
        {"data": {"handler": "Devices.Device.AA:BB:CC:00:00:01", "object": {"reason": "changed",
                  "attributes": {"Active": "0", "Name": "Desk"}}}},
        {"handler": "no data"}]})", 1);

    BvWorkerSlot<LiveboxEventThread> aSlot;
    BvLiveboxEventBatch aBatch;
    QObject aContext;
    InitEventWorker(aSlot, aSession, aContext, [&](const BvLiveboxEventBatch& iBatch) { aBatch = iBatch; }, true);
    aSlot.start();
    ASSERT_TRUE(WaitUntil([&] { return aBatch != nullptr; }));
    aSlot.stop();
    EXPECT_TRUE(aBatch->Events.empty());
    ASSERT_EQ(aBatch->Prepared.size(), 2u);
    const BvPreparedEvent& aChanged = aBatch->Prepared.front();
    EXPECT_EQ(aChanged.Dispatch.DeviceKey, "AA:BB:CC:00:00:01");
    EXPECT_EQ(aChanged.Dispatch.Live, BvLiveHandler::Changed);
    EXPECT_EQ(aChanged.Dispatch.Payload, Json({ { "Active", "0" }, { "Name", "Desk" } }));
    ASSERT_TRUE(std::holds_alternative<std::string>(aChanged.Stored));
    EXPECT_EQ(std::get<std::string>(aChanged.Stored), R"({"Active":"0","Name":"Desk"})");
    EXPECT_TRUE(aBatch->Prepared.back().Dispatch.Dropped);
}

// The worker holds at most one batch in flight: it asks for the next reply only once the window let
// go of the last batch, and a reply larger than a batch loses its oldest events, counted, with one line.
TEST(LiveboxEventThread, OneBatchInFlightAndAFloodIsCutWithACount)
{
    ScopedWorkFolder aFolder;
    SimOptions aOptions = BvLoopbackSimOptions();
    aOptions.eventHold = 200ms;
    SimServer aSim(aOptions);
    ASSERT_TRUE(StartSim(aSim));
    const std::shared_ptr<BvSession> aSession = SignedInSession(aSim);
    ASSERT_TRUE(aSession);
    Json aFlood = { { "channelid", 5 }, { "events", Json::array() } };
    const std::size_t aSent = MAX_EVENT_BATCH + 7;
    for (std::size_t aIndex = 0; aIndex < aSent; ++aIndex)
        aFlood["events"].push_back({ { "data", { { "handler", "h" + std::to_string(aIndex) } } } });
    aSim.clearRequests();
    aSim.injectReply("event", 200, aFlood.dump(), 1);

    BvWorkerSlot<LiveboxEventThread> aSlot;
    std::vector<BvLiveboxEventBatch> aHeld;
    QObject aContext;
    InitEventWorker(aSlot, aSession, aContext, [&](const BvLiveboxEventBatch& iBatch) { aHeld.push_back(iBatch); });
    testing::internal::CaptureStderr();
    aSlot.start();
    ASSERT_TRUE(WaitUntil([&] { return aHeld.size() == 1; }));
    const BvEventBatch& aBatch = *aHeld.front();
    ASSERT_EQ(aBatch.Events.size(), MAX_EVENT_BATCH);
    EXPECT_EQ(aBatch.Dropped, 7u);
    EXPECT_EQ(aBatch.Events.front()["data"]["handler"], "h7") << "the oldest events go";
    EXPECT_EQ(aBatch.Events.back()["data"]["handler"], "h" + std::to_string(aSent - 1));
    EXPECT_EQ(aSlot.worker()->droppedEvents(), 7u);

    // Held by the window: no further request, however long.
    Pump(1000ms);
    EXPECT_EQ(EventPolls(aSim), 1);
    EXPECT_EQ(aHeld.size(), 1u);
    // Let go of: the worker polls again.
    aHeld.clear();
    EXPECT_TRUE(WaitUntil([&] { return EventPolls(aSim) >= 2; }));
    aSlot.stop();
    const std::string aErrors = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(aErrors.begin(), aErrors.end(), '\n'), 1) << aErrors;
    EXPECT_NE(aErrors.find("7 of " + std::to_string(aSent) + " dropped"), std::string::npos) << aErrors;
}

// While events flow, the worker asks no more often than every EVENT_POLL_GAP: the events raised in
// between come together in the next reply, as one batch.
TEST(LiveboxEventThread, FlowingEventsComeInBatchesAFewTimesASecond)
{
    ScopedWorkFolder aFolder;
    SimOptions aOptions = BvLoopbackSimOptions();
    aOptions.eventRate = 200;
    SimServer aSim(aOptions);
    ASSERT_TRUE(StartSim(aSim));
    const std::shared_ptr<BvSession> aSession = SignedInSession(aSim);
    ASSERT_TRUE(aSession);

    BvWorkerSlot<LiveboxEventThread> aSlot;
    std::vector<std::size_t> aSizes;
    QObject aContext;
    InitEventWorker(aSlot, aSession, aContext,
                    [&](const BvLiveboxEventBatch& iBatch) { aSizes.push_back(iBatch->Events.size()); });
    aSim.clearRequests();
    const auto aStart = std::chrono::steady_clock::now();
    aSlot.start();
    ASSERT_TRUE(WaitUntil([&] { return aSizes.size() >= 5; }));
    aSlot.stop();
    const auto aElapsed = std::chrono::steady_clock::now() - aStart;
    EXPECT_LE(EventPolls(aSim), aElapsed / EVENT_POLL_GAP + 2);
    EXPECT_GE(*std::max_element(aSizes.begin(), aSizes.end()), 2u) << "events raised between two polls come together";
}

TEST(LiveboxEventThread, RetryPauseDoublesUpToThirtySeconds)
{
    const std::pair<int, long long> CASES[] = { { 1, 1000 }, { 2, 2000 }, { 3, 4000 }, { 5, 16000 }, { 6, 30000 }, { 1000, 30000 } };
    for (const auto& [aFailures, aPause] : CASES)
        EXPECT_EQ(EventRetryPause(aFailures).count(), aPause) << aFailures;
}

// After an outage the event channel resumes within seconds of the router's return, however long the
// back-off has grown meanwhile: 8 s when the router comes back here.
TEST(LiveboxEventThread, ResumesSoonAfterTheRouterComesBack)
{
    ScopedWorkFolder aFolder;
    SimOptions aOptions = BvLoopbackSimOptions();
    aOptions.eventHold = 300ms;
    auto aSim = std::make_unique<SimServer>(aOptions);
    ASSERT_TRUE(StartSim(*aSim));
    const std::shared_ptr<BvSession> aSession = SignedInSession(*aSim);
    ASSERT_TRUE(aSession);

    BvWorkerSlot<LiveboxEventThread> aSlot;
    aSlot.init([&] { return std::make_unique<LiveboxEventThread>(aSession); }, nullptr);
    testing::internal::CaptureStderr();
    aSlot.start();
    ASSERT_TRUE(WaitUntil([&] { return EventPolls(*aSim) > 0; }));

    // The router goes away: attempts after 0, 1, 3 and 7 s, the last followed by a pause of 8 s.
    aSim->stop();
    EXPECT_FALSE(HttpCanConnect(aSim->baseUrl(), 500ms));
    Pump(8000ms);

    // It comes back on the same port, with none of the old contexts.
    aOptions.listen = "127.0.0.1:" + std::to_string(aSim->port());
    SimServer aBack(aOptions);
    QElapsedTimer aTimer;
    aTimer.start();
    ASSERT_TRUE(aBack.start());
    const bool aResumed = WaitUntil([&] { return EventPolls(aBack) > 0; }, 20s);
    const qint64 aElapsed = aTimer.elapsed();
    std::cout << "[ figure ] the event channel resumed " << aElapsed << " ms after the router came back" << std::endl;
    EXPECT_TRUE(aResumed);
    EXPECT_LT(aElapsed, 5000);
    EXPECT_TRUE(HttpCanConnect(aBack.baseUrl(), 500ms));
    aSlot.stop();
    testing::internal::GetCapturedStderr();
}

TEST(LiveboxEventThread, FailedPollsDoNotHammerTheRouter)
{
    ScopedWorkFolder aFolder;
    SimServer aSim(BvLoopbackSimOptions());
    ASSERT_TRUE(StartSim(aSim));
    const std::shared_ptr<BvSession> aSession = SignedInSession(aSim);
    ASSERT_TRUE(aSession);
    aSim.clearRequests();
    aSim.injectReply("event", 500, "<html>busy</html>");

    BvWorkerSlot<LiveboxEventThread> aSlot;
    aSlot.init([&] { return std::make_unique<LiveboxEventThread>(aSession); }, nullptr);
    testing::internal::CaptureStderr();
    aSlot.start();
    Pump(2500ms);
    QElapsedTimer aTimer;
    aTimer.start();
    aSlot.stop();
    const qint64 aElapsed = aTimer.elapsed();
    const std::string aErrors = testing::internal::GetCapturedStderr();

    // Attempts after 0, 1 and 3 s: two or three in 2.5 s, and one error report for the whole streak.
    EXPECT_GE(aSim.requests().size(), 2u);
    EXPECT_LE(aSim.requests().size(), 3u);
    EXPECT_EQ(std::count(aErrors.begin(), aErrors.end(), '\n'), 1) << aErrors;
    EXPECT_LT(aElapsed, 3000) << "the rest between attempts must not hold up a stop";
}

// A router that reboots refuses the worker's polls for a while: the worker backs off (one error line
// for the streak), then signs in again once the router is back and hands on its events.
TEST(LiveboxEventThread, RecoversFromARebootWithANewSignIn)
{
    ScopedWorkFolder aFolder;
    SimOptions aOptions = BvLoopbackSimOptions();
    aOptions.eventHold = 300ms;
    SimServer aSim(aOptions);
    ASSERT_TRUE(StartSim(aSim));
    const std::shared_ptr<BvSession> aSession = SignedInSession(aSim);
    ASSERT_TRUE(aSession);

    BvWorkerSlot<LiveboxEventThread> aSlot;
    std::vector<std::string> aHandlers;
    QObject aContext;
    InitEventWorker(aSlot, aSession, aContext, [&](const BvLiveboxEventBatch& iBatch) {
        for (const Json& aEvent : iBatch->Events)
            aHandlers.push_back(aEvent["data"]["handler"].get<std::string>());
    });
    testing::internal::CaptureStderr();
    aSlot.start();
    aSim.pushEvent(Json::parse(R"({"data": {"handler": "before"}})"));
    ASSERT_TRUE(WaitUntil([&] { return aHandlers.size() == 1; }));

    aSim.reboot(1500ms);
    ASSERT_TRUE(WaitUntil([&] { return !aSim.isDown(); }, 20s));
    aSim.pushEvent(Json::parse(R"({"data": {"handler": "after"}})"));
    // The back-off may be in a pause of a few seconds when the router comes back.
    EXPECT_TRUE(WaitUntil([&] { return aHandlers.size() == 2; }, 40s));
    aSlot.stop();
    const std::string aErrors = testing::internal::GetCapturedStderr();
    EXPECT_EQ(aHandlers, (std::vector<std::string> { "before", "after" }));
    EXPECT_EQ(aSim.contextsCreated(), 2) << "one new sign-in after the reboot";
    EXPECT_LE(std::count(aErrors.begin(), aErrors.end(), '\n'), 2) << aErrors;
}
