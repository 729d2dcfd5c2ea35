/*
 * Loads and stores the saved session state as a sealed JSON text. ReadStateFile opens the path
 * without following links, checks the open file, reads at most MAX_STATE_FILE_BYTES, unseals it
 * with the key from BvSecret, and hands the plain text to ParseStateText. WriteStateFile runs the
 * other way: StateFileText builds the JSON, FernetEncrypt seals it, and WritePrivateFile stores
 * it. Both directions need BvSecret to give a key.
 */
#include "core/BvSession/BvStateFile.h"

#include "core/BvConfig/BvFernet.h"
#include "core/BvConfig/BvSecret.h"
#include "core/BvSession/BvProtocol.h"
#include "core/BvTools/BvJson.h"
#include "core/BvTools/BvPrivateFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// Reads at most iMax bytes of an already opened file; nullopt on a read error or a longer file.
std::optional<std::string> ReadAll(int iFile, long long iMax)
{
    std::string aText;
    char aBuffer[4096];
    for (;;)
    {
        const ssize_t aRead = ::read(iFile, aBuffer, sizeof aBuffer);
        // A read interrupted by a signal is retried, not taken as a failure.
        if (aRead < 0 && errno == EINTR)
            continue;
        if (aRead < 0)
            return std::nullopt;
        if (aRead == 0)
            return aText;
        aText.append(aBuffer, static_cast<std::size_t>(aRead));
        // Checked after each append, so a file that grew after fstat still fails: with iMax 65536,
        // the 17th full 4096-byte read makes 69632 and gives nullopt.
        if (static_cast<long long>(aText.size()) > iMax)
            return std::nullopt;
    }
}
}

std::optional<BvSavedState> ReadStateFile(const std::string& iPath)
{
    // No link followed, no wait on a FIFO, no terminal taken over.
    const int aFile = ::open(iPath.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (aFile < 0)
        return std::nullopt;
    struct stat aInfo {};
    std::optional<std::string> aText;
    // fstat runs on the open descriptor, so the tests apply to the very file that is read. Any
    // failed test leaves aText empty.
    if (::fstat(aFile, &aInfo) == 0 && S_ISREG(aInfo.st_mode) && aInfo.st_uid == ::geteuid()
        && (aInfo.st_mode & (S_IRWXG | S_IRWXO)) == 0 && aInfo.st_size <= MAX_STATE_FILE_BYTES)
        aText = ReadAll(aFile, MAX_STATE_FILE_BYTES);
    ::close(aFile);
    const std::optional<std::string> aKey = BvSecret();
    // A missing or rejected file and a missing key give the same nullopt.
    if (!aText || !aKey)
        return std::nullopt;
    const std::optional<std::string> aPlain = FernetDecrypt(*aKey, *aText);
    if (!aPlain)
        return std::nullopt;
    return ParseStateText(*aPlain);
}

std::optional<BvSavedState> ParseStateText(std::string_view iText)
{
    const std::optional<Json> aState = ParseJson(iText);
    if (!aState || !aState->is_object())
        return std::nullopt;
    const Json* aCookies = JsonMember(*aState, "cookies");
    const Json* aContext = JsonMember(*aState, "contextID");
    // JsonMember returns null for a null member, so a null counts as absent.
    if (!aCookies || !aCookies->is_object() || !aContext || !aContext->is_string())
        return std::nullopt;
    BvSavedState aSaved;
    aSaved._contextID = aContext->get<std::string>();
    if (!IsValidContextID(aSaved._contextID))
        return std::nullopt;
    // A cookie that fails a test is dropped alone, and the state is kept. Cookie names must pass
    // the same test as the context identifier.
    for (const auto& [aName, aValue] : aCookies->items())
        // A cookie goes into a jar line: no tabs, no line ends.
        if (aValue.is_string() && IsValidContextID(aName)
            && aValue.get<std::string>().find_first_of("\t\r\n") == std::string::npos)
            aSaved._cookies.emplace_back(aName, aValue.get<std::string>());
    return aSaved;
}

std::string StateFileText(const BvSavedState& iState)
{
    Json aState = Json::object();
    Json aCookies = Json::object();
    for (const auto& [aName, aValue] : iState._cookies)
        aCookies[aName] = aValue;
    aState["cookies"] = aCookies;
    aState["contextID"] = iState._contextID;
    return aState.dump(-1, ' ', true, Json::error_handler_t::replace);
}

std::string WriteStateFile(const std::string& iPath, const BvSavedState& iState)
{
    // The key is fetched first, so with no key nothing is built or written.
    const std::optional<std::string> aKey = BvSecret();
    if (!aKey)
        return BvSecretProblem();
    const std::optional<std::string> aToken = FernetEncrypt(*aKey, StateFileText(iState));
    if (!aToken)
        return "the state could not be sealed";
    return WritePrivateFile(iPath, *aToken);
}
