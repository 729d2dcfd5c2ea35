#pragma once
// What a tab sees of the main window: what the window owns and the tabs read (the session, the tab
// widget, the router model, the journal), the task indicator, and the two tab controllers other tabs
// query (read-only). Tabs include this header, never the window's own. Tabs tell each other what
// happened through their signals, which the window connects (BelvaneUI::connectTabs).

#include <QString>

#include <memory>
#include <string>

class BvDeviceList;
class BvRepeater;
class BvSession;
class BvWatch;
class QObject;
class QTabWidget;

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

    // The router's session (null until signed in and after sign-out), shared with the workers.
    virtual const std::shared_ptr<BvSession>& session() const = 0;
    // The tab widget every tab adds itself to; null until signed in.
    virtual QTabWidget* tabWidget() const = 0;
    // The router model ("LB5", "LB6", "LBx"), known once signed in.
    virtual const std::string& liveboxModel() const = 0;
    // The presence journal and the watch rules, fed by the device list's loads and the router's
    // events; null until signed in and once the window closes.
    virtual BvWatch* watch() const = 0;

    // The tab controllers other tabs read from: the devices last loaded, the repeater handlers.
    virtual const BvDeviceList& deviceList() const = 0;
    virtual const BvRepeater& repeater() const = 0;

    // Task indicator: the title names the task and the cursor is busy until the matching endTask.
    // Tasks may overlap (a repeater answers in the background while the user does something else): the
    // title names the latest task still running.
    virtual void startTask(const QString& iTask) = 0;
    // Ends the latest task.
    virtual void endTask() = 0;
    // Ends the latest task named iTask (a background task, which may end after a later one began).
    virtual void endTask(const QString& iTask) = 0;
};
