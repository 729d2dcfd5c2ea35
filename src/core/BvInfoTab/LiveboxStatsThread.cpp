#include "core/BvInfoTab/LiveboxStatsThread.h"

#include "core/BvConfig/BvModels.h"
#include "core/BvInfoTab/BvInfoStats.h"
#include "core/BvSession/BvSession.h"
#include "core/BvTools/BvHandoff.h"
#include "core/BvTools/BvLog.h"

#include <exception>

LiveboxStatsThread::LiveboxStatsThread(std::shared_ptr<BvSession> iSession, std::chrono::milliseconds iPeriod)
    : BvStatsWorker(iPeriod)
    , _session(std::move(iSession))
{
}

void LiveboxStatsThread::collectStats()
{
    if (!_session)
        return;
    try
    {
        // NET_INTF is set at sign-in, before any worker starts, and never changes afterwards.
        CollectInterfaceStats([this](const std::string& iPath, const Json& iArgs) { return _session->request(iPath, iArgs); },
                              NET_INTF,
                              [this](const BvStatsSample& iSample) {
                                  const BvHandoffScope aHandoff = HandoffPublish();
                                  emit _statsReceived(StatsSampleToJson(iSample));
                              });
    }
    catch (const std::exception& aError)
    {
        // Nothing may leave the worker's thread as an exception; the next tick tries again.
        Error("Error:", aError.what());
    }
}
