#pragma once
// The actions on the router: the one-click commands with their success tests and texts, reboot, the
// reboot history, the front-panel LED text and the rows of the Wi-Fi global status table. The tab and
// the companion both run them from here.

#include "core/BvActionsTab/BvWifiStatus.h"
#include "core/BvTools/BvJson.h"

#include <QtGlobal>

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class BvSession;

// How a command tells success from its result.
enum class BvActionTest
{
    StatusNotFalse,  // a result whose "status" is not false: the router answers these with a null status
    StatusTrue       // a result whose "status" is true
};

// One direct command: the request it sends and how its answer reads.
struct BvActionCommand
{
    std::string_view Path;
    const char* Args;          // the parameters as JSON text, members in sending order
    BvActionTest Test;
    std::string_view SuccessText;
    std::string_view ErrorText;
};

namespace BvAction
{
extern const BvActionCommand WifiOn;
extern const BvActionCommand WifiOff;
extern const BvActionCommand GuestOn;
extern const BvActionCommand GuestOff;
extern const BvActionCommand SchedulerOn;
extern const BvActionCommand SchedulerOff;
extern const BvActionCommand PhoneRing;
}

// The command's parameters as a JSON object.
Json ActionArgs(const BvActionCommand& iCommand);

// The command's success test on its result (null when the request failed).
bool ActionSucceeded(const BvActionCommand& iCommand, const Json& iResult);

// What a command ended with: success or not, and the text to show (the success or the error text).
struct BvActionOutcome
{
    bool Ok = false;
    std::string Text;
};

// Sends the command on iSession (null: nothing is sent, a failure) and reads its answer. A failure
// raised while the request is made is written as one "Error: " line and counts as a failed request.
BvActionOutcome RunAction(BvSession* iSession, const BvActionCommand& iCommand);

// Reboot: the question, the request and its texts. Any result counts as success, even a false "status".
inline constexpr std::string_view REBOOT_QUESTION = QT_TRANSLATE_NOOP("BvActionCommands",
                                                                      "Are you sure you want to reboot the Livebox?");
inline constexpr std::string_view REBOOT_PATH = "NMC:reboot";
inline constexpr std::string_view REBOOT_SUCCESS_TEXT = QT_TRANSLATE_NOOP("BvActionCommands",
                                                                          "Application will now quit.");
inline constexpr std::string_view REBOOT_ERROR_TEXT = "NMC:reboot service error";
BvActionOutcome RebootLivebox(BvSession* iSession);

// The reboot history: the "status" map of "NMC.Reboot.Reboot:get", or null when the request failed or
// the result has no "status" object.
inline constexpr std::string_view REBOOT_HISTORY_PATH = "NMC.Reboot.Reboot:get";
inline constexpr std::string_view REBOOT_HISTORY_ERROR_TEXT = "NMC.Reboot.Reboot:get service error";
Json GetRebootHistory(BvSession* iSession);

// One line of the reboot history table: dates as local date and time (empty when absent or
// unreadable), reasons as received ("Unknown" when absent).
struct BvRebootLine
{
    std::string BootDate;
    std::string BootReason;
    std::string ShutdownDate;
    std::string ShutdownReason;
};

// The lines of a history map, in the map's own order. Values that are no object give empty dates and
// "Unknown" reasons.
std::vector<BvRebootLine> RebootHistoryLines(const Json& iHistory);

// The front-panel LEDs: the name sent and the label of its line.
struct BvLed
{
    std::string_view Name;
    std::string_view Label;
};
extern const std::array<BvLed, 4> LIVEBOX_LEDS;

// The text of one LED from the result of "NMC.LED:getLedStatus": "state / color", each "Unknown" when
// absent; empty when the result is null, its "status" is not true, or it has no "data" object.
std::string LedText(const Json& iResult);
// Asks the router for the LED iName; empty on any failure.
std::string GetLedStatus(BvSession* iSession, std::string_view iName);
// The four lines "Label" + text + line feed, in LIVEBOX_LEDS order.
std::string LedStatusText(BvSession* iSession);

// One row of the Wi-Fi global status table: its title and the record key it shows.
struct BvWifiStatusRow
{
    std::string_view Title;
    std::string_view Key;
};
// The rows for router model iModel: 11, or 14 with the 6 GHz rows on "LB6".
std::vector<BvWifiStatusRow> WifiStatusRows(std::string_view iModel);

// The rendering of one code in a cell.
enum class BvWifiCell
{
    Empty,
    Tick,
    Cross,
    Error,      // "Error" in red
    Inactive,   // "Inactive" in red
    Unsigned    // "Not signed" in red
};
// The cell for a record's value of iKey (absent or unknown: Empty).
BvWifiCell WifiStatusCell(const BvWifiRecord& iRecord, std::string_view iKey);
// The red text of the Error, Inactive and Unsigned cells; empty for the others.
std::string_view WifiStatusCellText(BvWifiCell iCell);

// The records the global status shows, the router's first, then the repeaters' in handler order.
std::vector<BvWifiRecord> WifiGlobalStatus(const BvWifiRecord& iLivebox, std::span<const BvWifiRecord> iRepeaters);

// The table as JSON, for the companion: {"AccessPoints": [names], "Rows": [{"Interface": title, "Cells":
// [one word per access point: "Yes", "No", "Error", "Inactive", "Not signed", or ""]}]}.
Json WifiGlobalStatusJson(std::span<const BvWifiRecord> iRecords, std::string_view iModel);
