#pragma once
// Wi-Fi station traffic: the samples built from the router's per-station counters, their collection
// for one tick of the Wi-Fi traffic worker, and the last sample of each station and band.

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

// One tick of the Wi-Fi traffic worker: asks each private Wi-Fi interface ("wif") of iInterfaces,
// in table order, for its station counters and hands each sample to iEmit, stamped by iClock when
// its reply came. Failed requests give nothing and are not repeated.
void CollectWifiSamples(BvSession& iSession, std::span<const NetIntf> iInterfaces,
                        const std::function<void(const BvWifiSample&)>& iEmit, BvClockFn iClock = MonotonicNow);

// The last sample of each key (station and band); never cleared.
class BvWifiStatsMap
{
public:
    // Stores iSample under its key. Gives the rates against the previous sample of the key
    // (TrafficRates), or nullopt for the first sample of a key (which only primes the map).
    std::optional<BvTrafficRates> add(const BvWifiSample& iSample);

    const BvWifiSample* find(const std::string& iKey) const;
    std::size_t size() const { return _samples.size(); }

private:
    std::map<std::string, BvWifiSample> _samples;
};
