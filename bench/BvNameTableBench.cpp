// The device-name table at 20,000 and 200,000 names: one name change as the device tab makes it (the
// table changed, then saved whole through the owner-only atomic writer), and the read at start. Both
// must grow linearly with the table: the change was quadratic once (2 s at 20,000 names, over ten
// minutes at 200,000).
#include "core/BvConfig/BvConf.h"
#include "core/BvDeviceInfoTab/BvDeviceActions.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <cstdio>
#include <filesystem>
#include <string>

namespace
{
std::string DeviceKey(long iIndex)
{
    char aKey[32];
    std::snprintf(aKey, sizeof aKey, "AA:BB:%02lX:%02lX:%02lX:%02lX", (iIndex >> 24) & 0xFF, (iIndex >> 16) & 0xFF,
                  (iIndex >> 8) & 0xFF, iIndex & 0xFF);
    return aKey;
}

// A development build's configuration folder is the working directory: a scratch one, with a table of
// iCount names saved in it.
class ScratchTable
{
public:
    explicit ScratchTable(long iCount)
        : _previous(std::filesystem::current_path())
    {
        std::filesystem::current_path(_dir.path().toStdString());
        BvConf::reset();
        for (long aIndex = 0; aIndex < iCount; ++aIndex)
            BvConf::MacAddrTable[DeviceKey(aIndex)] = "Device number " + std::to_string(aIndex);
        BvConf::saveMacAddrTable();
    }
    ~ScratchTable()
    {
        std::filesystem::current_path(_previous);
        BvConf::reset();
    }

private:
    QTemporaryDir _dir;
    std::filesystem::path _previous;
};

void BM_NameChange(benchmark::State& ioState)
{
    const long aCount = ioState.range(0);
    ScratchTable aTable(aCount);
    long aRound = 0;
    for (auto _ : ioState)
    {
        // A name in the middle of the table changes, as "Assign Name..." changes it.
        SetLocalName(DeviceKey(aCount / 2), "Renamed " + std::to_string(++aRound));
    }
    ioState.counters["bytes"] = static_cast<double>(std::filesystem::file_size(MACADDR_TABLE_FILE));
}
BENCHMARK(BM_NameChange)->Arg(20000)->Arg(200000)->Unit(benchmark::kMillisecond);

void BM_TableRead(benchmark::State& ioState)
{
    const long aCount = ioState.range(0);
    ScratchTable aTable(aCount);
    for (auto _ : ioState)
    {
        BvConf::loadMacAddrTable();
        benchmark::DoNotOptimize(BvConf::MacAddrTable.size());
    }
}
BENCHMARK(BM_TableRead)->Arg(20000)->Arg(200000)->Unit(benchmark::kMillisecond);
}

BENCHMARK_MAIN();
