/*
 * Drives the Wi-Fi repeaters the router reports. BvRepeater keeps one BvRepHandler per repeater,
 * up to BvRep::MAX_REPEATERS, builds its tab and forwards device, address, activity and statistics
 * events to it by key. A handler signs in to its repeater only after the user has trusted it, and
 * runs every request through post(). The work runs on its BvRepeaterRunner and returns a finish
 * step, which ends the busy cursor or task indicator and then shows the result. A generation
 * counter voids sign-in results overtaken by a newer sign-in or a dropped session, and
 * publishRoster hands the signed-in sessions to _roster whenever one starts or ends.
 */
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
#include "gui/BvTools/BvTranslate.h"

#include <QApplication>
#include <QFileDialog>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <atomic>
#include <exception>

namespace
{
// Converts UTF-8 text of the view's length, so the view need not end with a null character.
QString Q(std::string_view iText)
{
    return QString::fromUtf8(iText.data(), static_cast<qsizetype>(iText.size()));
}

// The local name stored for a MAC address, if any.
std::optional<std::string> LocalName(const std::string& iMac)
{
    // An entry with an empty name counts as no name, so callers fall back to the default repeater
    // name.
    const auto aIt = BvConf::MacAddrTable.find(iMac);
    if (aIt == BvConf::MacAddrTable.end() || aIt->second.empty())
        return std::nullopt;
    return aIt->second;
}

// A status (iOk) or error box shown while other repeaters' tasks may hold the busy cursor: the normal
// cursor while it shows.
void ShowBox(bool iOk, const QString& iText)
{
    // A non-null overrideCursor() means some task holds the busy cursor. Pushing an arrow cursor
    // over it and restoring afterwards leaves that busy cursor in place for the task still
    // running.
    const bool aBusy = QApplication::overrideCursor() != nullptr;
    if (aBusy)
        QApplication::setOverrideCursor(Qt::ArrowCursor);
    if (iOk)
        DisplayStatus(iText);
    else
        DisplayError(iText);
    if (aBusy)
        QApplication::restoreOverrideCursor();
}

// The connection's context is iParent, so clicks stop once the tab is destroyed. The handler is
// reached through a raw pointer, so it has to be alive whenever the button can still be clicked.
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

namespace
{
const char* const SIGNIN_TASK = QT_TRANSLATE_NOOP("BvRepeater", "Signing in to repeaters...");
const QString COMMAND_TASK;  // commands show the busy cursor only
}

// _tabIndex starts at the handler's position after MonitorTab::Repeaters. createRepeaterTab
// replaces it with the real index when it adds the tab.
BvRepHandler::BvRepHandler(BvShell& iApp, BvRepeater& iOwner, int iPosition, std::string iKey, std::string iName,
                           std::optional<std::string> iIpAddr, bool iActive)
    : _app(iApp)
    , _owner(iOwner)
    , _key(std::move(iKey))
    , _name(std::move(iName))
    , _ipAddr(std::move(iIpAddr))
    , _active(iActive)
    , _tabIndex(MonitorTab::Repeaters + iPosition)
    , _runner(std::make_unique<BvRepeaterRunner>())
{
}

// stopWork ends the task indicators of work still open, and any notice or trust box still showing
// is deleted along with the handler.
BvRepHandler::~BvRepHandler()
{
    stopWork();
    if (_notice)
        delete _notice.data();
    if (_question)
        delete _question.data();
}

// Uses the current session with no time-out flag. The synchronous loaders and the unsigned status
// calls go through it.
BvInfoContext BvRepHandler::context()
{
    std::shared_ptr<BvSession> aSession = _session;
    return RepeaterInfoContext(SilenceAwareRequest(aSession), _app.liveboxModel());
}

// Each finish step reads the flag handed to the request afterwards, to decide whether to call
// markSilent.
BvInfoContext BvRepHandler::workContext(const std::shared_ptr<std::atomic<bool>>& oTimedOut)
{
    return RepeaterInfoContext(SilenceAwareRequest(_session, oTimedOut), _app.liveboxModel());
}

// An empty task shows only the busy cursor; any other text goes on the app's task indicator.
// _openTasks records it so that the finish step, or stopWork for dropped work, ends it. An
// exception from the work is logged and leaves an empty finish, so only the task ends.
void BvRepHandler::post(const QString& iTask, BvRepeaterWork iWork)
{
    if (iTask.isEmpty())
        MouseCursor_Busy();
    else
        _app.startTask(iTask);
    _openTasks.push_back(iTask);
    _runner->post([this, iTask, aWork = std::move(iWork)]() -> BvRepeaterFinish {
        BvRepeaterFinish aFinish;
        try
        {
            aFinish = aWork();
        }
        catch (const std::exception& aError)
        {
            Error("Error:", aError.what());
        }
        return [this, iTask, aFinish = std::move(aFinish)] {
            // The task ends before the result shows: a box it raises shows the normal cursor.
            const auto aIt = std::find(_openTasks.begin(), _openTasks.end(), iTask);
            if (aIt != _openTasks.end())
            {
                _openTasks.erase(aIt);
                if (iTask.isEmpty())
                    MouseCursor_Normal();
                else
                    _app.endTask(iTask);
            }
            if (aFinish)
                aFinish();
        };
    });
}

// Bumping _generation voids any sign-in result still to come, and clearing the sign-in flags lets
// the next signin() start a fresh attempt at once.
void BvRepHandler::stopWork()
{
    _runner->stop();
    ++_generation;
    _signinBusy = false;
    _signinAgain = false;
    _signinSession.reset();
    // Works dropped unfinished still end their tasks.
    for (const QString& aTask : std::exchange(_openTasks, {}))
    {
        if (aTask.isEmpty())
            MouseCursor_Normal();
        else
            _app.endTask(aTask);
    }
}

// Voids any sign-in under way, forgets both the sign-in session and the signed one, then
// republishes the roster without this repeater.
void BvRepHandler::dropSession()
{
    ++_generation;
    if (_signinSession)
        _signinSession->forget();
    _signed = false;
    if (std::shared_ptr<BvSession> aSession = std::move(_session))
        aSession->forget();
    _owner.publishRoster();
}

// Signs in only an active, trusted repeater. An untrusted one gets the trust question unless the
// user already declined it.
void BvRepHandler::signin()
{
    if (!isActive())
        return;
    if (!BvConf::isRepeaterTrusted(_key))
    {
        // Any device can call itself a repeater: the router's account goes only where the user said.
        if (!_declined)
            askTrust();
        setTabIcon();
        return;
    }
    std::shared_ptr<BvSession> aOld;
    if (_signed)
    {
        _signed = false;
        aOld = std::move(_session);
        // The worker stops asking this session before the context goes.
        _owner.publishRoster();
    }
    _session.reset();
    // With the session cleared and the generation bumped, any earlier sign-in result that still
    // arrives is void.
    ++_generation;
    if (_signinBusy)
    {
        // One sign-in at a time: the one under way is void, the new one follows it.
        _signinAgain = true;
        if (_signinSession)
            _signinSession->forget();
        // The old session is still closed on the worker even though the new sign-in waits for the
        // current one.
        if (aOld)
            _runner->post([aOld]() -> BvRepeaterFinish {
                aOld->close();
                return {};
            });
        setTabIcon();
        return;
    }
    startSignin(std::move(aOld));
}

// finishSignin compares the generation captured here. For example, a sign-in started at generation
// 4 is discarded if a dropSession meanwhile makes it 5. A null session from MakeRepeaterSession is
// reported as "no IPv4 address" without any request.
void BvRepHandler::startSignin(std::shared_ptr<BvSession> iOld)
{
    _signinBusy = true;
    _signinAgain = false;
    _refused = false;
    const int aGeneration = _generation;
    // Made here, signed in on the worker: a drop meanwhile aborts it through _signinSession.
    std::shared_ptr<BvSession> aSession = MakeRepeaterSession(_ipAddr.value_or(std::string()), _name,
                                                              BvRepeater::RequestTimeout);
    _signinSession = aSession;
    setTabIcon();
    post(BvRepeater::tr(SIGNIN_TASK), [this, iOld = std::move(iOld), aSession, aGeneration]() -> BvRepeaterFinish {
        // A session still open is closed (its context released) before the new sign-in.
        if (iOld)
            iOld->close();
        BvSignin aOutcome;
        if (!aSession)
            aOutcome._reason = "no IPv4 address";
        else
            aOutcome = aSession->signinOutcome(true);
        // The outcome's lines are logged on the worker, before the finish step runs.
        for (const std::string& aLine : aOutcome._lines)
            Error(aLine);
        return [this, aGeneration, aSession, aOutcome] { finishSignin(aGeneration, aSession, aOutcome); };
    });
}

// _signinBusy and _signinSession are cleared first, so a signin() called from here can begin a new
// attempt.
void BvRepHandler::finishSignin(int iGeneration, const std::shared_ptr<BvSession>& iSession, const BvSignin& iOutcome)
{
    _signinBusy = false;
    _signinSession.reset();
    if (iGeneration != _generation)
    {
        // A newer sign-in or a drop came meanwhile: this result is void (the session goes unreleased).
        if (std::exchange(_signinAgain, false))
            signin();
        setTabIcon();
        return;
    }
    // A negative outcome value counts as no answer and marks the repeater unreachable, and any
    // other failure counts as refused. Each failure raises the repeater's single notice.
    if (iOutcome.ok() && iSession)
    {
        _session = iSession;
        _signed = true;
        _unreachable = false;
        _owner.publishRoster();
    }
    else if (iOutcome.value() < 0)
    {
        _unreachable = true;
        notify(BvRepeater::tr("Cannot connect to repeater %1.").arg(Q(_name)));
    }
    else
    {
        _refused = true;
        notify(BvRepeater::tr("Repeater %1 authentication failed.").arg(Q(_name)));
    }
    setTabIcon();
}

// Acts only when the timed-out request used the session that is still current. A late time-out
// from a session already replaced or dropped changes nothing.
void BvRepHandler::markSilent(const std::shared_ptr<BvSession>& iSession)
{
    if (!iSession || iSession != _session)
        return;
    dropSession();
    _unreachable = true;
    notify(BvRepeater::tr("Cannot connect to repeater %1.").arg(Q(_name)));
    setTabIcon();
}

void BvRepHandler::notify(const QString& iText)
{
    // One notice per repeater until the user closes it; it never runs an event loop of its own.
    if (_notice)
    {
        _notice->setText(iText);
        return;
    }
    auto* aBox = new QMessageBox(QMessageBox::Critical, QCoreApplication::translate("BvMessages", "Error"), iText, QMessageBox::Ok);
    aBox->setTextFormat(Qt::PlainText);
    aBox->setAttribute(Qt::WA_DeleteOnClose);
    aBox->setWindowModality(Qt::NonModal);
    _notice = aBox;
    aBox->show();
}

// One trust question at a time. Ok records the trust and signs in; Cancel or closing the box sets
// _declined, which stops signin() asking again until Resign clears it.
void BvRepHandler::askTrust()
{
    if (_question)
        return;
    const QString aText = BvRepeater::tr("The device \"%1\" at %2 (MAC %3) says it is a Wi-Fi repeater.\n\n"
                                         "Sign in with the Livebox account?")
                              .arg(Q(_name), Q(_ipAddr.value_or(std::string())), Q(_key));
    auto* aBox = new QMessageBox(QMessageBox::Question, QCoreApplication::translate("BvMessages", "Please confirm"), aText,
                                 QMessageBox::Ok | QMessageBox::Cancel);
    aBox->setTextFormat(Qt::PlainText);
    aBox->setAttribute(Qt::WA_DeleteOnClose);
    aBox->setWindowModality(Qt::NonModal);
    QObject::connect(aBox, &QMessageBox::finished, aBox, [this, aBox](int) {
        if (aBox->clickedButton() == aBox->button(QMessageBox::Ok))
        {
            _declined = false;
            BvConf::trustRepeater(_key);
            signin();
        }
        else
            _declined = true;
        setTabIcon();
    });
    _question = aBox;
    aBox->show();
}

// Does nothing unless signed in. The session is taken out of _session and republished away before
// it is closed.
void BvRepHandler::signout()
{
    if (!_signed)
        return;
    _signed = false;
    std::shared_ptr<BvSession> aSession = std::move(_session);
    // The worker stops asking this session before the context goes.
    _owner.publishRoster();
    if (aSession)
        aSession->close();
    setTabIcon();
}

// The first matching state wins, checked in this order. For example, a repeater that is both
// unreachable and not yet trusted shows the waiting or declined text.
QString BvRepHandler::stateText() const
{
    if (_signed)
        return BvRepeater::tr("Signed in.");
    if (!isActive())
        return BvRepeater::tr("Inactive: not signed in.");
    if (_signinBusy)
        return BvRepeater::tr("Signing in...");
    if (!BvConf::isRepeaterTrusted(_key))
        return _declined ? BvRepeater::tr("Not signed in: not accepted for the Livebox account.")
                         : BvRepeater::tr("Not signed in: waiting for your answer.");
    if (_unreachable)
        return BvRepeater::tr("Not signed in: the repeater does not answer.");
    if (_refused)
        return BvRepeater::tr("Not signed in: the repeater refused the Livebox account.");
    return BvRepeater::tr("Not signed in.");
}

// The state label is updated even without a tab widget. The icon is a tick when signed in, deny
// when active but not signed in, and a cross when inactive.
void BvRepHandler::setTabIcon()
{
    if (_stateLabel)
        _stateLabel->setText(stateText());
    if (!_tab || !_app.tabWidget())
        return;
    const QPixmap& aIcon = _signed ? BvIcon::TickPixmap() : isActive() ? BvIcon::DenyPixmap() : BvIcon::CrossPixmap();
    _app.tabWidget()->setTabIcon(_tabIndex, QIcon(aIcon));
}

// The name comes from the MAC table entry for the key, otherwise the default name for the
// handler's tab position.
void BvRepHandler::processUpdateDeviceName()
{
    _name = LocalName(_key).value_or(DefaultRepeaterName(static_cast<std::size_t>(_tabIndex - MonitorTab::Repeaters)));
    if (_tab && _app.tabWidget())
        _app.tabWidget()->setTabText(_tabIndex, Q(_name));
}

// An address change is handled first, so the activity change that follows sees the new address.
// Losing the address drops the session.
void BvRepHandler::processDeviceUpdatedEvent(const BvDeviceUpdate& iUpdate)
{
    const std::optional<std::string>& aAddress = iUpdate.RepeaterAddress;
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
    processActiveEvent(iUpdate.Active);
}

// Only a change counts; a repeated event with the same value does nothing.
void BvRepHandler::processActiveEvent(bool iActive)
{
    if (iActive == _active)
        return;
    if (iActive)
    {
        _active = true;
        // Back again: worth asking even if it did not answer before.
        _unreachable = false;
        signin();
        setTabIcon();
        return;
    }
    // The repeater is gone: its context cannot be released.
    _active = false;
    dropSession();
    setTabIcon();
}

void BvRepHandler::processIPAddressEvent(const std::string& iAddress)
{
    // No URL is ever built from anything but a dotted IPv4 address.
    if (!IsRepeaterAddress(iAddress))
        return;
    // The address told again while a sign-in there is under way, or after nobody answered there: the
    // attempt under way or the last one stands (a silent repeater would otherwise cost a time-out per event).
    if (_ipAddr == iAddress && !_signed && (_signinBusy || _unreachable))
        return;
    dropSession();
    _ipAddr = iAddress;
    _unreachable = false;
    setTabIcon();
    signin();
}

void BvRepHandler::resignButtonClick()
{
    // An inactive repeater is refused at once, before the confirmation.
    if (!isActive())
    {
        DisplayError(BvRepeater::tr("Repeater is inactive."));
        return;
    }
    if (!AskQuestion(BvRepeater::tr("Are you sure you want to resign to the Repeater?")))
        return;
    // The user asks: a repeater that did not answer, or that was declined, is tried (or asked about) again.
    _unreachable = false;
    _declined = false;
    signin();
}

// Every repeater action starts here, and it needs both the signed flag and a session.
bool BvRepHandler::guard()
{
    if (_signed && _session)
        return true;
    DisplayError(BvRepeater::tr("Not signed to repeater."));
    return false;
}

// The session is captured so that a later time-out marks only this session silent. The result box
// shows the core's text translated under BvActionCommands.
void BvRepHandler::runCommand(std::string_view iName)
{
    if (!guard())
        return;
    const BvRepeaterCommand* aCommand = FindRepeaterCommand(iName);
    auto aTimedOut = std::make_shared<std::atomic<bool>>(false);
    const BvRequestFn aRequest = workContext(aTimedOut).Request;
    std::shared_ptr<BvSession> aSession = _session;
    post(COMMAND_TASK, [this, aCommand, aRequest, aTimedOut, aSession]() -> BvRepeaterFinish {
        const BvCommandOutcome aOutcome = RunRepeaterCommand(aRequest, *aCommand);
        return [this, aOutcome, aTimedOut, aSession] {
            if (aTimedOut->load())
                markSilent(aSession);
            ShowBox(aOutcome.Ok, TrCore("BvActionCommands", aOutcome.Text));
        };
    });
}

void BvRepHandler::wifiOnButtonClick() { runCommand("wifi-on"); }
void BvRepHandler::wifiOffButtonClick() { runCommand("wifi-off"); }
void BvRepHandler::schedulerOnButtonClick() { runCommand("scheduler-on"); }
void BvRepHandler::schedulerOffButtonClick() { runCommand("scheduler-off"); }

void BvRepHandler::rebootRepeaterButtonClick()
{
    if (!guard())
        return;
    if (!AskQuestion(BvRepeater::tr("Are you sure you want to reboot the Repeater?")))
        return;
    auto aTimedOut = std::make_shared<std::atomic<bool>>(false);
    const BvRequestFn aRequest = workContext(aTimedOut).Request;
    std::shared_ptr<BvSession> aSession = _session;
    post(COMMAND_TASK, [this, aRequest, aTimedOut, aSession]() -> BvRepeaterFinish {
        const BvCommandOutcome aOutcome = RebootRepeater(aRequest);
        return [this, aOutcome, aTimedOut, aSession] {
            if (aTimedOut->load())
                markSilent(aSession);
            ShowBox(aOutcome.Ok, TrCore("BvActionCommands", aOutcome.Text));
        };
    });
}

// A null history counts as a failed service call and shows a fixed error. Otherwise the history
// opens in a modal dialog from the finish step.
void BvRepHandler::rebootHistoryButtonClick()
{
    if (!guard())
        return;
    auto aTimedOut = std::make_shared<std::atomic<bool>>(false);
    const BvRequestFn aRequest = workContext(aTimedOut).Request;
    std::shared_ptr<BvSession> aSession = _session;
    post(BvRepeater::tr("Getting Reboot History..."), [this, aRequest, aTimedOut, aSession]() -> BvRepeaterFinish {
        Json aHistory = RepeaterRebootHistory(aRequest);
        return [this, aHistory = std::move(aHistory), aTimedOut, aSession] {
            if (aTimedOut->load())
                markSilent(aSession);
            if (aHistory.is_null())
            {
                ShowBox(false, QStringLiteral("NMC.Reboot.Reboot:get service error"));
                return;
            }
            RebootHistoryDialog aDialog(BvRepeater::tr("Repeater"), qobject_cast<QWidget*>(_app.context()));
            aDialog.loadHistory(aHistory);
            aDialog.exec();
        };
    });
}

// iPage indexes REPEATER_INFO_PAGES, and the three info buttons use 0, 1 and 2. The page is loaded
// into a record on the worker, and its rows replace the attribute list's content in the finish
// step.
void BvRepHandler::loadPage(std::size_t iPage)
{
    if (!guard())
        return;
    const BvRepeaterPage& aPage = REPEATER_INFO_PAGES[iPage];
    auto aTimedOut = std::make_shared<std::atomic<bool>>(false);
    BvInfoContext aContext = workContext(aTimedOut);
    std::shared_ptr<BvSession> aSession = _session;
    post(TrCore("BvInfoPages", aPage.Task), [this, &aPage, aContext = std::move(aContext), aTimedOut, aSession]() -> BvRepeaterFinish {
        BvRecordSink aRecord;
        aPage.Load(aContext, aRecord, 0);
        return [this, aRows = aRecord.rows(), aTimedOut, aSession] {
            _repeaterAList->clearContents();
            _repeaterAList->setRowCount(0);
            BvListSink aSink(_repeaterAList);
            aSink.addRows(0, aRows);
            if (aTimedOut->load())
                markSilent(aSession);
        };
    });
}

void BvRepHandler::repeaterInfoButtonClick() { loadPage(0); }
void BvRepHandler::wifiInfoButtonClick() { loadPage(1); }
void BvRepHandler::lanInfoButtonClick() { loadPage(2); }

// This and the next two loaders run synchronously through context(), without the time-out flag,
// writing into the attribute list from line iLine.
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

// A cancelled file dialog gives an empty name, and nothing is exported.
void BvRepHandler::exportInfoButtonClick()
{
    if (!guard())
        return;
    const QString aFile = QFileDialog::getSaveFileName(nullptr, BvRepeater::tr("Save File"),
                                                       Q(RepeaterExportName(_name)), QStringLiteral("*.txt"));
    if (aFile.isEmpty())
        return;
    exportInfo(aFile);
}

// All info pages are written to the file from the worker. Only a file that could not be created is
// reported: its reason is logged and a fixed error is shown.
void BvRepHandler::exportInfo(const QString& iFileName)
{
    auto aTimedOut = std::make_shared<std::atomic<bool>>(false);
    BvInfoContext aContext = workContext(aTimedOut);
    std::shared_ptr<BvSession> aSession = _session;
    post(BvRepeater::tr("Exporting all information..."),
         [this, iFileName, aContext = std::move(aContext), aTimedOut, aSession]() -> BvRepeaterFinish {
             const BvExportResult aResult = ExportInfoPages(iFileName, RepeaterPageLoaders(aContext));
             return [this, aResult, aTimedOut, aSession] {
                 if (aTimedOut->load())
                     markSilent(aSession);
                 if (!aResult.Created)
                 {
                     Error("Error:", aResult.Reason);
                     DisplayError(QString::fromUtf8(EXPORT_CREATE_ERROR));
                 }
             };
         });
}

// Synchronous, through context() and so without the time-out flag; the status is asked only when
// signed in with a session.
BvWifiRecord BvRepHandler::getWifiStatus(const std::string& iModel)
{
    BvInfoContext aContext = context();
    aContext.Model = iModel;
    return GetRepeaterWifiStatus(aContext, _name, isActive(), _signed && _session);
}

// An unsigned repeater answers before this returns, without posting work. A signed one answers
// from its finish step, after markSilent when the request timed out.
void BvRepHandler::getWifiStatusAsync(const std::string& iModel, std::function<void(BvWifiRecord)> iDone)
{
    const bool aSigned = _signed && _session;
    if (!aSigned)
    {
        // "I" or "S": nothing to ask.
        iDone(GetRepeaterWifiStatus(context(), _name, isActive(), false));
        return;
    }
    auto aTimedOut = std::make_shared<std::atomic<bool>>(false);
    BvInfoContext aContext = workContext(aTimedOut);
    aContext.Model = iModel;
    std::shared_ptr<BvSession> aSession = _session;
    const std::string aName = _name;
    const bool aActive = isActive();
    post(BvRepeater::tr("Getting Wifi Global Status..."),
         [this, aContext = std::move(aContext), aName, aActive, aTimedOut, aSession,
          iDone = std::move(iDone)]() -> BvRepeaterFinish {
             BvWifiRecord aRecord = GetRepeaterWifiStatus(aContext, aName, aActive, true);
             return [this, aRecord = std::move(aRecord), aTimedOut, aSession, iDone] {
                 if (aTimedOut->load())
                     markSilent(aSession);
                 iDone(aRecord);
             };
         });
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

// Stops every handler's worker, voiding pending sign-in results and ending their open tasks.
void BvRepeater::stopWork()
{
    for (const std::shared_ptr<BvRepHandler>& aHandler : _handlers)
        aHandler->stopWork();
}

BvRepHandler* BvRepeater::find(const std::string& iKey)
{
    for (const std::shared_ptr<BvRepHandler>& aHandler : _handlers)
        if (aHandler->_key == iKey)
            return aHandler.get();
    return nullptr;
}

// Returns null for a device that is not a repeater, one already known by key, or one beyond the
// cap, which is logged once per BvRepeater. The new handler's position is its index, used for its
// default name and first tab index.
std::shared_ptr<BvRepHandler> BvRepeater::identifyRepeater(const Json& iDevice)
{
    const std::optional<BvRepeaterDevice> aDevice = RepeaterDeviceOf(iDevice);
    if (!aDevice || find(aDevice->Key))
        return nullptr;
    // Any device may claim to be a repeater, and events may bring any number of them.
    if (_handlers.size() >= BvRep::MAX_REPEATERS)
    {
        if (!std::exchange(_capReported, true))
            Error("Error: the Livebox reports more than", std::to_string(BvRep::MAX_REPEATERS),
                  "repeaters; the others are ignored.");
        return nullptr;
    }
    const std::size_t aPosition = _handlers.size();
    std::string aName = LocalName(aDevice->PhysAddress).value_or(DefaultRepeaterName(aPosition));
    auto aHandler = std::make_shared<BvRepHandler>(_app, *this, static_cast<int>(aPosition), aDevice->Key, std::move(aName),
                                                   aDevice->Address, aDevice->Active);
    _handlers.push_back(aHandler);
    return aHandler;
}

// Only a repeater seen for the first time gets a tab and a sign-in.
void BvRepeater::addPotentialRepeater(const Json& iDevice)
{
    if (std::shared_ptr<BvRepHandler> aHandler = identifyRepeater(iDevice))
    {
        createRepeaterTab(*aHandler);
        aHandler->signin();
    }
}

// Tabs come first, so each sign-in's state shows in its label and tab icon.
void BvRepeater::initRepeaters()
{
    for (const std::shared_ptr<BvRepHandler>& aHandler : _handlers)
        createRepeaterTab(*aHandler);
    signinRepeaters();
}

void BvRepeater::signinRepeaters()
{
    // Each sign-in runs on its repeater's worker, with "Signing in to repeaters..." on the task
    // indicator until it is back.
    for (const std::shared_ptr<BvRepHandler>& aHandler : _handlers)
        aHandler->signin();
}

// stopWork first voids any sign-in result still to come and ends open tasks, then the signed
// session is closed.
void BvRepeater::signoutRepeaters()
{
    for (const std::shared_ptr<BvRepHandler>& aHandler : _handlers)
    {
        aHandler->stopWork();
        aHandler->signout();
    }
}

// Builds a tab only once per handler, and only when the app has a tab widget. The real tab index
// comes from addTab and replaces the one set at construction.
void BvRepeater::createRepeaterTab(BvRepHandler& ioHandler)
{
    if (ioHandler._tab || !_app.tabWidget())
        return;
    auto* aTab = new QWidget(_app.tabWidget());
    BvRepHandler* aHandler = &ioHandler;

    // Statistics table: one row per interface of the repeater table.
    QTableWidget* aStats = CreateStatsList(aTab, BvRep::NET_INTF);

    // Actions.
    auto* aGroup = new QGroupBox(BvRepeater::tr("Actions"), aTab);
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
    AddButton(aLine, BvRepeater::tr("Wifi ON"), aTab, aHandler, &BvRepHandler::wifiOnButtonClick);
    AddButton(aLine, BvRepeater::tr("Wifi OFF"), aTab, aHandler, &BvRepHandler::wifiOffButtonClick);
    aLine = aRow();
    AddButton(aLine, BvRepeater::tr("Wifi Scheduler ON"), aTab, aHandler, &BvRepHandler::schedulerOnButtonClick);
    AddButton(aLine, BvRepeater::tr("Wifi Scheduler OFF"), aTab, aHandler, &BvRepHandler::schedulerOffButtonClick);
    aLine = aRow();
    AddButton(aLine, BvRepeater::tr("Reboot Repeater..."), aTab, aHandler, &BvRepHandler::rebootRepeaterButtonClick);
    AddButton(aLine, BvRepeater::tr("Reboot History..."), aTab, aHandler, &BvRepHandler::rebootHistoryButtonClick);
    aLine = aRow();
    AddButton(aLine, BvRepeater::tr("Resign..."), aTab, aHandler, &BvRepHandler::resignButtonClick);

    // Where the repeater stands: signed in, or why not.
    auto* aState = new QLabel(aTab);
    aState->setWordWrap(true);

    auto* aLeft = new QVBoxLayout();
    aLeft->setAlignment(Qt::AlignTop);
    aLeft->setSpacing(20);
    aLeft->addWidget(aStats, 0, Qt::AlignTop);
    aLeft->addWidget(aGroup, 0, Qt::AlignTop);
    aLeft->addWidget(aState, 0, Qt::AlignTop);

    // Attribute list.
    QTableWidget* aList = CreateAttributeList(aTab);

    auto* aTop = new QHBoxLayout();
    aTop->setSpacing(10);
    aTop->addLayout(aLeft, 0);
    aTop->addWidget(aList, 1);

    auto* aButtons = new QHBoxLayout();
    aButtons->setSpacing(10);
    AddButton(aButtons, BvRepeater::tr("Repeater Infos"), aTab, aHandler, &BvRepHandler::repeaterInfoButtonClick);
    AddButton(aButtons, BvRepeater::tr("Wifi Infos"), aTab, aHandler, &BvRepHandler::wifiInfoButtonClick);
    AddButton(aButtons, BvRepeater::tr("LAN Infos"), aTab, aHandler, &BvRepHandler::lanInfoButtonClick);
    auto* aSeparator = new QFrame(aTab);
    aSeparator->setFrameShape(QFrame::VLine);
    aSeparator->setFrameShadow(QFrame::Sunken);
    aButtons->addWidget(aSeparator);
    AddButton(aButtons, BvRepeater::tr("Export..."), aTab, aHandler, &BvRepHandler::exportInfoButtonClick);

    auto* aLayout = new QVBoxLayout(aTab);
    aLayout->setSpacing(10);
    aLayout->addLayout(aTop, 0);
    aLayout->addLayout(aButtons, 1);

    // The handler keeps the widgets it writes into later, and setTabIcon then shows its current
    // state on the new tab.
    ioHandler._tab = aTab;
    ioHandler._statsList = aStats;
    ioHandler._repeaterAList = aList;
    ioHandler._stateLabel = aState;
    ioHandler._tabIndex = _app.tabWidget()->addTab(aTab, Q(ioHandler._name));
    ioHandler.setTabIcon();
}

// Here and in the three event methods below, a key with no handler is ignored.
void BvRepeater::repeaterUpdateDeviceName(const std::string& iKey)
{
    if (BvRepHandler* aHandler = find(iKey))
        aHandler->processUpdateDeviceName();
}

void BvRepeater::repeaterDeviceUpdatedEvent(const std::string& iKey, const BvDeviceUpdate& iUpdate)
{
    if (BvRepHandler* aHandler = find(iKey))
        aHandler->processDeviceUpdatedEvent(iUpdate);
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

// One record per handler, in handler order, each asked synchronously.
std::vector<BvWifiRecord> BvRepeater::getRepeatersWifiStatus()
{
    std::vector<BvWifiRecord> aRecords;
    for (const std::shared_ptr<BvRepHandler>& aHandler : _handlers)
        aRecords.push_back(aHandler->getWifiStatus(_app.liveboxModel()));
    return aRecords;
}

// Left starts one above the handler count, and the aOneIn after the loop takes that extra one, so
// Done cannot run while handlers are still being asked, even when unsigned ones answer at once.
// For example, with two handlers, one unsigned: Left is 3, then 2 at once, 1 after the loop, and 0
// when the signed one's finish arrives and calls Done. With no handler, Done runs at once with an
// empty list.
void BvRepeater::getRepeatersWifiStatusAsync(std::function<void(std::vector<BvWifiRecord>)> iDone)
{
    struct Gathering
    {
        std::vector<BvWifiRecord> Records;
        std::size_t Left = 0;
        std::function<void(std::vector<BvWifiRecord>)> Done;
    };
    auto aGathering = std::make_shared<Gathering>();
    aGathering->Records.resize(_handlers.size());
    aGathering->Left = _handlers.size() + 1;
    aGathering->Done = std::move(iDone);
    auto aOneIn = [aGathering] {
        if (--aGathering->Left == 0)
            aGathering->Done(std::move(aGathering->Records));
    };
    for (std::size_t aIndex = 0; aIndex < _handlers.size(); ++aIndex)
        _handlers[aIndex]->getWifiStatusAsync(_app.liveboxModel(), [aGathering, aIndex, aOneIn](BvWifiRecord iRecord) {
            aGathering->Records[aIndex] = std::move(iRecord);
            aOneIn();
        });
    aOneIn();
}

// Stats for an unknown repeater or a sample that does not parse are ignored. When the interface
// has no row, the sample is still added to the handler's map but nothing is shown.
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

// Only handlers that are both signed in and holding a session are published.
void BvRepeater::publishRoster()
{
    std::vector<BvRepeaterTarget> aTargets;
    for (const std::shared_ptr<BvRepHandler>& aHandler : _handlers)
        if (aHandler->_signed && aHandler->_session)
            aTargets.push_back({ aHandler->_key, aHandler->_session });
    _roster->publish(std::move(aTargets));
}
