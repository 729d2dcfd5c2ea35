// The main thread's cost of one router event with the cells and the painting: the window shown on the
// device list (offscreen platform), fed replies of 50 events as the event channel gathers them at 100
// events per second (a poll every half second), each reply followed by the turn of the event loop that
// paints what changed; the sort the window paces to once a second happens every second reply, as a
// second of events ends. At
// 50, 250 and 1,000 devices, against an in-process simulated router. The events mix traffic counters
// (most of them), activity changes, router renames and reasons no handler takes, about devices of the
// list in turn. The second argument switches the presence journal off (0) or leaves it on (1), as the
// window runs it.
#include "BvBenchWindow.h"

#include "Belvane/BelvaneUI.h"
#include "gui/BvConfig/BvStyle.h"
#include "gui/BvDeviceListTab/BvDeviceList.h"
#include "gui/BvEventsTab/BvEvents.h"
#include "gui/BvIcons/BvIcon.h"

#include <QApplication>
#include <QDateTime>
#include <QTableWidget>

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <vector>

namespace
{
// Events of one reply of the event channel (100 events per second, gathered for half a second); they
// are made with the timing paused.
constexpr int BATCH = 50;

// The events come from the benchmark, not from the worker.
struct EventWindow : BvBenchWindow
{
    std::vector<std::string> Keys;

    explicit EventWindow(int iDevices)
        : BvBenchWindow(iDevices)
    {
        if (!Window)
            return;
        for (const SimDevice& aDevice : Sim->network().devices())
            Keys.push_back(aDevice.key);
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

Json Event(const std::string& iKey, const char* iReason, Json iAttributes)
{
    return { { "data", { { "handler", "Devices.Device." + iKey }, { "object", { { "reason", iReason }, { "attributes", std::move(iAttributes) } } } } } };
}
}

static void BM_EventMainThread(benchmark::State& ioState)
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
    if (!aBench.Window || !aBench.Window->isSigned() || aBench.Keys.empty())
    {
        ioState.SkipWithError("the simulated router could not be reached");
        return;
    }
    BvEvents& aEvents = aBench.Window->events();
    const QDateTime aStart(QDate(2024, 3, 1), QTime(10, 0), Qt::UTC);
    std::int64_t aCount = 0;
    std::vector<Json> aBatch;
    for (auto _ : ioState)
    {
        ioState.PauseTiming();
        aBatch.clear();
        for (int aIndex = 0; aIndex < BATCH; ++aIndex, ++aCount)
        {
            const std::string& aKey = aBench.Keys[static_cast<std::size_t>(aCount) % aBench.Keys.size()];
            const std::int64_t aRound = aCount / static_cast<std::int64_t>(aBench.Keys.size());
            Json aEvent;
            switch (aCount % 10)
            {
            case 7:
                aEvent = Event(aKey, "changed", { { "Active", aRound % 2 ? "1" : "0" } });
                break;
            case 8:
                aEvent = Event(aKey, "device_name_changed", { { aKey, { { "NewName", "name-" + std::to_string(aRound) } } } });
                break;
            case 9:
                aEvent = Event(aKey, "tag_added", { { "Tag", "lan" } });
                break;
            default:
                aEvent = Event(aKey, "Statistics",
                               { { aKey, { { "RxBytes", 1000000 + aRound * 4096 }, { "TxBytes", 50000 + aRound * 512 },
                                           { "Timestamp", aStart.addSecs(aRound).toString(Qt::ISODate).toStdString() } } } });
                break;
            }
            aBatch.push_back(std::move(aEvent));
        }
        ioState.ResumeTiming();
        // As the slot of the worker's signal does: the reply's events are moved in as one batch.
        aEvents.processLiveboxEvents(std::move(aBatch));
        // The benchmark runs faster than the events would come: a second of them is two replies.
        if (aCount % (2 * BATCH) == 0)
            aBench.Window->deviceList().resortPendingLists();
        // The turn of the event loop after the reply: the layout and the painting of what changed.
        QApplication::processEvents();
    }
    ioState.counters["us_per_event"] =
        benchmark::Counter(static_cast<double>(BATCH) * 1e-6, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    ioState.counters["rows"] = aBench.Window->deviceList()._deviceList->rowCount();
}
BENCHMARK(BM_EventMainThread)
    ->ArgsProduct({ { 50, 250, 1000 }, { 0, 1 } })
    ->ArgNames({ "devices", "journal" })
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
