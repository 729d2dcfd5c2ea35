#pragma once
// Value formatting and text tests shared by every tab, the export and the companion.

#include <QDateTime>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// How an attribute value is coloured.
enum class ValQual
{
    Default = 0,
    Good = 1,
    Warn = 2,
    Error = 3,
};

// "1.5 KB": one decimal, minimum width 3, powers of 1024.
std::string FmtBytes(double iBytes, std::string_view iSuffix = "B");
// A link's bit rate in bits per second, in powers of 1000 with three significant digits and no
// trailing zeros: 2488000000 gives "2.49 Gbit/s", 1e9 "1 Gbit/s", 100e6 "100 Mbit/s".
std::string FmtBitRate(double iBitsPerSecond);
std::string FmtBool(std::optional<bool> iBool);
std::string FmtInt(std::optional<std::int64_t> iInt);
std::string FmtStrCapitalize(std::optional<std::string> iString);
std::string FmtStrUpper(std::optional<std::string> iString);
// "01d 01h 01m 01s".
std::string FmtTime(std::optional<std::int64_t> iSeconds);
// The router's UTC timestamp ("2023-07-14T07:05:00Z") as local date and time, or nullopt. The
// router's placeholder for a date that never happened ("0001-01-01T00:00:00Z") is nullopt too.
std::optional<QDateTime> LiveboxTimestamp(std::string_view iTimestamp);
// The same instant in UTC, for reckoning between two of them (asking the system's time zone costs a
// look at its files on every call).
std::optional<QDateTime> LiveboxUtcTimestamp(std::string_view iTimestamp);
// "%Y-%m-%d %H:%M:%S" in local time, or the empty text.
std::string FmtLiveboxTimestamp(std::optional<std::string> iTimestamp);
// The first MAC address in the text, exactly as written there, or the empty text.
std::string ExtractMacAddrFromString(std::string_view iString);
// Four dot-separated groups of one to three digits, no range check.
bool isIPv4(std::string_view iString);
