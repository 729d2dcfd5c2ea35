// The main thread's share of one tick of the Wi-Fi station worker on a large network: what the tick
// changed of the rate cells (every station moved some traffic, each its own amount) handed to the
// device list, as the worker's one signal delivers it, with the queued work that follows. Against an
// in-process simulated router of 250 and 1,000 devices, offscreen. The worker's own share (its
// tracker) is left out of the timing. The second argument: 0 with the list sorted as loaded (by
// activity), 1 sorted by the download rate.
#include "BvBenchWindow.h"

#include "Belvane/BelvaneUI.h"
#include "core/BvDeviceListTab/BvDeviceColumns.h"
#include "gui/BvConfig/BvStyle.h"
#include "gui/BvDeviceListTab/BvDeviceList.h"
#include "gui/BvIcons/BvIcon.h"

#include <QApplication>
#include <QHeaderView>
#include <QTableWidget>

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <vector>

namespace
{
// A simulated router of iDevices devices and a signed-in window whose workers are stopped.
struct TickWindow : BvBenchWindow
{
    std::vector<BvWifiSample> Stations; // one per station and band, as the router lists them

    // The samples come from the benchmark, not from the worker; no event poll beside them.
    explicit TickWindow(int iDevices)
        : BvBenchWindow(iDevices)
    {
        if (!Window)
            return;
        // Every station of the router's own Wi-Fi, which is what its getStationStats replies list.
        for (const SimDevice& aDevice : Sim->network().devices())
        {
            if (aDevice.band.empty() || !aDevice.parentKey.empty() || !aDevice.active)
                continue;
            BvWifiSample aSample;
            aSample.DeviceKey = aDevice.key;
            aSample.Key = aDevice.key + "_" + aDevice.interfaceKey;
            aSample.Timestamp = MonotonicNow();
            Stations.push_back(std::move(aSample));
        }
    }
};

std::map<int, std::unique_ptr<TickWindow>>& Windows()
{
    static std::map<int, std::unique_ptr<TickWindow>> sWindows;
    return sWindows;
}

TickWindow& Window(int iDevices)
{
    auto& aWindow = Windows()[iDevices];
    if (!aWindow)
        aWindow = std::make_unique<TickWindow>(iDevices);
    return *aWindow;
}
}

static void BM_WifiTickMainThread(benchmark::State& ioState)
{
    TickWindow& aBench = Window(static_cast<int>(ioState.range(0)));
    if (!aBench.Window || !aBench.Window->isSigned())
    {
        ioState.SkipWithError("the simulated router could not be reached");
        return;
    }
    BvDeviceList& aTab = aBench.Window->deviceList();
    QTableWidget* aList = aTab._deviceList;
    const int aSortColumn = ioState.range(1) ? DevCol::DownRate : DevCol::Active;
    aList->sortItems(aSortColumn, Qt::DescendingOrder);
    aList->horizontalHeader()->setSortIndicator(aSortColumn, Qt::DescendingOrder);

    std::int64_t aTick = 0;
    BvWifiStationTracker aTracker;
    for (auto _ : ioState)
    {
        ioState.PauseTiming();
        ++aTick;
        std::int64_t aStation = 0;
        BvWifiTickSamples aSamples;
        for (BvWifiSample& aSample : aBench.Stations)
        {
            // Every station moved some traffic, each its own amount, so that rates differ and a rate sort moves lines.
            ++aStation;
            aSample.Timestamp += std::chrono::seconds(1);
            aSample.RxBytes += 1000 + (aStation * 7919 + aTick * 104729) % 100000;
            aSample.TxBytes += 500 + (aStation * 104729 + aTick * 7919) % 20000;
            aSamples.Samples.push_back(aSample);
        }
        const BvWifiRatesChanges aChanges = aTracker.tick(aSamples);
        ioState.ResumeTiming();
        aTab.processLiveboxWifiStats(aChanges);
        // What the samples queued behind them (the end of a batch) runs as part of the tick.
        QCoreApplication::processEvents();
    }
    ioState.counters["stations"] = static_cast<double>(aBench.Stations.size());
    ioState.counters["rows"] = aList->rowCount();
}
BENCHMARK(BM_WifiTickMainThread)
    ->ArgsProduct({ { 250, 1000 }, { 0, 1 } })
    ->ArgNames({ "devices", "byRate" })
    ->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication aApp(argc, argv);
    SetApplicationStyle();
    BvIcon::load();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The windows and the simulators go before the application object.
    Windows().clear();
    return 0;
}
