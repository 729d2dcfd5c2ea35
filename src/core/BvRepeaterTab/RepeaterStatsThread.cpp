#include "core/BvRepeaterTab/RepeaterStatsThread.h"

#include "core/BvSession/BvSession.h"

void BvRepeaterRoster::publish(std::vector<BvRepeaterTarget> iTargets)
{
    std::vector<BvRepeaterTarget> aOld;
    {
        std::lock_guard aLock(_mutex);
        aOld = std::exchange(_targets, std::move(iTargets));
    }
    // aOld goes here, outside the lock: the last share of a session may end with it.
}

std::vector<BvRepeaterTarget> BvRepeaterRoster::snapshot() const
{
    std::lock_guard aLock(_mutex);
    return _targets;
}

RepeaterStatsThread::RepeaterStatsThread(std::shared_ptr<const BvRepeaterRoster> iRoster,
                                         std::chrono::milliseconds iPeriod)
    : BvStatsWorker(iPeriod)
    , _roster(std::move(iRoster))
{
}

void RepeaterStatsThread::collectStats()
{
}
