#pragma once
// Reading one event of the router's event channel and deciding what the window does with it: which
// device it is about, which live-update handler of the device list runs with which payload, and
// under which key of the event buffer it is stored.

#include "core/BvTools/BvJson.h"

#include <functional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

// The live-update handler of the device list an event goes to.
enum class BvLiveHandler
{
    None,              // no handler: the event is only buffered
    Statistics,        // processStatisticsEvent (device key, payload)
    Changed,           // processChangedEvent (device key, handler text, payload)
    DeviceNameChanged, // processDeviceNameChangedEvent (device key, payload)
    DeviceUpdated,     // processDeviceUpdatedEvent (device key, payload)
    IPAddressAdded,    // processIPAddressAddedEvent (device key, payload)
    DeviceAdded,       // processDeviceAddedEvent (device key, payload)
};

// What the window does with one event, in this order: move the event marker to DeviceKey (when
// not empty), run Handler with DeviceKey and Payload, then buffer Payload under BufferKey.
struct BvEventDispatch
{
    bool Dropped = false;   // no "data" object: nothing happens, nothing is buffered
    std::string Handler;    // "data"."handler"; empty when absent or not a text
    std::string Reason;     // "data"."object"."reason"; empty when absent or not a text
    std::string DeviceKey;  // the first MAC address of Handler, exactly as written; empty when none
    BvLiveHandler Live = BvLiveHandler::None;
    // The handler's payload when Live is not None (the device's member of the attributes for the
    // keyed reasons, the whole attributes for "changed"), and in every case what is buffered: the
    // whole attributes as received (null when absent) when no handler runs.
    Json Payload;
    std::string BufferKey;  // DeviceKey, or NONE_DEVICE_KEY ("#NONE#")

    // Whether the event names a device, and so moves the event marker.
    bool movesMarker() const { return !Dropped && !DeviceKey.empty(); }
};

// Whether a device has a line in the device lists (the events tab lists the same devices). Asked only for
// events of a reason no handler takes.
using BvHasEventLine = std::function<bool(std::string_view iDeviceKey)>;

// The handler of an event reason (exact text), and whether the reason is keyed (its attributes
// hold one member per device, named by the device key).
BvLiveHandler LiveHandlerOfReason(std::string_view iReason);
bool IsKeyedReason(BvLiveHandler iHandler);
// The reasons that have a handler, in table order (the events tab sizes its reason column by them).
std::vector<std::string_view> FollowedEventReasons();

// The decisions of processLiveboxEvent for one event record (an element of a reply's "events").
// Never throws: whatever the record holds, it is read as far as it makes sense. The record is
// taken by value so that a caller that moves it in gives the payload away without a copy.
BvEventDispatch DispatchLiveboxEvent(Json iEvent, const BvHasEventLine& iHasEventLine);

// The same decisions in two steps, the first on any thread: ReadLiveboxEvent decides all that the
// event alone tells, SettleBufferKey what needs the device lists (whether a device whose event no
// handler takes keeps it under its own key).
BvEventDispatch ReadLiveboxEvent(Json iEvent);
void SettleBufferKey(BvEventDispatch& ioDispatch, const BvHasEventLine& iHasEventLine);

// An event read by the event worker, off the main thread: its dispatch, buffer key still to settle,
// and its payload already in the form the event buffer keeps it (BvStoredAttributes).
struct BvPreparedEvent
{
    BvEventDispatch Dispatch;
    std::variant<std::string, Json> Stored;
};
BvPreparedEvent PrepareLiveboxEvent(Json iEvent);
