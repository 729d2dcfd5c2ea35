#pragma once
// What a tab sees of the main window: the members several tabs share, the task indicator, the tab
// switches, the controllers and the worker controls. Tabs include this header, never the window's own.

#include "core/BvDeviceListTab/BvLiveUpdates.h"
#include "core/BvTools/BvJson.h"
#include "gui/BvRepeaterTab/BvRepeater.h"

#include <QString>

#include <memory>
#include <string>

class BvActions;
class BvDeviceInfo;
class BvDeviceList;
class BvEvents;
class BvInfo;
class BvSession;
class BvWatch;
class QObject;
class QTabWidget;
class QTableWidget;

// Positions of the fixed tabs; repeater tabs follow from Repeaters up.
namespace MonitorTab
{
enum : int
{
    DeviceList = 0,
    LiveboxInfos = 1,
    DeviceInfos = 2,
    DeviceEvents = 3,
    Actions = 4,
    Repeaters = 5,
};
}

class BvShell
{
public:
    virtual ~BvShell() = default;

    // The window as the owner of connections and the parent of dialogs.
    virtual QObject* context() = 0;

    // The tab controllers.
    virtual BvDeviceList& deviceList() = 0;
    virtual BvInfo& info() = 0;
    virtual BvDeviceInfo& deviceInfo() = 0;
    virtual BvEvents& events() = 0;
    virtual BvActions& actions() = 0;
    virtual BvRepeater& repeater() = 0;

    // Task indicator: the title names the task and the cursor is busy until the matching endTask.
    // Tasks may overlap (a repeater answers in the background while the user does something else): the
    // title names the latest task still running.
    virtual void startTask(const QString& iTask) = 0;
    // Ends the latest task.
    virtual void endTask() = 0;
    // Ends the latest task named iTask (a background task, which may end after a later one began).
    virtual void endTask(const QString& iTask) = 0;

    virtual void switchToDeviceInfosTab() = 0;
    virtual void switchToDeviceEventsTab() = 0;

    // Worker controls the tabs drive.
    virtual void initStatsLoop() = 0;
    virtual void initRepeaterStatsLoop() = 0;

    // Members that several tabs share.
    std::shared_ptr<BvSession> _session;
    QTabWidget* _tabWidget = nullptr;
    std::string _liveboxModel;
    BvRepHandlers _repeaters;
    // What the repeater statistics worker polls: the repeater tab publishes it from _repeaters.
    std::shared_ptr<BvRepeaterRoster> _repeaterRoster = std::make_shared<BvRepeaterRoster>();
    bool _appReady = false;
    QTableWidget* _eventList = nullptr;
    QTableWidget* _eventDList = nullptr;
    QTableWidget* _infoAList = nullptr;
    QTableWidget* _infoDList = nullptr;
    std::string _lastEventDeviceKey;
    // The previous statistics sample of every device a statistics event named.
    BvStatsMap _statsMap;
    // The presence journal and the watch rules, fed by the device list's loads and the router's
    // events; null until signed in.
    std::shared_ptr<BvWatch> _watch;
};
