// The presence journal: entries written per second on the writer's thread (batches of observations
// that each make one entry, as the writer applies them); how long an entry takes from its observation
// to the file, through the writer thread; and, on a synthetic year of 100 devices, one device's 7-day
// timeline, its 30-day and 24-hour traffic, and the size of the file.
//
// The year: 60 devices that come and go (4 joins, 4 departures and 4 moves a day) and 40 that join and
// leave once a day, written through the store as the program writes them (about 292,000 entries);
// traffic rows as the store keeps them, per hour for the whole year and per minute for the last week
// (876,000 and 1,008,000 rows), inserted straight into the tables.

#include "core/BvJournal/BvJournalQuery.h"
#include "core/BvJournal/BvJournalStore.h"
#include "core/BvJournal/BvJournalWriter.h"

#include <QDateTime>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>

namespace
{
constexpr std::int64_t MINUTE_MS = 60 * 1000;
constexpr std::int64_t HOUR_MS = 60 * MINUTE_MS;
constexpr std::int64_t DAY_MS = 24 * HOUR_MS;
constexpr int DEVICES = 100;
constexpr int MOBILE = 60;
constexpr int DAYS = 365;

const BvAccessPoint POINTS[] = { { "wl0", "Livebox Wifi 5GHz", "HGW" }, { "wl1", "Livebox Wifi 2.4GHz", "HGW" },
                                 { "_R_vap5g0priv", "Repeater Wifi 5GHz", "AA:00:00:00:01:00" } };

std::string Key(int iDevice)
{
    char aText[18];
    std::snprintf(aText, sizeof aText, "AA:00:00:00:00:%02X", iDevice);
    return aText;
}

BvPresenceObservation Seen(int iDevice, std::int64_t iTime, bool iActive, int iPoint)
{
    BvPresenceObservation aSeen;
    aSeen.Key = Key(iDevice);
    aSeen.Time = aSeen.Received = iTime;
    aSeen.Active = iActive;
    aSeen.Name = "Device " + std::to_string(iDevice);
    aSeen.Address = "192.168.1." + std::to_string(10 + iDevice);
    aSeen.AccessPoint = POINTS[iPoint % 3];
    return aSeen;
}

// The synthetic year, made once for the queries and the size.
struct Year
{
    QTemporaryDir Folder;
    std::string Path;
    std::int64_t Now = 0;
    std::int64_t Entries = 0;
    double Megabytes = 0;

