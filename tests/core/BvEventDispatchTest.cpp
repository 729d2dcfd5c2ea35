// Reading an event record of the event channel and the dispatch decision taken from it.
#include "core/BvEventsTab/BvEventBuffer.h"
#include "core/BvEventsTab/BvEventDispatch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// The device key most cases expect, written in the handler as "Devices.Device." followed by it and
// used as a member name inside the attributes.
constexpr const char* MAC = "AA:BB:CC:00:00:01";

// One event text and the fields both dispatch paths must yield from it; Listed is the answer the
// selection-list callback gives, and the other fields are the expected members of BvEventDispatch.
struct DispatchCase
{
    const char* Name;
    const char* Event;
    bool Listed; // the device has a line in the events selection list
    // Expected true only where the record has no "data" object; such cases also expect an empty
    // reason, device key and buffer key, and a null payload.
    bool Dropped;
    // Expected empty when "object" or its "reason" is absent or not a string.
    const char* Reason;
    // The first MAC address in the handler text, kept with its case and separators as written;
    // empty when the handler has none or is not a string.
    const char* DeviceKey;
    // Chosen from the reason by exact text (see ReasonTable), except that a keyed reason whose
    // attributes lack a member named exactly DeviceKey gets None, while "changed" keeps Changed
    // even without attributes.
    BvLiveHandler Live;
    // The device's member of the attributes when a keyed reason finds it; otherwise the whole
    // attributes value, or null when there is none.
    const char* Payload; // JSON text
    // Expected equal to DeviceKey when the reason is in the table or the list has a line for the
    // device, "#NONE#" when the key is empty or neither holds, and empty for a dropped record.
    const char* BufferKey;
};
}

