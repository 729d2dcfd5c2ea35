/*
 * Describes the router commands that can be sent and judges the router's replies to them. Each
 * command pairs a service path and JSON argument text with a success test and two texts. RunAction
 * sends a command through RequestReply and returns whether it succeeded, along with the matching
 * text. The reboot, its history and the LED states follow the same pattern: send a request, refuse
 * a null or error reply through Answered, then read "status" or "data". The Wi-Fi status table is
 * built from per-device records, the router's first and the repeaters' after it, with one row per
 * key from WifiStatusRows.
 */
#include "core/BvActionsTab/BvActionCommands.h"

#include "core/BvSession/BvReplies.h"
#include "core/BvTools/BvFormat.h"

namespace BvAction
{
// Each command holds the path, the argument JSON text, the success test, a success text marked
// with QT_TRANSLATE_NOOP but stored untranslated, and a plain error text. Wi-Fi on and off set
// both "Enable" and "Status", and they need a true "status" in the reply.
const BvActionCommand WifiOn { "NMC.Wifi:set", R"({"Enable": true, "Status": true})", BvActionTest::StatusTrue,
                               QT_TRANSLATE_NOOP("BvActionCommands", "Wifi activated."), "NMC.Wifi:set service error" };
const BvActionCommand WifiOff { "NMC.Wifi:set", R"({"Enable": false, "Status": false})", BvActionTest::StatusTrue,
                                QT_TRANSLATE_NOOP("BvActionCommands", "Wifi deactivated."),
                                "NMC.Wifi:set service error" };
// The guest switch uses StatusNotFalse, so a reply without a boolean "status" still counts as
// done.
const BvActionCommand GuestOn { "NMC.Guest:set", R"({"Enable": true})", BvActionTest::StatusNotFalse,
                                QT_TRANSLATE_NOOP("BvActionCommands",
                                                  "Guest Wifi activated. Reactivate Scheduler if required."),
                                "NMC.Guest:set service error" };
const BvActionCommand GuestOff { "NMC.Guest:set", R"({"Enable": false})", BvActionTest::StatusNotFalse,
                                 QT_TRANSLATE_NOOP("BvActionCommands", "Guest Wifi deactivated."),
                                 "NMC.Guest:set service error" };
// Both scheduler commands target the WLAN schedule with ID "wl0" and need a true "status".
const BvActionCommand SchedulerOn { "Scheduler:enableSchedule", R"({"type": "WLAN", "ID": "wl0", "enable": true})",
                                    BvActionTest::StatusTrue,
                                    QT_TRANSLATE_NOOP("BvActionCommands", "Scheduler activated."),
                                    "Scheduler:enableSchedule service error" };
const BvActionCommand SchedulerOff { "Scheduler:enableSchedule", R"({"type": "WLAN", "ID": "wl0", "enable": false})",
                                     BvActionTest::StatusTrue,
                                     QT_TRANSLATE_NOOP("BvActionCommands", "Scheduler deactivated."),
                                     "Scheduler:enableSchedule service error" };
// Ringing sends an empty object and succeeds unless the router answers "status": false.
const BvActionCommand PhoneRing { "VoiceService.VoiceApplication:ring", "{}", BvActionTest::StatusNotFalse,
                                  QT_TRANSLATE_NOOP("BvActionCommands", "Phone should be ringing."),
                                  "VoiceService.VoiceApplication:ring service error" };
}

namespace
{
// A result that is the router's refusal ("errors" at the top of its reply) is no answer to the command.
bool Answered(const Json& iResult)
{
    // A null result (no reply) and a reply whose ReplyErrors is non-empty both count as
    // unanswered.
    return !iResult.is_null() && ReplyErrors(iResult).empty();
}
}

Json ActionArgs(const BvActionCommand& iCommand)
{
    // The argument text is parsed at each call, and text that does not parse sends an empty object
    // instead of failing.
    return ParseJson(iCommand.Args).value_or(Json::object());
}

// Both tests first need Answered. StatusTrue needs JsonBool to read "status" as true.
// StatusNotFalse fails only on a boolean false: {"status": null}, {} and {"status": "x"} succeed,
// while {"status": false} fails.
bool ActionSucceeded(const BvActionCommand& iCommand, const Json& iResult)
{
    if (!Answered(iResult))
        return false;
    if (iCommand.Test == BvActionTest::StatusTrue)
        return JsonBool(iResult, "status");
    // A false "status" is the router saying no, even where its success carries a null one.
    const Json* aStatus = JsonMember(iResult, "status");
    return !(aStatus && aStatus->is_boolean() && !aStatus->get<bool>());
}

BvActionOutcome RunAction(BvSession* iSession, const BvActionCommand& iCommand)
{
    // The outcome carries the success or error text as stored, untranslated.
    const Json aResult = RequestReply(iSession, std::string(iCommand.Path), ActionArgs(iCommand));
    const bool aOk = ActionSucceeded(iCommand, aResult);
    return { aOk, std::string(aOk ? iCommand.SuccessText : iCommand.ErrorText) };
}

