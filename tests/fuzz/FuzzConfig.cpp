// Config.txt as the user or an older version may have left it: its settings read, tokens decrypted
// under the installation's key, and the text the next save writes read back to the same settings.

#include "BvFuzzKey.h"
#include "BvFuzzReplies.h"
#include "core/BvConfig/BvConf.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <tuple>

namespace
{
auto Settings()
{
    return std::make_tuple(BvConf::LiveboxURL, BvConf::LiveboxUser, BvConf::LiveboxPassword,
                           BvConf::MacAddrTableFile, BvConf::MacAddrApiKey, BvConf::MacAddrApiHost);
}
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    BvFuzzUseKey();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* iData, std::size_t iSize)
{
    BvConf::reset();
    if (!BvConf::readConfigText(std::string(reinterpret_cast<const char*>(iData), iSize)))
        return 0;
    const auto aRead = Settings();
    const std::optional<std::string> aText = BvConf::configText();
    BvFuzzCheck(aText.has_value(), "a configuration read can be written");
    BvConf::reset();
    BvFuzzCheck(BvConf::readConfigText(*aText), "the written configuration reads");
    BvFuzzCheck(Settings() == aRead, "the written configuration reads back to the same settings");
    return 0;
}
