/*
 * Builds the Actions tab and turns each button click into a router request through the shell's
 * session. The seven direct commands go through runCommand, which shows the busy cursor around the
 * blocking RunAction call and reports the outcome as a status or an error. The reboot asks first
 * and closes the window once the router accepted it. The Wi-Fi global status reads the router's
 * record here, then emits repeatersWifiStatusWanted with a callback that opens the dialog when the
 * repeaters' records arrive. Reboot history and LED status fetch between startTask and endTask and
 * show their result in a dialog or a status message.
 */
#include "gui/BvActionsTab/BvActions.h"

#include "core/BvInfoTab/BvInfoPages.h"
#include "core/BvSession/BvReplies.h"
#include "gui/BvActionsTab/RebootHistoryDialog.h"
#include "gui/BvActionsTab/WifiGlobalStatusDialog.h"
#include "gui/BvShell.h"
#include "gui/BvTools/BvMessages.h"
#include "gui/BvTools/BvTranslate.h"

#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace
{
// Builds the QString from the view's bytes with its explicit size, so a view that is not
// null-terminated is read only up to its length.
QString Text(std::string_view iText)
{
    return QString::fromUtf8(iText.data(), static_cast<qsizetype>(iText.size()));
}

// Installs itself on iGroup as the group's layout: buttons stacked from the top, 20 pixels apart.
QVBoxLayout* GroupLayout(QGroupBox* iGroup)
{
    auto* aLayout = new QVBoxLayout(iGroup);
    aLayout->setAlignment(Qt::AlignTop);
    aLayout->setSpacing(20);
    return aLayout;
}
}

BvActions::BvActions(BvShell& iApp)
    : _app(iApp)
{
}

void BvActions::createActionsTab()
{
    _actionsTab = new QWidget(_app.tabWidget());
    auto* aTabLayout = new QHBoxLayout(_actionsTab);
    aTabLayout->setAlignment(Qt::AlignLeft);
    aTabLayout->setSpacing(40);

    // The connection's context object is _app.context(), not the button, so Qt drops it when that
    // object is destroyed; the member pointer is called on this at each click.
    auto aButton = [this](const QString& iTitle, void (BvActions::*iClick)(), QWidget* iParent) {
        auto* aButton = new QPushButton(iTitle, iParent);
        QObject::connect(aButton, &QPushButton::clicked, _app.context(), [this, iClick] { (this->*iClick)(); });
        return aButton;
    };

    // Wi-Fi: three rows of two buttons, a line, the global status.
    auto* aWifiGroup = new QGroupBox(tr("Wifi"), _actionsTab);
    QVBoxLayout* aWifiLayout = GroupLayout(aWifiGroup);
    // The titles are only marked for translation here and stay plain const char*; tr(aTitle) below
    // translates them at run time. Each row pairs the ON command with its OFF command.
    const std::pair<const char*, void (BvActions::*)()> ROWS[3][2] = {
        { { QT_TR_NOOP("Wifi ON"), &BvActions::wifiOnButtonClick },
          { QT_TR_NOOP("Wifi OFF"), &BvActions::wifiOffButtonClick } },
        { { QT_TR_NOOP("Guest Wifi ON"), &BvActions::guestWifiOnButtonClick },
          { QT_TR_NOOP("Guest Wifi OFF"), &BvActions::guestWifiOffButtonClick } },
        { { QT_TR_NOOP("Wifi Scheduler ON"), &BvActions::schedulerOnButtonClick },
          { QT_TR_NOOP("Wifi Scheduler OFF"), &BvActions::schedulerOffButtonClick } },
    };
    for (const auto& aRow : ROWS)
    {
        auto* aRowLayout = new QHBoxLayout();
        aRowLayout->setSpacing(20);
        for (const auto& [aTitle, aClick] : aRow)
        {
            QPushButton* aRowButton = aButton(tr(aTitle), aClick, aWifiGroup);
            aRowButton->setMinimumWidth(BUTTON_WIDTH);
            aRowLayout->addWidget(aRowButton);
        }
        aWifiLayout->addLayout(aRowLayout);
    }
    auto* aLine = new QFrame(aWifiGroup);
    aLine->setFrameShape(QFrame::HLine);
    aLine->setFrameShadow(QFrame::Sunken);
    aWifiLayout->addWidget(aLine);
    aWifiLayout->addWidget(
        aButton(tr("Show global status..."), &BvActions::wifiGlobalStatusButtonClick, aWifiGroup));
    // At least two buttons wide plus 100 pixels (400 with BUTTON_WIDTH 150), but never under the
    // group's own size hint, so longer translated titles still fit.
    aWifiGroup->setMaximumWidth(std::max(2 * BUTTON_WIDTH + 100, aWifiGroup->sizeHint().width()));

    // Reboots and Misc: two centred buttons each.
    auto aSmallGroup = [&](const QString& iTitle, const QString& iFirst, void (BvActions::*iFirstClick)(),
                           const QString& iSecond, void (BvActions::*iSecondClick)()) {
        auto* aGroup = new QGroupBox(iTitle, _actionsTab);
        QVBoxLayout* aLayout = GroupLayout(aGroup);
        // Both buttons are made before the loop runs, first then second, which is also their order
        // from top to bottom.
        for (QPushButton* aGroupButton : { aButton(iFirst, iFirstClick, aGroup), aButton(iSecond, iSecondClick, aGroup) })
        {
            aGroupButton->setMinimumWidth(BUTTON_WIDTH);
            aLayout->addWidget(aGroupButton, 0, Qt::AlignHCenter);
        }
        // Never narrower than its buttons' texts, which are longer in some languages.
        aGroup->setMaximumWidth(std::max(BUTTON_WIDTH + 50, aGroup->sizeHint().width()));
        return aGroup;
    };
    QGroupBox* aRebootGroup =
        aSmallGroup(tr("Reboots"), tr("Reboot Livebox..."), &BvActions::rebootLiveboxButtonClick,
                    tr("Reboot History..."), &BvActions::rebootHistoryButtonClick);
    QGroupBox* aMiscGroup = aSmallGroup(tr("Misc"), tr("Phone Ring"), &BvActions::phoneRingButtonClick,
                                        tr("Show LED Status..."), &BvActions::ledButtonClick);

    // Each group gets the same stretch, so the tab's width is shared equally up to each group's
    // maximum width.
    for (QGroupBox* aGroup : { aWifiGroup, aRebootGroup, aMiscGroup })
        aTabLayout->addWidget(aGroup, 1, Qt::AlignTop);
    _app.tabWidget()->addTab(_actionsTab, tr("Actions"));
}

