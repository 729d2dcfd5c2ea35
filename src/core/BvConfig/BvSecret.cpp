/*
 * Finds the installation's Fernet key once per process and keeps it, together with the reason when
 * it was not found, in one mutex-guarded state. BvSecret runs LookUp on its first call. The
 * BELVANE_SECRET variable wins over the key file, and when the variable is set but malformed the
 * file is not read at all. ForgetBvSecret clears the state so the next BvSecret looks again, and
 * BvSecretProblem reads the last reason. Where the key file sits depends on ProgramDirectory and
 * IsDevelopmentBuild, which find the executable through /proc/self/exe.
 */
#include "core/BvConfig/BvSecret.h"

#include "core/BvConfig/BvFernet.h"
#include "core/BvTools/BvLog.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>

namespace
{
constexpr const char* SECRET_ENV = "BELVANE_SECRET";
constexpr const char* SECRET_FILE = "secret.key";

// Looked is set even when the lookup fails, so the error line is written once and not on every
// call.
struct SecretState
{
    std::mutex Mutex;
    bool Looked = false;
    std::optional<std::string> Key;
    std::string Problem;
};

// A function-local static is built on first use, so no order of static initialisation between
// files matters, and C++11 makes that construction thread-safe.
SecretState& State()
{
    static SecretState sState;
    return sState;
}

// Only trailing CR and LF are removed, so a key file saved with "\r\n" line ends still gives its
// 44 characters. Spaces stay, and they make the key malformed.
std::string TrimLineEnd(std::string iText)
{
    while (!iText.empty() && (iText.back() == '\n' || iText.back() == '\r'))
        iText.pop_back();
    return iText;
}

std::filesystem::path SecretFilePath()
{
    const std::filesystem::path aDir = ProgramDirectory();
    if (IsDevelopmentBuild())
        return aDir / SECRET_FILE;
    // Installed layout: an executable in <prefix>/bin reads <prefix>/share/belvane/secret.key.
    // lexically_normal folds the ".." away on the path text alone, without touching the disk.
    return (aDir / ".." / "share" / "belvane" / SECRET_FILE).lexically_normal();
}

// Looks the key up; on failure sets oProblem to a reason that names where it looked.
std::optional<std::string> LookUp(std::string& oProblem)
{
    // A set variable decides on its own: even when it is malformed, the file is not consulted.
    if (const char* aEnv = std::getenv(SECRET_ENV))
    {
        std::string aKey = TrimLineEnd(aEnv);
        if (IsFernetKey(aKey))
            return aKey;
        oProblem = std::string("the installation key in ") + SECRET_ENV +
                   " is malformed (expected 32 bytes in URL-safe base64, 44 characters)";
        return std::nullopt;
    }
    const std::filesystem::path aPath = SecretFilePath();
    // Binary mode keeps the bytes as stored, so any CR is left for TrimLineEnd to strip.
    std::ifstream aFile(aPath, std::ios::binary);
    if (!aFile)
    {
        oProblem = "no installation key: " + aPath.string() + " cannot be read and " + SECRET_ENV + " is not set";
        return std::nullopt;
    }
    std::ostringstream aText;
    aText << aFile.rdbuf();
    std::string aKey = TrimLineEnd(aText.str());
    if (IsFernetKey(aKey))
        return aKey;
    oProblem = "the installation key in " + aPath.string() +
               " is malformed (expected 32 bytes in URL-safe base64, 44 characters)";
    return std::nullopt;
}
}

std::optional<std::string> BvSecret()
{
    SecretState& aState = State();
    std::lock_guard aLock(aState.Mutex);
    if (!aState.Looked)
    {
        aState.Looked = true;
        aState.Problem.clear();
        aState.Key = LookUp(aState.Problem);
        // The reason names where the key was looked for, never the key itself.
        if (!aState.Key)
            Error("Error:", aState.Problem + "; passwords cannot be read or saved.");
    }
    // A copy is returned, so the caller keeps its value after the lock is released.
    return aState.Key;
}

void ForgetBvSecret()
{
    SecretState& aState = State();
    std::lock_guard aLock(aState.Mutex);
    aState.Looked = false;
    aState.Key.reset();
    aState.Problem.clear();
}

std::string BvSecretProblem()
{
    SecretState& aState = State();
    std::lock_guard aLock(aState.Mutex);
    return aState.Problem;
}

std::string ProgramDirectory()
{
    std::error_code aError;
    // /proc/self/exe is the kernel's link to the running executable. On failure the result is an
    // empty string, which IsDevelopmentBuild treats as not a development build.
    const std::filesystem::path aExe = std::filesystem::read_symlink("/proc/self/exe", aError);
    if (aError)
        return {};
    return aExe.parent_path().string();
}

bool IsDevelopmentBuild()
{
    const std::string aDir = ProgramDirectory();
    std::error_code aError;
    // CMakeCache.txt sits at the top of a CMake build tree, so it is found beside an executable
    // built there in place. The error_code overload keeps exists from throwing.
    return !aDir.empty() && std::filesystem::exists(std::filesystem::path(aDir) / "CMakeCache.txt", aError);
}