BvActionOutcome RebootLivebox(BvSession* iSession)
{
    // The reboot request gives the reason "GUI_Reboot", and any answered reply counts as success,
    // whatever its "status".
    const Json aResult = RequestReply(iSession, std::string(REBOOT_PATH), Json { { "reason", "GUI_Reboot" } });
    const bool aOk = Answered(aResult);
    return { aOk, std::string(aOk ? REBOOT_SUCCESS_TEXT : REBOOT_ERROR_TEXT) };
}

Json GetRebootHistory(BvSession* iSession)
{
    // Gives the "status" object of an answered reply. It gives null when the reply is refused or
    // its "status" is missing or not an object, and RebootHistoryLines turns that null into no
    // lines.
    const Json aResult = RequestReply(iSession, std::string(REBOOT_HISTORY_PATH));
    const Json* aHistory = Answered(aResult) ? JsonMember(aResult, "status") : nullptr;
    return aHistory && aHistory->is_object() ? *aHistory : Json(nullptr);
}

namespace
{
// A missing key and a value that is not a string, such as a number or null, both give nullopt.
std::optional<std::string> OptionalString(const Json& iRecord, std::string_view iKey)
{
    const Json* aValue = JsonMember(iRecord, iKey);
    if (!aValue || !aValue->is_string())
        return std::nullopt;
    return aValue->get<std::string>();
}
}

// Makes one line per member of the history object, in the order the Json's items() yields them,
// ignoring member names. A missing or non-string reason reads "Unknown", and the dates go to the
// timestamp formatter as optionals, absent ones included.
std::vector<BvRebootLine> RebootHistoryLines(const Json& iHistory)
{
    std::vector<BvRebootLine> aLines;
    if (!iHistory.is_object())
        return aLines;
    for (const auto& [aKey, aRecord] : iHistory.items())
    {
        aLines.push_back({
            FmtLiveboxTimestamp(OptionalString(aRecord, "BootDate")),
            OptionalString(aRecord, "BootReason").value_or("Unknown"),
            FmtLiveboxTimestamp(OptionalString(aRecord, "ShutdownDate")),
            OptionalString(aRecord, "ShutdownReason").value_or("Unknown"),
        });
    }
    return aLines;
}

// Each entry's first text is the LED name sent to the router, and the second is the label put
// before its state.
const std::array<BvLed, 4> LIVEBOX_LEDS { {
    { "Internet Led", QT_TRANSLATE_NOOP("BvActionCommands", "Internet = ") },
    { "Wifi Led", QT_TRANSLATE_NOOP("BvActionCommands", "Wifi = ") },
    { "Voip Led", QT_TRANSLATE_NOOP("BvActionCommands", "VoIP = ") },
    { "LAN Led", QT_TRANSLATE_NOOP("BvActionCommands", "LAN = ") },
} };

// Gives empty text when the reply is refused, "status" is not true, or "data" is missing or not an
// object. Otherwise it gives "state / color", with a missing or non-string part reading "Unknown":
// data {"state": "on"} gives "on / Unknown".
std::string LedText(const Json& iResult)
{
    if (!Answered(iResult) || !JsonBool(iResult, "status"))
        return {};
    const Json* aData = JsonMember(iResult, "data");
    if (!aData || !aData->is_object())
        return {};
    return OptionalString(*aData, "state").value_or("Unknown") + " / "
           + OptionalString(*aData, "color").value_or("Unknown");
}

std::string GetLedStatus(BvSession* iSession, std::string_view iName)
{
    return LedText(RequestReply(iSession, "NMC.LED:getLedStatus", Json { { "name", iName } }));
}

// Sends one request per LED, in the table's order, and adds one line each. An LED with no readable
// state keeps its label with nothing after it, such as "Wifi = " followed by a newline.
std::string LedStatusText(BvSession* iSession)
{
    std::string aText;
    for (const BvLed& aLed : LIVEBOX_LEDS)
        aText += std::string(aLed.Label) + GetLedStatus(iSession, aLed.Name) + "\n";
    return aText;
}

