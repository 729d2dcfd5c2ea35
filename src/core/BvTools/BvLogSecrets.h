#pragma once
// The secrets no error or debug line may show. BvLog masks every line it writes against them.

#include <cstddef>
#include <string>
#include <string_view>

// What a line shows in place of a secret.
inline constexpr const char* SECRET_MASK = "********";
// How many secrets are kept: the most recent ones.
inline constexpr std::size_t MAX_LOG_SECRETS = 64;

// Makes iSecret one that no line written by Error or LogDebug shows, in any of the forms a reply or a
// failure text may quote it in: as it is, JSON-escaped (ASCII-only or not) and percent-encoded. The
// password sent at sign-in, the contexts and cookies the router hands out and the vendor-lookup key
// are given here before they go out. An empty one is ignored; one given again counts as the newest.
void AddLogSecret(std::string_view iSecret);
// iText with every form of every secret given to AddLogSecret replaced by SECRET_MASK.
std::string MaskSecrets(std::string iText);
// Forgets every secret (between tests).
void ForgetLogSecrets();
