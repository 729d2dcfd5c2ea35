// One device's full record, its router name and type, and its time-of-day access override.

#include "SimAreas.h"
#include "SimState.h"

namespace
{
// Delivered to every open event channel (or kept until the first one opens). Call with the mutex held.
void PushEvent(SimState& ioState, const std::string& iKey, const std::string& iReason, Json iAttributes)
{
    // The device key appears twice in the event: once in the handler path and once as the only key
    // of the attributes, so a listener finds the payload under the device it names.
    Json aEvent = {{"data", {{"handler", "Devices.Device." + iKey},
                             {"object", {{"reason", iReason}, {"attributes", {{iKey, std::move(iAttributes)}}}}}}}};
    // With no channel open, the event waits in the backlog, and the next channel to open takes the
    // backlog as its first events. Once any channel exists, each channel gets its own copy and the
    // backlog is left alone.
    if (ioState.channels.empty())
        ioState.backlog.push_back(aEvent);
    for (auto& [aID, aChannel] : ioState.channels)
        aChannel.events.push_back(aEvent);
}

// The record as the router answers it now: the network's record with the names and the type set since.
// Call with the mutex held.
Json DeviceRecord(const SimState& iState, const std::string& iKey)
{
    Json aRecord = iState.network.deviceRecord(iKey);
    // An unknown key gives a non-object, which is returned unchanged; callers test is_object() to
    // detect a missing device, and none of the overrides below apply to it.
    if (!aRecord.is_object())
        return aRecord;
    iState.applyDeviceChanges(aRecord);
    const std::string aName = JsonString(aRecord, "Name");
    // A service entry is added only for an active device that has a name and no service entry of
    // its own.
    if (!aRecord.contains("mDNSService") && !aName.empty() && JsonBool(aRecord, "Active"))
        aRecord["mDNSService"] = Json::array({{{"Name", aName}, {"ServiceName", "_device-info._tcp"}, {"Domain", "local"}}});
    if (aRecord.contains("SSW") && aRecord["SSW"].is_object())
    {
        aRecord["SSW"]["SoftwareVersion"] = "SR-3.1.2.1";
        aRecord["SSW"]["PairingTime"] = "2024-03-02T09:15:21Z";
    }
    // Any entry in deviceNames, even the empty optional left by removeName, rebuilds the name
    // list. The set name goes first with source "webui", then every network name from another
    // source, so an older "webui" name is dropped.
    if (const auto aIt = iState.deviceNames.find(iKey); aIt != iState.deviceNames.end())
    {
        Json aNames = Json::array();
        if (aIt->second)
            aNames.push_back({{"Name", *aIt->second}, {"Source", "webui"}, {"Suffix", ""}, {"Id", "webui"}});
        for (const Json& aEntry : JsonArray(aRecord, "Names"))
            if (JsonString(aEntry, "Source") != "webui")
                aNames.push_back(aEntry);
        aRecord["Names"] = aNames;
        // Name follows the first entry of the rebuilt list. If the list is empty, the key stands
        // as the name: removeName on a device whose only name came from "webui" leaves Names empty
        // and Name equal to the key.
        aRecord["Name"] = aNames.empty() ? std::string(iKey) : JsonString(aNames[0], "Name");
    }
    // A stored type replaces both DeviceType and the whole DeviceTypes list with a single "webui"
    // entry.
    if (const auto aIt = iState.deviceTypes.find(iKey); aIt != iState.deviceTypes.end())
    {
        aRecord["DeviceType"] = aIt->second;
        aRecord["DeviceTypes"] = Json::array({{{"Type", aIt->second}, {"Source", "webui"}, {"Id", "webui"}}});
    }
    return aRecord;
}

// Shared by setName and removeName, and it takes the lock itself, so it must be called without the
// mutex held. It gives null for an unknown device; otherwise it stores the name (nullopt clears
// it), pushes a device_name_changed event and gives status true.
Json NameChange(SimState& ioState, const std::string& iKey, std::optional<std::string> iName)
{
    std::lock_guard aLock(ioState.mutex);
    // The record is read before and after the change, so the event reports names as they are
    // answered, overrides included: a device shown as "tv" and renamed "den" gives OldName "tv"
    // and NewName "den".
    const Json aBefore = DeviceRecord(ioState, iKey);
    if (!aBefore.is_object())
        return nullptr;
    ioState.deviceNames[iKey] = std::move(iName);
    const Json aAfter = DeviceRecord(ioState, iKey);
    PushEvent(ioState, iKey, "device_name_changed",
              {{"OldName", JsonString(aBefore, "Name")}, {"NewName", JsonString(aAfter, "Name")}, {"Source", "webui"}});
    // Wakes the polls waiting on this condition so the new event goes out before their hold runs
    // out.
    ioState.wake.notify_all();
    return {{"status", true}};
}
}

