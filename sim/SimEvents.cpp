// The event channel: long polls held until events arrive or the hold runs out, and the live network
// behind it. At the configured rate the network raises the events a home network gives a router:
// traffic counters of the devices with traffic, devices that come and go, addresses, names, device
// updates with their links, new devices, events about no device and events of other reasons.

#include "SimAreas.h"
#include "SimState.h"

#include <httplib.h>

#include <algorithm>
#include <cmath>
#include <ctime>

// The live network's own state, kept under the simulator's mutex.
struct SimLiveEvents
{
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    std::chrono::system_clock::time_point wallStart = std::chrono::system_clock::now();
    long long handed = 0; // events raised on the simulated clock (SimRaiseLiveEvents)
    long long generated = 0; // events raised so far
    long long replies = 0;   // event replies sent (every other one ends with "null")
    struct Traffic
    {
        std::int64_t rx = 0, tx = 0, rxErrors = 0, txErrors = 0;
        std::chrono::steady_clock::time_point last {};
    };
    std::map<std::string, Traffic> traffic;
    std::map<std::string, bool> active;
    std::map<std::string, int> renames;
    int added = 0;
    // The devices it announced, which take part in its later events like the others (they are not in
    // the device list the router answers), and their records.
    std::vector<SimDevice> newDevices;
    std::map<std::string, Json> newRecords;
};

