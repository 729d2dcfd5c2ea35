#pragma once
// Fernet tokens (version 0x80): AES-128-CBC with PKCS#7 padding, signed with HMAC-SHA256,
// written in URL-safe base64. They keep the password and the vendor-lookup key in Config.txt.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// True when iKey is a Fernet key: 32 bytes written in URL-safe base64 (44 characters).
bool IsFernetKey(std::string_view iKey);

// A fresh token of iPlaintext under iKey (random IV, current time); nullopt when the key is
// not a Fernet key or the system has no random bytes.
std::optional<std::string> FernetEncrypt(std::string_view iKey, std::string_view iPlaintext);

// The same with the IV and the time of making given (seconds since 1970), for reproducible tokens.
std::optional<std::string> FernetEncryptAt(std::string_view iKey, std::string_view iPlaintext,
                                           const std::array<unsigned char, 16>& iIv, std::uint64_t iTime);

// The plaintext of iToken under iKey, or nullopt when the key is wrong, the token altered or not a
// token. With iTtl the token must also be at most iTtl seconds old and at most 60 seconds in the
// future at the time iNow (default: the current time); without it, tokens of any age are accepted.
std::optional<std::string> FernetDecrypt(std::string_view iKey, std::string_view iToken,
                                         std::optional<std::int64_t> iTtl = std::nullopt,
                                         std::optional<std::int64_t> iNow = std::nullopt);

// URL-safe base64 with padding; decoding is strict (alphabet, padding) and returns nullopt on error.
std::string UrlSafeBase64Encode(std::string_view iBytes);
std::optional<std::string> UrlSafeBase64Decode(std::string_view iText);
