#include "core/BvInfoTab/LiveboxStatsThread.h"

#include "core/BvSession/BvSession.h"

LiveboxStatsThread::LiveboxStatsThread(std::shared_ptr<BvSession> iSession, std::chrono::milliseconds iPeriod)
    : BvStatsWorker(iPeriod)
    , _session(std::move(iSession))
{
}

void LiveboxStatsThread::collectStats()
{
}
