#pragma once
// The Wi-Fi repeaters: one handler, one session and one tab per repeater the router lists.

#include "core/BvActionsTab/BvWifiStatus.h"
#include "core/BvInfoTab/BvInfoBlocks.h"
#include "core/BvInfoTab/BvInfoStats.h"
#include "core/BvRepeaterTab/BvRepeaterCore.h"
#include "core/BvRepeaterTab/RepeaterStatsThread.h"
#include "core/BvTools/BvJson.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class BvShell;
class BvSession;
class QTableWidget;
class QWidget;

// One Wi-Fi repeater: its own session, tab and statistics memory.
class BvRepHandler
{
public:
    BvRepHandler(BvShell& iApp, int iPosition, std::string iKey, std::string iName,
                 std::optional<std::string> iIpAddr, bool iActive);

    bool isActive() const { return _ipAddr.has_value() && _active; }
    bool isSigned() const { return _signed; }

    // Signs in anew at the current address when active (closing a session still open first).
    void signin();
    // Closes a signed-in session (its context is released on the repeater).
    void signout();
    void setTabIcon();

    void processUpdateDeviceName();
    void processDeviceUpdatedEvent(const Json& iDevice);
    void processActiveEvent(bool iActive);
    void processIPAddressEvent(const std::string& iAddress);

    // The tab's buttons.
    void resignButtonClick();
    void wifiOnButtonClick();
    void wifiOffButtonClick();
    void schedulerOnButtonClick();
    void schedulerOffButtonClick();
    void rebootRepeaterButtonClick();
    void rebootHistoryButtonClick();
    void repeaterInfoButtonClick();
    void wifiInfoButtonClick();
    void lanInfoButtonClick();
    void exportInfoButtonClick();

    // The three pages into the attribute list (or into iSink); each returns the line after its last.
    int loadRepeaterInfo(int iLine = 0);
    int loadWifiInfo(int iLine = 0);
    int loadLanInfo(int iLine = 0);
    // Exports the three pages to iFileName; false (with the error shown) when the file cannot be made.
    bool exportInfo(const QString& iFileName);

    BvWifiRecord getWifiStatus(const std::string& iModel);
    // The statistics row of interface iKey, or -1.
    int findStatsLine(const std::string& iKey) const;

    BvShell& _app;
    std::string _key;
    std::string _name;
    std::optional<std::string> _ipAddr;
    bool _active = false;
    std::shared_ptr<BvSession> _session;
    bool _signed = false;
    QWidget* _tab = nullptr;
    int _tabIndex = -1;
    QTableWidget* _statsList = nullptr;
    BvStatsMemory _statsMap;
    QTableWidget* _repeaterAList = nullptr;

private:
    BvInfoContext context();
    // "Not signed to repeater." when not signed in.
    bool guard();
    void runCommand(std::string_view iName);
    void loadPage(std::size_t iPage);
    // Drops the session without releasing its context (the repeater is gone or moved).
    void dropSession();
};

// The window's handler array: it only grows.
using BvRepHandlers = std::vector<std::shared_ptr<BvRepHandler>>;

class BvRepeater
{
public:
    explicit BvRepeater(BvShell& iApp);

    // The new handler when the device record is a repeater not known yet, else null.
    std::shared_ptr<BvRepHandler> identifyRepeater(const Json& iDevice);
    // A device the router added: a new repeater gets its tab and signs in at once.
    void addPotentialRepeater(const Json& iDevice);
    // Gives every repeater found its tab and signs in to it.
    void initRepeaters();
    void signinRepeaters();
    // Signs out of every repeater.
    void signoutRepeaters();
    void createRepeaterTab(BvRepHandler& ioHandler);

    // The router's device events, by device key; a key without a handler is ignored.
    void repeaterUpdateDeviceName(const std::string& iKey);
    void repeaterDeviceUpdatedEvent(const std::string& iKey, const Json& iDevice);
    void repeaterActiveEvent(const std::string& iKey, bool iActive);
    void repeaterIPAddressEvent(const std::string& iKey, const std::string& iAddress);

    // The Wi-Fi status records of every repeater, in handler order (for the Wi-Fi global status dialog).
    std::vector<BvWifiRecord> getRepeatersWifiStatus();

    // One interface statistics record of the repeater statistics worker, on the main thread.
    void processRepeaterStats(const Json& iStats);

    // Publishes the signed-in repeaters to the statistics worker.
    void publishRoster();

private:
    BvRepHandler* find(const std::string& iKey);

    BvShell& _app;
};
