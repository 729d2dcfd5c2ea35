#pragma once
// The router information tab: interface statistics and the information pages (first cut: the tab).

#include "core/BvTools/BvJson.h"

#include <memory>

class BvShell;
class BvSession;
class QWidget;

class BvInfo
{
public:
    explicit BvInfo(BvShell& iApp);

    // Adds the tab "Livebox Stats/Infos" to the window's tab widget.
    void createLiveboxInfoTab();
    // One interface statistics record of the interface statistics worker, on the main thread.
    void processLiveboxStats(const Json& iStats);

    QWidget* _liveboxInfoTab = nullptr;
    // The last statistics sample per interface (emptied when the interface statistics worker is initialised).
    Json _liveboxStatsMap = Json::object();

private:
    BvShell& _app;
};
