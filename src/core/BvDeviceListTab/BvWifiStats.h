#pragma once
// Wi-Fi station traffic: the samples built from the router's per-station counters, their collection
// for one tick of the Wi-Fi traffic worker, the last sample of each station and band, and what of the
// device list's rate cells a tick changes.

#include "core/BvConfig/BvModels.h"
#include "core/BvTools/BvJson.h"
#include "core/BvTools/BvRates.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <string_view>
#include <vector>

class BvSession;

// One station's counters on one band, from the device's point of view.
struct BvWifiSample : BvTrafficCounters
{
    std::string DeviceKey; // the station's "MACAddress"
    std::string Key;       // DeviceKey + "_" + interface key: one history per station and band
};

// The samples of one "getStationStats" reply of interface iIntfKey, all stamped iNow (monotonic). A
// reply that is not an object with a "status" array gives none; station records that are not objects too.
std::vector<BvWifiSample> WifiSamplesFromReply(const Json& iReply, std::string_view iIntfKey,
                                               std::chrono::milliseconds iNow);

// The samples of one tick of the Wi-Fi traffic worker, and the interfaces whose reply came.
struct BvWifiTickSamples
{
    std::vector<BvWifiSample> Samples;       // in interface order, then in reply order
    std::vector<std::string> AnsweredIntf;   // keys of the interfaces whose reply had a "status" array
};

// One tick of the Wi-Fi traffic worker: asks each private Wi-Fi interface ("wif") of iInterfaces,
// in table order, for its station counters, each sample stamped by iClock when its reply came.
// Failed requests give nothing and are not repeated.
BvWifiTickSamples CollectWifiSamples(BvSession& iSession, std::span<const NetIntf> iInterfaces,
                                     BvClockFn iClock = MonotonicNow);

// What the two rate cells of one device line show: the rates of the device's last station sample of
// a tick that had a previous one, or nothing (Gone) once none of its stations is listed any more.
struct BvWifiRates
{
    std::string DeviceKey;
    BvTrafficRates Rates;
    bool Gone = false; // every station of the device left its band: the rate cells go empty

    // Whether the cells would read the same: rates, and whether each is red (errors grew).
    bool sameShown(const BvWifiRates& iOther) const;
};
// What one tick changed: one entry per device whose cells change, in the order of their samples,
// then the devices gone.
using BvWifiRatesChanges = std::vector<BvWifiRates>;

// The last sample of each key (station and band); never cleared.
class BvWifiStatsMap
{
public:
    // Stores iSample under its key. Gives the rates against the previous sample of the key
    // (TrafficRates), or nullopt for the first sample of a key (which only primes the map).
    std::optional<BvTrafficRates> add(const BvWifiSample& iSample);

    const BvWifiSample* find(const std::string& iKey) const;
    std::size_t size() const { return _samples.size(); }
    // Forgets the key's history: the station left, and when it comes back its counters start anew.
    void erase(const std::string& iKey) { _samples.erase(iKey); }

    auto begin() const { return _samples.begin(); }
    auto end() const { return _samples.end(); }

private:
    std::map<std::string, BvWifiSample> _samples;
};

// The Wi-Fi traffic worker's memory between ticks: the last sample of each station and band, and what
// it last handed over for each device line. A tick gives only the devices whose shown rates changed
// since, and those whose stations all left, so that a quiet network costs the window nothing.
class BvWifiStationTracker
{
public:
    // One tick's samples. A station absent from the reply of its band, when that reply came, left it;
    // a band whose request failed keeps its stations as they were.
    BvWifiRatesChanges tick(const BvWifiTickSamples& iTick);
    // The lines were made anew (a load of the device list): the next tick hands over every device
    // with rates, as if nothing had been handed over yet.
    void forgetShown() { _shown.clear(); }

    const BvWifiStatsMap& samples() const { return _samples; }

private:
    BvWifiStatsMap _samples;
    // The interface of each key of _samples, to tell a station gone from a band that did not answer.
    std::unordered_map<std::string, std::string> _intfOfKey;
    // What the device lines show, as last handed over.
    std::unordered_map<std::string, BvWifiRates> _shown;
};
