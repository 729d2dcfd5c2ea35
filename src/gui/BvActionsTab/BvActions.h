#pragma once
// The actions tab: one-click commands on the router (Wi-Fi, guest Wi-Fi, scheduler, phone ring),
// reboot and its history, the Wi-Fi global status of the router and the repeaters, the LED status.

#include "core/BvActionsTab/BvActionCommands.h"
#include "core/BvActionsTab/BvWifiStatus.h"

#include <QObject>
#include <QString>

#include <functional>
#include <vector>

class BvShell;
class QWidget;

// What receives the repeaters' Wi-Fi status records, in handler order, on the main thread.
using BvRepeatersWifiStatusDone = std::function<void(std::vector<BvWifiRecord>)>;

class BvActions : public QObject
{
    Q_OBJECT

public:
    // The minimum width of the command buttons and the base of the group widths.
    static constexpr int BUTTON_WIDTH = 150;

    explicit BvActions(BvShell& iApp);

    // Adds the tab "Actions" to the window's tab widget.
    void createActionsTab();

    void wifiOnButtonClick();
    void wifiOffButtonClick();
    void guestWifiOnButtonClick();
    void guestWifiOffButtonClick();
    void schedulerOnButtonClick();
    void schedulerOffButtonClick();
    void wifiGlobalStatusButtonClick();
    void rebootLiveboxButtonClick();
    void rebootHistoryButtonClick();
    void phoneRingButtonClick();
    void ledButtonClick();
    // The text of one LED ("state / color"), empty when the router did not tell.
    QString getLedStatus(const QString& iName);

    QWidget* _actionsTab = nullptr;

signals:
    // The Wi-Fi global status wants the repeaters' records: iDone gets them once all are in (the
    // repeater tab answers; at once when nobody needs asking).
    void repeatersWifiStatusWanted(const BvRepeatersWifiStatusDone& iDone);

private:
    // Runs one direct command with the busy cursor and shows its outcome.
    void runCommand(const BvActionCommand& iCommand);

    BvShell& _app;
};
