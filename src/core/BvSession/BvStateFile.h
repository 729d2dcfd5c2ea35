#pragma once
// The saved session state in the system's temporary directory: the cookies and the context, kept as
// one token of the installation's key, so that the file shows neither to whoever reads it.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// A state file larger than this is not one the program wrote.
inline constexpr long long MAX_STATE_FILE_BYTES = 64 * 1024;

struct BvSavedState
{
    std::vector<std::pair<std::string, std::string>> _cookies;
    std::string _contextID;
};

// The saved state, or nullopt when there is none the program can trust: the file must be a regular
// file (never followed through a link, never a FIFO waited on), owned by the user, with no group or
// other permission, at most MAX_STATE_FILE_BYTES, and be a token of the installation's key that holds a
// valid context identifier.
std::optional<BvSavedState> ReadStateFile(const std::string& iPath);

// The state a state file's plain text holds (once unsealed), or nullopt when it is not one the program
// wrote: a JSON object with a "cookies" object and a valid context identifier (cookies that cannot go
// into a jar line are left out).
std::optional<BvSavedState> ParseStateText(std::string_view iText);
// The plain text WriteStateFile seals for iState.
std::string StateFileText(const BvSavedState& iState);

// Writes the state as a token of the installation's key, owner-only and atomically, replacing whatever
// is at iPath (a link included). Returns the reason of a failure (no key: nothing written), or an empty
// string.
std::string WriteStateFile(const std::string& iPath, const BvSavedState& iState);
