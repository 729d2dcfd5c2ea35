#include "gui/BvRepeaterTab/BvRepeater.h"

#include "core/BvConfig/BvConf.h"
#include "core/BvInfoTab/BvInfoSink.h"
#include "core/BvSession/BvSession.h"
#include "core/BvTools/BvLog.h"
#include "gui/BvActionsTab/RebootHistoryDialog.h"
#include "gui/BvConfig/BvStyle.h"
#include "gui/BvIcons/BvIcon.h"
#include "gui/BvInfoTab/BvAttributeList.h"
#include "gui/BvInfoTab/BvInfo.h"
#include "gui/BvShell.h"
#include "gui/BvTools/BvMessages.h"

#include <QApplication>
#include <QFileDialog>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <exception>

namespace
{
QString Q(std::string_view iText)
{
    return QString::fromUtf8(iText.data(), static_cast<qsizetype>(iText.size()));
}

// The local name stored for a MAC address, if any.
std::optional<std::string> LocalName(const std::string& iMac)
{
    const auto aIt = BvConf::MacAddrTable.find(iMac);
    if (aIt == BvConf::MacAddrTable.end() || aIt->second.empty())
        return std::nullopt;
    return aIt->second;
}

// An error box shown while a task may hold the busy cursor: the normal cursor while it shows.
void ShowError(const QString& iText)
{
    const bool aBusy = QApplication::overrideCursor() != nullptr;
    if (aBusy)
        QApplication::setOverrideCursor(Qt::ArrowCursor);
    DisplayError(iText);
    if (aBusy)
        QApplication::restoreOverrideCursor();
}

QPushButton* AddButton(QBoxLayout* iLayout, const QString& iText, QWidget* iParent, BvRepHandler* iHandler,
                       void (BvRepHandler::*iSlot)())
{
    auto* aButton = new QPushButton(iText, iParent);
    aButton->setMinimumWidth(0);
    QObject::connect(aButton, &QPushButton::clicked, iParent, [iHandler, iSlot] { (iHandler->*iSlot)(); });
    iLayout->addWidget(aButton);
    return aButton;
}
}

// ---- Handler -----------------------------------------------------------------------------------

BvRepHandler::BvRepHandler(BvShell& iApp, int iPosition, std::string iKey, std::string iName,
                           std::optional<std::string> iIpAddr, bool iActive)
    : _app(iApp)
    , _key(std::move(iKey))
    , _name(std::move(iName))
    , _ipAddr(std::move(iIpAddr))
    , _active(iActive)
    , _tabIndex(MonitorTab::Repeaters + iPosition)
{
}

BvInfoContext BvRepHandler::context()
{
    std::shared_ptr<BvSession> aSession = _session;
    return RepeaterInfoContext(
        [aSession](const std::string& iPath, const Json& iArgs) { return aSession ? aSession->request(iPath, iArgs) : Json(); },
        _app._liveboxModel);
}

void BvRepHandler::dropSession()
{
    _signed = false;
    _session.reset();
    _app.repeater().publishRoster();
}

void BvRepHandler::signin()
{
    if (!isActive())
        return;
    signout();

    _session = std::make_shared<BvSession>(RepeaterUrl(*_ipAddr), _name);
    int aResult = -1;
    try
    {
        aResult = _session->signin(true);
    }
    catch (const std::exception& aError)
    {
        Error("Error:", aError.what());
        aResult = -1;
    }
    if (aResult == 1)
    {
        _signed = true;
        _app.repeater().publishRoster();
    }
    else
    {
        _session.reset();
        ShowError(aResult < 0 ? QStringLiteral("Cannot connect to repeater ") + Q(_name) + QStringLiteral(".")
                              : QStringLiteral("Repeater ") + Q(_name) + QStringLiteral(" authentication failed."));
    }
    setTabIcon();
}

void BvRepHandler::signout()
{
    if (!_signed)
        return;
    _signed = false;
    std::shared_ptr<BvSession> aSession = std::move(_session);
    // The worker stops asking this session before the context goes.
    _app.repeater().publishRoster();
    if (aSession)
        aSession->close();
    setTabIcon();
}

void BvRepHandler::setTabIcon()
{
    if (!_tab || !_app._tabWidget)
        return;
    const QPixmap& aIcon = _signed ? BvIcon::TickPixmap() : isActive() ? BvIcon::DenyPixmap() : BvIcon::CrossPixmap();
    _app._tabWidget->setTabIcon(_tabIndex, QIcon(aIcon));
}

