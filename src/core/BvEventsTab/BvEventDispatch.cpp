/*
 * Turns one raw router event record into a BvEventDispatch. ReadLiveboxEvent moves the handler
 * text, reason and attributes out of the record and takes the device key from the handler text. It
 * then picks the live handler and payload from REASON_HANDLERS. SettleBufferKey moves events of
 * unfollowed reasons to NONE_DEVICE_KEY when their device has no line. DispatchLiveboxEvent runs
 * both steps in order. PrepareLiveboxEvent runs only the first, also converts the payload to its
 * stored form, and leaves the second step to its caller.
 */
#include "core/BvEventsTab/BvEventDispatch.h"

#include "core/BvDeviceListTab/BvDeviceColumns.h"
#include "core/BvEventsTab/BvEventBuffer.h"
#include "core/BvTools/BvFormat.h"

#include <array>
#include <utility>

namespace
{
struct ReasonHandler
{
    // Matched case-sensitively, so "Statistics" and "statistics" differ.
    std::string_view Reason;
    BvLiveHandler Handler;
};

// The reasons the device list follows, by exact text.
constexpr std::array<ReasonHandler, 10> REASON_HANDLERS { {
    { "Statistics", BvLiveHandler::Statistics },
    { "changed", BvLiveHandler::Changed },
    { "device_name_changed", BvLiveHandler::DeviceNameChanged },
    { "device_updated", BvLiveHandler::DeviceUpdated },
    { "eth_device_updated", BvLiveHandler::DeviceUpdated },
    { "wifi_device_updated", BvLiveHandler::DeviceUpdated },
    { "ip_address_added", BvLiveHandler::IPAddressAdded },
    { "device_added", BvLiveHandler::DeviceAdded },
    { "eth_device_added", BvLiveHandler::DeviceAdded },
    { "wifi_device_added", BvLiveHandler::DeviceAdded },
} };

// The text member iKey of iObject moved out, or the empty text.
std::string TakeString(Json& iObject, std::string_view iKey)
{
    if (!iObject.is_object())
        return {};
    const auto aIt = iObject.find(iKey);
    if (aIt == iObject.end() || !aIt->is_string())
        return {};
    // The text is moved out of the event, which the caller owns by value, so no copy of it is
    // made.
    return std::move(aIt->get_ref<std::string&>());
}
}

BvLiveHandler LiveHandlerOfReason(std::string_view iReason)
{
    // This is a linear scan of ten entries; several reasons map to the same handler.
    for (const ReasonHandler& aEntry : REASON_HANDLERS)
        if (aEntry.Reason == iReason)
            return aEntry.Handler;
    return BvLiveHandler::None;
}

std::vector<std::string_view> FollowedEventReasons()
{
    std::vector<std::string_view> aReasons;
    for (const ReasonHandler& aEntry : REASON_HANDLERS)
        aReasons.push_back(aEntry.Reason);
    return aReasons;
}

bool IsKeyedReason(BvLiveHandler iHandler)
{
    // Changed takes the whole attributes, not one device's member of them.
    return iHandler != BvLiveHandler::None && iHandler != BvLiveHandler::Changed;
}

BvEventDispatch DispatchLiveboxEvent(Json iEvent, const BvHasEventLine& iHasEventLine)
{
    // The order matters: SettleBufferKey reads the Dropped, DeviceKey and Reason that reading has
    // set.
    BvEventDispatch aDispatch = ReadLiveboxEvent(std::move(iEvent));
    SettleBufferKey(aDispatch, iHasEventLine);
    return aDispatch;
}

void SettleBufferKey(BvEventDispatch& ioDispatch, const BvHasEventLine& iHasEventLine)
{
    // Nobody follows this reason: it stays with the device only if the events tab lists it.
    if (ioDispatch.Dropped || ioDispatch.DeviceKey.empty() || LiveHandlerOfReason(ioDispatch.Reason) != BvLiveHandler::None)
        return;
    // An empty iHasEventLine counts as the device having no line.
    if (!iHasEventLine || !iHasEventLine(ioDispatch.DeviceKey))
        ioDispatch.BufferKey = NONE_DEVICE_KEY;
}

BvPreparedEvent PrepareLiveboxEvent(Json iEvent)
{
    // Stored stays empty text when the event is dropped.
    BvPreparedEvent aPrepared { ReadLiveboxEvent(std::move(iEvent)), std::string() };
    if (!aPrepared.Dispatch.Dropped)
        aPrepared.Stored = BvStoredAttributes(aPrepared.Dispatch.Payload);
    return aPrepared;
}

BvEventDispatch ReadLiveboxEvent(Json iEvent)
{
    BvEventDispatch aDispatch;
    Json* aData = nullptr;
    if (iEvent.is_object())
    {
        const auto aIt = iEvent.find("data");
        if (aIt != iEvent.end() && aIt->is_object())
            aData = &*aIt;
    }
    // A "data" that is not an object carries nothing to read either.
    if (!aData)
    {
        aDispatch.Dropped = true;
        return aDispatch;
    }

    aDispatch.Handler = TakeString(*aData, "handler");
    Json aAttributes;
    const auto aObject = aData->find("object");
    if (aObject != aData->end() && aObject->is_object())
    {
        aDispatch.Reason = TakeString(*aObject, "reason");
        const auto aIt = aObject->find("attributes");
        if (aIt != aObject->end())
            aAttributes = std::move(*aIt);
    }

    // Without a device key no handler runs, even for a followed reason.
    aDispatch.DeviceKey = ExtractMacAddrFromString(aDispatch.Handler);
    if (aDispatch.DeviceKey.empty())
    {
        aDispatch.Payload = std::move(aAttributes);
        aDispatch.BufferKey = NONE_DEVICE_KEY;
        return aDispatch;
    }

    const BvLiveHandler aHandler = LiveHandlerOfReason(aDispatch.Reason);
    // This is the default; SettleBufferKey may still move only the unfollowed reasons below.
    aDispatch.BufferKey = aDispatch.DeviceKey;
    if (aHandler == BvLiveHandler::None)
    {
        // The buffer key is settled apart (SettleBufferKey).
        aDispatch.Payload = std::move(aAttributes);
        return aDispatch;
    }
    if (!IsKeyedReason(aHandler))
    {
        aDispatch.Live = aHandler;
        aDispatch.Payload = std::move(aAttributes);
        return aDispatch;
    }

    // A keyed reason carries one member per device; without the device's member no handler runs
    // and the attributes are kept as received.
    if (aAttributes.is_object())
    {
        // The member is looked up under the device key exactly as the handler text spells it.
        const auto aMember = aAttributes.find(aDispatch.DeviceKey);
        if (aMember != aAttributes.end())
        {
            aDispatch.Live = aHandler;
            aDispatch.Payload = std::move(*aMember);
            return aDispatch;
        }
    }
    // Here Live stays None but the reason is followed, so SettleBufferKey leaves the buffer key on
    // the device.
    aDispatch.Payload = std::move(aAttributes);
    return aDispatch;
}
