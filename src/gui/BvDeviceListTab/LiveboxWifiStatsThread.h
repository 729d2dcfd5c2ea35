#pragma once
// The Wi-Fi station traffic worker: every second, the traffic of every Wi-Fi station of the router.

#include "Belvane/BvWorker.h"

#include <memory>

class BvSession;

class LiveboxWifiStatsThread : public BvStatsWorker
{
    Q_OBJECT

public:
    explicit LiveboxWifiStatsThread(std::shared_ptr<BvSession> iSession,
                                    std::chrono::milliseconds iPeriod = STATS_PERIOD);

signals:
    // One station statistics record.
    void _wifiStatsReceived(const Json& iStats);

protected:
    void collectStats() override;

private:
    std::shared_ptr<BvSession> _session;
};
