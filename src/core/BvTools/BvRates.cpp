#include "core/BvTools/BvRates.h"

#include <limits>

namespace
{
constexpr std::uint64_t COUNTER_32_RANGE = std::uint64_t(1) << 32;

// iLeft - iRight without signed overflow: error counters may wrap or be reset by the router.
std::int64_t CounterDelta(std::int64_t iLeft, std::int64_t iRight)
{
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(iLeft) - static_cast<std::uint64_t>(iRight));
}
}

std::chrono::milliseconds MonotonicNow()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch());
}

std::optional<std::uint64_t> CounterGrowth(std::int64_t iPrevious, std::int64_t iCurrent,
                                           std::chrono::milliseconds iElapsed)
{
    if (iCurrent >= iPrevious)
        return static_cast<std::uint64_t>(iCurrent) - static_cast<std::uint64_t>(iPrevious);
    // Only a counter high in its range wraps: one lower down that goes back was reset (a reboot, a station
    // that joined again), even where the gap is long enough for the bytes of a wrap to have passed.
    if (iCurrent < 0 || static_cast<std::uint64_t>(iPrevious) >= COUNTER_32_RANGE
        || static_cast<std::uint64_t>(iPrevious) < COUNTER_32_RANGE / 2 || iElapsed.count() <= 0)
        return std::nullopt;
    const std::uint64_t aWrapped = COUNTER_32_RANGE - static_cast<std::uint64_t>(iPrevious)
                                   + static_cast<std::uint64_t>(iCurrent);
    // At most what the fastest link carries over the gap; 128 bits hold the products of any 64-bit values.
    using Wide = unsigned __int128;
    const bool aPlausible = Wide(aWrapped) * 1000 <= Wide(WRAP_MAX_BYTES_PER_SECOND) * Wide(iElapsed.count());
    return aPlausible ? std::optional<std::uint64_t>(aWrapped) : std::nullopt;
}

std::int64_t ByteRate(std::int64_t iPrevious, std::int64_t iCurrent, std::chrono::milliseconds iElapsed)
{
    if (iElapsed < RATE_MIN_GAP)
        return 0;
    const std::optional<std::uint64_t> aGrowth = CounterGrowth(iPrevious, iCurrent, iElapsed);
    if (!aGrowth)
        return 0;
    const unsigned __int128 aRate = static_cast<unsigned __int128>(*aGrowth) * 1000 / iElapsed.count();
    constexpr auto aMax = static_cast<unsigned __int128>(std::numeric_limits<std::int64_t>::max());
    return static_cast<std::int64_t>(aRate < aMax ? aRate : aMax);
}

BvTrafficRates TrafficRates(const BvTrafficCounters* iPrevious, const BvTrafficCounters& iCurrent)
{
    BvTrafficRates aRates;
    if (!iPrevious)
        return aRates;
    const std::chrono::milliseconds aElapsed = iCurrent.Timestamp - iPrevious->Timestamp;
    aRates.DownRate = ByteRate(iPrevious->RxBytes, iCurrent.RxBytes, aElapsed);
    aRates.UpRate = ByteRate(iPrevious->TxBytes, iCurrent.TxBytes, aElapsed);
    aRates.DownErrorDelta = CounterDelta(iCurrent.RxErrors, iPrevious->RxErrors);
    aRates.UpErrorDelta = CounterDelta(iCurrent.TxErrors, iPrevious->TxErrors);
    return aRates;
}
