// The device list tab's load of a large home network on the main thread, against an in-process
// simulated router of 250 devices: the two router requests alone, and the whole load with the
// filling of the three lists (the difference is what the widgets cost).
#include "BvBenchWindow.h"

#include "Belvane/BelvaneUI.h"
#include "gui/BvConfig/BvStyle.h"
#include "gui/BvDeviceListTab/BvDeviceList.h"
#include "gui/BvIcons/BvIcon.h"
#include "core/BvSession/BvSession.h"

#include <QApplication>
#include <QTableWidget>

#include <benchmark/benchmark.h>

#include <iostream>
#include <memory>

namespace
{
constexpr int DEVICE_COUNT = 250;

// The simulated router and a signed-in window, made once: only the load is measured, with no event
// long poll and no station polling beside it.
struct BenchWindow : BvBenchWindow
{
    BenchWindow()
        : BvBenchWindow(DEVICE_COUNT)
    {
    }
};

BenchWindow& Bench()
{
    static BenchWindow sBench;
    return sBench;
}

bool Ready(benchmark::State& ioState)
{
    if (!Bench().Window || !Bench().Window->isSigned())
    {
        ioState.SkipWithError("the simulated router could not be reached");
        return false;
    }
    return true;
}
}

// "Devices:get" and "TopologyDiagnostics:buildTopology", as the load sends them.
static void BM_DeviceListRequests(benchmark::State& ioState)
{
    if (!Ready(ioState))
        return;
    BvSession& aSession = *Bench().Window->session();
    Json aArgs = Json::object();
    aArgs["SendXmlFile"] = "false";
    for (auto _ : ioState)
    {
        benchmark::DoNotOptimize(aSession.request("Devices:get"));
        benchmark::DoNotOptimize(aSession.request("TopologyDiagnostics:buildTopology", aArgs));
    }
}
BENCHMARK(BM_DeviceListRequests)->Unit(benchmark::kMillisecond)->UseRealTime();

// The whole load: both requests, link maps, and 250 lines in the device list and both selection lists.
static void BM_LoadDeviceList(benchmark::State& ioState)
{
    if (!Ready(ioState))
        return;
    BelvaneUI& aWindow = *Bench().Window;
    BvDeviceList& aTab = aWindow.deviceList();
    for (auto _ : ioState)
    {
        ioState.PauseTiming();
        for (QTableWidget* aList : { aTab._deviceList, aWindow.deviceList().selectionList(BvDeviceList::Selection::DeviceInfo), aWindow.deviceList().selectionList(BvDeviceList::Selection::Events) })
        {
            aList->clearContents();
            aList->setRowCount(0);
        }
        ioState.ResumeTiming();
        aTab.loadDeviceList();
    }
    if (aTab._deviceList->rowCount() != DEVICE_COUNT)
        ioState.SkipWithError("the list does not hold every device");
    ioState.SetItemsProcessed(ioState.iterations() * DEVICE_COUNT);
}
BENCHMARK(BM_LoadDeviceList)->Unit(benchmark::kMillisecond)->UseRealTime();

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
    // The window and the simulator go before the application object.
    Bench().Window.reset();
    Bench().Sim.reset();
    return 0;
}
