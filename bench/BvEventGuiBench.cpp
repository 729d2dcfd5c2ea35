// The main thread's cost of one router event with the cells and the painting: the window shown on the
// device list (offscreen platform), fed replies of 100 events as the event channel gathers them at 100
// events per second (a poll every second), each reply followed by the sort the window paces to once a
// second and by the turn of the event loop that paints what changed. At 50, 250 and 1,000 devices, against an in-process simulated router whose
// live network raises the events, in the mix the window gets from it at any event rate (traffic
// counters, activity, addresses, names, whole device records, new devices, events about no device and
// reasons no handler takes). The second argument switches the presence journal off (0) or leaves it on
// (1), as the window runs it.
#include "BvBenchWindow.h"

#include "Belvane/BelvaneUI.h"
#include "core/BvEventsTab/BvEventDispatch.h"
#include "gui/BvConfig/BvStyle.h"
#include "gui/BvDeviceListTab/BvDeviceList.h"
#include "gui/BvEventsTab/BvEvents.h"
#include "gui/BvIcons/BvIcon.h"

#include <QApplication>
#include <QTableWidget>

#include <benchmark/benchmark.h>

#include <chrono>
#include <map>
#include <memory>
#include <thread>
#include <vector>

namespace
{
// Events of one reply of the event channel (100 events per second, gathered for a second); they are
// made with the timing paused.
constexpr int BATCH = 100;
constexpr double RATE = 100;
// The main thread's sleep between two replies in the paced runs. The window waits a second for the
// next poll; from 20 ms on, the figure no longer changes on this machine, and a shorter sleep keeps
// the run short.
constexpr std::chrono::milliseconds PACED_GAP { 50 };

// The events come from the benchmark, not from the worker.
struct EventWindow : BvBenchWindow
{
    explicit EventWindow(int iDevices)
        : BvBenchWindow(iDevices)
    {
        if (!Window)
            return;
        // Shown as a user sees it, so that each turn of the event loop paints what the events changed.
        Window->resize(1280, 800);
        Window->show();
        Window->tabWidget()->setCurrentIndex(MonitorTab::DeviceList);
        QApplication::processEvents();
    }
};

std::map<std::pair<int, bool>, std::unique_ptr<EventWindow>>& Windows()
{
    static std::map<std::pair<int, bool>, std::unique_ptr<EventWindow>> sWindows;
    return sWindows;
}
}

namespace
{
// One reply after another (iGap zero: the caches stay warm from one to the next, which shows what the
// code itself costs), or with the main thread asleep iGap between them (timing paused), as it waits for
// the next poll: the other threads and processes run meanwhile and the reply finds the caches as they
// left them, which is what the window pays for each reply.
void RunEvents(benchmark::State& ioState, std::chrono::milliseconds iGap)
{
    const bool aJournal = ioState.range(1) != 0;
    auto& aSlot = Windows()[{ static_cast<int>(ioState.range(0)), aJournal }];
    if (!aSlot)
    {
        aSlot = std::make_unique<EventWindow>(static_cast<int>(ioState.range(0)));
        if (aSlot->Window && !aJournal)
            aSlot->Window->stopWatch();
    }
    EventWindow& aBench = *aSlot;
    if (!aBench.Window || !aBench.Window->isSigned())
    {
        ioState.SkipWithError("the simulated router could not be reached");
        return;
    }
    BvEvents& aEvents = aBench.Window->events();
    std::vector<BvPreparedEvent> aBatch;
    for (auto _ : ioState)
    {
        ioState.PauseTiming();
        // Read as the event worker reads them, off the main thread.
        aBatch.clear();
        for (Json& aEvent : aBench.Sim->raiseLiveEvents(BATCH, RATE))
            aBatch.push_back(PrepareLiveboxEvent(std::move(aEvent)));
        if (iGap.count() > 0)
            std::this_thread::sleep_for(iGap);
        ioState.ResumeTiming();
        // As the slot of the worker's signal does: the reply's events are moved in as one batch.
        aEvents.processPreparedEvents(std::move(aBatch));
        // The benchmark runs faster than the events would come: a second of them is one reply, after
        // which the list sorts what waits.
        aBench.Window->deviceList().resortPendingLists();
        // The turn of the event loop after the reply: the layout and the painting of what changed.
        QApplication::processEvents();
    }
    ioState.counters["us_per_event"] =
        benchmark::Counter(static_cast<double>(BATCH) * 1e-6, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    ioState.counters["rows"] = aBench.Window->deviceList()._deviceList->rowCount();
}
}

static void BM_EventMainThread(benchmark::State& ioState)
{
    RunEvents(ioState, std::chrono::milliseconds(0));
}
BENCHMARK(BM_EventMainThread)
    ->ArgsProduct({ { 50, 250, 1000 }, { 0, 1 } })
    ->ArgNames({ "devices", "journal" })
    ->Unit(benchmark::kMicrosecond);

// The window's own figure: the replies 50 ms apart, the journal on. A fixed count of replies keeps the
// run short, the sleeps being outside the measure.
static void BM_EventMainThreadPaced(benchmark::State& ioState)
{
    RunEvents(ioState, PACED_GAP);
}
BENCHMARK(BM_EventMainThreadPaced)
    ->ArgsProduct({ { 50, 250, 1000 }, { 1 } })
    ->ArgNames({ "devices", "journal" })
    ->Iterations(60)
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
    Windows().clear();
    return 0;
}
