#pragma once
// The Wi-Fi repeaters, widget-free: recognition among the router's devices, the repeaters' interface
// tables, the three information pages of a repeater, its Wi-Fi status record and its commands.

#include "core/BvActionsTab/BvWifiStatus.h"
#include "core/BvConfig/BvModels.h"
#include "core/BvInfoTab/BvInfoBlocks.h"
#include "core/BvInfoTab/BvInfoSink.h"
#include "core/BvSession/BvSession.h"
#include "core/BvTools/BvJson.h"

#include <array>
#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace BvRep
{
// The product classes that make a device a repeater.
inline constexpr std::array<std::string_view, 1> WIFI_REPEATER_PRODUCT_CLASSES = { "WIFI6REPSERCOMM" };
// The stem of a repeater's default name: "RW #1", "RW #2"...
inline constexpr std::string_view DEFAULT_REPEATER_NAME = "RW #";
// A home has a handful of repeaters: the router's devices beyond this many are not taken as repeaters.
inline constexpr std::size_t MAX_REPEATERS = 16;

// The repeaters' own interface tables (not the router's tables of the same names).
extern const std::array<NetIntf, 5> NET_INTF_LB5;
extern const std::array<NetIntf, 6> NET_INTF_LB6;
// The table in force: empty until SetRepeaterLiveboxModel runs.
extern std::span<const NetIntf> NET_INTF;
}

// "LB6" selects the repeaters' LB6 table, any other router model code the LB5 one.
void SetRepeaterLiveboxModel(std::string_view iModel);

// True when the device record's "ProductClass" is a repeater's.
bool IsRepeaterDevice(const Json& iDevice);
// "RW #" followed by iPosition + 1.
std::string DefaultRepeaterName(std::size_t iPosition);
// True for a dotted IPv4 address (isIPv4) whose four numbers are 0 to 255 written without leading
// zeros: the only kind of repeater address a URL is ever built from. A device may report anything
// ("localhost:8080", "user:pw@host", "a/b?c", "010.0.0.1", ""), and none of it may steer the request.
bool IsRepeaterAddress(std::string_view iAddress);
// The "Address" of the first element of "IPv4Address"; nullopt when the array is absent or empty, or
// when that address is no dotted IPv4 address (IsRepeaterAddress): such a repeater has no address.
std::optional<std::string> RepeaterAddressOf(const Json& iDevice);

// What the router says of one repeater.
struct BvRepeaterDevice
{
    std::string Key;
    std::string PhysAddress;
    std::optional<std::string> Address;
    bool Active = false;
};
// The repeater facts of a device record, or nullopt when the device is not a repeater.
std::optional<BvRepeaterDevice> RepeaterDeviceOf(const Json& iDevice);
// The repeaters of a "Devices:get" list, in list order.
std::vector<BvRepeaterDevice> RepeatersOf(const Json& iDevices);
// "http://" + address + "/"; nullopt unless IsRepeaterAddress.
std::optional<std::string> RepeaterUrl(const std::string& iAddress);
// A new session on the repeater at iAddress, named iName, with no state file of its own (a repeater may
// call itself anything, "Belvane" included, and must never meet the router's saved session); null
// unless IsRepeaterAddress.
std::shared_ptr<BvSession> MakeRepeaterSession(const std::string& iAddress, const std::string& iName,
                                               std::chrono::milliseconds iTimeout = SERVICE_REQUEST_TIMEOUT);
// A request function on a repeater's session for one run of requests (a page, a command, a status
// record): the session's request, except that once a request timed out (the repeater took the
// connection and stayed silent) the session is forgotten and this and every later request fail at
// once. oTimedOut, when given, is set then.
BvRequestFn SilenceAwareRequest(std::shared_ptr<BvSession> iSession,
                                std::shared_ptr<std::atomic<bool>> oTimedOut = nullptr);

// A page context on a repeater's session, with the repeater table in force.
BvInfoContext RepeaterInfoContext(BvRequestFn iRequest, std::string iModel);

int LoadRepeaterInfo(const BvInfoContext& iContext, BvInfoSink& ioSink, int iLine = 0);
int LoadRepeaterWifiInfo(const BvInfoContext& iContext, BvInfoSink& ioSink, int iLine = 0);
int LoadRepeaterLanInfo(const BvInfoContext& iContext, BvInfoSink& ioSink, int iLine = 0);

// One page of a repeater tab: short name (for the companion), button, task text, loader.
struct BvRepeaterPage
{
    std::string_view Name;
    std::string_view Button;
    std::string_view Task;
    int (*Load)(const BvInfoContext& iContext, BvInfoSink& ioSink, int iLine);
};
// Button order, which is also the export order.
extern const std::array<BvRepeaterPage, 3> REPEATER_INFO_PAGES;
// The three loaders bound to iContext, for RunInfoPages and ExportInfoPages.
std::vector<BvPageLoader> RepeaterPageLoaders(const BvInfoContext& iContext);
// The export file name a repeater proposes: its name followed by " Infos.txt".
std::string RepeaterExportName(const std::string& iName);

// A repeater's Wi-Fi status record: "I" when inactive, "S" when not signed in (nothing sent then),
// else the record read on its session (flags in "data", no guest keys).
BvWifiRecord GetRepeaterWifiStatus(const BvInfoContext& iContext, const std::string& iName, bool iActive,
                                   bool iSigned);

// The four direct commands of a repeater tab.
struct BvRepeaterCommand
{
    std::string_view Name;      // short name (companion)
    std::string_view Path;
    const char* Args;           // JSON object text
    bool NeedsStatusTrue;       // success wants the result's "status" true, else any result
    std::string_view Success;
    std::string_view Failure;
};
extern const std::array<BvRepeaterCommand, 4> REPEATER_COMMANDS;
const BvRepeaterCommand* FindRepeaterCommand(std::string_view iName);

// How a command ended: the text for the "Status" box (Ok) or the "Error" box.
struct BvCommandOutcome
{
    bool Ok = false;
    std::string Text;
};
// Runs a command; a request that throws is logged and counts as the error.
BvCommandOutcome RunRepeaterCommand(const BvRequestFn& iRequest, const BvRepeaterCommand& iCommand);
// "NMC:reboot": "Repeater is now restarting.", "NMC:reboot service failed" or "NMC:reboot service error".
BvCommandOutcome RebootRepeater(const BvRequestFn& iRequest);
// The reboot history ("status" of "NMC.Reboot.Reboot:get"), or null.
Json RepeaterRebootHistory(const BvRequestFn& iRequest);

// One statistics sample of a repeater's worker record: the sample record plus "Repeater" = the key.
inline constexpr const char* REPEATER_STATS_MEMBER = "Repeater";