// Each case goes through both paths, the one-step DispatchLiveboxEvent and PrepareLiveboxEvent
// followed by SettleBufferKey, and both must give the same decision.
TEST(BvEventDispatch, DecisionsPerEvent)
{
    using enum BvLiveHandler;
    const DispatchCase aCases[] = {
        { "keyed reason with the device's member",
          R"({"data": {"handler": "Devices.Device.AA:BB:CC:00:00:01", "object": {"reason": "Statistics",
              "attributes": {"AA:BB:CC:00:00:01": {"RxBytes": 5}, "AA:BB:CC:00:00:02": {"RxBytes": 6}}}}})",
          false, false, "Statistics", MAC, Statistics, R"({"RxBytes": 5})", MAC },
        { "keyed reason without the device's member keeps the whole attributes",
          R"({"data": {"handler": "Devices.Device.AA:BB:CC:00:00:01", "object": {"reason": "device_updated",
              "attributes": {"AA:BB:CC:00:00:02": {}}}}})",
          false, false, "device_updated", MAC, None, R"({"AA:BB:CC:00:00:02": {}})", MAC },
        { "keyed reason with attributes of the wrong type",
          R"({"data": {"handler": "Devices.Device.AA:BB:CC:00:00:01", "object": {"reason": "ip_address_added",
              "attributes": ["AA:BB:CC:00:00:01"]}}})",
          false, false, "ip_address_added", MAC, None, R"(["AA:BB:CC:00:00:01"])", MAC },
        { "keyed reason without attributes",
          R"({"data": {"handler": "Devices.Device.AA:BB:CC:00:00:01", "object": {"reason": "wifi_device_added"}}})",
          false, false, "wifi_device_added", MAC, None, "null", MAC },
        { "changed takes the whole attributes and the handler",
          R"({"data": {"handler": "Devices.Device.AA:BB:CC:00:00:01.IPv4Address.1", "object": {"reason": "changed",
              "attributes": {"Status": "reachable"}}}})",
          false, false, "changed", MAC, Changed, R"({"Status": "reachable"})", MAC },
        { "changed without attributes still reaches its handler",
          R"({"data": {"handler": "Devices.Device.AA:BB:CC:00:00:01", "object": {"reason": "changed"}}})",
          false, false, "changed", MAC, Changed, "null", MAC },
        { "unhandled reason of a listed device",
          R"({"data": {"handler": "Devices.Device.AA:BB:CC:00:00:01", "object": {"reason": "mdns_updated",
              "attributes": {"a": 1}}}})",
          true, false, "mdns_updated", MAC, None, R"({"a": 1})", MAC },
        { "unhandled reason of an unlisted device",
          R"({"data": {"handler": "Devices.Device.AA:BB:CC:00:00:01", "object": {"reason": "mdns_updated",
              "attributes": {"a": 1}}}})",
          false, false, "mdns_updated", MAC, None, R"({"a": 1})", "#NONE#" },
        { "reasons are exact texts",
          R"({"data": {"handler": "Devices.Device.AA:BB:CC:00:00:01", "object": {"reason": "Changed",
              "attributes": {"Active": "0"}}}})",
          false, false, "Changed", MAC, None, R"({"Active": "0"})", "#NONE#" },
        { "no object: empty reason, null attributes",
          R"({"data": {"handler": "Devices.Device.AA:BB:CC:00:00:01"}})",
          true, false, "", MAC, None, "null", MAC },
        { "object of the wrong type reads as absent",
          R"({"data": {"handler": "Devices.Device.AA:BB:CC:00:00:01", "object": "changed"}})",
          false, false, "", MAC, None, "null", "#NONE#" },
        { "reason of the wrong type reads as empty",
          R"({"data": {"handler": "Devices.Device.AA:BB:CC:00:00:01", "object": {"reason": 7, "attributes": 3}}})",
          false, false, "", MAC, None, "3", "#NONE#" },
        { "handler without a MAC address",
          R"({"data": {"handler": "Devices.Device.lan", "object": {"reason": "Statistics",
              "attributes": {"x": 1}}}})",
          true, false, "Statistics", "", None, R"({"x": 1})", "#NONE#" },
        { "handler of the wrong type",
          R"({"data": {"handler": ["AA:BB:CC:00:00:01"], "object": {"reason": "changed", "attributes": {}}}})",
          true, false, "changed", "", None, "{}", "#NONE#" },
        { "the first of two MAC addresses, as written",
          R"({"data": {"handler": "Devices.Device.aa-bb-cc-00-00-01.Links.AA:BB:CC:00:00:02", "object": {
              "reason": "device_name_changed", "attributes": {"aa-bb-cc-00-00-01": {"NewName": "tv"}}}}})",
          false, false, "device_name_changed", "aa-bb-cc-00-00-01", DeviceNameChanged, R"({"NewName": "tv"})",
          "aa-bb-cc-00-00-01" },
        { "the member is looked up by the key exactly as written",
          R"({"data": {"handler": "Devices.Device.aa:bb:cc:00:00:01", "object": {"reason": "Statistics",
              "attributes": {"AA:BB:CC:00:00:01": {}}}}})",
          false, false, "Statistics", "aa:bb:cc:00:00:01", None, R"({"AA:BB:CC:00:00:01": {}})",
          "aa:bb:cc:00:00:01" },
        { "no data", R"({"handler": "Devices.Device.AA:BB:CC:00:00:01"})", true, true, "", "", None, "null", "" },
        { "data of the wrong type", R"({"data": "Devices.Device.AA:BB:CC:00:00:01"})", true, true, "", "", None,
          "null", "" },
        { "not an object", R"([{"data": {}}])", true, true, "", "", None, "null", "" },
        { "null", "null", true, true, "", "", None, "null", "" },
    };
    // Cases sharing one event text differ only in Listed: "mdns_updated" keeps MAC as buffer key
    // when listed and gets "#NONE#" when not.
    for (const DispatchCase& aCase : aCases)
    {
        // Puts the case's name into every failure message raised inside this scope.
        SCOPED_TRACE(aCase.Name);
        // The callback ignores the key it is given; which key is asked is checked in
        // HandlerTextAndListQuestion.
        const auto aListed = [&aCase](std::string_view) { return aCase.Listed; };
        // At once on the main thread, or read by the event worker and settled on the main thread.
        BvPreparedEvent aPrepared = PrepareLiveboxEvent(Json::parse(aCase.Event));
        // Only this step takes the list callback, so the prepared decision is compared only after
        // it has run.
        SettleBufferKey(aPrepared.Dispatch, aListed);
        // Both decisions are checked against the same expectations.
        for (const BvEventDispatch& aDispatch : { DispatchLiveboxEvent(Json::parse(aCase.Event), aListed), aPrepared.Dispatch })
        {
            EXPECT_EQ(aDispatch.Dropped, aCase.Dropped);
            EXPECT_EQ(aDispatch.Reason, aCase.Reason);
            EXPECT_EQ(aDispatch.DeviceKey, aCase.DeviceKey);
            // A decision moves the marker exactly when a device key was found.
            EXPECT_EQ(aDispatch.movesMarker(), std::string(aCase.DeviceKey) != "");
            EXPECT_EQ(aDispatch.Live, aCase.Live);
            // Parsed JSON is compared, so the spacing inside the Payload texts does not matter.
            EXPECT_EQ(aDispatch.Payload, Json::parse(aCase.Payload));
            EXPECT_EQ(aDispatch.BufferKey, aCase.BufferKey);
        }
        // The worker made the payload's text for the buffer.
        if (!aCase.Dropped)
        {
            // The stored text must match what BvStoredAttributes makes from the expected payload;
            // dropped records are not checked.
            EXPECT_EQ(aPrepared.Stored, BvStoredAttributes(Json::parse(aCase.Payload)));
        }
    }
}

