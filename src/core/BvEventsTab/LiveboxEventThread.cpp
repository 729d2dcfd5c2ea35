#include "core/BvEventsTab/LiveboxEventThread.h"

#include "core/BvSession/BvHttpClient.h"
#include "core/BvSession/BvSession.h"
#include "core/BvTools/BvHandoff.h"
#include "core/BvTools/BvLog.h"
#include "core/BvTools/BvStatsWorker.h"

#include <QSemaphore>
#include <QThread>

#include <algorithm>
#include <exception>
#include <string>

namespace
{
// The reply's channel id, a number or its decimal text; 0 when absent, so that the next request opens a channel.
long long ChannelIdOf(const Json& iReply)
{
    const Json* aChannel = JsonMember(iReply, "channelid");
    if (!aChannel)
        return 0;
    if (aChannel->is_number_integer())
        return aChannel->get<long long>();
    if (aChannel->is_string())
    {
        try
        {
            return std::stoll(aChannel->get<std::string>());
        }
        catch (const std::exception&)
        {
            return 0;
        }
    }
    return 0;
}
}

std::chrono::milliseconds EventRetryPause(int iFailures)
{
    std::chrono::milliseconds aPause = EVENT_RETRY_FIRST;
    for (int aStep = 1; aStep < iFailures && aPause < EVENT_RETRY_MAX; ++aStep)
        aPause *= 2;
    return std::min(aPause, EVENT_RETRY_MAX);
}

LiveboxEventThread::LiveboxEventThread(std::shared_ptr<BvSession> iSession)
    : _session(std::move(iSession))
    , _taken(std::make_shared<QSemaphore>(1))
{
    RegisterWorkerTypes();
    qRegisterMetaType<BvLiveboxEventBatch>();
}

bool LiveboxEventThread::awaitTaken()
{
    while (_isRunning.load() && !_cancel.isCancelled())
        if (_taken->tryAcquire(1, 20))
            return true;
    return false;
}

void LiveboxEventThread::handOver(Json& ioEvents)
{
    const std::size_t aCount = ioEvents.size();
    const std::size_t aDrop = aCount > MAX_EVENT_BATCH ? aCount - MAX_EVENT_BATCH : 0;
    if (aDrop > 0)
    {
        _dropped += aDrop;
        if (!_dropping)
            Error("Router events: " + std::to_string(aDrop) + " of " + std::to_string(aCount)
                  + " dropped, more than the window can show at once");
    }
    _dropping = aDrop > 0;
    if (aCount == aDrop)
    {
        _taken->release();
        return;
    }
    // The batch gives the permit back when the last receiver lets go of it.
    BvLiveboxEventBatch aBatch(new BvEventBatch, [aTaken = _taken](BvEventBatch* iBatch) {
        delete iBatch;
        aTaken->release();
    });
    aBatch->Dropped = aDrop;
    // The newest events are kept: they hold the latest state of each device.
    if (_prepare.load())
    {
        aBatch->Prepared.reserve(aCount - aDrop);
        for (std::size_t aIndex = aDrop; aIndex < aCount; ++aIndex)
            aBatch->Prepared.push_back(PrepareLiveboxEvent(std::move(ioEvents[aIndex])));
    }
    else
    {
        aBatch->Events.reserve(aCount - aDrop);
        for (std::size_t aIndex = aDrop; aIndex < aCount; ++aIndex)
            aBatch->Events.push_back(std::move(ioEvents[aIndex]));
    }
    const BvHandoffScope aHandoff = HandoffPublish();
    emit _eventsReceived(aBatch);
}