void BvRepHandler::processUpdateDeviceName()
{
    _name = LocalName(_key).value_or(DefaultRepeaterName(static_cast<std::size_t>(_tabIndex - MonitorTab::Repeaters)));
    if (_tab && _app._tabWidget)
        _app._tabWidget->setTabText(_tabIndex, Q(_name));
}

void BvRepHandler::processDeviceUpdatedEvent(const Json& iDevice)
{
    const std::optional<std::string> aAddress = RepeaterAddressOf(iDevice);
    if (aAddress != _ipAddr)
    {
        if (aAddress)
            processIPAddressEvent(*aAddress);
        else
        {
            dropSession();
            _ipAddr.reset();
            setTabIcon();
        }
    }
    processActiveEvent(JsonBool(iDevice, "Active"));
}

void BvRepHandler::processActiveEvent(bool iActive)
{
    if (iActive == _active)
        return;
    if (iActive)
    {
        _active = true;
        signin();
        return;
    }
    // The repeater is gone: its context cannot be released.
    _active = false;
    dropSession();
    setTabIcon();
}

void BvRepHandler::processIPAddressEvent(const std::string& iAddress)
{
    dropSession();
    _ipAddr = iAddress;
    setTabIcon();
    signin();
}

void BvRepHandler::resignButtonClick()
{
    if (!isActive())
    {
        DisplayError(QStringLiteral("Repeater is inactive."));
        return;
    }
    if (!AskQuestion(QStringLiteral("Are you sure you want to resign to the Repeater?")))
        return;
    MouseCursor_Busy();
    signin();
    MouseCursor_Normal();
}

bool BvRepHandler::guard()
{
    if (_signed && _session)
        return true;
    DisplayError(QStringLiteral("Not signed to repeater."));
    return false;
}

void BvRepHandler::runCommand(std::string_view iName)
{
    if (!guard())
        return;
    const BvRepeaterCommand* aCommand = FindRepeaterCommand(iName);
    MouseCursor_Busy();
    const BvCommandOutcome aOutcome = RunRepeaterCommand(context().Request, *aCommand);
    MouseCursor_Normal();
    if (aOutcome.Ok)
        DisplayStatus(Q(aOutcome.Text));
    else
        DisplayError(Q(aOutcome.Text));
}

void BvRepHandler::wifiOnButtonClick() { runCommand("wifi-on"); }
void BvRepHandler::wifiOffButtonClick() { runCommand("wifi-off"); }
void BvRepHandler::schedulerOnButtonClick() { runCommand("scheduler-on"); }
void BvRepHandler::schedulerOffButtonClick() { runCommand("scheduler-off"); }

void BvRepHandler::rebootRepeaterButtonClick()
{
    if (!guard())
        return;
    if (!AskQuestion(QStringLiteral("Are you sure you want to reboot the Repeater?")))
        return;
    MouseCursor_Busy();
    const BvCommandOutcome aOutcome = RebootRepeater(context().Request);
    MouseCursor_Normal();
    if (aOutcome.Ok)
        DisplayStatus(Q(aOutcome.Text));
    else
        DisplayError(Q(aOutcome.Text));
}

void BvRepHandler::rebootHistoryButtonClick()
{
    if (!guard())
        return;
    _app.startTask(QStringLiteral("Getting Reboot History..."));
    const Json aHistory = RepeaterRebootHistory(context().Request);
    _app.endTask();
    if (aHistory.is_null())
    {
        DisplayError(QStringLiteral("NMC.Reboot.Reboot:get service error"));
        return;
    }
    RebootHistoryDialog aDialog(QStringLiteral("Repeater"), qobject_cast<QWidget*>(_app.context()));
    aDialog.loadHistory(aHistory);
    aDialog.exec();
}

void BvRepHandler::loadPage(std::size_t iPage)
{
    if (!guard())
        return;
    const BvRepeaterPage& aPage = REPEATER_INFO_PAGES[iPage];
    _app.startTask(Q(aPage.Task));
    _repeaterAList->clearContents();
    _repeaterAList->setRowCount(0);
    BvListSink aSink(_repeaterAList);
    aPage.Load(context(), aSink, 0);
    _app.endTask();
}

void BvRepHandler::repeaterInfoButtonClick() { loadPage(0); }
void BvRepHandler::wifiInfoButtonClick() { loadPage(1); }
void BvRepHandler::lanInfoButtonClick() { loadPage(2); }

int BvRepHandler::loadRepeaterInfo(int iLine)
{
    BvListSink aSink(_repeaterAList);
    return LoadRepeaterInfo(context(), aSink, iLine);
}

