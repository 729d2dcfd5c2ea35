/*
 * Turns what the router reports of its devices into observations for the journal's writer.
 * loadDevices rebuilds the set of listed devices and the link maps from a full device list and
 * topology, and yields one FromLoad presence observation per listed device; processEvent then maps
 * each live event to at most one item, keeping those maps current. Statistics events become
 * traffic observations only for listed devices; the other kinds become presence observations
 * carrying just the fields the event reported, with the access point read from the link maps.
 */
#include "core/BvJournal/BvPresence.h"

#include "core/BvDeviceListTab/BvDeviceLine.h"
#include "core/BvDeviceListTab/BvLiveUpdates.h"

#include <QDateTime>

std::string FirstIPv4Address(const Json& iRecord)
{
    // Only the first IPv4 entry is used; a missing or empty array gives an empty string, which
    // callers treat as no address.
    const Json& aAddresses = JsonArray(iRecord, "IPv4Address");
    return aAddresses.empty() ? std::string() : JsonString(aAddresses.front(), "Address");
}

std::int64_t EventTime(const std::string& iText, std::int64_t iNow)
{
    // Falls back to iNow when the text is empty, not ISO 8601, or outside ROUTER_TIME_PAST before
    // to ROUTER_TIME_FUTURE after iNow, so a router clock far off never dates an entry.
    if (iText.empty())
        return iNow;
    const QDateTime aTime = QDateTime::fromString(QString::fromStdString(iText), Qt::ISODate);
    if (!aTime.isValid())
        return iNow;
    const std::int64_t aRouter = aTime.toMSecsSinceEpoch();
    if (aRouter < iNow - ROUTER_TIME_PAST.count() || aRouter > iNow + ROUTER_TIME_FUTURE.count())
        return iNow;
    return aRouter;
}

std::optional<BvAccessPoint> BvPresenceTracker::accessPointOf(const std::string& iKey) const
{
    const BvIntfEntry* aLink = _links.findDeviceLink(iKey);
    // No link, or a link without an interface key, gives no access point, and the observation then
    // says nothing about it.
    if (!aLink || aLink->Key.empty())
        return std::nullopt;
    return BvAccessPoint { aLink->Key, aLink->Name, aLink->DevKey };
}

BvPresenceObservation BvPresenceTracker::recordObservation(const std::string& iKey, const Json& iRecord,
                                                          std::int64_t iNow) const
{
    BvPresenceObservation aSeen;
    aSeen.Key = iKey;
    aSeen.Received = iNow;
    // Time and Received are both this computer's clock here; a DeviceUpdated event replaces Time
    // afterwards.
    aSeen.Time = iNow;
    // The device list takes a record as complete: without "Active" the device shows inactive.
    aSeen.Active = JsonBool(iRecord, "Active");
    if (std::string aName = JsonString(iRecord, "Name"); !aName.empty())
        aSeen.Name = std::move(aName);
    if (std::string aAddress = FirstIPv4Address(iRecord); !aAddress.empty())
        aSeen.Address = std::move(aAddress);
    aSeen.AccessPoint = accessPointOf(iKey);
    return aSeen;
}

std::vector<BvJournalItem> BvPresenceTracker::loadDevices(const Json& iDevices, const Json& iTopology,
                                                          const IntfNameMap& iNames, std::int64_t iNow)
{
    // Both are cleared before rebuilding, so a device missing from the new list stops being listed
    // and its Statistics events are ignored until a DeviceAdded event lists it again; a topology
    // that is not an array leaves the links empty.
    _links.clear();
    _listed.clear();
    if (iTopology.is_array())
        _links.buildLinkMaps(iTopology, iNames);
    std::vector<BvJournalItem> aItems;
    if (!iDevices.is_array())
        return aItems;
    for (const Json& aRecord : iDevices)
    {
        // Records that are not objects or not listed devices are skipped, as are those without a
        // Key.
        if (!aRecord.is_object() || !IsListedDevice(aRecord))
            continue;
        const std::string aKey = JsonString(aRecord, "Key");
        if (aKey.empty())
            continue;
        _listed.insert(aKey);
        BvPresenceObservation aSeen = recordObservation(aKey, aRecord, iNow);
        aSeen.FromLoad = true;
        aItems.emplace_back(std::move(aSeen));
    }
    return aItems;
}

