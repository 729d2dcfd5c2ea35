#include "Belvane/BelvaneUI.h"

#include "gui/BvActionsTab/BvActions.h"
#include "core/BvConfig/BvConf.h"
#include "core/BvConfig/BvModelDetect.h"
#include "core/BvConfig/BvModels.h"
#include "gui/BvConfig/BvDeviceIcons.h"
#include "core/BvJournal/BvHistory.h"
#include "core/BvJournal/BvWatch.h"
#include "gui/BvConfig/BvStyle.h"
#include "gui/BvDeviceInfoTab/BvDeviceInfo.h"
#include "gui/BvDeviceListTab/BvDeviceList.h"
#include "gui/BvEventsTab/BvEvents.h"
#include "gui/BvInfoTab/BvInfo.h"
#include "gui/BvJournal/BvHistoryDialog.h"
#include "gui/BvJournal/BvTray.h"
#include "gui/BvRepeaterTab/BvRepeater.h"
#include "gui/BvIcons/BvIcon.h"
#include "core/BvSession/BvSession.h"
#include "core/BvTools/BvHandoff.h"
#include "core/BvTools/BvLog.h"
#include "gui/BvTools/BvMessages.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTabWidget>

#include <algorithm>
#include <exception>

BelvaneUI::BelvaneUI(QWidget* iParent)
    : QWidget(iParent)
    , _deviceListPart(std::make_unique<BvDeviceList>(*this))
    , _infoPart(std::make_unique<BvInfo>(*this))
    , _deviceInfoPart(std::make_unique<BvDeviceInfo>(*this))
    , _eventsPart(std::make_unique<BvEvents>(*this))
    , _actionsPart(std::make_unique<BvActions>(*this))
    , _repeaterPart(std::make_unique<BvRepeater>(*this))
{
    RegisterWorkerTypes();
    connectTabs();

    initEventLoop();
    initWifiStatsLoop();
    initStatsLoop();
    initRepeaterStatsLoop();

    setWindowTitle(WINDOW_TITLE);
    setWindowIcon(QIcon(BvIcon::AppIconPixmap()));
    setGeometry(100, 100, 1300, 102 + LIST_HEADER_HEIGHT + 21 * LIST_LINE_HEIGHT + WIND_HEIGHT_ADJUST);
    show();

    if (!signin())
        return;

    // The device list's requests, the longest of start-up, run while the tabs are built.
    deviceList().requestDeviceList();
    adjustToLiveboxModel();
    initWatch();
    initUI();
    BvConf::loadMacAddrTable();
    deviceList().loadDeviceList();
    repeater().initRepeaters();

    _appReady = true;
    startEventLoop();
    startWifiStatsLoop();
}

BelvaneUI::~BelvaneUI()
{
    // A window dropped without its close sequence still ends its threads before the session goes.
    stopEventLoop();
    stopStatsLoop();
    stopWifiStatsLoop();
    stopRepeaterStatsLoop();
    // The repeaters' own workers too, while the window can still end the tasks they hold.
    repeater().stopWork();
}

void BelvaneUI::startTask(const QString& iTask)
{
    _tasks.push_back(iTask);
    setWindowTitle(WINDOW_TITLE + QStringLiteral(" - ") + iTask);
    MouseCursor_Busy();
}

void BelvaneUI::endTask()
{
    if (!_tasks.empty())
        _tasks.pop_back();
    showTasks();
}

void BelvaneUI::endTask(const QString& iTask)
{
    const auto aIt = std::find(_tasks.rbegin(), _tasks.rend(), iTask);
    if (aIt != _tasks.rend())
        _tasks.erase(std::next(aIt).base());
    else if (!_tasks.empty())
        _tasks.pop_back();
    showTasks();
}

void BelvaneUI::showTasks()
{
    MouseCursor_Normal();
    setWindowTitle(_tasks.empty() ? WINDOW_TITLE : WINDOW_TITLE + QStringLiteral(" - ") + _tasks.back());
}

void BelvaneUI::switchToDeviceInfosTab()
{
    _tabWidget->setCurrentIndex(MonitorTab::DeviceInfos);
}

void BelvaneUI::switchToDeviceEventsTab()
{
    _tabWidget->setCurrentIndex(MonitorTab::DeviceEvents);
}

void BelvaneUI::signout()
{
    if (!_session)
        return;
    _session->close();
    _session.reset();
}

