// The device list tab's load of a large home network on the main thread, against an in-process
// simulated router of 250 devices: the two router requests alone, and the whole load with the
// filling of the three lists (the difference is what the widgets cost).
#include "Belvane/BelvaneUI.h"
#include "core/BvConfig/BvConf.h"
#include "core/BvConfig/BvFernet.h"
#include "core/BvConfig/BvSecret.h"
#include "gui/BvConfig/BvStyle.h"
#include "gui/BvDeviceListTab/BvDeviceList.h"
#include "gui/BvIcons/BvIcon.h"
#include "core/BvSession/BvSession.h"
#include "SimServer.h"

#include <QApplication>
#include <QDir>
#include <QTableWidget>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <iostream>
#include <memory>

namespace
{
constexpr int DEVICE_COUNT = 250;

// The simulated router and a signed-in window whose workers are stopped, made once.
struct BenchWindow
{
    QTemporaryDir Folder;
    std::unique_ptr<SimServer> Sim;
    std::unique_ptr<BelvaneUI> Window;

    BenchWindow()
    {
        // The configuration and the session state go to a folder of their own.
        QDir::setCurrent(Folder.path());
        qputenv("TMPDIR", Folder.path().toLocal8Bit());
        qputenv("BELVANE_SECRET", QByteArray::fromStdString(UrlSafeBase64Encode(std::string(32, '\x5a'))));
        ForgetBvSecret();
        BvConf::reset();

        SimOptions aOptions;
        aOptions.listen = "127.0.0.1:0";
        aOptions.devices = DEVICE_COUNT;
        Sim = std::make_unique<SimServer>(aOptions);
        if (!Sim->start())
            return;
        BvConf::LiveboxURL = Sim->baseUrl();
        BvConf::LiveboxPassword = aOptions.password;
        Window = std::make_unique<BelvaneUI>();
        // Only the load is measured: no event long poll and no station polling beside it.
        Window->stopEventLoop();
        Window->stopWifiStatsLoop();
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
    BvSession& aSession = *Bench().Window->_session;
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
        for (QTableWidget* aList : { aTab._deviceList, aWindow._infoDList, aWindow._eventDList })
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
