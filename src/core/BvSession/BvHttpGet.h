#pragma once
// A plain HTTP GET outside any router session: no cookies, no sign-in headers (the device-type icons).

#include <chrono>
#include <optional>
#include <string>

// A plain GET gives up after this long; a router that does not answer must not freeze the window for long.
inline constexpr std::chrono::seconds PLAIN_GET_TIMEOUT { 5 };

// The reply body whatever the HTTP status, or std::nullopt when the request itself failed
// (unreachable, time-out, transport error); oError then names the reason.
std::optional<std::string> HttpGet(const std::string& iUrl, std::chrono::milliseconds iTimeout = PLAIN_GET_TIMEOUT,
                                   std::string* oError = nullptr);