namespace
{
// Events raised in one go at most; the rest of a backlog (nobody polled for a while) is skipped.
constexpr long long MAX_BURST = 200;
// A channel not polled for this long beyond the hold is closed, as the router does.
constexpr std::chrono::seconds CHANNEL_IDLE { 60 };
// New devices the live network announces at most: a tenth of the network (at least one), up
// to this many.
constexpr int MAX_ADDED = 100;
// A poll that finds nothing pending is answered this long after the first event arrives, with every
// event raised meanwhile, as the router gathers what happens together into one reply.
constexpr std::chrono::milliseconds EVENT_GATHER { 200 };

// When an event is raised: now, or a moment of the simulated clock.
struct SimMoment
{
    std::chrono::steady_clock::time_point steady = std::chrono::steady_clock::now();
    std::chrono::system_clock::time_point wall = std::chrono::system_clock::now();
};

std::string RouterTimestamp(std::chrono::system_clock::time_point iWhen)
{
    const std::time_t aNow = std::chrono::system_clock::to_time_t(iWhen);
    std::tm aUtc {};
    gmtime_r(&aNow, &aUtc);
    char aText[32];
    std::strftime(aText, sizeof aText, "%Y-%m-%dT%H:%M:%SZ", &aUtc);
    return aText;
}

Json Event(const std::string& iHandler, const std::string& iReason, Json iAttributes)
{
    return { { "data", { { "handler", iHandler }, { "object", { { "reason", iReason }, { "attributes", std::move(iAttributes) } } } } } };
}

Json Keyed(const std::string& iKey, Json iPayload)
{
    Json aAttributes = Json::object();
    aAttributes[iKey] = std::move(iPayload);
    return aAttributes;
}

std::string DeviceHandler(const std::string& iKey)
{
    return "Devices.Device." + iKey;
}

// iDevice, or the next device of the list that is not a repeater (none when every device is one): a
// repeater's activity and address are the simulator's own (it answers there), changed only by its churn,
// and no other device copies them.
const SimDevice* NotARepeater(const std::vector<SimDevice>& iDevices, const SimDevice& iDevice)
{
    const std::size_t aAt = static_cast<std::size_t>(&iDevice - iDevices.data());
    for (std::size_t aStep = 0; aStep < iDevices.size(); ++aStep)
        if (const SimDevice& aOne = iDevices[(aAt + aStep) % iDevices.size()]; !SimNetwork::isRepeater(aOne))
            return &aOne;
    return nullptr;
}

// An event about the router's own objects, about no device.
Json RouterObjectEvent(SimState& ioState, const SimMoment& iAt)
{
    static const char* const HANDLERS[] = { "Devices.Device.lan", "Devices.Device.HGW", "Devices.Device.wl0" };
    return Event(HANDLERS[ioState.random() % 3], "changed", { { "LastChange", RouterTimestamp(iAt.wall) } });
}

// One event of the live network. Call with the mutex held.
Json RaiseEvent(SimState& ioState, SimLiveEvents& ioLive, const SimMoment& iAt)
{
    const std::vector<SimDevice>& aDevices = ioState.network.devices();
    if (aDevices.empty())
        return Event("Devices.Device", "device_count_changed", { { "Count", 0 } });
    const std::size_t aPick = ioState.random() % (aDevices.size() + ioLive.newDevices.size());
    const bool aIsNew = aPick >= aDevices.size();
    const SimDevice& aAny = aIsNew ? ioLive.newDevices[aPick - aDevices.size()] : aDevices[aPick];
    const unsigned aKind = ioState.random() % 100;
    // Activity and addresses: never about a repeater, whose record the churn keeps (a new device never
    // is one).
    const SimDevice* aChosen = aKind >= 45 && aKind < 68 && !aIsNew ? NotARepeater(aDevices, aAny) : &aAny;
    if (!aChosen)
        return RouterObjectEvent(ioState, iAt);
    const SimDevice& aDevice = *aChosen;
    const std::string& aKey = aDevice.key;
    // A device's record as the router has it: a new device's is its own.
    const auto aRecordOf = [&](const std::string& iKey) {
        return aIsNew ? ioLive.newRecords[iKey] : ioState.network.deviceRecord(iKey);
    };

    if (aKind < 45)
    {
        // Traffic of a device with traffic (any device when none has).
        std::vector<const SimDevice*> aBusy;
        const std::vector<SimDevice>& aNewDevices = ioLive.newDevices;
        for (const std::vector<SimDevice>* aList : { &aDevices, &aNewDevices })
            for (const SimDevice& aOne : *aList)
                if (aOne.downRate > 0 || aOne.upRate > 0)
                    aBusy.push_back(&aOne);
        const SimDevice& aStation = aBusy.empty() ? aDevice : *aBusy[ioState.random() % aBusy.size()];
        auto [aEntry, aFirst] = ioLive.traffic.try_emplace(aStation.key);
        SimLiveEvents::Traffic& aTraffic = aEntry->second;
        // Counters of a router that has been up for a while.
        if (aFirst)
        {
            aTraffic.rx = static_cast<std::int64_t>(ioState.random() % 4000000000ULL);
            aTraffic.tx = static_cast<std::int64_t>(ioState.random() % 400000000ULL);
            aTraffic.last = iAt.steady;
        }
        const double aSeconds = std::max(std::chrono::duration<double>(iAt.steady - aTraffic.last).count(), 0.0);
        aTraffic.last = iAt.steady;
        aTraffic.rx += static_cast<std::int64_t>(std::max<double>(aStation.downRate, 1000) * aSeconds) + 1;
        aTraffic.tx += static_cast<std::int64_t>(std::max<double>(aStation.upRate, 200) * aSeconds) + 1;
        const std::int64_t aRxDelta = ioState.random() % 20 == 0 ? 1 : 0;
        aTraffic.rxErrors += aRxDelta;
        return Event(DeviceHandler(aStation.key), "Statistics",
                     Keyed(aStation.key, { { "RxBytes", aTraffic.rx },
                                           { "TxBytes", aTraffic.tx },
                                           { "RxErrors", aTraffic.rxErrors },
                                           { "TxErrors", aTraffic.txErrors },
                                           { "DeltaRxErrors", aRxDelta },
                                           { "DeltaTxErrors", 0 },
                                           { "Timestamp", RouterTimestamp(iAt.wall) } }));
    }
    if (aKind < 55)
    {
        auto [aIt, aNew] = ioLive.active.try_emplace(aKey, aDevice.active);
        aIt->second = !aIt->second;
        return Event(DeviceHandler(aKey), "changed", { { "Active", aIt->second ? "1" : "0" } });
    }
    if (aKind < 60)
        return Event(DeviceHandler(aKey) + ".IPv4Address.1", "changed",
                     { { "Status", ioState.random() % 2 ? "reachable" : "not reachable" } });
    if (aKind < 64)
    {
        const std::string aAddress = "192.168.1." + std::to_string(100 + ioState.random() % 150);
        return Event(DeviceHandler(aKey) + ".IPv4Address.1", "changed", { { "IPAddress", aAddress } });
    }
    if (aKind < 68)
    {
        const std::string aAddress = "192.168.1." + std::to_string(100 + ioState.random() % 150);
        return Event(DeviceHandler(aKey), "ip_address_added",
                     Keyed(aKey, { { "Family", "ipv4" }, { "Address", aAddress }, { "Status", "reachable" },
                                   { "Reserved", false } }));
    }
    if (aKind < 73)
    {
        const std::string aName = aDevice.name + "-" + std::to_string(++ioLive.renames[aKey]);
        if (ioState.random() % 2)
            return Event(DeviceHandler(aKey), "device_name_changed",
                         Keyed(aKey, { { "OldName", aDevice.name }, { "NewName", aName }, { "Source", "dhcp" } }));
        return Event(DeviceHandler(aKey), "changed", { { "Name", aName } });
    }
    if (aKind < 81)
    {
        Json aRecord = aRecordOf(aKey);
        if (!aDevice.interfaceKey.empty())
            aRecord["ULinks"] = Json::array({ aDevice.interfaceKey });
        ioState.applyDeviceChanges(aRecord);
        static const char* const REASONS[] = { "device_updated", "eth_device_updated", "wifi_device_updated" };
        const char* aReason = aDevice.band.empty() ? REASONS[ioState.random() % 2] : "wifi_device_updated";
        return Event(DeviceHandler(aKey), aReason, Keyed(aKey, std::move(aRecord)));
    }
    const SimDevice* aModel = aIsNew ? &aDevice : NotARepeater(aDevices, aDevice);
    const int aMaxAdded = std::clamp(static_cast<int>(aDevices.size() / 10), 1, MAX_ADDED);
    if (aKind < 86 && ioLive.added < aMaxAdded && aModel)
    {
        // A new device: a listed device's record (never a repeater's) under a new MAC address.
        const int aNumber = ++ioLive.added;
        char aMac[18];
        std::snprintf(aMac, sizeof aMac, "02:5E:A0:00:%02X:%02X", (aNumber >> 8) & 0xFF, aNumber & 0xFF);
        Json aRecord = aRecordOf(aModel->key);
        aRecord["Key"] = aMac;
        aRecord["PhysAddress"] = aMac;
        aRecord["Name"] = "New-Device-" + std::to_string(aNumber);
        aRecord["DiscoverySource"] = "ip_neigh";
        aRecord["Active"] = true;
        SimDevice aNew = *aModel;
        aNew.key = aMac;
        aNew.name = aRecord["Name"].get<std::string>();
        aNew.discoverySource = "ip_neigh";
        aNew.active = true;
        ioLive.newRecords[aMac] = aRecord;
        ioLive.newDevices.push_back(std::move(aNew)); // aDevice and aModel may no longer be valid
        static const char* const REASONS[] = { "device_added", "eth_device_added", "wifi_device_added" };
        return Event(DeviceHandler(aMac), REASONS[ioState.random() % 3], Keyed(aMac, std::move(aRecord)));
    }
    if (aKind < 93)
        return RouterObjectEvent(ioState, iAt);
    // Reasons the program does not handle.
    static const char* const OTHER[] = { "dhcp_lease_renewed", "tag_added", "device_location_changed" };
    return Event(DeviceHandler(aKey), OTHER[ioState.random() % 3], { { "Tag", "lan edev mac physical" } });
}

// Raises the events due by now into every open channel, as the router sends each event on every channel
// (the window and a watcher signed in at once both get it); gives when the next one is due. Call with the
// mutex held.
std::chrono::steady_clock::time_point RaiseDueEvents(SimState& ioState)
{
    const double aRate = ioState.options.eventRate;
    if (!(aRate > 0))
        return std::chrono::steady_clock::time_point::max();
    if (!ioState.live)
        ioState.live = std::make_shared<SimLiveEvents>();
    SimLiveEvents& aLive = *ioState.live;
    const auto aNow = std::chrono::steady_clock::now();
    const long long aDue = static_cast<long long>(std::chrono::duration<double>(aNow - aLive.start).count() * aRate);
    if (aDue - aLive.generated > MAX_BURST)
        aLive.generated = aDue - MAX_BURST;
    const bool aRaised = aLive.generated < aDue;
    for (; aLive.generated < aDue; ++aLive.generated)
    {
        const Json aEvent = RaiseEvent(ioState, aLive, SimMoment {});
        for (auto& [aID, aChannel] : ioState.channels)
            aChannel.events.push_back(aEvent);
    }
    // The polls of the other channels wake to take theirs.
    if (aRaised && ioState.channels.size() > 1)
        ioState.wake.notify_all();
    const auto aNext = std::chrono::duration<double>((aLive.generated + 1) / aRate);
    return aLive.start + std::chrono::duration_cast<std::chrono::steady_clock::duration>(aNext);
}

}

