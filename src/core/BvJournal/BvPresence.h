#pragma once
// What the router says about presence, read the way the device list reads it: each load of the device
// list (devices and topology) and each router event, as the event dispatch decided it, become
// observations for the journal. The window and the companion's watcher feed one of these each; it
// holds its own link maps, so it needs no widget.

#include "core/BvConfig/BvModels.h"
#include "core/BvDeviceListTab/BvTopology.h"
#include "core/BvEventsTab/BvEventDispatch.h"
#include "core/BvJournal/BvObservation.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

// A time an event carries is the router's only when it is this close to this computer's clock
// (a device record's "LastChanged" can be months old); otherwise the event is dated when received.
inline constexpr std::chrono::milliseconds ROUTER_TIME_PAST = std::chrono::minutes(10);
inline constexpr std::chrono::milliseconds ROUTER_TIME_FUTURE = std::chrono::minutes(1);

class BvPresenceTracker
{
public:
    // A load of the device list: one whole observation per listed device (the devices the device list
    // shows), each with its access point from the topology. Devices null (the request failed): nothing,
    // and no device is followed until the next load, as the list then has no line.
    std::vector<BvJournalItem> loadDevices(const Json& iDevices, const Json& iTopology, const IntfNameMap& iNames,
                                           std::int64_t iNow);

    // One router event as processLiveboxEvent dispatched it, before its payload is buffered. Only
    // devices of the list count: activity, address and name changes, updates with their link, new
    // devices, and traffic counters.
    std::optional<BvJournalItem> processEvent(const BvEventDispatch& iDispatch, std::int64_t iNow);

    bool isListed(const std::string& iKey) const { return _listed.count(iKey) != 0; }
    const BvLinkMaps& linkMaps() const { return _links; }

private:
    std::optional<BvAccessPoint> accessPointOf(const std::string& iKey) const;
    BvPresenceObservation recordObservation(const std::string& iKey, const Json& iRecord, std::int64_t iNow) const;

    BvLinkMaps _links;
    std::unordered_set<std::string> _listed;
};

// The first IPv4 address of a device record, or the empty text.
std::string FirstIPv4Address(const Json& iRecord);
// The router's time iText (ISO 8601, UTC) in ms since 1970 when it lies within the bounds above
// around iNow; else iNow.
std::int64_t EventTime(const std::string& iText, std::int64_t iNow);
