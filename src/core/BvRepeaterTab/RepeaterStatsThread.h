#pragma once
// The repeater statistics worker: every second, the traffic of every interface of every signed-in repeater.

#include "core/BvTools/BvStatsWorker.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

class BvSession;

// What the worker needs of one repeater: its key and a share of its session. The share keeps the
// session alive while a request started on it is in flight, even after the main thread dropped it.
struct BvRepeaterTarget
{
    std::string _key;
    std::shared_ptr<BvSession> _session;
};

// The repeaters the worker polls. The main thread publishes a new list whenever a handler is added,
// signs in or drops its session; the worker takes a copy under a short lock at each tick and never
// holds the lock across a request.
class BvRepeaterRoster
{
public:
    void publish(std::vector<BvRepeaterTarget> iTargets);
    std::vector<BvRepeaterTarget> snapshot() const;
    // True while the last list published names iSession.
    bool holds(const BvSession* iSession) const;

private:
    mutable std::mutex _mutex;
    std::vector<BvRepeaterTarget> _targets;
};

class RepeaterStatsThread : public BvStatsWorker
{
    Q_OBJECT

public:
    explicit RepeaterStatsThread(std::shared_ptr<const BvRepeaterRoster> iRoster,
                                 std::chrono::milliseconds iPeriod = STATS_PERIOD);

signals:
    // One interface statistics record (StatsSampleToJson) with "Repeater" = the repeater's key.
    void _statsReceived(const Json& iStats);

protected:
    void collectStats() override;

private:
    std::shared_ptr<const BvRepeaterRoster> _roster;
};