bool BelvaneUI::signin()
{
    for (;;)
    {
        startTask(tr("Signing in..."));
        _session = std::make_shared<BvSession>();
        const int aResult = _session->signin(false);
        endTask();

        if (aResult == 1)
            return true;

        const std::chrono::seconds aLockout = _session->lockoutWait();
        _session.reset();
        close();

        if (aResult < 0)
        {
            DisplayError(tr("Cannot connect to the Livebox."));
            return false;
        }
        // After too many failed attempts the router refuses every password for a while.
        if (aLockout.count() > 0)
        {
            DisplayError(QString::fromStdString(LockoutText(aLockout)));
            return false;
        }

        QInputDialog aDialog(this);
        aDialog.setWindowTitle(tr("Wrong password"));
        aDialog.setLabelText(tr("Please enter Livebox password:"));
        aDialog.setTextEchoMode(QLineEdit::Password);
        aDialog.setTextValue(QString::fromStdString(BvConf::LiveboxPassword));
        if (aDialog.exec() != QDialog::Accepted)
        {
            DisplayError(tr("Livebox authentication failed."));
            return false;
        }
        BvConf::setLiveboxPassword(aDialog.textValue().toStdString());
        show();
    }
}

void BelvaneUI::adjustToLiveboxModel()
{
    MouseCursor_Busy();
    _liveboxModel = AdoptLiveboxModel(_session.get());
    MouseCursor_Normal();

    SetRepeaterLiveboxModel(_liveboxModel);
}

void BelvaneUI::initUI()
{
    _tabWidget = new QTabWidget(this);
    connect(_tabWidget, &QTabWidget::currentChanged, this, &BelvaneUI::tabChangedEvent);

    deviceList().createDeviceListTab();
    info().createLiveboxInfoTab();
    // The device list fills the selection lists; the two tabs show them.
    deviceInfo().createDeviceInfoTab(deviceList().selectionList(BvDeviceList::Selection::DeviceInfo));
    events().createEventsTab(deviceList().selectionList(BvDeviceList::Selection::Events));
    actions().createActionsTab();

    auto* aLayout = new QGridLayout(this);
    aLayout->setSpacing(10);
    aLayout->addWidget(_tabWidget);
}

void BelvaneUI::connectTabs()
{
    // Every connection is direct: the receiver has run when the sender's emit returns, as a call would.
    BvDeviceList* aDevices = _deviceListPart.get();
    BvDeviceInfo* aDeviceInfo = _deviceInfoPart.get();
    BvEvents* aEvents = _eventsPart.get();
    BvRepeater* aRepeaters = _repeaterPart.get();
    constexpr Qt::ConnectionType DIRECT = Qt::DirectConnection;

    // The router's events: one batch of the device list per reply, each event written into its cells
    // before the events tab feeds the journal and buffers it.
    connect(aEvents, &BvEvents::eventsArriving, aDevices, &BvDeviceList::openEventBatch, DIRECT);
    connect(aEvents, &BvEvents::deviceEvent, aDevices, &BvDeviceList::applyDeviceEvent, DIRECT);
    connect(aEvents, &BvEvents::eventsHandled, aDevices, &BvDeviceList::closeEventBatch, DIRECT);

    // The selection lists the device list fills for the device information and events tabs.
    connect(aDevices, &BvDeviceList::selectionChanged, this, [aDeviceInfo, aEvents](BvDeviceList::Selection iList) {
        if (iList == BvDeviceList::Selection::DeviceInfo)
            aDeviceInfo->selectionChanged();
        else
            aEvents->eventDeviceListClick();
    }, DIRECT);
    connect(aDevices, &BvDeviceList::reloading, aDeviceInfo, &BvDeviceInfo::clearPage, DIRECT);
    connect(aDevices, &BvDeviceList::reloading, aEvents, &BvEvents::clearEventList, DIRECT);
    connect(aDevices, &BvDeviceList::devicesLoaded, aDeviceInfo, &BvDeviceInfo::initDeviceContext, DIRECT);
    // The lines were made anew with empty rate cells: the Wi-Fi station worker hands over every rate again.
    connect(aDevices, &BvDeviceList::devicesLoaded, this, [this] {
        if (LiveboxWifiStatsThread* aWorker = _liveboxWifiStatsWorker.worker())
            aWorker->handOverAll();
    }, DIRECT);
    // "Device Infos" and "Device Events": the tab shows the device, then comes to the front.
    connect(aDevices, &BvDeviceList::deviceInfoAsked, this, [this, aDeviceInfo](bool iSelected) {
        if (iSelected)
            aDeviceInfo->infoDeviceListClick();
        switchToDeviceInfosTab();
    }, DIRECT);
    connect(aDevices, &BvDeviceList::deviceEventsAsked, this, [this, aEvents](bool iSelected) {
        if (iSelected)
            aEvents->eventDeviceListClick();
        switchToDeviceEventsTab();
    }, DIRECT);
    connect(aDeviceInfo, &BvDeviceInfo::localNameChanged, aDevices, &BvDeviceList::updateDeviceName, DIRECT);

    // The repeaters: found in the device list's loads and events, followed through the events.
    connect(aDevices, &BvDeviceList::deviceListed, aRepeaters, &BvRepeater::identifyRepeater, DIRECT);
    connect(aDevices, &BvDeviceList::deviceAdded, aRepeaters, &BvRepeater::addPotentialRepeater, DIRECT);
    connect(aDevices, &BvDeviceList::deviceRenamed, aRepeaters, &BvRepeater::repeaterUpdateDeviceName, DIRECT);
    connect(aDevices, &BvDeviceList::deviceUpdated, aRepeaters, &BvRepeater::repeaterDeviceUpdatedEvent, DIRECT);
    connect(aDevices, &BvDeviceList::deviceActiveChanged, aRepeaters, &BvRepeater::repeaterActiveEvent, DIRECT);
    connect(aDevices, &BvDeviceList::deviceAddressChanged, aRepeaters, &BvRepeater::repeaterIPAddressEvent, DIRECT);
    connect(_actionsPart.get(), &BvActions::repeatersWifiStatusWanted, aRepeaters,
            &BvRepeater::getRepeatersWifiStatusAsync, DIRECT);
}

