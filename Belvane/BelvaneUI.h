#pragma once
// The program's one window: sign-in, router model, the tabs, the task indicator and the background workers.

#include "Belvane/BvWorker.h"
#include "core/BvDeviceListTab/LiveboxWifiStatsThread.h"
#include "core/BvEventsTab/LiveboxEventThread.h"
#include "core/BvInfoTab/LiveboxStatsThread.h"
#include "core/BvRepeaterTab/RepeaterStatsThread.h"
#include "core/BvTools/BvJson.h"
#include "core/BvVersion.h"
#include "gui/BvShell.h"

#include <QString>
#include <QWidget>

#include <memory>
#include <string>
#include <vector>

class BvActions;
class BvDeviceInfo;
class BvDeviceList;
class BvEvents;
class BvInfo;
class BvRepeater;
class BvSession;
class BvTray;
class BvWatch;
class QTabWidget;
struct BvJournalEntry;

// "Belvane v" and the version, the title of the window while no task runs.
inline const QString WINDOW_TITLE = QStringLiteral("Belvane v") + QString::fromLatin1(BELVANE_VERSION);

class BelvaneUI : public QWidget, public BvShell
{
    Q_OBJECT

public:
    // Shows the window, signs in, and when signed in builds the tabs, loads the devices and starts the workers.
    explicit BelvaneUI(QWidget* iParent = nullptr);
    ~BelvaneUI() override;

    QObject* context() override { return this; }
    const std::shared_ptr<BvSession>& session() const override { return _session; }
    QTabWidget* tabWidget() const override { return _tabWidget; }
    const std::string& liveboxModel() const override { return _liveboxModel; }
    BvWatch* watch() const override { return _watch.get(); }
    const BvDeviceList& deviceList() const override { return *_deviceListPart; }
    const BvRepeater& repeater() const override { return *_repeaterPart; }

    // The tab controllers.
    BvDeviceList& deviceList() { return *_deviceListPart; }
    BvInfo& info() { return *_infoPart; }
    BvDeviceInfo& deviceInfo() { return *_deviceInfoPart; }
    BvEvents& events() { return *_eventsPart; }
    BvActions& actions() { return *_actionsPart; }
    BvRepeater& repeater() { return *_repeaterPart; }

    // Task indicator: the title names the task and the cursor is busy until the matching endTask.
    void startTask(const QString& iTask) override;
    void endTask() override;
    void endTask(const QString& iTask) override;

    void switchToDeviceInfosTab();
    void switchToDeviceEventsTab();
    bool isSigned() const { return _session != nullptr; }
    // Releases the router context and forgets the session.
    void signout();

    // Worker controls, one family per worker.
    void initEventLoop();
    void startEventLoop() { _liveboxEventWorker.start(); }
    void stopEventLoop() { _liveboxEventWorker.stop(); }

    void initWifiStatsLoop();
    void startWifiStatsLoop() { _liveboxWifiStatsWorker.start(); }
    void suspendWifiStatsLoop() { _liveboxWifiStatsWorker.suspend(); }
    void resumeWifiStatsLoop() { _liveboxWifiStatsWorker.resume(); }
    void stopWifiStatsLoop() { _liveboxWifiStatsWorker.stop(); }

    void initStatsLoop();
    void startStatsLoop() { _liveboxStatsWorker.start(); }
    void suspendStatsLoop() { _liveboxStatsWorker.suspend(); }
    void resumeStatsLoop() { _liveboxStatsWorker.resume(); }
    void stopStatsLoop() { _liveboxStatsWorker.stop(); }

    void initRepeaterStatsLoop();
    void startRepeaterStatsLoop() { _repeaterStatsWorker.start(); }
    void suspendRepeaterStatsLoop() { _repeaterStatsWorker.suspend(); }
    void resumeRepeaterStatsLoop() { _repeaterStatsWorker.resume(); }
    void stopRepeaterStatsLoop() { _repeaterStatsWorker.stop(); }

    const BvWorkerSlot<LiveboxEventThread>& liveboxEventWorker() const { return _liveboxEventWorker; }
    const BvWorkerSlot<LiveboxWifiStatsThread>& liveboxWifiStatsWorker() const { return _liveboxWifiStatsWorker; }
    const BvWorkerSlot<LiveboxStatsThread>& liveboxStatsWorker() const { return _liveboxStatsWorker; }
    const BvWorkerSlot<RepeaterStatsThread>& repeaterStatsWorker() const { return _repeaterStatsWorker; }

    // Starts and pauses the statistics workers for the tab now shown; nothing until start-up is done.
    void tabChangedEvent(int iNewTabIndex);

    // Ends the journal and the watch rules (what is queued is written first); events no longer feed them.
    void stopWatch() { _watch.reset(); }

    // Start-up is done (the tabs built, the devices loaded, the workers started) and the window not
    // closed: tab changes start and pause the statistics workers.
    bool _appReady = false;

    // The tray icon (the watch rules' notifications and its menu); null until signed in.
    BvTray* tray() const { return _tray.get(); }
    // A watch rule's notification, on the main thread: through the tray, unless paused.
    void notifyEntry(const BvJournalEntry& iEntry);
    static QString entrySentence(const BvJournalEntry& iEntry, const QString& iWho);

protected:
    void closeEvent(QCloseEvent* iEvent) override;
    void keyPressEvent(QKeyEvent* iEvent) override;

private:
    // Signs in, asking for the password again while the router refuses it; true when signed in.
    bool signin();
    // Pops the busy cursor and shows the latest task still running, else the plain title.
    void showTasks();
    // Reads the router model and selects its tables.
    void adjustToLiveboxModel();
    // Builds the tab widget and the five fixed tabs.
    void initUI();
    // Connects the tabs' signals: what one tab tells, the others do.
    void connectTabs();
    // Opens the journal (its writer starts on a thread of its own) with the watch rules, and shows the
    // tray icon.
    void initWatch();

    std::shared_ptr<BvSession> _session;
    QTabWidget* _tabWidget = nullptr;
    std::string _liveboxModel;
    std::shared_ptr<BvWatch> _watch;

    std::unique_ptr<BvDeviceList> _deviceListPart;
    std::unique_ptr<BvInfo> _infoPart;
    std::unique_ptr<BvDeviceInfo> _deviceInfoPart;
    std::unique_ptr<BvEvents> _eventsPart;
    std::unique_ptr<BvActions> _actionsPart;
    std::unique_ptr<BvRepeater> _repeaterPart;

    BvWorkerSlot<LiveboxEventThread> _liveboxEventWorker;
    BvWorkerSlot<LiveboxWifiStatsThread> _liveboxWifiStatsWorker;
    BvWorkerSlot<LiveboxStatsThread> _liveboxStatsWorker;
    BvWorkerSlot<RepeaterStatsThread> _repeaterStatsWorker;
    // The texts of the tasks running, oldest first.
    std::vector<QString> _tasks;

    std::unique_ptr<BvTray> _tray;
    // Quit from the tray's menu: closing ends the program even when it would hide in the tray.
    bool _quitting = false;
};
