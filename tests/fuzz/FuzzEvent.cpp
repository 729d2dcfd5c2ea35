// An event reply of the router's event channel, each of its events through the dispatch, the live
// updates of the device list (counters and rates, plans, link maps, device lines, repeater hooks),
// the event buffer and the events tab's texts, as the window does with them but without widgets.

#include "BvFuzzReplies.h"
#include "core/BvConfig/BvModels.h"
#include "core/BvDeviceListTab/BvDeviceLine.h"
#include "core/BvDeviceListTab/BvLiveUpdates.h"
#include "core/BvDeviceListTab/BvTopology.h"
#include "core/BvEventsTab/BvEventBuffer.h"
#include "core/BvEventsTab/BvEventDispatch.h"
#include "core/BvEventsTab/BvEventText.h"
#include "core/BvRepeaterTab/BvRepeaterCore.h"
#include "core/BvSession/BvProtocol.h"

#include <QDateTime>

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>

namespace
{
// The device list's lines: some devices have one from the start, device-added events add more.
struct FuzzDeviceList
{
    // Keys of devices that got a line from a device-added event during this input. It starts empty
    // for every input, so devices added by one input never carry over to the next.
    std::set<std::string, std::less<>> Added;
    // A key has a line if a device-added event gave it one. Otherwise the device counts as listed
    // from the start when BvFuzzPick(iKey, 2) gives 0. The dispatch callback and the handlers
    // below both ask here, so they answer from the same list.
    bool hasLine(std::string_view iKey) const { return Added.contains(iKey) || BvFuzzPick(iKey, 2) == 0; }
};
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // Every input runs under the LB5 model, which is set once before the first input.
    SetLiveboxModel("LB5");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* iData, std::size_t iSize)
{
    const std::string aBody(reinterpret_cast<const char*>(iData), iSize);
    // The body is decoded as an event reply (true). Inputs that are not a successful reply with an
    // object result are skipped.
    BvReply aReply = DecodeReplyBody(aBody, true);
    if (!aReply.ok() || !aReply._result.is_object())
        return 0;
    // aEvents points into aReply's result, which lives until the end of the function. The loop
    // moves each element out of it in turn.
    Json* aEvents = nullptr;
    if (auto aFound = aReply._result.find("events"); aFound != aReply._result.end() && aFound->is_array())
        aEvents = &*aFound;
    if (!aEvents)
        return 0;

    // All live state is made fresh per input: the statistics, link maps and event buffer start
    // empty every time.
    FuzzDeviceList aList;
    BvStatsMap aStats;
    BvLinkMaps aLinks;
    BvEventBuffer aBuffer;
    // One local name gives MakeDeviceLine a non-empty table to look names up in.
    const BvNameTable aNames { { "AA:BB:CC:DD:EE:FF", "Kitchen" } };
    // A fixed start time keeps a run repeatable. Each event then moves it on by 250 ms.
    QDateTime aNow = QDateTime::fromSecsSinceEpoch(1700000000);
    for (Json& aEvent : *aEvents)
    {
        // The event is moved into the dispatch. The callback tells the dispatch, for a device key,
        // whether the list already shows that device.
        BvEventDispatch aDispatch = DispatchLiveboxEvent(std::move(aEvent), [&aList](std::string_view iKey) {
            return aList.hasLine(iKey);
        });
        // A dropped event reaches neither the live handlers nor the buffer.
        if (aDispatch.Dropped)
            continue;
        const std::string& aKey = aDispatch.DeviceKey;
        // This is asked after the dispatch, because an earlier device-added event in the same
        // input can have turned the answer to true.
        const bool aHasLine = aList.hasLine(aKey);
        switch (aDispatch.Live)
        {
        case BvLiveHandler::None:
            break;
        case BvLiveHandler::Statistics:
            // The cells are worked out and thrown away; only the run itself and the checks below
            // matter.
            StatisticsCells(aStats.processStatisticsEvent(aKey, aDispatch.Payload));
            break;
        case BvLiveHandler::Changed:
            // A plan that carries a name renames the device's entry in the link maps.
            if (const BvChangedPlan aPlan = ChangedEventPlan(aHasLine, aDispatch.Handler, aDispatch.Payload);
                aPlan.Name)
                aLinks.updateInterfaceMap(aKey, *aPlan.Name);
            break;
        case BvLiveHandler::DeviceNameChanged:
            if (const BvNameChangedPlan aPlan = DeviceNameChangedPlan(aHasLine, aDispatch.Payload); aPlan.NewName)
                aLinks.updateInterfaceMap(aKey, *aPlan.NewName);
            break;
        case BvLiveHandler::DeviceUpdated:
            // Only an update that is applied touches the link maps, rebuilds the device line and
            // runs repeater recognition.
            if (const BvDeviceUpdatedPlan aPlan = DeviceUpdatedPlan(aHasLine, aDispatch.Payload); aPlan.Apply)
            {
                if (aPlan.LinkInterface)
                    aLinks.updateDeviceLinkInterface(aKey, *aPlan.LinkInterface);
                MakeDeviceLine(aDispatch.Payload, aLinks, aNames);
                RepeaterDeviceOf(aDispatch.Payload);
            }
            break;
        case BvLiveHandler::IPAddressAdded:
            IPAddressAddedPlan(aHasLine, aDispatch.Payload);
            break;
        case BvLiveHandler::DeviceAdded:
            // An added device goes into both the link maps and aList, so later events for the same
            // key in this input see it as having a line.
            if (const BvDeviceAddedPlan aPlan = DeviceAddedPlan(aHasLine, aDispatch.Payload); aPlan.Add)
            {
                aLinks.addDevice(aKey);
                aList.Added.insert(aKey);
                MakeDeviceLine(aDispatch.Payload, aLinks, aNames);
                if (aPlan.Hooks.PotentialRepeater)
                    RepeaterDeviceOf(aDispatch.Payload);
            }
            break;
        }
        // Each buffered event is stamped 250 ms after the one before it. For example, 100 events
        // span 25 s from the start time.
        aNow = aNow.addMSecs(250);
        // Handler, reason and payload are moved into the buffer and are not read from aDispatch
        // afterwards. BufferKey and DeviceKey are still used after this call.
        const BvEventEntry& aEntry = aBuffer.bufferizeEvent(aDispatch.BufferKey, std::move(aDispatch.Handler),
                                                            std::move(aDispatch.Reason),
                                                            std::move(aDispatch.Payload), aNow);
        const BvEventLine aLine = MakeEventLine(aEntry);
        // The attributes text may reach four times EVENT_ATTRIBUTES_WIDTH characters, but no more.
        BvFuzzCheck(aLine.Attributes.size() <= 4 * EVENT_ATTRIBUTES_WIDTH, "the attributes line stays short");
        EventDetailRuns(aEntry);
        // Looking up the line's key under the same buffer key must give back the very entry just
        // stored, compared by address, not a copy or an older entry.
        const BvEventLookup aLookup = FindEventForDetail(aBuffer, aDispatch.BufferKey, aLine.Key);
        BvFuzzCheck(aLookup.Entry == &aEntry, "the event just buffered is the one its line shows");
    }
    return 0;
}