void BvActions::runCommand(const BvActionCommand& iCommand)
{
    // The cursor is back to normal before any message box opens, so the message never shows under
    // the busy cursor.
    MouseCursor_Busy();
    const BvActionOutcome aOutcome = RunAction(_app.session().get(), iCommand);
    MouseCursor_Normal();
    // A success text is a core string translated in the BvActionCommands context; an error text is
    // shown as it came.
    if (aOutcome.Ok)
        DisplayStatus(TrCore("BvActionCommands", aOutcome.Text));
    else
        DisplayError(QString::fromStdString(aOutcome.Text));
}

void BvActions::wifiOnButtonClick() { runCommand(BvAction::WifiOn); }
void BvActions::wifiOffButtonClick() { runCommand(BvAction::WifiOff); }
void BvActions::guestWifiOnButtonClick() { runCommand(BvAction::GuestOn); }
void BvActions::guestWifiOffButtonClick() { runCommand(BvAction::GuestOff); }
void BvActions::schedulerOnButtonClick() { runCommand(BvAction::SchedulerOn); }
void BvActions::schedulerOffButtonClick() { runCommand(BvAction::SchedulerOff); }
void BvActions::phoneRingButtonClick() { runCommand(BvAction::PhoneRing); }

void BvActions::wifiGlobalStatusButtonClick()
{
    _app.startTask(tr("Getting Wifi Global Status..."));
    BvSession* aSession = _app.session().get();
    // The router's record is read synchronously; the request function holds the raw session
    // pointer taken just above and sends each path and its arguments through RequestReply.
    const BvWifiRecord aLivebox = GetLiveboxWifiStatus(LiveboxInfoContext(
        [aSession](const std::string& iPath, const Json& iArgs) { return RequestReply(aSession, iPath, iArgs); },
        _app.liveboxModel()));
    _app.endTask();
    // The repeaters answer on their own workers: the dialog shows once the last one is in.
    emit repeatersWifiStatusWanted([this, aLivebox](std::vector<BvWifiRecord> iRepeaters) {
        const std::vector<BvWifiRecord> aStatus = WifiGlobalStatus(aLivebox, iRepeaters);
        WifiGlobalStatusDialog aDialog(qobject_cast<QWidget*>(_app.context()), aStatus, _app.liveboxModel());
        aDialog.exec();
    });
}

void BvActions::rebootLiveboxButtonClick()
{
    // Nothing is sent to the router unless the user confirms.
    if (!AskQuestion(TrCore("BvActionCommands", REBOOT_QUESTION)))
        return;
    MouseCursor_Busy();
    const BvActionOutcome aOutcome = RebootLivebox(_app.session().get());
    MouseCursor_Normal();
    if (!aOutcome.Ok)
    {
        DisplayError(QString::fromStdString(aOutcome.Text));
        return;
    }
    DisplayStatus(TrCore("BvActionCommands", aOutcome.Text));
    // The window's close handling stops the workers and signs out; the application ends with its last window.
    if (auto* aWindow = qobject_cast<QWidget*>(_app.context()))
        aWindow->close();
}

void BvActions::rebootHistoryButtonClick()
{
    _app.startTask(tr("Getting Reboot History..."));
    const Json aHistory = GetRebootHistory(_app.session().get());
    _app.endTask();
    // A null reply means the history could not be read; only then is the error shown and no dialog
    // opened.
    if (aHistory.is_null())
    {
        DisplayError(Text(REBOOT_HISTORY_ERROR_TEXT));
        return;
    }
    RebootHistoryDialog aDialog(tr("Livebox"), qobject_cast<QWidget*>(_app.context()));
    aDialog.loadHistory(aHistory);
    aDialog.exec();
}

QString BvActions::getLedStatus(const QString& iName)
{
    return QString::fromStdString(GetLedStatus(_app.session().get(), iName.toStdString()));
}

void BvActions::ledButtonClick()
{
    _app.startTask(tr("Getting LED Status..."));
    QString aText;
    // One blocking request per LED, in LIVEBOX_LEDS order; each line is the translated label, then
    // the status text, then a line break.
    for (const BvLed& aLed : LIVEBOX_LEDS)
        aText += TrCore("BvActionCommands", aLed.Label) + getLedStatus(Text(aLed.Name)) + QLatin1Char('\n');
    _app.endTask();
    DisplayStatus(aText);
}
