#pragma once
// The Wi-Fi station traffic worker: every second, the traffic of every Wi-Fi station of the router.

#include "core/BvTools/BvStatsWorker.h"
#include "core/BvDeviceListTab/BvWifiStats.h"

#include <QMetaType>

#include <memory>

class BvSession;

// The worker hands one station sample per signal to the main thread.
Q_DECLARE_METATYPE(BvWifiSample)

class LiveboxWifiStatsThread : public BvStatsWorker
{
    Q_OBJECT

public:
    explicit LiveboxWifiStatsThread(std::shared_ptr<BvSession> iSession,
                                    std::chrono::milliseconds iPeriod = STATS_PERIOD);

signals:
    // One station sample: one station on one private Wi-Fi band.
    void _wifiStatsReceived(const BvWifiSample& iSample);

protected:
    // Asks each private Wi-Fi band of the router model for its stations and emits one sample each.
    void collectStats() override;

private:
    std::shared_ptr<BvSession> _session;
};
