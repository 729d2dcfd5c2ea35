#pragma once
// The device information tab: everything the router knows about one device, and the buttons that
// name, type, block and unblock it.

#include <QObject>

#include <optional>
#include <string>

class BvShell;
class QTableWidget;
class QWidget;

class BvDeviceInfo : public QObject
{
    Q_OBJECT

public:
    explicit BvDeviceInfo(BvShell& iApp);

    // Adds the tab "Device Infos" with the device selection list iSelection (the device list's, which
    // fills it), its attribute list and its buttons.
    void createDeviceInfoTab(QWidget* iSelection);
    // Forgets the device last shown on the page: the buttons that need its names or type act on nothing.
    void initDeviceContext();
    // Empties the page and shows the device selected in the selection list, if any.
    void infoDeviceListClick();
    // The selection list's selection changed: the page is loaded when the selected device is another one.
    void selectionChanged();
    void refreshDeviceInfoButtonClick();
    // Loads and shows the page of one device.
    void updateDeviceInfo(const std::string& iKey);

    void assignNameButtonClick();
    void assignTypeButtonClick();
    void blockDeviceButtonClick();
    void unblockDeviceButtonClick();
    // The selected device's presence, traffic and journal entries (BvDeviceHistory.cpp).
    void historyButtonClick();

    // The page of the device shown.
    QTableWidget* attributeList() const { return _attributeList; }
    // Empties the page (the device list is loaded again).
    void clearPage();

    // The local name table: set or remove, saved at once, then localNameChanged.
    void setDeviceName(const std::string& iKey, const std::string& iName);
    void delDeviceName(const std::string& iKey);
    // The router's name; true on success.
    bool setDeviceLiveboxName(const std::string& iKey, const std::string& iName);
    bool delDeviceLiveboxName(const std::string& iKey);

    QWidget* _deviceInfoTab = nullptr;
    // The device the page shows: its key (empty when the page shows none), address, router name, type.
    std::string _currentDeviceKey;
    std::string _currentDeviceMacAddr;
    std::optional<std::string> _currentDeviceLiveboxName;
    std::string _currentDeviceType;
    // The device whose page was last asked for.
    std::optional<std::string> _shownDeviceKey;

signals:
    // The local name of a device was set or removed (the device list rewrites its name cells).
    void localNameChanged(const std::string& iKey);

private:
    // The key of the selected device, or nullopt after telling the user to select one.
    std::optional<std::string> selectedDevice() const;
    // The key of the selected device when the page shows that device (so that the names and type the
    // dialogs start from are its own), or nullopt after telling the user what is missing.
    std::optional<std::string> shownDevice() const;
    void blockDevice(bool iBlock);

    BvShell& _app;
    QTableWidget* _attributeList = nullptr;
};
