#pragma once
// The traffic rate rule of every statistics list: the router's interfaces, its Wi-Fi stations and the
// repeaters' interfaces. Samples are stamped on a monotonic clock, and a rate is the growth of a byte
// counter over the real time between two samples.

#include <chrono>
#include <cstdint>
#include <optional>

// The statistics workers poll once a second while their tab is shown.
inline constexpr std::chrono::milliseconds STATS_PERIOD { 1000 };
// Samples closer than half a period (a late tick and the next one on time) give no rate: over such a
// short gap the router's own counter updates weigh more than the traffic.
inline constexpr std::chrono::milliseconds RATE_MIN_GAP = STATS_PERIOD / 2;
// The fastest link of these routers, a 10 Gbit/s port, in bytes per second. A 32-bit counter that went
// down wrapped when the bytes the wrap implies could have passed in the time between the samples at
// this speed; otherwise it was reset (the router or the station started again).
inline constexpr std::uint64_t WRAP_MAX_BYTES_PER_SECOND = 10'000'000'000ULL / 8;

// Now on the monotonic clock, in milliseconds: what samples are stamped with.
std::chrono::milliseconds MonotonicNow();
// A clock for the collecting steps; tests give a fixed one.
using BvClockFn = std::chrono::milliseconds (*)();

// One interface's or one station's counters at one moment, from the home network's point of view
// (Rx is what the user downloads).
struct BvTrafficCounters
{
    std::chrono::milliseconds Timestamp { 0 }; // monotonic time at which the counters were read
    std::int64_t RxBytes = 0;
    std::int64_t TxBytes = 0;
    std::int64_t RxErrors = 0;
    std::int64_t TxErrors = 0;
};

// Rates and error deltas of a sample against the previous one of its key.
struct BvTrafficRates
{
    std::int64_t DownRate = 0; // bytes per second; 0 when there is no rate (an empty cell)
    std::int64_t UpRate = 0;
    std::int64_t DownErrorDelta = 0;
    std::int64_t UpErrorDelta = 0;
};

// The bytes counted from iPrevious to iCurrent, iElapsed apart. The LB5 counts in 32 bits and wraps
// every 4 GiB: a counter that went down is read modulo 2^32 when both readings fit in 32 bits, the
// previous one in the upper half of the range, and the wrap is plausible (WRAP_MAX_BYTES_PER_SECOND);
// nullopt for any other drop, a reset.
std::optional<std::uint64_t> CounterGrowth(std::int64_t iPrevious, std::int64_t iCurrent,
                                           std::chrono::milliseconds iElapsed);

// Bytes per second from iPrevious to iCurrent over iElapsed, the fraction dropped; 0 when the gap is
// under RATE_MIN_GAP or the counter was reset.
std::int64_t ByteRate(std::int64_t iPrevious, std::int64_t iCurrent, std::chrono::milliseconds iElapsed);

// Rates of iCurrent against iPrevious (null: the first sample, all 0). Error deltas are computed
// whatever the time between the samples; they may be negative.
BvTrafficRates TrafficRates(const BvTrafficCounters* iPrevious, const BvTrafficCounters& iCurrent);
