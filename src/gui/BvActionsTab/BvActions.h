#pragma once
// The actions tab: one-click commands on the router (Wi-Fi, guest Wi-Fi, scheduler, phone ring),
// reboot and its history, the Wi-Fi global status of the router and the repeaters, the LED status.

#include "core/BvActionsTab/BvActionCommands.h"

#include <QCoreApplication>
#include <QString>

class BvShell;
class QWidget;

class BvActions
{
    Q_DECLARE_TR_FUNCTIONS(BvActions)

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

private:
    // Runs one direct command with the busy cursor and shows its outcome.
    void runCommand(const BvActionCommand& iCommand);

    BvShell& _app;
};