std::vector<Json> SimRaiseLiveEvents(SimState& ioState, int iCount, double iRate)
{
    if (!ioState.live)
        ioState.live = std::make_shared<SimLiveEvents>();
    SimLiveEvents& aLive = *ioState.live;
    std::vector<Json> aEvents;
    aEvents.reserve(static_cast<std::size_t>(std::max(iCount, 0)));
    for (int aIndex = 0; aIndex < iCount; ++aIndex)
    {
        const std::chrono::duration<double> aSince(static_cast<double>(aLive.handed++) / (iRate > 0 ? iRate : 1.0));
        const SimMoment aAt { aLive.start + std::chrono::duration_cast<std::chrono::steady_clock::duration>(aSince),
                              aLive.wallStart + std::chrono::duration_cast<std::chrono::system_clock::duration>(aSince) };
        aEvents.push_back(RaiseEvent(ioState, aLive, aAt));
    }
    return aEvents;
}

namespace
{
Json EventPoll(SimState& ioState, SimCall& ioCall)
{
    long aChannelID = 0;
    if (const Json* aGiven = JsonMember(ioCall.body, "channelid"))
    {
        if (aGiven->is_string())
            aChannelID = std::strtol(aGiven->get_ref<const std::string&>().c_str(), nullptr, 10);
        else if (aGiven->is_number_integer())
            aChannelID = aGiven->get<long>();
    }

    Json aEvents = Json::array();
    bool aTrailingNull = true;
    {
        std::unique_lock aLock(ioState.mutex);
        const auto aNow = std::chrono::steady_clock::now();
        // Channels nobody polls any more are closed.
        for (auto aIt = ioState.channels.begin(); aIt != ioState.channels.end();)
        {
            if (aIt->first != aChannelID && aNow - aIt->second.lastPoll > ioState.options.eventHold + CHANNEL_IDLE)
                aIt = ioState.channels.erase(aIt);
            else
                ++aIt;
        }
        // An unknown or closed channel id opens a new channel, under a new id.
        auto aIt = ioState.channels.find(aChannelID);
        if (aChannelID <= 0 || aIt == ioState.channels.end())
        {
            aChannelID = ioState.nextChannel++;
            aIt = ioState.channels.try_emplace(aChannelID).first;
            aIt->second.events = std::move(ioState.backlog);
            ioState.backlog.clear();
        }
        SimState::Channel& aChannel = aIt->second;
        aChannel.lastPoll = aNow;
        auto aDeadline = aNow + ioState.options.eventHold;
        bool aGathering = false;
        for (bool aFirst = true;; aFirst = false)
        {
            const auto aNext = RaiseDueEvents(ioState);
            const auto aMoment = std::chrono::steady_clock::now();
            if (ioState.stopping || ioState.down || aMoment >= aDeadline)
                break;
            if (!aChannel.events.empty() && !aGathering)
            {
                // What was pending when the poll came goes out at once; else the first event to arrive
                // opens the gathering.
                if (aFirst)
                    break;
                aGathering = true;
                aDeadline = std::min(aDeadline, aMoment + EVENT_GATHER);
                continue;
            }
            ioState.wake.wait_until(aLock, std::min(aDeadline, aNext));
        }
        // A router that goes down drops the poll without an answer; its channels go with it.
        if (ioState.down)
        {
            aLock.unlock();
            SimCut(ioCall.response);
            ioCall.replied = true;
            return nullptr;
        }
        for (Json& aEvent : aChannel.events)
            aEvents.push_back(std::move(aEvent));
        aChannel.events.clear();
        aChannel.lastPoll = std::chrono::steady_clock::now();
        if (ioState.live)
            aTrailingNull = ioState.live->replies++ % 2 == 0;
    }
    Json aReply = Json::object();
    aReply["channelid"] = aChannelID;
    aReply["events"] = std::move(aEvents);
    // The router follows many of its event replies with the text "null".
    ioCall.response.status = 200;
    ioCall.response.set_content(SimDump(aReply) + (aTrailingNull ? "null" : ""), SIM_WS_CONTENT_TYPE);
    ioCall.replied = true;
    return nullptr;
}
}

void SimEventsRoutes(SimRoutes& ioRoutes)
{
    ioRoutes.setEvents(EventPoll);
}