void SimDeviceInfoRoutes(SimRoutes& ioRoutes)
{
    ioRoutes.addPrefix("Devices.Device.", "get", [](SimState& ioState, SimCall& ioCall) -> Json {
        std::lock_guard aLock(ioState.mutex);
        // The router's own entry answers to its MAC address too (its key is "HGW" on some models).
        const bool aRouter = ioCall.key == ioState.network.routerMac();
        Json aRecord = DeviceRecord(ioState, aRouter ? ioState.network.routerKey() : ioCall.key);
        // An unknown device is answered with null Json rather than with a status.
        return aRecord.is_null() ? Json() : Json {{"status", aRecord}};
    });
    ioRoutes.addPrefix("Devices.Device.", "setName", [](SimState& ioState, SimCall& ioCall) -> Json {
        const Json* aName = JsonMember(ioCall.parameters, "name");
        // A missing or non-string name is refused with status false before any lock is taken or
        // state is read.
        if (!aName || !aName->is_string())
            return {{"status", false}};
        return NameChange(ioState, ioCall.key, aName->get<std::string>());
    });
    ioRoutes.addPrefix("Devices.Device.", "removeName", [](SimState& ioState, SimCall& ioCall) -> Json {
        return NameChange(ioState, ioCall.key, std::nullopt);
    });
    ioRoutes.addPrefix("Devices.Device.", "setType", [](SimState& ioState, SimCall& ioCall) -> Json {
        const Json* aType = JsonMember(ioCall.parameters, "type");
        if (!aType || !aType->is_string())
            return {{"status", false}};
        std::lock_guard aLock(ioState.mutex);
        // The type is stored only for a device that exists, and the event carries the whole record
        // as read after the change.
        if (!DeviceRecord(ioState, ioCall.key).is_object())
            return nullptr;
        ioState.deviceTypes[ioCall.key] = aType->get<std::string>();
        PushEvent(ioState, ioCall.key, "device_updated", DeviceRecord(ioState, ioCall.key));
        ioState.wake.notify_all();
        return {{"status", true}};
    });
    // The time-of-day schedule of a device ("ToD"): only its override is kept.
    ioRoutes.add("Scheduler:getSchedule", [](SimState& ioState, SimCall& ioCall) -> Json {
        const std::string aID = JsonString(ioCall.parameters, "ID");
        // Besides a type other than "ToD", an ID with no stored override also gets status false
        // and empty data, so a device never overridden looks the same as an unknown one.
        if (JsonString(ioCall.parameters, "type") != "ToD")
            return {{"status", false}, {"data", Json::object()}};
        std::lock_guard aLock(ioState.mutex);
        const auto aIt = ioState.scheduleOverrides.find(aID);
        if (aIt == ioState.scheduleOverrides.end())
            return {{"status", false}, {"data", Json::object()}};
        // The reply is built around the stored override, which fills both "override" and "value";
        // the schedule list is always empty.
        return {{"status", true},
                {"data", {{"scheduleInfo", {{"base", "Weekly"}, {"def", "Enable"}, {"ID", aID}, {"schedule", Json::array()},
                                            {"enable", true}, {"override", aIt->second}, {"value", aIt->second}}}}}};
    });
    ioRoutes.add("Scheduler:overrideSchedule", [](SimState& ioState, SimCall& ioCall) -> Json {
        const std::string aID = JsonString(ioCall.parameters, "ID");
        const std::string aOverride = JsonString(ioCall.parameters, "override");
        // Exact matches only: the type must be "ToD", the ID must be non-empty, and the override
        // must be "Disable" or "Enable", so "enable" in lower case is refused.
        if (JsonString(ioCall.parameters, "type") != "ToD" || aID.empty()
            || (aOverride != "Disable" && aOverride != "Enable"))
            return {{"status", false}};
        std::lock_guard aLock(ioState.mutex);
        // An override is stored only for a device that DeviceRecord knows, and a later call
        // overwrites it. No event is pushed and no poll is woken.
        if (!DeviceRecord(ioState, aID).is_object())
            return {{"status", false}};
        ioState.scheduleOverrides[aID] = aOverride;
        return {{"status", true}};
    });
}
