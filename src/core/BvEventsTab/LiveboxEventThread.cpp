#include "core/BvEventsTab/LiveboxEventThread.h"

#include "core/BvSession/BvSession.h"
#include "core/BvTools/BvLog.h"
#include "core/BvTools/BvStatsWorker.h"

#include <QThread>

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

LiveboxEventThread::LiveboxEventThread(std::shared_ptr<BvSession> iSession)
    : _session(std::move(iSession))
{
    RegisterWorkerTypes();
}

void LiveboxEventThread::run()
{
    BvCancelScope aScope(_cancel);
    // A halt that came before the thread got here must not be undone.
    if (_cancel.isCancelled())
        return;
    _isRunning.store(true);
    const Json aEvents = Json::array({ "Devices.Device" });
    while (_isRunning.load() && !_cancel.isCancelled())
    {
        BvReply aCall = _session ? _session->eventCall(aEvents, _channelID.load()) : BvReply {};
        for (const std::string& aLine : aCall._lines)
            Error(aLine);
        // A session that signed in again has a new context: its channels start again at 0.
        if (aCall._renewed)
            _channelID.store(0);
        const Json aReply = aCall.ok() ? std::move(aCall._result) : Json();
        if (aReply.is_null())
        {
            // Wait in short slices so that a stop is seen at once.
            constexpr std::chrono::milliseconds aSlice { 50 };
            for (auto aWaited = std::chrono::milliseconds::zero();
                 aWaited < EVENT_RETRY_PAUSE && _isRunning.load() && !_cancel.isCancelled(); aWaited += aSlice)
                QThread::msleep(aSlice.count());
            continue;
        }
        _channelID.store(ChannelIdOf(aReply));
        const Json* aList = JsonMember(aReply, "events");
        if (aList && aList->is_array())
            for (const Json& aEvent : *aList)
                emit _eventReceived(aEvent);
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