LiveboxEventThread::Rest LiveboxEventThread::rest(std::chrono::milliseconds iPause, bool iWatchRouter)
{
    using namespace std::chrono;
    const steady_clock::time_point aEnd = steady_clock::now() + iPause;
    steady_clock::time_point aNextProbe = steady_clock::now() + EVENT_PROBE_PERIOD;
    const auto aStopped = [this] { return !_isRunning.load() || _cancel.isCancelled(); };
    for (;;)
    {
        {
            std::unique_lock aLock(_restMutex);
            if (_restWake.wait_until(aLock, iWatchRouter ? std::min(aEnd, aNextProbe) : aEnd, aStopped))
                return Rest::Stopped;
        }
        if (steady_clock::now() >= aEnd)
            return aStopped() ? Rest::Stopped : Rest::Over;
        if (iWatchRouter && steady_clock::now() >= aNextProbe)
        {
            if (routerTakesConnections())
                return aStopped() ? Rest::Stopped : Rest::Back;
            aNextProbe = steady_clock::now() + EVENT_PROBE_PERIOD;
        }
    }
}

bool LiveboxEventThread::routerTakesConnections() const
{
    return _session && HttpCanConnect(_session->url(), EVENT_PROBE_TIMEOUT);
}

void LiveboxEventThread::run()
{
    BvCancelScope aScope(_cancel);
    // A halt that came before the thread got here must not be undone.
    if (_cancel.isCancelled())
        return;
    _isRunning.store(true);
    const Json aEvents = Json::array({ "Devices.Device" });
    int aFailures = 0;
    bool aReported = false;
    std::chrono::steady_clock::time_point aPaceUntil {};
    while (awaitTaken())
    {
        if (const auto aNow = std::chrono::steady_clock::now(); aNow < aPaceUntil)
            if (rest(std::chrono::duration_cast<std::chrono::milliseconds>(aPaceUntil - aNow), false) == Rest::Stopped)
            {
                _taken->release();
                break;
            }
        const auto aAsked = std::chrono::steady_clock::now();
        aPaceUntil = {};
        BvReply aCall = _session ? _session->eventCall(aEvents, _channelID.load()) : BvReply {};
        // A session that signed in again has a new context: its channels start again at 0.
        if (aCall._renewed)
            _channelID.store(0);
        if (!aCall.ok() || aCall._result.is_null())
        {
            _taken->release();
            // A stop ends the request with a failure of its own: not worth a line.
            if (!_isRunning.load() || _cancel.isCancelled())
                break;
            // One report per streak of failures, not one per attempt.
            if (!aReported)
                for (const std::string& aLine : aCall._lines)
                    Error(aLine);
            aReported = true;
            ++aFailures;
            // No answer and no connection: the router is away (switched off, rebooting). Its return is
            // watched for during the pause. A router that takes connections but fails otherwise is only
            // left alone for the pause.
            const bool aAway = aCall._kind == BvFailure::Transport && !routerTakesConnections();
            if (rest(EventRetryPause(aFailures), aAway) == Rest::Back)
                // The router is back and the pause is cut short; should it still fail while it starts up,
                // the back-off starts again from its first step.
                aFailures = 0;
            continue;
        }
        for (const std::string& aLine : aCall._lines)
            Error(aLine);
        aFailures = 0;
        aReported = false;
        Json& aReply = aCall._result;
        const long long aChannel = ChannelIdOf(aReply);
        if (aChannel != 0 && aChannel != _channelID.load())
            ++_channelsOpened;
        _channelID.store(aChannel);
        const auto aList = aReply.is_object() ? aReply.find("events") : aReply.end();
        if (aList != aReply.end() && aList->is_array() && !aList->empty())
        {
            aPaceUntil = aAsked + EVENT_POLL_GAP;
            handOver(*aList);
        }
        else
            _taken->release();
    }
}

void LiveboxEventThread::stop()
{
    {
        // Under the pause's lock, so that a pause about to sleep sees the stop or is woken by it.
        std::lock_guard aLock(_restMutex);
        _isRunning.store(false);
    }
    _restWake.notify_all();
}

void LiveboxEventThread::halt()
{
    stop();
    _cancel.cancel();
}
