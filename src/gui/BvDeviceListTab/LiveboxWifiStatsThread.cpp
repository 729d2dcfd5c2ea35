/*
 * Builds the Wi-Fi station statistics worker on the shared statistics worker, with its period, and
 * keeps the session it was given.
 */
#include "BvDeviceListTab/LiveboxWifiStatsThread.h"

#include "BvSession/BvSession.h"

LiveboxWifiStatsThread::LiveboxWifiStatsThread(std::shared_ptr<BvSession> iSession,
                                               std::chrono::milliseconds iPeriod)
    : BvStatsWorker(iPeriod)
    , _session(std::move(iSession))
{
}

void LiveboxWifiStatsThread::collectStats()
{
}
