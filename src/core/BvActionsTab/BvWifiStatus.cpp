/*
 * Fills a BvWifiRecord with one-letter codes, one setter per reply: the global flags, the
 * scheduler, the private bands, the guest access points, and a fixed code for repeaters that were
 * not asked. All setters write through Set into the same record, so a key set twice keeps the
 * later code. A reply that is missing or not an object never leaves its keys absent: it writes "E"
 * there. Each band's three keys are grouped so a band is written in one go, picked by the
 * interface's display name.
 */
#include "core/BvActionsTab/BvWifiStatus.h"

#include <array>

namespace
{
// The Enable, Status and VAP keys of one radio band.
struct BandKeys
{
    std::string_view Enable;
    std::string_view Status;
    std::string_view Vap;
};

constexpr BandKeys BAND_2 { WifiKey::Wifi2Enable, WifiKey::Wifi2Status, WifiKey::Wifi2VAP };
constexpr BandKeys BAND_5 { WifiKey::Wifi5Enable, WifiKey::Wifi5Status, WifiKey::Wifi5VAP };
constexpr BandKeys BAND_6 { WifiKey::Wifi6Enable, WifiKey::Wifi6Status, WifiKey::Wifi6VAP };

// The band of a private interface by its display name: anything not 2.4 or 5 GHz is the 6 GHz band.
const BandKeys& BandOf(std::string_view iName)
{
    // Only exact names match: "Wifi 6GHz", or any other name, falls through to the 6 GHz keys.
    if (iName == "Wifi 2.4GHz")
        return BAND_2;
    if (iName == "Wifi 5GHz")
        return BAND_5;
    return BAND_6;
}

void Set(BvWifiRecord& ioRecord, std::string_view iKey, std::string_view iCode)
{
    // insert_or_assign replaces a code already in the record, so the last setter for a key wins.
    ioRecord.insert_or_assign(std::string(iKey), std::string(iCode));
}

std::string_view VapCode(const Json* iVap)
{
    // Only a VAPStatus of exactly "Up" gives "Y". A null entry or an absent VAPStatus, read as
    // "Down", gives "N".
    return iVap && JsonString(*iVap, "VAPStatus", "Down") == "Up" ? WifiStatus::Enable : WifiStatus::Disable;
}

void SetEveryBand(BvWifiRecord& ioRecord, std::string_view iCode, std::string_view iModel)
{
    for (const BandKeys* aBand : { &BAND_2, &BAND_5, &BAND_6 })
    {
        // Off "LB6" the 6 GHz keys are not written, so they stay absent, which the record reads as
        // not applicable.
        if (aBand == &BAND_6 && iModel != "LB6")
            continue;
        Set(ioRecord, aBand->Enable, iCode);
        Set(ioRecord, aBand->Status, iCode);
        Set(ioRecord, aBand->Vap, iCode);
    }
}

const Json* ObjectOrNull(const Json* iValue)
{
    return iValue && iValue->is_object() ? iValue : nullptr;
}
}

std::string_view WifiFlag(const Json& iFlags, std::string_view iMember)
{
    return JsonBool(iFlags, iMember) ? WifiStatus::Enable : WifiStatus::Disable;
}

void SetWifiGlobalStatus(BvWifiRecord& ioRecord, const Json* iFlags)
{
    // Flags that are null or not an object mark both global keys "E" instead of "N".
    if (!ObjectOrNull(iFlags))
    {
        Set(ioRecord, WifiKey::Enable, WifiStatus::Error);
        Set(ioRecord, WifiKey::Status, WifiStatus::Error);
        return;
    }
    Set(ioRecord, WifiKey::Enable, WifiFlag(*iFlags, "Enable"));
    Set(ioRecord, WifiKey::Status, WifiFlag(*iFlags, "Status"));
}

const Json* WifiScheduleData(const Json& iResult)
{
    // The data is used only when "status" is true and "data" is an object, so a false status and a
    // malformed reply both give null.
    return JsonBool(iResult, "status") ? ObjectOrNull(JsonMember(iResult, "data")) : nullptr;
}

bool WifiSchedulerOn(const Json& iScheduleData)
{
    const Json& aSchedules = JsonArray(iScheduleData, "scheduleInfo");
    // Only the first schedule decides. An empty or absent "scheduleInfo" reads as off.
    return !aSchedules.empty() && JsonBool(aSchedules.front(), "enable");
}

