// The main thread's cost of one router event in a network of 250 devices: reading and dispatch,
// the statistics sample and its cells, the plan of a change, and the per-device buffer. The
// window must stay well under 100 microseconds per event, list cells included.
#include "core/BvDeviceListTab/BvLiveUpdates.h"
#include "core/BvEventsTab/BvEventBuffer.h"
#include "core/BvEventsTab/BvEventDispatch.h"
#include "core/BvEventsTab/BvEventText.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

namespace
{
constexpr int DEVICE_COUNT = 250;
constexpr int ROUNDS = 40;

std::string DeviceKey(int iIndex)
{
    char aKey[32];
    std::snprintf(aKey, sizeof aKey, "AA:BB:CC:00:%02X:%02X", iIndex / 256, iIndex % 256);
    return aKey;
}

std::string RouterTime(int iSeconds)
{
    char aTime[32];
    std::snprintf(aTime, sizeof aTime, "2024-03-01T12:%02d:%02dZ", iSeconds / 60 % 60, iSeconds % 60);
    return aTime;
}

Json Event(const std::string& iKey, const char* iReason, Json iAttributes)
{
    return { { "data",
               { { "handler", "Devices.Device." + iKey },
                 { "object", { { "reason", iReason }, { "attributes", std::move(iAttributes) } } } } } };
}

// Rounds of statistics events for every device, a change and an unhandled event now and then, as
// the router sends them while traffic flows.
std::vector<Json> MakeEvents(bool iStatisticsOnly)
{
    std::vector<Json> aEvents;
    for (int aRound = 0; aRound < ROUNDS; ++aRound)
        for (int aDevice = 0; aDevice < DEVICE_COUNT; ++aDevice)
        {
            const std::string aKey = DeviceKey(aDevice);
            if (!iStatisticsOnly && aDevice % 10 == 3)
                aEvents.push_back(Event(aKey, "changed", { { "Active", aRound % 2 ? "1" : "0" }, { "Name", "pc" } }));
            else if (!iStatisticsOnly && aDevice % 10 == 7)
                aEvents.push_back(Event(aKey, "mdns_updated", { { "Services", { "_http._tcp", "_ipp._tcp" } } }));
            else
                aEvents.push_back(Event(aKey, "Statistics",
                                        { { aKey,
                                            { { "RxBytes", 1000000 + aRound * 52000 + aDevice },
                                              { "TxBytes", 400000 + aRound * 8000 },
                                              { "RxErrors", 0 },
                                              { "TxErrors", aDevice % 50 == 0 ? 2 : 0 },
                                              { "DeltaRxErrors", 0 },
                                              { "DeltaTxErrors", 0 },
                                              { "Timestamp", RouterTime(aRound * 2) } } } }));
        }
    return aEvents;
}

// What the window does with one event, without the widgets: the event arrives as a copy from the
// queued signal, every device has a line.
void OneEvent(const Json& iEvent, BvStatsMap& ioStats, BvEventBuffer& ioBuffer, const QDateTime& iNow)
{
    BvEventDispatch aDispatch = DispatchLiveboxEvent(Json(iEvent), [](std::string_view) { return true; });
    switch (aDispatch.Live)
    {
    case BvLiveHandler::Statistics:
        benchmark::DoNotOptimize(StatisticsCells(ioStats.processStatisticsEvent(aDispatch.DeviceKey, aDispatch.Payload)));
        break;
    case BvLiveHandler::Changed:
        benchmark::DoNotOptimize(ChangedEventPlan(true, aDispatch.Handler, aDispatch.Payload));
        break;
    default:
        break;
    }
    benchmark::DoNotOptimize(ioBuffer.bufferizeEvent(aDispatch.BufferKey, std::move(aDispatch.Handler),
                                                     std::move(aDispatch.Reason), std::move(aDispatch.Payload), iNow));
}

void RunEvents(benchmark::State& ioState, const std::vector<Json>& iEvents)
{
    BvStatsMap aStats;
    BvEventBuffer aBuffer;
    const QDateTime aNow = QDateTime::currentDateTime();
    std::size_t aNext = 0;
    for (auto _ : ioState)
    {
        OneEvent(iEvents[aNext], aStats, aBuffer, aNow);
        aNext = (aNext + 1) % iEvents.size();
    }
    ioState.SetItemsProcessed(ioState.iterations());
}
}

// A mix of statistics (80 %), changes and unhandled reasons.
static void BM_OneEvent(benchmark::State& ioState)
{
    static const std::vector<Json> sEvents = MakeEvents(false);
    RunEvents(ioState, sEvents);
}
BENCHMARK(BM_OneEvent)->Unit(benchmark::kMicrosecond);

// Statistics events only: the most frequent kind and the dearest (router time, rates, four cells).
static void BM_StatisticsEvent(benchmark::State& ioState)
{
    static const std::vector<Json> sEvents = MakeEvents(true);
    RunEvents(ioState, sEvents);
}
BENCHMARK(BM_StatisticsEvent)->Unit(benchmark::kMicrosecond);

// The event list line of a buffered entry, for the device shown in the events tab.
static void BM_EventListLine(benchmark::State& ioState)
{
    BvEventBuffer aBuffer;
    const BvEventEntry& aEntry =
        aBuffer.bufferizeEvent(DeviceKey(1), "Devices.Device." + DeviceKey(1), "changed",
                               { { "Active", "1" }, { "Name", "pc" }, { "IPAddress", "192.168.1.20" } },
                               QDateTime::currentDateTime());
    for (auto _ : ioState)
        benchmark::DoNotOptimize(MakeEventLine(aEntry));
}
BENCHMARK(BM_EventListLine)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
