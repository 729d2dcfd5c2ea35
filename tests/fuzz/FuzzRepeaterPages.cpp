// A repeater's three information pages, its Wi-Fi status record, its commands, its reboot and its
// reboot history on arbitrary results. The header names what runs ("repeater", "wifi", "lan",
// "wifi-status", "commands") and the router model, which chooses the repeater's interface table.

#include "BvFuzzReplies.h"
#include "core/BvInfoTab/BvInfoSink.h"
#include "core/BvRepeaterTab/BvRepeaterCore.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* iData, std::size_t iSize)
{
    BvFuzzReplies aReplies(iData, iSize);
    const std::vector<std::string> aWords = aReplies.headerWords();
    const std::string aWhat = aWords.empty() ? std::string() : aWords[0];
    const std::string aModel = aWords.size() > 1 ? aWords[1] : std::string("LB5");
    SetRepeaterLiveboxModel(aModel);
    const BvInfoContext aContext = RepeaterInfoContext(aReplies.request(), aModel);

    if (aWhat == "wifi-status")
    {
        const BvWifiRecord aRecord = GetRepeaterWifiStatus(aContext, "RW #1", true, true);
        for (const auto& [aKey, aCode] : aRecord)
            BvFuzzCheck(aKey == WifiKey::AccessPoint || aCode == WifiStatus::Enable || aCode == WifiStatus::Disable
                            || aCode == WifiStatus::Error,
                        "a signed-in repeater's Wi-Fi status record holds only Y, N and E");
        return 0;
    }
    if (aWhat == "commands")
    {
        for (const BvRepeaterCommand& aCommand : REPEATER_COMMANDS)
            RunRepeaterCommand(aContext.Request, aCommand);
        RebootRepeater(aContext.Request);
        RepeaterRebootHistory(aContext.Request);
        return 0;
    }
    const BvRepeaterPage* aPage = nullptr;
    for (const BvRepeaterPage& aCandidate : REPEATER_INFO_PAGES)
        if (aCandidate.Name == aWhat)
            aPage = &aCandidate;
    if (!aPage)
        aPage = &REPEATER_INFO_PAGES[BvFuzzPick(aWhat, REPEATER_INFO_PAGES.size())];
    BvRecordSink aSink;
    const int aEnd = aPage->Load(aContext, aSink, 0);
    BvFuzzCheck(aEnd >= 0 && static_cast<std::size_t>(aEnd) == aSink.rows().size(),
                "a page returns the index after its last line");
    aSink.text();
    return 0;
}
