#pragma once
// The Wi-Fi station traffic worker: every second, the traffic of every Wi-Fi station of the router,
// handed to the window as what changed of the device list's rate cells.

#include "core/BvTools/BvStatsWorker.h"
#include "core/BvDeviceListTab/BvWifiStats.h"

#include <QMetaType>

#include <atomic>
#include <memory>

class BvSession;

// The worker hands the changes of one tick in one signal to the main thread.
Q_DECLARE_METATYPE(BvWifiRatesChanges)

class LiveboxWifiStatsThread : public BvStatsWorker
{
    Q_OBJECT

public:
    explicit LiveboxWifiStatsThread(std::shared_ptr<BvSession> iSession,
                                    std::chrono::milliseconds iPeriod = STATS_PERIOD);

    // Any thread: the device list was loaded again, its rate cells are empty; the next tick hands
    // over every device's rates.
    void handOverAll() { _handOverAll.store(true); }

signals:
    // The devices whose rate cells one tick changed (none: no signal).
    void _wifiStatsReceived(const BvWifiRatesChanges& iChanges);

protected:
    // Asks each private Wi-Fi band of the router model for its stations and emits what changed.
    void collectStats() override;

private:
    std::shared_ptr<BvSession> _session;
    // Touched on the worker's thread only.
    BvWifiStationTracker _tracker;
    std::atomic<bool> _handOverAll { false };
};
