#pragma once
// The Wi-Fi status record of one access point (the router or a repeater): one-letter codes for Wi-Fi as
// a whole, the scheduler, each radio band and the guest access points, and the rules that derive them
// from the replies.

#include "core/BvConfig/BvModels.h"
#include "core/BvTools/BvJson.h"

#include <map>
#include <span>
#include <string>
#include <string_view>

// The keys of a record.
namespace WifiKey
{
inline constexpr std::string_view AccessPoint = "Name";
inline constexpr std::string_view Enable = "WE";
inline constexpr std::string_view Status = "WS";
inline constexpr std::string_view Scheduler = "SCH";
inline constexpr std::string_view Wifi2Enable = "W2E";
inline constexpr std::string_view Wifi2Status = "W2S";
inline constexpr std::string_view Wifi2VAP = "W2V";
inline constexpr std::string_view Wifi5Enable = "W5E";
inline constexpr std::string_view Wifi5Status = "W5S";
inline constexpr std::string_view Wifi5VAP = "W5V";
inline constexpr std::string_view Wifi6Enable = "W6E";
inline constexpr std::string_view Wifi6Status = "W6S";
inline constexpr std::string_view Wifi6VAP = "W6V";
inline constexpr std::string_view Guest2VAP = "G2V";
inline constexpr std::string_view Guest5VAP = "G5V";
}

// The codes of a record.
namespace WifiStatus
{
inline constexpr std::string_view Enable = "Y";
inline constexpr std::string_view Disable = "N";
inline constexpr std::string_view Error = "E";
inline constexpr std::string_view Inactive = "I";
inline constexpr std::string_view Unsigned = "S";
}

// Key string to code ("Name" to the access point's display name). An absent key does not apply.
using BvWifiRecord = std::map<std::string, std::string, std::less<>>;

// "Y" when iFlags has iMember true, else "N".
std::string_view WifiFlag(const Json& iFlags, std::string_view iMember);

// Wi-Fi as a whole from the flags object of "NMC.Wifi:get" (null when missing): "WE" and "WS".
void SetWifiGlobalStatus(BvWifiRecord& ioRecord, const Json* iFlags);

// The "data" object of a "Scheduler:getCompleteSchedules" result whose "status" is true; null otherwise.
const Json* WifiScheduleData(const Json& iResult);
// The scheduler is on when the first element of "scheduleInfo" has "enable" true (absent or empty: off).
bool WifiSchedulerOn(const Json& iScheduleData);
// The scheduler from the result of "Scheduler:getCompleteSchedules" (null when the request failed): "SCH".
void SetWifiSchedulerStatus(BvWifiRecord& ioRecord, const Json& iResult);

// The private bands from the maps "base", "wlanradio" and "wlanvap" (any null: every band key "E",
// the 6 GHz keys only on model "LB6"), walking the "wif" entries of iInterfaces.
void SetWifiBandStatus(BvWifiRecord& ioRecord, const Json* iBase, const Json* iRadio, const Json* iVap,
                       std::span<const NetIntf> iInterfaces, std::string_view iModel);

// The guest access points from the "wlanvap" map of the guest interface (null: both keys "E").
void SetWifiGuestStatus(BvWifiRecord& ioRecord, const Json* iVap, std::span<const NetIntf> iInterfaces);

// A repeater that was not asked: iCode ("I" or "S") in every key but the guest ones (6 GHz on "LB6" only).
void SetWifiUnaskedStatus(BvWifiRecord& ioRecord, std::string_view iCode, std::string_view iModel);

// The radio entry of private interface iKey: the "wlanradio" entry named by the first member of the
// "base" entry's "LLIntf", in reply order; null when any step is missing.
const Json* WifiRadioEntry(const Json* iBase, const Json* iRadio, std::string_view iKey);
