#pragma once
// The interface statistics worker: every second, the traffic of every router interface.

#include "core/BvTools/BvStatsWorker.h"

#include <memory>

class BvSession;

class LiveboxStatsThread : public BvStatsWorker
{
    Q_OBJECT

public:
    explicit LiveboxStatsThread(std::shared_ptr<BvSession> iSession, std::chrono::milliseconds iPeriod = STATS_PERIOD);

signals:
    // One interface statistics record (StatsSampleToJson of core/BvInfoTab/BvInfoStats.h).
    void _statsReceived(const Json& iStats);

protected:
    void collectStats() override;

private:
    std::shared_ptr<BvSession> _session;
};