void BelvaneUI::initWatch()
{
    BvWatchOptions aOptions;
    aOptions.Folder = BvConf::getConfigDirectory();
    _watch = std::make_shared<BvWatch>(std::move(aOptions));
    connect(_watch.get(), &BvWatch::notificationDue, this, [this](const BvJournalEntry& iEntry, int) {
        HandoffReceive();
        notifyEntry(iEntry);
    });
    _tray = std::make_unique<BvTray>(this, [this] {
        _quitting = true;
        close();
    });
}

// The notification's sentence: the journal's own (JournalEntrySentence), in the window's language.
QString BelvaneUI::entrySentence(const BvJournalEntry& iEntry, const QString& iWho)
{
    const auto Q = [](const std::string& iText) { return QString::fromStdString(iText); };
    const QString aWho = !iWho.isEmpty() ? iWho : Q(iEntry.Name.empty() ? iEntry.Key : iEntry.Name);
    const QString aPoint = Q(iEntry.AccessPoint.Name);
    switch (iEntry.Kind)
    {
    case BvJournalKind::FirstSeen:
    {
        QString aText = iEntry.Address.empty() ? tr("A device never seen before: %1").arg(aWho)
                                               : tr("A device never seen before: %1, %2").arg(aWho, Q(iEntry.Address));
        return aPoint.isEmpty() ? aText : tr("%1 (%2)").arg(aText, aPoint);
    }
    case BvJournalKind::Joined:
        return aPoint.isEmpty() ? tr("%1 joined").arg(aWho) : tr("%1 joined (%2)").arg(aWho, aPoint);
    case BvJournalKind::Left:
        return tr("%1 left").arg(aWho);
    case BvJournalKind::Moved:
        return tr("%1 moved to %2").arg(aWho, aPoint);
    case BvJournalKind::Renamed:
        return tr("%1 is now called %2").arg(Q(iEntry.Key), Q(iEntry.Name));
    case BvJournalKind::Address:
        return tr("%1 has a new address: %2").arg(aWho, Q(iEntry.Address));
    }
    return aWho;
}

void BelvaneUI::notifyEntry(const BvJournalEntry& iEntry)
{
    if (!_tray)
        return;
    _tray->notify(QStringLiteral("Belvane"), entrySentence(iEntry, DeviceDisplayName(iEntry.Key, iEntry.Name)));
}

