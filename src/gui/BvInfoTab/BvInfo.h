#pragma once
// The router information tab: interface statistics and the information pages (first cut: the tab).

#include "Belvane/BvWorker.h"

#include <memory>

class BelvaneUI;
class BvSession;
class QWidget;

class BvInfo
{
public:
    explicit BvInfo(BelvaneUI& iApp);

    // Adds the tab "Livebox Stats/Infos" to the window's tab widget.
    void createLiveboxInfoTab();
    // One interface statistics record of the interface statistics worker, on the main thread.
    void processLiveboxStats(const Json& iStats);

    QWidget* _liveboxInfoTab = nullptr;
    // The last statistics sample per interface (emptied when the interface statistics worker is initialised).
    Json _liveboxStatsMap = Json::object();

private:
    BelvaneUI& _app;
};

// The interface statistics worker: every second, the traffic of every router interface.
class LiveboxStatsThread : public BvStatsWorker
{
    Q_OBJECT

public:
    explicit LiveboxStatsThread(std::shared_ptr<BvSession> iSession, std::chrono::milliseconds iPeriod = STATS_PERIOD);

signals:
    // One interface statistics record.
    void _statsReceived(const Json& iStats);

protected:
    void collectStats() override;

private:
    std::shared_ptr<BvSession> _session;
};
