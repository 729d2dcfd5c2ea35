/*
 * Holds the simulator's shared state. The constructor builds the network, picks a random session
 * cookie name and starts presence. reboot marks every context dead and clears the sign-in lockout.
 * authorised checks a request's X-Context and session cookie against the known contexts under the
 * mutex. withDeviceChanges and applyDeviceChanges overlay recorded device changes and names onto
 * JSON records; the first copies the maps under the mutex, the second reads them without taking
 * it.
 */
#include "SimState.h"

#include <httplib.h>

namespace
{
// Splits on ';' and trims leading spaces from each name; the value is everything after the first
// '='. Pieces without '=' or with an empty name are dropped, and a repeated name keeps its last
// value: "a=1; b=2;c" gives {a:1, b:2}.
std::map<std::string, std::string> ParseCookies(const std::string& iHeader)
{
    std::map<std::string, std::string> aCookies;
    std::size_t aPos = 0;
    while (aPos < iHeader.size())
    {
        std::size_t aEnd = iHeader.find(';', aPos);
        if (aEnd == std::string::npos)
            aEnd = iHeader.size();
        std::string aPair = iHeader.substr(aPos, aEnd - aPos);
        std::size_t aFirst = aPair.find_first_not_of(' ');
        std::size_t aEq = aPair.find('=');
        if (aFirst != std::string::npos && aEq != std::string::npos && aEq > aFirst)
            aCookies[aPair.substr(aFirst, aEq - aFirst)] = aPair.substr(aEq + 1);
        aPos = aEnd + 1;
    }
    return aCookies;
}
}

// The initialiser reads options after it was moved into, so options must stay declared before
// network; a repeater's own server generates no repeaters.
SimState::SimState(SimOptions iOptions)
    : options(std::move(iOptions)), network(options.model, options.devices, options.repeaterRole ? 0 : options.repeaters, options.repeaterNet),
      started(std::chrono::steady_clock::now()), random(std::random_device {}())
{
    char aHex[16];
    // The name is eight hex digits of a random value plus "/sessid", so it differs per instance.
    std::snprintf(aHex, sizeof aHex, "%08x", static_cast<unsigned>(random()));
    cookieName = std::string(aHex) + "/sessid";
    presence = SimStartPresence(*this);
}

std::chrono::milliseconds SimState::elapsed() const
{
    // A reboot sets started in the future, so this is negative until the router is back, then
    // counts from the restart.
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started.load());
}

std::string SimState::randomText(std::size_t iLength, const char* iAlphabet)
{
    std::string aText;
    std::size_t aSize = std::strlen(iAlphabet);
    // The alphabet must not be empty, or this divides by zero.
    for (std::size_t aPos = 0; aPos < iLength; ++aPos)
        aText += iAlphabet[random() % aSize];
    return aText;
}

void SimState::reboot(std::chrono::milliseconds iFor)
{
    const auto aBack = std::chrono::steady_clock::now() + iFor;
    rebootingUntil = aBack;
    started = aBack;
    down = true;
    // Contexts are marked dead rather than erased, so their IDs stay known but never authorise
    // again.
    for (auto& [aID, aContext] : contexts)
        aContext.live = false;
    refusedInARow = 0;
    lockedUntil = {};
    // Wakes threads waiting on wake so they notice the router is down.
    wake.notify_all();
}

bool SimState::usable(const Context& iContext) const
{
    if (!iContext.live)
        return false;
    // Zero or less means contexts never expire; with 60000 ms, a context created 61 s ago is
    // refused.
    return options.expireContexts.count() <= 0
           || std::chrono::steady_clock::now() - iContext.created < options.expireContexts;
}

bool SimState::authorised(const httplib::Request& iRequest)
{
    std::string aContext = iRequest.get_header_value("X-Context");
    auto aCookies = ParseCookies(iRequest.get_header_value("Cookie"));
    std::lock_guard aLock(mutex);
    auto aIt = contexts.find(aContext);
    if (aIt == contexts.end() || !usable(aIt->second))
        return false;
    auto aCookie = aCookies.find(cookieName);
    // The cookie must be stored under this instance's cookieName and equal the context's own
    // cookie.
    return aCookie != aCookies.end() && aCookie->second == aIt->second.cookie;
}

namespace
{
// Applies the changes to a record or node and, recursively, to what it holds.
void ApplyDeviceChanges(Json& ioValue, const std::map<std::string, SimState::DeviceChange>& iChanges,
                        const std::map<std::string, std::string>& iNames)
{
    if (ioValue.is_array())
    {
        for (Json& aItem : ioValue)
            ApplyDeviceChanges(aItem, iChanges, iNames);
        return;
    }
    if (!ioValue.is_object())
        return;
    // Names are applied before state changes; both only overwrite fields the node already has.
    const Json* aKey = JsonMember(ioValue, "Key");
    if (aKey && aKey->is_string())
        if (auto aName = iNames.find(aKey->get<std::string>()); aName != iNames.end())
        {
            if (ioValue.contains("Name"))
                ioValue["Name"] = aName->second;
            if (auto aList = ioValue.find("Names"); aList != ioValue.end() && aList->is_array())
                for (Json& aEntry : *aList)
                    if (aEntry.is_object() && JsonString(aEntry, "Source") == "dhcp")
                        aEntry["Name"] = aName->second;
        }
    if (aKey && aKey->is_string())
        if (auto aIt = iChanges.find(aKey->get<std::string>()); aIt != iChanges.end())
        {
            const SimState::DeviceChange& aChange = aIt->second;
            if (ioValue.contains("Active"))
                ioValue["Active"] = aChange.active;
            if (ioValue.contains("IPAddress"))
                ioValue["IPAddress"] = aChange.ipv4;
            if (auto aList = ioValue.find("IPv4Address");
                aList != ioValue.end() && aList->is_array() && !aList->empty() && aList->front().is_object())
                aList->front()["Address"] = aChange.ipv4;
            // ULinks is replaced only when the change names an interface.
            if (!aChange.interfaceKey.empty() && ioValue.contains("ULinks"))
                ioValue["ULinks"] = Json::array({aChange.interfaceKey});
        }
    // Children are walked after the node itself, so nested records get the same overlay.
    for (auto& [aName, aMember] : ioValue.items())
        if (aMember.is_object() || aMember.is_array())
            ApplyDeviceChanges(aMember, iChanges, iNames);
}
}

Json SimState::withDeviceChanges(Json iRecords) const
{
    std::map<std::string, DeviceChange> aChanges;
    std::map<std::string, std::string> aNames;
    {
        std::lock_guard aLock(mutex);
        // Returns the records untouched when nothing is recorded; otherwise the walk runs on
        // copies, outside the lock.
        if (deviceChanges.empty() && selfNames.empty())
            return iRecords;
        aChanges = deviceChanges;
        aNames = selfNames;
    }
    ApplyDeviceChanges(iRecords, aChanges, aNames);
    SimMovePresenceNodes(iRecords, aChanges);
    return iRecords;
}

void SimState::applyDeviceChanges(Json& ioRecords) const
{
    if (deviceChanges.empty() && selfNames.empty())
        return;
    ApplyDeviceChanges(ioRecords, deviceChanges, selfNames);
    SimMovePresenceNodes(ioRecords, deviceChanges);
}
