// The router's information pages and its Wi-Fi status record on arbitrary results: the page engine
// writes into a sink that keeps the rows, every block reading whatever "result" value it is given.
// The header names the page ("livebox" ... "usb", or "wifi-status") and the router model.

#include "BvFuzzReplies.h"
#include "core/BvConfig/BvModels.h"
#include "core/BvInfoTab/BvInfoPages.h"
#include "core/BvInfoTab/BvInfoSink.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace
{
constexpr const char* MODELS[] = { "LB5", "LB6", "LBx" };
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* iData, std::size_t iSize)
{
    BvFuzzReplies aReplies(iData, iSize);
    const std::vector<std::string> aWords = aReplies.headerWords();
    const std::string aPageName = aWords.empty() ? std::string() : aWords[0];
    const std::string aModel = aWords.size() > 1 ? aWords[1] : MODELS[BvFuzzPick(aReplies.header(), 3)];
    SetLiveboxModel(aModel);
    const BvInfoContext aContext = LiveboxInfoContext(aReplies.request(), aModel);

    if (aPageName == "wifi-status")
    {
        const BvWifiRecord aRecord = GetLiveboxWifiStatus(aContext);
        for (const auto& [aKey, aCode] : aRecord)
            BvFuzzCheck(aKey == WifiKey::AccessPoint || aCode == WifiStatus::Enable || aCode == WifiStatus::Disable
                            || aCode == WifiStatus::Error,
                        "the router's Wi-Fi status record holds only Y, N and E");
        return 0;
    }
    const BvInfoPage* aPage = FindInfoPage(aPageName);
    if (!aPage)
        aPage = &LIVEBOX_INFO_PAGES[BvFuzzPick(aPageName, LIVEBOX_INFO_PAGES.size())];
    BvRecordSink aSink;
    const int aEnd = aPage->Load(aContext, aSink, 0);
    BvFuzzCheck(aEnd >= 0 && static_cast<std::size_t>(aEnd) == aSink.rows().size(),
                "a page returns the index after its last line");
    aSink.text();
    return 0;
}
