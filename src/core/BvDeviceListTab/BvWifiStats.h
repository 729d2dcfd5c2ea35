#pragma once
// Wi-Fi station traffic: the samples built from the router's per-station counters, their collection
// for one tick of the Wi-Fi traffic worker, and the rate rule shared with the other statistics.

#include "core/BvConfig/BvModels.h"
#include "core/BvTools/BvJson.h"

#include <QDateTime>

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
struct BvWifiSample
{
    std::string DeviceKey; // the station's "MACAddress"
    std::string Key;       // DeviceKey + "_" + interface key: one history per station and band
    QDateTime Timestamp;   // local time at which the sample was built
    std::int64_t RxBytes = 0;
    std::int64_t TxBytes = 0;
    std::int64_t RxErrors = 0;
    std::int64_t TxErrors = 0;
};

// Rates and error deltas of a sample against the previous one of its key.
struct BvTrafficRates
{
    std::int64_t DownRate = 0;       // bytes per second
    std::int64_t UpRate = 0;
    std::int64_t DownErrorDelta = 0;
    std::int64_t UpErrorDelta = 0;
};

// The samples of one "getStationStats" reply of interface iIntfKey, all stamped iNow. A reply that
// is not an object with a "status" array gives none; station records that are not objects too.
std::vector<BvWifiSample> WifiSamplesFromReply(const Json& iReply, std::string_view iIntfKey, const QDateTime& iNow);

// One tick of the Wi-Fi traffic worker: asks each private Wi-Fi interface ("wif") of iInterfaces,
// in table order, for its station counters and hands each sample, stamped iTickTime, to iEmit.
// Failed requests give nothing and are not repeated.
void CollectWifiSamples(BvSession& iSession, std::span<const NetIntf> iInterfaces, const QDateTime& iTickTime,
                        const std::function<void(const BvWifiSample&)>& iEmit);

// Stamps the ticks of a worker with period iPeriod. Rates count whole elapsed seconds, and ticks that
// really come 994 or 1007 ms apart (timer and thread wake-up jitter) must count as the one second they
// stand for. Each tick is stamped as the previous stamp plus the real gap since the previous tick
// rounded to whole periods (at least one); the first tick is stamped with its real time. Counting
// from a fixed first tick instead would misread a timer whose phase has drifted near half a period
// (after a resume or an overrun) and stamp real 1 s gaps as 2, 0, 2, 0 periods.
class BvTickClock
{
public:
    explicit BvTickClock(std::chrono::milliseconds iPeriod) : _period(iPeriod) {}

    // The stamp of a tick that really happened at iNow.
    QDateTime stamp(const QDateTime& iNow);

private:
    std::chrono::milliseconds _period;
    QDateTime _lastReal;
    QDateTime _lastStamp;
};

// Whole seconds from iFrom to iTo, the fraction dropped; nullopt when either time is unknown.
std::optional<std::int64_t> WholeSecondsBetween(const QDateTime& iFrom, const QDateTime& iTo);

// Bytes per second from iPrevious to iCurrent over iElapsedSeconds, the fraction dropped; 0 unless
// time went on and the counter grew (a counter that went down was reset, not negative traffic).
std::int64_t WholeSecondRate(std::int64_t iPrevious, std::int64_t iCurrent, std::int64_t iElapsedSeconds);

// Rates of iSample against the previous sample of its key (none: all 0). Error deltas are
// computed whatever the elapsed time.
BvTrafficRates WifiRates(const BvWifiSample* iPrevious, const BvWifiSample& iSample);

// The last sample of each key (station and band); never cleared.
class BvWifiStatsMap
{
public:
    // Stores iSample under its key. Gives the rates against the previous sample of the key, or
    // nullopt for the first sample of a key (which only primes the map).
    std::optional<BvTrafficRates> add(const BvWifiSample& iSample);

    const BvWifiSample* find(const std::string& iKey) const;
    std::size_t size() const { return _samples.size(); }

private:
    std::map<std::string, BvWifiSample> _samples;
};
