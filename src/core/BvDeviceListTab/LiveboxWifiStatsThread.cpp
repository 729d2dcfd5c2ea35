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
    qRegisterMetaType<BvWifiSample>("BvWifiSample");
}

void LiveboxWifiStatsThread::collectStats()
{
    if (!_session)
        return;
    // NET_INTF is set at sign-in, before any worker starts, and never changes afterwards.
    try
    {
        CollectWifiSamples(*_session, NET_INTF,
                           [this](const BvWifiSample& iSample) {
                               const BvHandoffScope aHandoff = HandoffPublish();
                               emit _wifiStatsReceived(iSample);
                           });
    }
    catch (const std::exception& aError)
    {
        // Nothing may leave the worker's thread as an exception; the next tick tries again.
        Error("Error:", aError.what());
    }
}