std::optional<BvJournalItem> BvPresenceTracker::processEvent(const BvEventDispatch& iDispatch, std::int64_t iNow)
{
    const std::string& aKey = iDispatch.DeviceKey;
    // Dropped dispatches, ones without a device key and kinds with no live handler give nothing.
    if (iDispatch.Dropped || aKey.empty() || iDispatch.Live == BvLiveHandler::None)
        return std::nullopt;
    const Json& aPayload = iDispatch.Payload;
    const bool aListed = isListed(aKey);

    BvPresenceObservation aSeen;
    aSeen.Key = aKey;
    aSeen.Received = iNow;
    aSeen.Time = iNow;
    switch (iDispatch.Live)
    {
    case BvLiveHandler::None:
        return std::nullopt;
    case BvLiveHandler::Statistics:
    {
        // Traffic of a device not in the list is not journaled; the timestamp stays text here and
        // is read on the writer's thread.
        if (!aListed)
            return std::nullopt;
        BvTrafficObservation aTraffic;
        aTraffic.Key = aKey;
        aTraffic.Timestamp = JsonString(aPayload, "Timestamp");
        aTraffic.Received = iNow;
        aTraffic.Down = JsonInt(aPayload, "RxBytes");
        aTraffic.Up = JsonInt(aPayload, "TxBytes");
        return BvJournalItem(std::move(aTraffic));
    }
    case BvLiveHandler::Changed:
    {
        BvChangedPlan aPlan = ChangedEventPlan(aListed, iDispatch.Handler, aPayload);
        // The interface map takes the new name even when nothing else follows; an event with none
        // of state, address or name yields no item.
        if (aPlan.Name)
            _links.updateInterfaceMap(aKey, *aPlan.Name);
        if (!aPlan.Active && !aPlan.IPAddress && !aPlan.Name)
            return std::nullopt;
        aSeen.Active = aPlan.Active;
        aSeen.Address = std::move(aPlan.IPAddress);
        aSeen.Name = std::move(aPlan.Name);
        break;
    }
    case BvLiveHandler::DeviceNameChanged:
    {
        BvNameChangedPlan aPlan = DeviceNameChangedPlan(aListed, aPayload);
        if (!aPlan.NewName)
            return std::nullopt;
        _links.updateInterfaceMap(aKey, *aPlan.NewName);
        aSeen.Name = std::move(aPlan.NewName);
        break;
    }
    case BvLiveHandler::DeviceUpdated:
    {
        const BvDeviceUpdatedPlan aPlan = DeviceUpdatedPlan(aListed, aPayload);
        if (!aPlan.Apply)
            return std::nullopt;
        if (aPlan.LinkInterface)
            _links.updateDeviceLinkInterface(aKey, *aPlan.LinkInterface);
        aSeen = recordObservation(aKey, aPayload, iNow);
        // A device update is dated by the router's LastChanged when it reads and is plausible,
        // else by iNow.
        aSeen.Time = EventTime(JsonString(aPayload, "LastChanged"), iNow);
        break;
    }
    case BvLiveHandler::IPAddressAdded:
    {
        BvIPAddressAddedPlan aPlan = IPAddressAddedPlan(aListed, aPayload);
        if (!aPlan.Apply)
            return std::nullopt;
        aSeen.Address = std::move(aPlan.Address);
        break;
    }
    case BvLiveHandler::DeviceAdded:
    {
        if (!DeviceAddedPlan(aListed, aPayload).Add)
            return std::nullopt;
        // The device is listed before its record is read, so its later Statistics events are kept.
        _listed.insert(aKey);
        _links.addDevice(aKey);
        aSeen = recordObservation(aKey, aPayload, iNow);
        break;
    }
    }
    return BvJournalItem(std::move(aSeen));
}
