// The traffic rate rule of every statistics list: real time between the samples, 32-bit wraps.
#include "core/BvTools/BvRates.h"

#include <gtest/gtest.h>

#include <limits>

using namespace std::chrono_literals;

TEST(BvRates, BytesPerSecondOverTheRealGap)
{
    struct Case
    {
        const char* What;
        std::int64_t Previous;
        std::int64_t Current;
        std::chrono::milliseconds Gap;
        std::int64_t Rate;
    };
    const Case CASES[] = {
        { "one second", 100, 612, 1000ms, 512 },
        { "four seconds", 100, 900, 4000ms, 200 },
        // Timer jitter moves the rate by the jitter, not by a whole period.
        { "a tick 7 ms late", 0, 1007000, 1007ms, 1000000 },
        { "a tick 6 ms early", 0, 994000, 994ms, 1000000 },
        { "1.5 s", 0, 3000, 1500ms, 2000 },
        { "the fraction of the rate dropped", 0, 7, 2000ms, 3 },
        { "half a period", 0, 1000, 500ms, 2000 },
        { "under half a period", 0, 1000, 499ms, 0 },
        { "same moment", 100, 612, 0ms, 0 },
        { "clock went back", 100, 612, -2000ms, 0 },
        { "counter still", 612, 612, 1000ms, 0 },
        { "above 32 bits", 4294967296, 4294967296 + 3000000000LL, 3000ms, 1000000000 },
        // 2^32 - 4294966296 = 1000 bytes before the wrap, 24 after.
        { "32-bit wrap", 4294966296, 24, 1000ms, 1024 },
        { "32-bit wrap at the top of the range", 4294967295, 0, 1000ms, 1 },
        { "32-bit wrap at the fastest link's speed", 4294967296 - 1250000000, 0, 1000ms, 1250000000 },
        { "drop beyond the fastest link: a reset", 4294967296 - 1250000001, 0, 1000ms, 0 },
        { "the same drop over two seconds: a wrap", 4294967296 - 1250000001, 0, 2000ms, 625000000 },
        { "small counter lower: a reset", 612, 100, 1000ms, 0 },
        // Over a few seconds the bytes of a wrap could have passed, but a counter low in its range that
        // goes back was reset: it read as a wrap of about 1 GB/s.
        { "small counter lower after 4 s: a reset", 900, 50, 4000ms, 0 },
        { "small counter lower after 100 s: a reset", 900, 100, 100000ms, 0 },
        { "lower half of the range: a reset", 2147483647, 100, 10000ms, 0 },
        { "upper half of the range: a wrap", 2147483648, 0, 10000ms, 214748364 },
        { "64-bit counter lower: a reset", 5000000000, 100, 1000ms, 0 },
        { "negative reading", 100, -5, 1000ms, 0 },
        { "huge growth saturates", 0, std::numeric_limits<std::int64_t>::max(), 500ms,
          std::numeric_limits<std::int64_t>::max() },
    };
    for (const Case& aCase : CASES)
        EXPECT_EQ(ByteRate(aCase.Previous, aCase.Current, aCase.Gap), aCase.Rate) << aCase.What;
}

TEST(BvRates, TrafficRatesOfTwoSamples)
{
    BvTrafficCounters aPrevious { 10'000ms, 100, 5000, 5, 9 };
    const BvTrafficCounters aCurrent { 11'000ms, 612, 4000, 7, 4 };
    const BvTrafficRates aRates = TrafficRates(&aPrevious, aCurrent);
    EXPECT_EQ(aRates.DownRate, 512);
    EXPECT_EQ(aRates.UpRate, 0) << "up and down are independent";
    EXPECT_EQ(aRates.DownErrorDelta, 2);
    EXPECT_EQ(aRates.UpErrorDelta, -5);

    // Error deltas whatever the time between the samples; no rate without a previous sample.
    aPrevious.Timestamp = 11'000ms;
    EXPECT_EQ(TrafficRates(&aPrevious, aCurrent).DownErrorDelta, 2);
    EXPECT_EQ(TrafficRates(&aPrevious, aCurrent).DownRate, 0);
    const BvTrafficRates aFirst = TrafficRates(nullptr, aCurrent);
    EXPECT_EQ(aFirst.DownRate, 0);
    EXPECT_EQ(aFirst.DownErrorDelta, 0);
}

TEST(BvRates, TheClockOnlyGoesForward)
{
    const std::chrono::milliseconds aFirst = MonotonicNow();
    EXPECT_LE(aFirst, MonotonicNow());
}
