// One scrape of the watcher's metrics page (the page rendered from its snapshot) at 250 and 1,000
// devices, each with a name, an access point and both byte counters; and the cost of one traffic
// observation on the thread that handles the router's events.

#include "core/BvMetrics/BvMetrics.h"

#include <benchmark/benchmark.h>

#include <cstdio>

namespace
{
// Formats the index into the last two octets, so 300 (0x012C) gives "AA:00:00:00:01:2C"; 18 bytes
// hold the 17 characters and the terminator.
std::string MacOf(int iIndex)
{
    char aKey[18];
    std::snprintf(aKey, sizeof aKey, "AA:00:00:00:%02X:%02X", (iIndex >> 8) & 0xFF, iIndex & 0xFF);
    return aKey;
}

// Devices are loaded first, then each gets one traffic observation, then four event reasons are
// counted once each.
std::unique_ptr<BvMetrics> Network(int iDevices)
{
    auto aMetrics = std::make_unique<BvMetrics>("192.168.1.1");
    std::vector<BvJournalItem> aItems;
    for (int aIndex = 0; aIndex < iDevices; ++aIndex)
    {
        BvPresenceObservation aSeen;
        aSeen.Key = MacOf(aIndex);
        // Every third device (indexes 0, 3, 6…) is inactive, and each name carries double quotes.
        aSeen.Active = aIndex % 3 != 0;
        aSeen.Name = "Device \"" + std::to_string(aIndex) + "\" of the house";
        aSeen.AccessPoint = BvAccessPoint { "wl0", "Livebox Wifi 5GHz", "HGW" };
        aItems.emplace_back(std::move(aSeen));
    }
    aMetrics->loadDevices(aItems, { { "AA:00:00:00:FF:01", "Repeater", true, 1000, std::nullopt, { { "5GHz", true } } } });
    for (int aIndex = 0; aIndex < iDevices; ++aIndex)
    {
        BvTrafficObservation aTraffic;
        aTraffic.Key = MacOf(aIndex);
        // Counters grow with the index: device 0 has zero, device 2 has 246,913,578 bytes down.
        aTraffic.Down = 123456789LL * aIndex;
        aTraffic.Up = 98765LL * aIndex;
        aMetrics->observe(aTraffic);
    }
    for (const char* aReason : { "Statistics", "changed", "device_updated", "ip_address_added" })
        aMetrics->countEvent(aReason);
    return aMetrics;
}

void BM_Scrape(benchmark::State& ioState)
{
    // The network is built before the loop, so only the rendering is timed; page_bytes keeps the
    // last page's size.
    const auto aMetrics = Network(static_cast<int>(ioState.range(0)));
    std::size_t aBytes = 0;
    for (auto _ : ioState)
    {
        std::string aPage = aMetrics->render();
        aBytes = aPage.size();
        benchmark::DoNotOptimize(aPage);
    }
    ioState.counters["page_bytes"] = static_cast<double>(aBytes);
}
BENCHMARK(BM_Scrape)->Arg(250)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_TrafficObservation(benchmark::State& ioState)
{
    const auto aMetrics = Network(250);
    BvTrafficObservation aTraffic;
    aTraffic.Key = MacOf(125);
    std::int64_t aValue = 0;
    for (auto _ : ioState)
    {
        // The counters rise by 1,000 each iteration on the same device, so every observation
        // carries higher values than the one before.
        aTraffic.Down = aValue += 1000;
        aTraffic.Up = aValue / 10;
        aMetrics->observe(aTraffic);
    }
}
BENCHMARK(BM_TrafficObservation);
}

BENCHMARK_MAIN();