void SetWifiSchedulerStatus(BvWifiRecord& ioRecord, const Json& iResult)
{
    const Json* aData = WifiScheduleData(iResult);
    if (!aData)
        Set(ioRecord, WifiKey::Scheduler, WifiStatus::Error);
    else
        Set(ioRecord, WifiKey::Scheduler, WifiSchedulerOn(*aData) ? WifiStatus::Enable : WifiStatus::Disable);
}

const Json* WifiRadioEntry(const Json* iBase, const Json* iRadio, std::string_view iKey)
{
    const Json* aBase = iBase ? ObjectOrNull(JsonMember(*iBase, iKey)) : nullptr;
    const Json* aLinks = aBase ? ObjectOrNull(JsonMember(*aBase, "LLIntf")) : nullptr;
    // An empty LLIntf map has no first member to name a radio, so it counts as missing.
    if (!aLinks || aLinks->empty() || !iRadio)
        return nullptr;
    // The first LLIntf key, in reply order, names the radio entry. For example, LLIntf {"wl0": {}}
    // looks up radio["wl0"].
    return ObjectOrNull(JsonMember(*iRadio, aLinks->begin().key()));
}

void SetWifiBandStatus(BvWifiRecord& ioRecord, const Json* iBase, const Json* iRadio, const Json* iVap,
                       std::span<const NetIntf> iInterfaces, std::string_view iModel)
{
    iBase = ObjectOrNull(iBase);
    iRadio = ObjectOrNull(iRadio);
    iVap = ObjectOrNull(iVap);
    // Any of the three maps being missing marks every band "E", even bands with no "wif"
    // interface.
    if (!iBase || !iRadio || !iVap)
    {
        SetEveryBand(ioRecord, WifiStatus::Error, iModel);
        return;
    }
    for (const NetIntf& aIntf : iInterfaces)
    {
        if (aIntf.Type != "wif")
            continue;
        const BandKeys& aBand = BandOf(aIntf.Name);
        const Json* aBase = ObjectOrNull(JsonMember(*iBase, aIntf.Key));
        Set(ioRecord, aBand.Enable, aBase ? WifiFlag(*aBase, "Enable") : WifiStatus::Error);
        Set(ioRecord, aBand.Status, aBase ? WifiFlag(*aBase, "Status") : WifiStatus::Error);
        const Json* aVap = ObjectOrNull(JsonMember(*iVap, aIntf.Key));
        const bool aRadio = WifiRadioEntry(iBase, iRadio, aIntf.Key) != nullptr;
        // The VAP code needs both the radio entry and the VAP entry; without either it is "E",
        // whatever the base flags said.
        Set(ioRecord, aBand.Vap, aRadio && aVap ? VapCode(aVap) : WifiStatus::Error);
    }
}

void SetWifiGuestStatus(BvWifiRecord& ioRecord, const Json* iVap, std::span<const NetIntf> iInterfaces)
{
    iVap = ObjectOrNull(iVap);
    if (!iVap)
    {
        Set(ioRecord, WifiKey::Guest2VAP, WifiStatus::Error);
        Set(ioRecord, WifiKey::Guest5VAP, WifiStatus::Error);
        return;
    }
    for (const NetIntf& aIntf : iInterfaces)
    {
        if (aIntf.Type != "wig")
            continue;
        // Any "wig" name other than "Guest 2.4GHz" is written to the 5 GHz guest key.
        const std::string_view aKey = aIntf.Name == "Guest 2.4GHz" ? WifiKey::Guest2VAP : WifiKey::Guest5VAP;
        const Json* aVap = ObjectOrNull(JsonMember(*iVap, aIntf.Key));
        Set(ioRecord, aKey, aVap ? VapCode(aVap) : WifiStatus::Error);
    }
}

void SetWifiUnaskedStatus(BvWifiRecord& ioRecord, std::string_view iCode, std::string_view iModel)
{
    // The guest keys are not touched, so they stay absent unless another setter wrote them.
    Set(ioRecord, WifiKey::Enable, iCode);
    Set(ioRecord, WifiKey::Status, iCode);
    Set(ioRecord, WifiKey::Scheduler, iCode);
    SetEveryBand(ioRecord, iCode, iModel);
}
