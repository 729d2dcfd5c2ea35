// Presence churn: every so often a Wi-Fi device leaves, comes back or moves to another access point
// (a band of the router or of the repeater), in a fixed order so that a test can expect the sequence:
// the first station leaves, comes back, moves; then the second; and so on around the list. The
// router's records follow (the device list, each device's record, the topology) and its events tell:
// a "changed" event with "Active" and a "device_updated" event with the record when a device leaves
// or comes back, a "wifi_device_updated" event whose "ULinks" names the new access point when it moves.
// The churn changes what the device routes answer; it has no call of its own.

#include "SimAreas.h"
#include "SimState.h"
#include "core/BvTools/BvLog.h"

#include <thread>

struct SimPresence
{
    explicit SimPresence(SimState& iState) : state(iState) {}
    ~SimPresence()
    {
        {
            std::lock_guard aLock(state.mutex);
            quit = true;
        }
        state.wake.notify_all();
        if (thread.joinable())
            thread.join();
    }

    SimState& state;
    std::thread thread;
    bool quit = false; // guarded by the state's mutex
    long long steps = 0;
};

namespace
{
// The devices that come and go: the network's Wi-Fi stations that are on, in list order.
std::vector<const SimDevice*> Stations(const SimNetwork& iNetwork)
{
    std::vector<const SimDevice*> aStations;
    for (const SimDevice& aDevice : iNetwork.devices())
        if (!aDevice.band.empty() && aDevice.active && aDevice.productClass.empty())
            aStations.push_back(&aDevice);
    return aStations;
}

// The access points a station can move between: the router's private Wi-Fi bands, then the
// repeater's (when the network has its box), with their display names.
std::vector<std::pair<std::string, std::string>> AccessPoints(const SimNetwork& iNetwork)
{
    std::vector<std::pair<std::string, std::string>> aPoints;
    for (const SimInterface& aIntf : iNetwork.routerInterfaces())
        if (aIntf.wifi && !aIntf.guest)
            aPoints.emplace_back(aIntf.key, "Livebox " + aIntf.band);
    bool aRepeaterBox = false;
    for (const SimDevice& aDevice : iNetwork.devices())
        aRepeaterBox = aRepeaterBox || aDevice.deviceType == "repeteurwifi6";
    if (aRepeaterBox)
        for (const SimInterface& aIntf : iNetwork.repeaterInterfaces())
            if (aIntf.wifi)
                aPoints.emplace_back(aIntf.key, "repeater " + aIntf.band);
    return aPoints;
}

Json Event(const std::string& iHandler, const std::string& iReason, Json iAttributes)
{
    return { { "data", { { "handler", iHandler }, { "object", { { "reason", iReason }, { "attributes", std::move(iAttributes) } } } } } };
}

// Delivered to every open channel (or kept until the first one opens). Call with the mutex held.
void Push(SimState& ioState, Json iEvent)
{
    if (ioState.channels.empty())
        ioState.backlog.push_back(std::move(iEvent));
    else
        for (auto& [aID, aChannel] : ioState.channels)
            aChannel.events.push_back(iEvent);
}

// The device's record as the router answers it now, keyed for an event. Call with the mutex held.
Json KeyedRecord(const SimState& iState, const std::string& iKey)
{
    Json aRecord = iState.network.deviceRecord(iKey);
    iState.applyDeviceChanges(aRecord);
    Json aAttributes = Json::object();
    aAttributes[iKey] = std::move(aRecord);
    return aAttributes;
}

bool IsInterfaceNode(const Json& iNode)
{
    const std::string aSource = JsonString(iNode, "DiscoverySource");
    return aSource == "selflan" || aSource == "ssw";
}

void RemoveNode(Json& ioNodes, const std::string& iKey, Json& oRemoved)
{
    if (!ioNodes.is_array())
        return;
    for (auto aIt = ioNodes.begin(); aIt != ioNodes.end();)
    {
        if (aIt->is_object() && JsonString(*aIt, "Key") == iKey)
        {
            oRemoved = std::move(*aIt);
            aIt = ioNodes.erase(aIt);
            continue;
        }
        if (aIt->is_object())
            if (auto aChildren = aIt->find("Children"); aChildren != aIt->end())
                RemoveNode(*aChildren, iKey, oRemoved);
        ++aIt;
    }
}

bool AddUnder(Json& ioNodes, const std::string& iInterface, Json& ioNode)
{
    if (!ioNodes.is_array())
        return false;
    for (Json& aNode : ioNodes)
    {
        if (!aNode.is_object())
            continue;
        if (JsonString(aNode, "Key") == iInterface && IsInterfaceNode(aNode))
        {
            Json& aChildren = aNode["Children"];
            if (!aChildren.is_array())
                aChildren = Json::array();
            aChildren.push_back(std::move(ioNode));
            aNode["Active"] = true;
            return true;
        }
        if (auto aChildren = aNode.find("Children"); aChildren != aNode.end() && AddUnder(*aChildren, iInterface, ioNode))
            return true;
    }
    return false;
}
}