void BelvaneUI::initEventLoop()
{
    _liveboxEventWorker.init(
        [this] { return std::make_unique<LiveboxEventThread>(_session); },
        [this](LiveboxEventThread& iWorker) {
            // One batch per reply, its events read by the worker; the worker asks for the next reply
            // once this one is let go of.
            iWorker.prepareEvents(true);
            connect(&iWorker, &LiveboxEventThread::_eventsReceived, this,
                    [this](const BvLiveboxEventBatch& iBatch) {
                        HandoffReceive();
                        if (iBatch)
                            events().processPreparedEvents(std::move(iBatch->Prepared));
                    });
        });
}

void BelvaneUI::initWifiStatsLoop()
{
    _liveboxWifiStatsWorker.init(
        [this] { return std::make_unique<LiveboxWifiStatsThread>(_session); },
        [this](LiveboxWifiStatsThread& iWorker) {
            connect(&iWorker, &LiveboxWifiStatsThread::_wifiStatsReceived, this,
                    [this](const BvWifiRatesChanges& iChanges) {
                        HandoffReceive();
                        deviceList().processLiveboxWifiStats(iChanges);
                    });
        });
}

void BelvaneUI::initStatsLoop()
{
    _liveboxStatsWorker.init(
        [this] { return std::make_unique<LiveboxStatsThread>(_session); },
        [this](LiveboxStatsThread& iWorker) {
            connect(&iWorker, &LiveboxStatsThread::_statsReceived, this,
                    [this](const Json& iStats) {
                        HandoffReceive();
                        info().processLiveboxStats(iStats);
                    });
        });
}

void BelvaneUI::initRepeaterStatsLoop()
{
    _repeaterStatsWorker.init(
        [this] { return std::make_unique<RepeaterStatsThread>(repeater().roster()); },
        [this](RepeaterStatsThread& iWorker) {
            connect(&iWorker, &RepeaterStatsThread::_statsReceived, this,
                    [this](const Json& iStats) {
                        HandoffReceive();
                        repeater().processRepeaterStats(iStats);
                    });
        });
}

void BelvaneUI::tabChangedEvent(int iNewTabIndex)
{
    if (!_appReady)
        return;

    // Only the statistics of the tab on screen are polled.
    switch (iNewTabIndex)
    {
    case MonitorTab::DeviceList:
        resumeWifiStatsLoop();
        suspendStatsLoop();
        suspendRepeaterStatsLoop();
        break;
    case MonitorTab::LiveboxInfos:
        suspendWifiStatsLoop();
        resumeStatsLoop();
        suspendRepeaterStatsLoop();
        break;
    case MonitorTab::DeviceInfos:
    case MonitorTab::DeviceEvents:
    case MonitorTab::Actions:
        suspendWifiStatsLoop();
        suspendStatsLoop();
        suspendRepeaterStatsLoop();
        break;
    default:
        if (iNewTabIndex >= MonitorTab::Repeaters)
        {
            suspendWifiStatsLoop();
            suspendStatsLoop();
            resumeRepeaterStatsLoop();
        }
        break;
    }
}

void BelvaneUI::closeEvent(QCloseEvent* iEvent)
{
    // When the user asked for it, closing hides the window in the tray: the journal and the rules go
    // on, and Quit in the tray's menu ends the program.
    if (!_quitting && _appReady && _tray && _tray->isAvailable() && _watch && _watch->settings().CloseToTray)
    {
        // The last window hidden is no reason to end; a dialog closed meanwhile would otherwise be.
        QApplication::setQuitOnLastWindowClosed(false);
        hide();
        iEvent->ignore();
        return;
    }
    startTask(tr("Terminating threads..."));
    stopEventLoop();
    stopStatsLoop();
    stopWifiStatsLoop();
    stopRepeaterStatsLoop();
    // Icons still on their way are given up too, so that the release below is the last the router hears.
    BvDeviceIcons::reset();
    // What the event worker handed in reaches the journal before the window goes.
    _watch.reset();
    endTask();
    // A router that stopped answering makes the sign-out wait: the window shows what it waits for.
    startTask(tr("Signing out..."));
    repeater().signoutRepeaters();
    signout();
    endTask();
    _appReady = false;
    iEvent->accept();
    if (!QApplication::quitOnLastWindowClosed())
        QApplication::quit();
}

void BelvaneUI::keyPressEvent(QKeyEvent* iEvent)
{
    if (iEvent->key() == Qt::Key_Escape)
    {
        close();
        return;
    }
    QWidget::keyPressEvent(iEvent);
}
