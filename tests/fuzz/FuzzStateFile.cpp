// The saved session state as any process of the user could have left it in the temporary folder:
// read, written back and read again to the same state.

#include "BvFuzzReplies.h"
#include "core/BvSession/BvProtocol.h"
#include "core/BvSession/BvStateFile.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* iData, std::size_t iSize)
{
    const std::optional<BvSavedState> aState
        = ParseStateText(std::string_view(reinterpret_cast<const char*>(iData), iSize));
    if (!aState)
        return 0;
    BvFuzzCheck(IsValidContextID(aState->_contextID), "a state is taken only with a valid context");
    for (const auto& [aName, aValue] : aState->_cookies)
        BvFuzzCheck(IsValidContextID(aName) && aValue.find_first_of("\t\r\n") == std::string::npos,
                    "every cookie taken fits a jar line");
    const std::optional<BvSavedState> aBack = ParseStateText(StateFileText(*aState));
    BvFuzzCheck(aBack && aBack->_contextID == aState->_contextID && aBack->_cookies == aState->_cookies,
                "a written state reads back the same");
    return 0;
}