void SimMovePresenceNodes(Json& ioRecords, const std::map<std::string, SimState::DeviceChange>& iChanges)
{
    // Only a topology holds "Children": a device list or a record has no node to move.
    if (!ioRecords.is_array())
        return;
    for (const auto& [aKey, aChange] : iChanges)
    {
        if (aChange.interfaceKey.empty())
            continue;
        Json aNode;
        for (Json& aTop : ioRecords)
            if (aTop.is_object())
                if (auto aChildren = aTop.find("Children"); aChildren != aTop.end())
                    RemoveNode(*aChildren, aKey, aNode);
        if (aNode.is_object())
            AddUnder(ioRecords, aChange.interfaceKey, aNode);
    }
}

std::string SimPresenceStep(SimState& ioState)
{
    const std::vector<const SimDevice*> aStations = Stations(ioState.network);
    const std::vector<std::pair<std::string, std::string>> aPoints = AccessPoints(ioState.network);
    if (aStations.empty())
        return {};
    std::string aDone;
    {
        std::lock_guard aLock(ioState.mutex);
        if (!ioState.presence)
            ioState.presence = std::make_shared<SimPresence>(ioState);
        const long long aStep = ioState.presence->steps++;
        const SimDevice& aDevice = *aStations[static_cast<std::size_t>(aStep / 3) % aStations.size()];
        const std::string& aKey = aDevice.key;
        auto [aIt, aNew] = ioState.deviceChanges.try_emplace(aKey);
        SimState::DeviceChange& aChange = aIt->second;
        if (aNew)
        {
            aChange.active = aDevice.active;
            aChange.ipv4 = aDevice.ipv4;
        }
        const std::string aHandler = "Devices.Device." + aKey;
        switch (aStep % 3)
        {
        case 0:
        case 1:
        {
            const bool aActive = aStep % 3 == 1;
            aChange.active = aActive;
            Push(ioState, Event(aHandler, "changed", { { "Active", aActive ? "1" : "0" } }));
            Push(ioState, Event(aHandler, "device_updated", KeyedRecord(ioState, aKey)));
            aDone = aDevice.name + (aActive ? " joined" : " left");
            break;
        }
        default:
        {
            // The next access point around the ring after the one it is on.
            const std::string aFrom = aChange.interfaceKey.empty() ? aDevice.interfaceKey : aChange.interfaceKey;
            std::size_t aNext = 0;
            for (std::size_t aIndex = 0; aIndex < aPoints.size(); ++aIndex)
                if (aPoints[aIndex].first == aFrom)
                    aNext = (aIndex + 1) % aPoints.size();
            if (aPoints.empty() || aPoints[aNext].first == aFrom)
                return aDevice.name + " stays";
            aChange.interfaceKey = aPoints[aNext].first;
            Json aAttributes = KeyedRecord(ioState, aKey);
            aAttributes[aKey]["ULinks"] = Json::array({ aChange.interfaceKey });
            Push(ioState, Event(aHandler, "wifi_device_updated", std::move(aAttributes)));
            aDone = aDevice.name + " moved to " + aPoints[aNext].second;
            break;
        }
        }
    }
    ioState.wake.notify_all();
    return aDone;
}

std::shared_ptr<SimPresence> SimStartPresence(SimState& ioState)
{
    const std::chrono::milliseconds aPeriod = ioState.options.presenceChurn;
    if (aPeriod.count() <= 0 || ioState.options.repeaterRole)
        return nullptr;
    auto aPresence = std::make_shared<SimPresence>(ioState);
    SimPresence* aOwn = aPresence.get();
    aPresence->thread = std::thread([aOwn, aPeriod] {
        SimState& aState = aOwn->state;
        auto aNext = std::chrono::steady_clock::now() + aPeriod;
        for (;;)
        {
            {
                std::unique_lock aLock(aState.mutex);
                if (aState.wake.wait_until(aLock, aNext, [&] { return aOwn->quit || aState.stopping; }))
                    return;
            }
            aNext += aPeriod;
            const std::string aStep = SimPresenceStep(aState);
            if (!aStep.empty())
                Error("belvane-sim: presence:", aStep);
        }
    });
    return aPresence;
}

void SimPresenceRoutes(SimRoutes&)
{
}