// The list callback must be asked only when the reason is outside the table, and only with the
// device key taken from the handler.
TEST(BvEventDispatch, HandlerTextAndListQuestion)
{
    // The handler text is passed on whole; the selection list is asked only about the device of an
    // event no handler takes.
    std::vector<std::string> aAsked;
    // Records each key it is asked about and always answers listed.
    const auto aHasLine = [&aAsked](std::string_view iKey) {
        aAsked.emplace_back(iKey);
        return true;
    };
    const char* HANDLER = "Devices.Device.AA:BB:CC:00:00:01.IPv4Address.1";
    // "changed" is in the table, so the callback stays unasked; Handler keeps the full text, its
    // ".IPv4Address.1" tail included.
    const BvEventDispatch aChanged = DispatchLiveboxEvent(
        { { "data", { { "handler", HANDLER }, { "object", { { "reason", "changed" } } } } } }, aHasLine);
    EXPECT_EQ(aChanged.Handler, HANDLER);
    EXPECT_TRUE(aAsked.empty());

    // "other" is not in the table, so the callback is asked once, with MAC and not the whole
    // handler.
    DispatchLiveboxEvent({ { "data", { { "handler", HANDLER }, { "object", { { "reason", "other" } } } } } },
                         aHasLine);
    EXPECT_EQ(aAsked, std::vector<std::string> { MAC });

    // Without a way to ask, the device counts as not listed.
    const BvEventDispatch aUnasked = DispatchLiveboxEvent(
        { { "data", { { "handler", HANDLER }, { "object", { { "reason", "other" } } } } } }, nullptr);
    EXPECT_EQ(aUnasked.BufferKey, "#NONE#");
}

// Reasons are matched as exact, case-sensitive texts: "statistics", a trailing blank and the empty
// text all give None, while each plain, "eth_" and "wifi_" form of the added and updated reasons
// maps to one handler.
TEST(BvEventDispatch, ReasonTable)
{
    using enum BvLiveHandler;
    const std::pair<const char*, BvLiveHandler> aCases[] = {
        { "Statistics", Statistics },
        { "changed", Changed },
        { "device_name_changed", DeviceNameChanged },
        { "device_updated", DeviceUpdated },
        { "eth_device_updated", DeviceUpdated },
        { "wifi_device_updated", DeviceUpdated },
        { "ip_address_added", IPAddressAdded },
        { "device_added", DeviceAdded },
        { "eth_device_added", DeviceAdded },
        { "wifi_device_added", DeviceAdded },
        { "statistics", None },
        { "device_added ", None },
        { "", None },
    };
    for (const auto& [aReason, aHandler] : aCases)
        EXPECT_EQ(LiveHandlerOfReason(aReason), aHandler) << aReason;
}
