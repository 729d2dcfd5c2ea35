// The topology walk and the device list's lines: the "status" lists of
// "TopologyDiagnostics:buildTopology" and "Devices:get" through the link maps, the device lines, the
// repeater recognition and the renames and moves that events make. The header names the router model.

#include "BvFuzzReplies.h"
#include "core/BvConfig/BvModels.h"
#include "core/BvDeviceListTab/BvDeviceLine.h"
#include "core/BvDeviceListTab/BvTopology.h"
#include "core/BvRepeaterTab/BvRepeaterCore.h"

#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>

namespace
{
// The "status" list of a call, as the device list's requests read it; null when there is none.
Json StatusList(BvFuzzReplies& ioReplies, const std::string& iPath)
{
    try
    {
        const Json aResult = ioReplies.next(iPath);
        const Json& aStatus = JsonArray(aResult, "status");
        return aStatus.empty() ? Json() : aStatus;
    }
    catch (const std::exception&)
    {
        return Json();
    }
}
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* iData, std::size_t iSize)
{
    BvFuzzReplies aReplies(iData, iSize);
    const std::vector<std::string> aWords = aReplies.headerWords();
    SetLiveboxModel(aWords.empty() ? std::string("LB5") : aWords[0]);

    const Json aTopology = StatusList(aReplies, "TopologyDiagnostics:buildTopology");
    const Json aDevices = StatusList(aReplies, "Devices:get");
    BvLinkMaps aLinks;
    if (!aTopology.is_null())
        aLinks.buildLinkMaps(aTopology, INTF_NAME_MAP);
    const BvNameTable aNames { { "AA:BB:CC:DD:EE:FF", "Kitchen" } };
    std::vector<BvDeviceLine> aLines = MakeDeviceLines(aDevices, aLinks, aNames);
    SortDeviceLinesForLoad(aLines);
    DeviceLinesToJson(aLines);
    DeviceLinesToText(aLines);
    RepeatersOf(aDevices);

    // What device events then do to the maps.
    for (const BvDeviceLine& aLine : aLines)
    {
        if (const BvIntfEntry* aLink = aLinks.findDeviceLink(aLine.Key))
            BvFuzzCheck(aLink->Name == aLink->DevName + " " + aLink->IntName, "a link text is its device and port");
        aLinks.updateInterfaceMap(aLine.Key, aLine.LBName + " (renamed)");
    }
    if (!aLines.empty() && !aLinks.interfaceMap().empty())
        aLinks.updateDeviceLinkInterface(aLines.front().Key, aLinks.interfaceMap().back().Key);
    return 0;
}
