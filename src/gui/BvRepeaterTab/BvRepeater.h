#pragma once
// The Wi-Fi repeaters: recognition, one handler and one tab per repeater (first cut: the operations and the worker).

#include "core/BvRepeaterTab/RepeaterStatsThread.h"
#include "core/BvTools/BvJson.h"

#include <memory>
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
    BvRepHandler(BvShell& iApp, std::string iKey);

    BvShell& _app;
    std::string _key;
    std::string _name;
    std::string _ipAddr;
    bool _active = false;
    std::shared_ptr<BvSession> _session;
    bool _signed = false;
    QWidget* _tab = nullptr;
    int _tabIndex = -1;
    QTableWidget* _statsList = nullptr;
    Json _statsMap = Json::object();
    QTableWidget* _repeaterAList = nullptr;
};

// The window's handler array: it only grows.
using BvRepHandlers = std::vector<std::shared_ptr<BvRepHandler>>;

// Selects the repeaters' interface table of the router model ("LB6", or the LB5 table for anything else).
void SetRepeaterLiveboxModel(std::string_view iModel);

class BvRepeater
{
public:
    explicit BvRepeater(BvShell& iApp);

    // The new handler when the device record is a repeater not known yet, else null.
    std::shared_ptr<BvRepHandler> identifyRepeater(const Json& iDevice);
    // Gives every repeater found its tab and signs in to it.
    void initRepeaters();
    // Signs out of every repeater.
    void signoutRepeaters();
    // Follows a change of a device's local name.
    void repeaterUpdateDeviceName(const std::string& iKey);
    // Hooks of the device list's live updates, called after the device's line was updated.
    void repeaterActiveEvent(const std::string& iKey, bool iActive);
    void repeaterIPAddressEvent(const std::string& iKey, const std::string& iIPAddress);
    void repeaterDeviceUpdatedEvent(const std::string& iKey, const Json& iDevice);
    void addPotentialRepeater(const Json& iDevice);
    // One interface statistics record of the repeater statistics worker, on the main thread.
    void processRepeaterStats(const Json& iStats);

private:
    BvShell& _app;
};
