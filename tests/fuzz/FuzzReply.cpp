// A reply body of the router as the session reads it: service and event replies, the sign-in and
// check replies, and the JSON reader and writers underneath.

#include "BvFuzzReplies.h"
#include "core/BvSession/BvProtocol.h"
#include "core/BvTools/BvJson.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* iData, std::size_t iSize)
{
    const std::string aBody(reinterpret_cast<const char*>(iData), iSize);

    for (const bool aEvent : { false, true })
    {
        const BvReply aReply = DecodeReplyBody(aBody, aEvent);
        BvFuzzCheck(aReply.ok() || aReply._result.is_null(), "a failed reply carries no result");
        // What the raw views and the companion write of a result.
        if (aReply.ok())
            DumpIndented(aReply._result, 2);
    }
    IsPermissionRefusal(aBody);
    const BvContextReply aContext = ReadContextReply(aBody);
    BvFuzzCheck(aContext._kind != BvContextReply::Context || IsValidContextID(aContext._contextID),
                "a context taken from a reply is a valid one");
    CheckSucceeded(aBody);

    // The reader reads what the JSON library reads, as the library reads it (its own fast path must not
    // differ from the library's parser it falls back to).
    const std::optional<Json> aOurs = ParseJson(aBody);
    if (IsValidUtf8(aBody))
    {
        const Json aLibrary = Json::parse(aBody, nullptr, false);
        if (!aLibrary.is_discarded() && aOurs)
            BvFuzzCheck(aOurs->dump() == aLibrary.dump(), "the reader reads a text as the library does");
        BvFuzzCheck(!aOurs || !aLibrary.is_discarded(), "what the reader reads, the library reads");
    }

    // What is read is written back as it was: request bodies and files are made by these writers.
    if (const std::optional<Json> aValue = aOurs)
    {
        const std::optional<Json> aBack = ParseJson(DumpRequest(*aValue));
        BvFuzzCheck(aBack && *aBack == *aValue, "a parsed value reads back the same from its request form");
        const std::optional<Json> aIndented = ParseJson(DumpIndented(*aValue, 4));
        BvFuzzCheck(aIndented && *aIndented == *aValue, "a parsed value reads back the same from its file form");
    }
    const std::string aValid = ToValidUtf8(aBody);
    BvFuzzCheck(IsValidUtf8(aValid), "ToValidUtf8 gives valid UTF-8");
    BvFuzzCheck(!IsValidUtf8(aBody) || aValid == aBody, "ToValidUtf8 keeps valid UTF-8 as it is");
    BvFuzzCheck(IsValidUtf8(CutText(aValid, 40)), "a cut text stays valid UTF-8");
    return 0;
}
