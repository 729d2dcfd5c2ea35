#pragma once
// The device information tab: everything the router knows about one device (first cut: the tab and its lists).

#include <optional>
#include <string>

class BvShell;
class QWidget;

class BvDeviceInfo
{
public:
    explicit BvDeviceInfo(BvShell& iApp);

    // Adds the tab "Device Infos" with its device selection list and attribute list.
    void createDeviceInfoTab();
    // Forgets the device last shown on the page.
    void initDeviceContext();
    // Shows the page of the device selected in the selection list.
    void infoDeviceListClick();

    QWidget* _deviceInfoTab = nullptr;
    std::string _currentDeviceMacAddr;
    std::optional<std::string> _currentDeviceLiveboxName;
    std::string _currentDeviceType;

private:
    BvShell& _app;
};