    Year()
    {
        Path = (std::filesystem::path(Folder.path().toStdString()) / JOURNAL_FILE).string();
        Now = QDateTime::currentMSecsSinceEpoch();
        const std::int64_t aStart = Now - DAYS * DAY_MS;
        BvJournalOpenError aError;
        auto aStore = BvJournalStore::open(Path, std::chrono::seconds(5), aError);
        if (!aStore)
            return;
        for (int aDay = 0; aDay < DAYS; ++aDay)
        {
            std::vector<BvJournalItem> aItems;
            const std::int64_t aMidnight = aStart + aDay * DAY_MS;
            for (int aDevice = 0; aDevice < DEVICES; ++aDevice)
            {
                const std::int64_t aOffset = aDevice * 37 * MINUTE_MS;
                if (aDevice < MOBILE)
                    for (int aVisit = 0; aVisit < 4; ++aVisit)
                    {
                        const std::int64_t aAt = aMidnight + aOffset + aVisit * 5 * HOUR_MS;
                        aItems.emplace_back(Seen(aDevice, aAt, true, aVisit));
                        aItems.emplace_back(Seen(aDevice, aAt + HOUR_MS, true, aVisit + 1));
                        aItems.emplace_back(Seen(aDevice, aAt + 2 * HOUR_MS, false, aVisit + 1));
                    }
                else
                {
                    aItems.emplace_back(Seen(aDevice, aMidnight + aOffset + 7 * HOUR_MS, true, 0));
                    aItems.emplace_back(Seen(aDevice, aMidnight + aOffset + 23 * HOUR_MS, false, 0));
                }
            }
            BvJournalEntries aEntries;
            aStore->apply(aItems, aEntries);
            Entries += static_cast<std::int64_t>(aEntries.size());
        }
        BvSqlite& aDb = aStore->db();
        aDb.exec("BEGIN");
        BvSqlError aSqlError;
        BvSqlStatement aHour = aDb.prepare("INSERT INTO traffic_hours(device, hour, rx, tx) VALUES (?1, ?2, ?3, ?4)", aSqlError);
        BvSqlStatement aMinute = aDb.prepare("INSERT INTO traffic_minutes(device, minute, rx, tx) VALUES (?1, ?2, ?3, ?4)", aSqlError);
        for (int aDevice = 1; aDevice <= DEVICES; ++aDevice)
        {
            for (std::int64_t aTime = aStart; aTime < Now; aTime += HOUR_MS)
            {
                aHour.bind(1, aDevice);
                aHour.bind(2, aTime / HOUR_MS);
                aHour.bind(3, 50'000'000 + (aTime / HOUR_MS % 24) * 7'000'000);
                aHour.bind(4, 5'000'000 + aDevice * 1000);
                aHour.step();
                aHour.reset();
            }
            for (std::int64_t aTime = Now - 7 * DAY_MS; aTime < Now; aTime += MINUTE_MS)
            {
                aMinute.bind(1, aDevice);
                aMinute.bind(2, aTime / MINUTE_MS);
                aMinute.bind(3, 800'000 + (aTime / MINUTE_MS % 60) * 10'000);
                aMinute.bind(4, 80'000 + aDevice);
                aMinute.step();
                aMinute.reset();
            }
        }
        aDb.exec("COMMIT");
        aStore.reset(); // the last connection folds the WAL into the file
        std::error_code aSize;
        Megabytes = static_cast<double>(std::filesystem::file_size(Path, aSize)) / (1024.0 * 1024.0);
    }
};

Year& TheYear()
{
    static Year sYear;
    return sYear;
}
}

// Entries written per second by the writer's thread: each batch of observations makes one entry each.
static void BM_JournalInserts(benchmark::State& ioState)
{
    const std::int64_t aBatch = ioState.range(0);
    QTemporaryDir aFolder;
    BvJournalOpenError aError;
    auto aStore = BvJournalStore::open((std::filesystem::path(aFolder.path().toStdString()) / JOURNAL_FILE).string(),
                                       std::chrono::seconds(5), aError);
    if (!aStore)
    {
        ioState.SkipWithError(aError.Reason.c_str());
        return;
    }
    std::int64_t aTime = QDateTime::currentMSecsSinceEpoch();
    std::vector<BvJournalItem> aItems;
    for (int aDevice = 0; aDevice < DEVICES; ++aDevice)
        aItems.emplace_back(Seen(aDevice, aTime++, false, 0));
    BvJournalEntries aEntries;
    aStore->apply(aItems, aEntries);
    std::int64_t aWritten = 0;
    std::int64_t aRound = 0;
    for (auto _ : ioState)
    {
        ioState.PauseTiming();
        // Every device comes or goes in turn: one entry per observation.
        aItems.clear();
        for (std::int64_t aIndex = 0; aIndex < aBatch; ++aIndex, ++aRound)
            aItems.emplace_back(Seen(static_cast<int>(aRound % DEVICES), aTime++, (aRound / DEVICES) % 2 == 0, 0));
        ioState.ResumeTiming();
        aStore->apply(aItems, aEntries);
        aWritten += static_cast<std::int64_t>(aEntries.size());
    }
    ioState.SetItemsProcessed(aWritten);
}
BENCHMARK(BM_JournalInserts)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// From an observation handed to the writer thread (as the window's main thread hands it) to its entry
// readable in the file by another program.
static void BM_JournalEntryReachesTheFile(benchmark::State& ioState)
{
    QTemporaryDir aFolder;
    BvJournalWriterOptions aOptions;
    aOptions.Path = (std::filesystem::path(aFolder.path().toStdString()) / JOURNAL_FILE).string();
    BvJournalWriter aWriter(aOptions, {});
    aWriter.post(Seen(0, QDateTime::currentMSecsSinceEpoch(), false, 0));
    aWriter.flush(std::chrono::seconds(10));
    std::string aReason;
    auto aReader = BvJournalReader::open(aOptions.Path, aReason);
    if (!aReader)
    {
        ioState.SkipWithError(aReason.c_str());
        return;
    }
    bool aActive = true;
    for (auto _ : ioState)
    {
        const std::size_t aBefore = aReader->entries({}, aReason)->size();
        const auto aStart = std::chrono::steady_clock::now();
        aWriter.post(Seen(0, QDateTime::currentMSecsSinceEpoch(), aActive, 0));
        while (aReader->entries({}, aReason)->size() == aBefore)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        ioState.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - aStart).count());
        aActive = !aActive;
    }
}
BENCHMARK(BM_JournalEntryReachesTheFile)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

// One device's presence over the last 7 days, as the History dialog reads it.
static void BM_JournalTimeline7Days(benchmark::State& ioState)
{
    Year& aYear = TheYear();
    std::string aReason;
    auto aReader = BvJournalReader::open(aYear.Path, aReason);
    if (!aReader)
    {
        ioState.SkipWithError(aReason.c_str());
        return;
    }
    std::size_t aSpans = 0;
    for (auto _ : ioState)
        aSpans = aReader->presence(Key(7), aYear.Now - 7 * DAY_MS, aYear.Now, aYear.Now, aReason).size();
    ioState.counters["spans"] = static_cast<double>(aSpans);
    ioState.counters["entries_in_year"] = static_cast<double>(aYear.Entries);
    ioState.counters["file_MB"] = aYear.Megabytes;
}
BENCHMARK(BM_JournalTimeline7Days)->Unit(benchmark::kMillisecond);

// One device's traffic over the last 30 days (hours) and the last 24 hours (minutes).
static void BM_JournalTraffic(benchmark::State& ioState)
{
    Year& aYear = TheYear();
    std::string aReason;
    auto aReader = BvJournalReader::open(aYear.Path, aReason);
    if (!aReader)
    {
        ioState.SkipWithError(aReason.c_str());
        return;
    }
    const bool aMonth = ioState.range(0) == 30;
    std::size_t aRows = 0;
    for (auto _ : ioState)
        aRows = aReader->traffic(Key(7), aYear.Now - (aMonth ? 30 : 1) * DAY_MS, aYear.Now,
                                 aMonth ? BvTrafficStep::Hour : BvTrafficStep::Minute, aReason).size();
    ioState.counters["rows"] = static_cast<double>(aRows);
}
BENCHMARK(BM_JournalTraffic)->Arg(30)->Arg(1)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
