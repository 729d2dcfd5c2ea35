#include "core/BvDeviceListTab/LiveboxWifiStatsThread.h"

#include "core/BvConfig/BvModels.h"
#include "core/BvSession/BvSession.h"
#include "core/BvTools/BvHandoff.h"
#include "core/BvTools/BvLog.h"

#include <exception>

LiveboxWifiStatsThread::LiveboxWifiStatsThread(std::shared_ptr<BvSession> iSession,
                                               std::chrono::milliseconds iPeriod)
    : BvStatsWorker(iPeriod)
    , _session(std::move(iSession))
{
    qRegisterMetaType<BvWifiRatesChanges>("BvWifiRatesChanges");
}

void LiveboxWifiStatsThread::collectStats()
{
    if (!_session)
        return;
    // NET_INTF is set at sign-in, before any worker starts, and never changes afterwards.
    try
    {
        if (_handOverAll.exchange(false))
            _tracker.forgetShown();
        const BvWifiRatesChanges aChanges = _tracker.tick(CollectWifiSamples(*_session, NET_INTF));
        if (aChanges.empty())
            return;
        const BvHandoffScope aHandoff = HandoffPublish();
        emit _wifiStatsReceived(aChanges);
    }
    catch (const std::exception& aError)
    {
        // Nothing may leave the worker's thread as an exception; the next tick tries again.
        Error("Error:", aError.what());
    }
}