int BvRepHandler::loadWifiInfo(int iLine)
{
    BvListSink aSink(_repeaterAList);
    return LoadRepeaterWifiInfo(context(), aSink, iLine);
}

int BvRepHandler::loadLanInfo(int iLine)
{
    BvListSink aSink(_repeaterAList);
    return LoadRepeaterLanInfo(context(), aSink, iLine);
}

void BvRepHandler::exportInfoButtonClick()
{
    if (!guard())
        return;
    const QString aFile = QFileDialog::getSaveFileName(nullptr, QStringLiteral("Save File"),
                                                       Q(RepeaterExportName(_name)), QStringLiteral("*.txt"));
    if (aFile.isEmpty())
        return;
    exportInfo(aFile);
}

bool BvRepHandler::exportInfo(const QString& iFileName)
{
    return ExportPagesAsTask(_app, iFileName, RepeaterPageLoaders(context()));
}

BvWifiRecord BvRepHandler::getWifiStatus(const std::string& iModel)
{
    BvInfoContext aContext = context();
    aContext.Model = iModel;
    return GetRepeaterWifiStatus(aContext, _name, isActive(), _signed && _session);
}

int BvRepHandler::findStatsLine(const std::string& iKey) const
{
    return FindStatsLine(_statsList, iKey);
}

// ---- Controller --------------------------------------------------------------------------------

BvRepeater::BvRepeater(BvShell& iApp)
    : _app(iApp)
{
}

BvRepHandler* BvRepeater::find(const std::string& iKey)
{
    for (const std::shared_ptr<BvRepHandler>& aHandler : _app._repeaters)
        if (aHandler->_key == iKey)
            return aHandler.get();
    return nullptr;
}

std::shared_ptr<BvRepHandler> BvRepeater::identifyRepeater(const Json& iDevice)
{
    const std::optional<BvRepeaterDevice> aDevice = RepeaterDeviceOf(iDevice);
    if (!aDevice || find(aDevice->Key))
        return nullptr;
    const std::size_t aPosition = _app._repeaters.size();
    std::string aName = LocalName(aDevice->PhysAddress).value_or(DefaultRepeaterName(aPosition));
    auto aHandler = std::make_shared<BvRepHandler>(_app, static_cast<int>(aPosition), aDevice->Key, std::move(aName),
                                                   aDevice->Address, aDevice->Active);
    _app._repeaters.push_back(aHandler);
    return aHandler;
}

void BvRepeater::addPotentialRepeater(const Json& iDevice)
{
    if (std::shared_ptr<BvRepHandler> aHandler = identifyRepeater(iDevice))
    {
        createRepeaterTab(*aHandler);
        aHandler->signin();
    }
}

void BvRepeater::initRepeaters()
{
    for (const std::shared_ptr<BvRepHandler>& aHandler : _app._repeaters)
        createRepeaterTab(*aHandler);
    signinRepeaters();
}

void BvRepeater::signinRepeaters()
{
    _app.startTask(QStringLiteral("Signing in to repeaters..."));
    for (const std::shared_ptr<BvRepHandler>& aHandler : _app._repeaters)
        aHandler->signin();
    _app.endTask();
}

void BvRepeater::signoutRepeaters()
{
    for (const std::shared_ptr<BvRepHandler>& aHandler : _app._repeaters)
        aHandler->signout();
}

