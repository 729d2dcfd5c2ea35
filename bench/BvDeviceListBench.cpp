// The device list's core load for a large home network: listing, link maps and lines, from the
// replies a router gives for 250 devices.
#include "core/BvConfig/BvModels.h"
#include "core/BvDeviceListTab/BvDeviceLine.h"
#include "core/BvDeviceListTab/BvTopology.h"
#include "SimNetwork.h"

#include <benchmark/benchmark.h>

namespace
{
constexpr int DEVICE_COUNT = 250;

// The replies and name table of one network, made once.
struct LoadInput
{
    Json Devices;
    Json Topology;
    std::string DevicesText;
    std::string TopologyText;
    BvNameTable Names;

    explicit LoadInput(const std::string& iModel)
    {
        const SimNetwork aNetwork(iModel, DEVICE_COUNT);
        Devices = aNetwork.devicesReply();
        Topology = aNetwork.topology();
        DevicesText = Json { { "result", { { "status", Devices } } } }.dump();
        TopologyText = Json { { "result", { { "status", Topology } } } }.dump();
        // Half of the devices carry a local name, as in a household that names what it cares about.
        bool aNamed = true;
        for (const SimDevice& aDevice : aNetwork.devices())
        {
            if (aNamed)
                Names[aDevice.key] = "Local " + aDevice.name;
            aNamed = !aNamed;
        }
    }
};

const LoadInput& Input(const std::string& iModel)
{
    static const LoadInput sLb5("LB5");
    static const LoadInput sLb6("LB6");
    return iModel == "LB6" ? sLb6 : sLb5;
}

std::vector<BvDeviceLine> Load(const Json& iDevices, const Json& iTopology, const IntfNameMap& iNameMap,
                               const BvNameTable& iNames)
{
    BvLinkMaps aLinks;
    aLinks.buildLinkMaps(iTopology, iNameMap);
    std::vector<BvDeviceLine> aLines = MakeDeviceLines(iDevices, aLinks, iNames);
    SortDeviceLinesForLoad(aLines);
    return aLines;
}
}

// Link maps, lines and load order from parsed replies.
static void BM_DeviceListLoad(benchmark::State& ioState)
{
    const bool aLb6 = ioState.range(0) == 6;
    const LoadInput& aInput = Input(aLb6 ? "LB6" : "LB5");
    const IntfNameMap& aNameMap = aLb6 ? INTF_NAME_MAP_LB6 : INTF_NAME_MAP_LB5;
    for (auto _ : ioState)
        benchmark::DoNotOptimize(Load(aInput.Devices, aInput.Topology, aNameMap, aInput.Names));
    ioState.SetItemsProcessed(ioState.iterations() * DEVICE_COUNT);
}
BENCHMARK(BM_DeviceListLoad)->Arg(5)->Arg(6)->Unit(benchmark::kMicrosecond);

// The same from the reply texts as they come off the wire, parsing included.
static void BM_DeviceListLoadFromText(benchmark::State& ioState)
{
    const LoadInput& aInput = Input("LB5");
    for (auto _ : ioState)
    {
        const Json aDevices = Json::parse(aInput.DevicesText);
        const Json aTopology = Json::parse(aInput.TopologyText);
        benchmark::DoNotOptimize(
            Load(aDevices["result"]["status"], aTopology["result"]["status"], INTF_NAME_MAP_LB5, aInput.Names));
    }
    ioState.SetItemsProcessed(ioState.iterations() * DEVICE_COUNT);
}
BENCHMARK(BM_DeviceListLoadFromText)->Unit(benchmark::kMicrosecond);

// One link lookup per listed device against built maps: what an update pass over the list costs.
static void BM_FindDeviceLinkAll(benchmark::State& ioState)
{
    const LoadInput& aInput = Input("LB5");
    BvLinkMaps aLinks;
    aLinks.buildLinkMaps(aInput.Topology, INTF_NAME_MAP_LB5);
    std::vector<std::string> aKeys;
    for (const Json& aRecord : aInput.Devices)
        if (IsListedDevice(aRecord))
            aKeys.push_back(JsonString(aRecord, "Key"));
    for (auto _ : ioState)
        for (const std::string& aKey : aKeys)
            benchmark::DoNotOptimize(aLinks.findDeviceLink(aKey));
    ioState.SetItemsProcessed(ioState.iterations() * static_cast<std::int64_t>(aKeys.size()));
}
BENCHMARK(BM_FindDeviceLinkAll)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