// Every model gets nine rows, the three 6 GHz rows are added only when iModel is exactly "LB6",
// and the two guest rows come last. That makes 11 rows, or 14 for "LB6".
std::vector<BvWifiStatusRow> WifiStatusRows(std::string_view iModel)
{
    std::vector<BvWifiStatusRow> aRows {
        { QT_TRANSLATE_NOOP("BvActionCommands", "Wifi Enabled"), WifiKey::Enable },
        { QT_TRANSLATE_NOOP("BvActionCommands", "Wifi Active"), WifiKey::Status },
        { QT_TRANSLATE_NOOP("BvActionCommands", "Wifi Scheduler"), WifiKey::Scheduler },
        { QT_TRANSLATE_NOOP("BvActionCommands", "Wifi 2.4GHz Enabled"), WifiKey::Wifi2Enable },
        { QT_TRANSLATE_NOOP("BvActionCommands", "Wifi 2.4GHz Active"), WifiKey::Wifi2Status },
        { QT_TRANSLATE_NOOP("BvActionCommands", "Wifi 2.4GHz VAP"), WifiKey::Wifi2VAP },
        { QT_TRANSLATE_NOOP("BvActionCommands", "Wifi 5GHz Enabled"), WifiKey::Wifi5Enable },
        { QT_TRANSLATE_NOOP("BvActionCommands", "Wifi 5GHz Active"), WifiKey::Wifi5Status },
        { QT_TRANSLATE_NOOP("BvActionCommands", "Wifi 5GHz VAP"), WifiKey::Wifi5VAP },
    };
    if (iModel == "LB6")
    {
        aRows.push_back({ QT_TRANSLATE_NOOP("BvActionCommands", "Wifi 6GHz Enabled"), WifiKey::Wifi6Enable });
        aRows.push_back({ QT_TRANSLATE_NOOP("BvActionCommands", "Wifi 6GHz Active"), WifiKey::Wifi6Status });
        aRows.push_back({ QT_TRANSLATE_NOOP("BvActionCommands", "Wifi 6GHz VAP"), WifiKey::Wifi6VAP });
    }
    aRows.push_back({ QT_TRANSLATE_NOOP("BvActionCommands", "Guest 2.4GHz VAP"), WifiKey::Guest2VAP });
    aRows.push_back({ QT_TRANSLATE_NOOP("BvActionCommands", "Guest 5GHz VAP"), WifiKey::Guest5VAP });
    return aRows;
}

// A key missing from the record and a code matching none of the five known ones both give Empty.
BvWifiCell WifiStatusCell(const BvWifiRecord& iRecord, std::string_view iKey)
{
    const auto aIt = iRecord.find(iKey);
    if (aIt == iRecord.end())
        return BvWifiCell::Empty;
    const std::string_view aCode = aIt->second;
    if (aCode == WifiStatus::Enable)
        return BvWifiCell::Tick;
    if (aCode == WifiStatus::Disable)
        return BvWifiCell::Cross;
    if (aCode == WifiStatus::Error)
        return BvWifiCell::Error;
    if (aCode == WifiStatus::Inactive)
        return BvWifiCell::Inactive;
    if (aCode == WifiStatus::Unsigned)
        return BvWifiCell::Unsigned;
    return BvWifiCell::Empty;
}

// Only Error, Inactive and Unsigned have a text, returned untranslated. Tick, Cross and Empty give
// an empty view.
std::string_view WifiStatusCellText(BvWifiCell iCell)
{
    switch (iCell)
    {
    case BvWifiCell::Error:
        return QT_TRANSLATE_NOOP("BvActionCommands", "Error");
    case BvWifiCell::Inactive:
        return QT_TRANSLATE_NOOP("BvActionCommands", "Inactive");
    case BvWifiCell::Unsigned:
        return QT_TRANSLATE_NOOP("BvActionCommands", "Not signed");
    default:
        return {};
    }
}

// The router's record comes first and the repeaters' follow in their given order, and this order
// becomes the column order of the status table.
std::vector<BvWifiRecord> WifiGlobalStatus(const BvWifiRecord& iLivebox, std::span<const BvWifiRecord> iRepeaters)
{
    std::vector<BvWifiRecord> aRecords { iLivebox };
    aRecords.insert(aRecords.end(), iRepeaters.begin(), iRepeaters.end());
    return aRecords;
}

// Builds "AccessPoints", with one name per record (empty when the record has no AccessPoint
// entry), and "Rows", with one entry per WifiStatusRows(iModel) row holding its title and one cell
// per record in the same order. Tick becomes "Yes", Cross "No", Empty "" and the rest their text.
// For example, two records give two names and two cells in each of 11 rows.
Json WifiGlobalStatusJson(std::span<const BvWifiRecord> iRecords, std::string_view iModel)
{
    Json aNames = Json::array();
    for (const BvWifiRecord& aRecord : iRecords)
    {
        const auto aName = aRecord.find(WifiKey::AccessPoint);
        aNames.push_back(aName == aRecord.end() ? std::string() : aName->second);
    }
    Json aRows = Json::array();
    for (const BvWifiStatusRow& aRow : WifiStatusRows(iModel))
    {
        Json aCells = Json::array();
        for (const BvWifiRecord& aRecord : iRecords)
        {
            const BvWifiCell aCell = WifiStatusCell(aRecord, aRow.Key);
            aCells.push_back(aCell == BvWifiCell::Tick    ? "Yes"
                             : aCell == BvWifiCell::Cross ? "No"
                                                          : std::string(WifiStatusCellText(aCell)));
        }
        aRows.push_back({ { "Interface", aRow.Title }, { "Cells", aCells } });
    }
    return { { "AccessPoints", aNames }, { "Rows", aRows } };
}
