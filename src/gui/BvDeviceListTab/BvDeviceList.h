#pragma once
// The device list tab: every device the router knows, kept live (first cut: the tab and its operations).

#include "BvTools/BvJson.h"

#include <QString>

#include <string>

class BelvaneUI;
class QTableWidget;
class QWidget;

class BvDeviceList
{
public:
    explicit BvDeviceList(BelvaneUI& iApp);

    // Adds the tab "Device List" to the window's tab widget.
    void createDeviceListTab();
    // Loads devices and topology from the router and fills the lists.
    void loadDeviceList();
    // Rewrites the local-name cells of a device after the device-name table changed.
    void updateDeviceName(const std::string& iKey);
    // One station statistics record of the Wi-Fi station worker, on the main thread.
    void processLiveboxWifiStats(const Json& iStats);

    // Row of the device iKey in iList (the key is in column 0), or -1.
    static int findDeviceLine(const QTableWidget* iList, const QString& iKey);
    // Inserts a row at iRow of iList and puts the key into column 0.
    static void addDeviceLineKey(QTableWidget* iList, int iRow, const QString& iKey);

    QWidget* _deviceListTab = nullptr;
    QTableWidget* _deviceList = nullptr;
    // The last station statistics sample per device (emptied when the Wi-Fi station worker is initialised).
    Json _liveboxWifiStatsMap = Json::object();

private:
    BelvaneUI& _app;
};
