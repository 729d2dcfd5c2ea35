#include "core/BvEventsTab/LiveboxEventThread.h"

#include "core/BvSession/BvSession.h"
#include "core/BvTools/BvHandoff.h"
#include "core/BvTools/BvLog.h"
#include "core/BvTools/BvStatsWorker.h"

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
{
    RegisterWorkerTypes();
    qRegisterMetaType<BvLiveboxEvent>();
}

bool LiveboxEventThread::rest(std::chrono::milliseconds iPause)
{
    constexpr std::chrono::milliseconds aSlice { 20 };
    for (auto aWaited = std::chrono::milliseconds::zero(); aWaited < iPause; aWaited += aSlice)
    {
        if (!_isRunning.load() || _cancel.isCancelled())
            return false;
        QThread::msleep(aSlice.count());
    }
    return _isRunning.load() && !_cancel.isCancelled();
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
    while (_isRunning.load() && !_cancel.isCancelled())
    {
        BvReply aCall = _session ? _session->eventCall(aEvents, _channelID.load()) : BvReply {};
        // A session that signed in again has a new context: its channels start again at 0.
        if (aCall._renewed)
            _channelID.store(0);
        if (!aCall.ok() || aCall._result.is_null())
        {
            // A stop ends the request with a failure of its own: not worth a line.
            if (!_isRunning.load() || _cancel.isCancelled())
                break;
            // One report per streak of failures, not one per attempt.
            if (aFailures == 0)
                for (const std::string& aLine : aCall._lines)
                    Error(aLine);
            ++aFailures;
            rest(EventRetryPause(aFailures));
            continue;
        }
        for (const std::string& aLine : aCall._lines)
            Error(aLine);
        aFailures = 0;
        Json& aReply = aCall._result;
        const long long aChannel = ChannelIdOf(aReply);
        if (aChannel != 0 && aChannel != _channelID.load())
            ++_channelsOpened;
        _channelID.store(aChannel);
        const auto aList = aReply.is_object() ? aReply.find("events") : aReply.end();
        if (aList != aReply.end() && aList->is_array())
            for (Json& aEvent : *aList)
            {
                BvLiveboxEvent aShared = std::make_shared<Json>(std::move(aEvent));
                HandoffPublish();
                emit _eventReceived(aShared);
            }
    }
}

void LiveboxEventThread::stop()
{
    _isRunning.store(false);
}

void LiveboxEventThread::halt()
{
    stop();
    _cancel.cancel();
}
