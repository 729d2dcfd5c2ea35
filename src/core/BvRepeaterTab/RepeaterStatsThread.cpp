#include "core/BvRepeaterTab/RepeaterStatsThread.h"

#include "core/BvInfoTab/BvInfoStats.h"
#include "core/BvRepeaterTab/BvRepeaterCore.h"
#include "core/BvSession/BvSession.h"
#include "core/BvTools/BvHandoff.h"
#include "core/BvTools/BvLog.h"

#include <exception>

void BvRepeaterRoster::publish(std::vector<BvRepeaterTarget> iTargets)
{
    std::vector<BvRepeaterTarget> aOld;
    {
        std::lock_guard aLock(_mutex);
        aOld = std::exchange(_targets, std::move(iTargets));
    }
    // aOld goes here, outside the lock: the last share of a session may end with it.
}

bool BvRepeaterRoster::holds(const BvSession* iSession) const
{
    std::lock_guard aLock(_mutex);
    for (const BvRepeaterTarget& aTarget : _targets)
        if (aTarget._session.get() == iSession)
            return true;
    return false;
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
    if (!_roster)
        return;
    // The copy shares every session it names: a session the main thread drops meanwhile stays alive
    // until this tick's requests on it have returned, and a dropped one is not in the next copy.
    const std::vector<BvRepeaterTarget> aTargets = _roster->snapshot();
    for (const BvRepeaterTarget& aTarget : aTargets)
    {
        if (!aTarget._session)
            continue;
        BvSession& aSession = *aTarget._session;
        try
        {
            // A session the main thread drops between two interfaces is asked nothing more.
            auto aRequest = [this, &aSession](const std::string& iPath, const Json& iArgs) {
                return _roster->holds(&aSession) ? aSession.request(iPath, iArgs) : Json();
            };
            CollectInterfaceStats(aRequest,
                                  BvRep::NET_INTF, [this, &aTarget](const BvStatsSample& iSample) {
                                      Json aRecord = StatsSampleToJson(iSample);
                                      aRecord[REPEATER_STATS_MEMBER] = aTarget._key;
                                      const BvHandoffScope aHandoff = HandoffPublish();
                                      emit _statsReceived(aRecord);
                                  });
        }
        catch (const std::exception& aError)
        {
            // Nothing leaves the worker's thread as an exception; the next tick tries again.
            Error("Error:", aError.what());
        }
    }
}