void BvRepeater::createRepeaterTab(BvRepHandler& ioHandler)
{
    if (ioHandler._tab || !_app._tabWidget)
        return;
    auto* aTab = new QWidget(_app._tabWidget);
    BvRepHandler* aHandler = &ioHandler;

    // Statistics table: one row per interface of the repeater table.
    QTableWidget* aStats = CreateStatsList(aTab, BvRep::NET_INTF);

    // Actions.
    auto* aGroup = new QGroupBox(QStringLiteral("Actions"), aTab);
    auto* aGroupBox = new QVBoxLayout(aGroup);
    aGroupBox->setAlignment(Qt::AlignTop);
    aGroupBox->setSpacing(20);
    auto aRow = [&]() {
        auto* aLine = new QHBoxLayout();
        aLine->setSpacing(20);
        aGroupBox->addLayout(aLine);
        return aLine;
    };
    QHBoxLayout* aLine = aRow();
    AddButton(aLine, "Wifi ON", aTab, aHandler, &BvRepHandler::wifiOnButtonClick);
    AddButton(aLine, "Wifi OFF", aTab, aHandler, &BvRepHandler::wifiOffButtonClick);
    aLine = aRow();
    AddButton(aLine, "Wifi Scheduler ON", aTab, aHandler, &BvRepHandler::schedulerOnButtonClick);
    AddButton(aLine, "Wifi Scheduler OFF", aTab, aHandler, &BvRepHandler::schedulerOffButtonClick);
    aLine = aRow();
    AddButton(aLine, "Reboot Repeater...", aTab, aHandler, &BvRepHandler::rebootRepeaterButtonClick);
    AddButton(aLine, "Reboot History...", aTab, aHandler, &BvRepHandler::rebootHistoryButtonClick);
    aLine = aRow();
    AddButton(aLine, "Resign...", aTab, aHandler, &BvRepHandler::resignButtonClick);

    auto* aLeft = new QVBoxLayout();
    aLeft->setAlignment(Qt::AlignTop);
    aLeft->setSpacing(20);
    aLeft->addWidget(aStats, 0, Qt::AlignTop);
    aLeft->addWidget(aGroup, 0, Qt::AlignTop);

    // Attribute list.
    QTableWidget* aList = CreateAttributeList(aTab);

    auto* aTop = new QHBoxLayout();
    aTop->setSpacing(10);
    aTop->addLayout(aLeft, 0);
    aTop->addWidget(aList, 1);

    auto* aButtons = new QHBoxLayout();
    aButtons->setSpacing(10);
    AddButton(aButtons, "Repeater Infos", aTab, aHandler, &BvRepHandler::repeaterInfoButtonClick);
    AddButton(aButtons, "Wifi Infos", aTab, aHandler, &BvRepHandler::wifiInfoButtonClick);
    AddButton(aButtons, "LAN Infos", aTab, aHandler, &BvRepHandler::lanInfoButtonClick);
    auto* aSeparator = new QFrame(aTab);
    aSeparator->setFrameShape(QFrame::VLine);
    aSeparator->setFrameShadow(QFrame::Sunken);
    aButtons->addWidget(aSeparator);
    AddButton(aButtons, "Export...", aTab, aHandler, &BvRepHandler::exportInfoButtonClick);

    auto* aLayout = new QVBoxLayout(aTab);
    aLayout->setSpacing(10);
    aLayout->addLayout(aTop, 0);
    aLayout->addLayout(aButtons, 1);

    ioHandler._tab = aTab;
    ioHandler._statsList = aStats;
    ioHandler._repeaterAList = aList;
    ioHandler._tabIndex = _app._tabWidget->addTab(aTab, Q(ioHandler._name));
    ioHandler.setTabIcon();
}

void BvRepeater::repeaterUpdateDeviceName(const std::string& iKey)
{
    if (BvRepHandler* aHandler = find(iKey))
        aHandler->processUpdateDeviceName();
}

void BvRepeater::repeaterDeviceUpdatedEvent(const std::string& iKey, const Json& iDevice)
{
    if (BvRepHandler* aHandler = find(iKey))
        aHandler->processDeviceUpdatedEvent(iDevice);
}

void BvRepeater::repeaterActiveEvent(const std::string& iKey, bool iActive)
{
    if (BvRepHandler* aHandler = find(iKey))
        aHandler->processActiveEvent(iActive);
}

void BvRepeater::repeaterIPAddressEvent(const std::string& iKey, const std::string& iAddress)
{
    if (BvRepHandler* aHandler = find(iKey))
        aHandler->processIPAddressEvent(iAddress);
}

std::vector<BvWifiRecord> BvRepeater::getRepeatersWifiStatus()
{
    std::vector<BvWifiRecord> aRecords;
    for (const std::shared_ptr<BvRepHandler>& aHandler : _app._repeaters)
        aRecords.push_back(aHandler->getWifiStatus(_app._liveboxModel));
    return aRecords;
}

void BvRepeater::processRepeaterStats(const Json& iStats)
{
    BvRepHandler* aHandler = find(JsonString(iStats, REPEATER_STATS_MEMBER));
    const std::optional<BvStatsSample> aSample = StatsSampleFromJson(iStats);
    if (!aHandler || !aSample)
        return;
    const BvStatsCells aCells = aHandler->_statsMap.add(*aSample);
    const int aRow = aHandler->findStatsLine(aSample->Key);
    if (aRow < 0)
        return;
    ShowStatsCells(aHandler->_statsList, aRow, aCells);
}

void BvRepeater::publishRoster()
{
    std::vector<BvRepeaterTarget> aTargets;
    for (const std::shared_ptr<BvRepHandler>& aHandler : _app._repeaters)
        if (aHandler->_signed && aHandler->_session)
            aTargets.push_back({ aHandler->_key, aHandler->_session });
    _app._repeaterRoster->publish(std::move(aTargets));
}
