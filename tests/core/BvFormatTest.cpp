// Value formatters and text tests with the outputs every tab relies on.
#include "core/BvTools/BvFormat.h"

#include "BvTimeZoneGuard.h"

#include <gtest/gtest.h>

#include <QTimeZone>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

TEST(BvFormat, FmtBytes)
{
    const std::pair<double, std::string> aCases[] = {
        {0, "0.0 B"},
        {1, "1.0 B"},
        {1023, "1023.0 B"},
        {1023.96, "1024.0 B"}, // compared before rounding
        {1024, "1.0 KB"},
        {1536, "1.5 KB"},
        {1048576, "1.0 MB"},
        {-2048, "-2.0 KB"},
        {-1023, "-1023.0 B"},
        {1024.0 * 1024 * 1024 * 5, "5.0 GB"},
        {std::pow(1024.0, 7) * 3, "3.0 ZB"},
        {std::pow(1024.0, 8), "1.0 YB"},
        {std::pow(1024.0, 9) * 2, "2048.0 YB"},
    };
    for (const auto& [aBytes, aText] : aCases)
        EXPECT_EQ(FmtBytes(aBytes), aText) << aBytes;
    EXPECT_EQ(FmtBytes(1536, "b"), "1.5 Kb");
    EXPECT_EQ(FmtBytes(2048, "B") + "/s", "2.0 KB/s");
}

TEST(BvFormat, NullableScalars)
{
    EXPECT_EQ(FmtBool(std::nullopt), "");
    EXPECT_EQ(FmtBool(true), "True");
    EXPECT_EQ(FmtBool(false), "False");

    EXPECT_EQ(FmtInt(std::nullopt), "");
    EXPECT_EQ(FmtInt(0), "0");
    EXPECT_EQ(FmtInt(-42), "-42");
    EXPECT_EQ(FmtInt(9007199254740993LL), "9007199254740993");
}

TEST(BvFormat, TextCase)
{
    const std::pair<std::optional<std::string>, std::string> aCapitalize[] = {
        {std::nullopt, ""},
        {"", ""},
        {"CONNECTED", "Connected"},
        {"connected", "Connected"},
        {"up DOWN", "Up down"},
        {"éTÉ", "Été"},
        {"1ABC", "1abc"},
    };
    for (const auto& [aIn, aOut] : aCapitalize)
        EXPECT_EQ(FmtStrCapitalize(aIn), aOut) << aIn.value_or("(null)");

    EXPECT_EQ(FmtStrUpper(std::nullopt), "");
    EXPECT_EQ(FmtStrUpper("wpa2-Personal é"), "WPA2-PERSONAL É");
}

TEST(BvFormat, FmtTime)
{
    const std::pair<std::optional<std::int64_t>, std::string> aCases[] = {
        {std::nullopt, ""},
        {0, "00d 00h 00m 00s"},
        {59, "00d 00h 00m 59s"},
        {90061, "01d 01h 01m 01s"},
        {86399, "00d 23h 59m 59s"},
        {100 * 86400 + 3600, "100d 01h 00m 00s"},
    };
    for (const auto& [aSeconds, aText] : aCases)
        EXPECT_EQ(FmtTime(aSeconds), aText);
}

TEST(BvFormat, LiveboxTimestampInParis)
{
    BvTimeZoneGuard aZone("Europe/Paris");
    const std::pair<std::optional<std::string>, std::string> aCases[] = {
        {"2023-07-14T07:05:00Z", "2023-07-14 09:05:00"},        // summer time, +2
        {"2023-01-10T23:30:00Z", "2023-01-11 00:30:00"},        // winter time, +1, crosses midnight
        {"2023-07-14T07:05:00.123Z", "2023-07-14 09:05:00"},    // milliseconds
        {"2023-07-14T07:05:00.123456Z", "2023-07-14 09:05:00"}, // microseconds
        {"2023-07-14T07:05:00", "2023-07-14 09:05:00"},         // no offset: UTC too
        {"2023-07-14T07:05:00+00:00", "2023-07-14 09:05:00"},
        {"2023-07-14T07:05:00+05:00", "2023-07-14 09:05:00"}, // clock time read as UTC
        {std::nullopt, ""},
        {"", ""},
        {"not a date", ""},
        {"2023-07-14 07:05:00Z", ""},    // blank instead of "T"
        {"2023-07-14T07:05Z", ""},       // no seconds
        {"2023-07-14T07:05:00.12Z", ""}, // fraction of two digits
        {"2023-07-14T07:05:00.1234Z", ""},       // of four
        {"2023-07-14T07:05:00.123456789Z", ""},  // of nine
        {"2023-07-14T07:05:00+0500", ""},        // offset without a colon
        {"2023-07-14T07:05:00Z ", ""},           // anything after the offset
        {"2023-7-14T07:05:00Z", ""},             // one digit for the month
        {"2023-02-30T07:05:00Z", ""},    // no such day
        {"2023-07-14T25:05:00Z", ""},
        {"2023-07-14T07:05:00ZZ", ""},
    };
    for (const auto& [aIn, aOut] : aCases)
        EXPECT_EQ(FmtLiveboxTimestamp(aIn), aOut) << aIn.value_or("(null)");

    const std::optional<QDateTime> aTime = LiveboxTimestamp("2023-07-14T07:05:00.250Z");
    ASSERT_TRUE(aTime);
    EXPECT_EQ(aTime->offsetFromUtc(), 7200);
    EXPECT_EQ(aTime->toUTC(), QDateTime(QDate(2023, 7, 14), QTime(7, 5, 0, 250), QTimeZone::utc()));
    EXPECT_FALSE(LiveboxTimestamp("14/07/2023"));
    // The same instant in UTC, read without the system's time zone; refused where the local one is.
    const std::optional<QDateTime> aUtc = LiveboxUtcTimestamp("2023-07-14T07:05:00.250Z");
    ASSERT_TRUE(aUtc);
    EXPECT_EQ(aUtc->offsetFromUtc(), 0);
    EXPECT_EQ(*aUtc, *aTime);
    for (const char* aBad : { "14/07/2023", "0001-01-01T00:00:00Z", "2023-02-30T07:05:00Z" })
        EXPECT_FALSE(LiveboxUtcTimestamp(aBad)) << aBad;
}

TEST(BvFormat, LiveboxTimestampInUtc)
{
    BvTimeZoneGuard aZone("UTC");
    EXPECT_EQ(FmtLiveboxTimestamp("2023-07-14T07:05:00Z"), "2023-07-14 07:05:00");
}

// The router's "never" (a port never connected, a first use to come) is no date in any zone: read as
// a date it showed year 0001 in Paris and year -1 in New York.
TEST(BvFormat, TheRoutersPlaceholderDateIsEmptyInEveryZone)
{
    for (const char* aZoneName : TEST_TIME_ZONES)
    {
        BvTimeZoneGuard aZone(aZoneName);
        for (const char* aNever : { "0001-01-01T00:00:00Z", "0001-01-01T00:00:00.000Z", "0001-01-01T00:00:00" })
        {
            EXPECT_EQ(FmtLiveboxTimestamp(aNever), "") << aZoneName << " " << aNever;
            EXPECT_FALSE(LiveboxTimestamp(aNever)) << aZoneName << " " << aNever;
        }
        // Real dates keep their zone's reading, also near the turn of a year.
        EXPECT_EQ(FmtLiveboxTimestamp("2024-01-01T00:00:00Z").substr(0, 2), "20") << aZoneName;
        EXPECT_FALSE(FmtLiveboxTimestamp("2023-12-31T23:30:00Z").empty()) << aZoneName;
    }
    BvTimeZoneGuard aZone("America/New_York");
    EXPECT_EQ(FmtLiveboxTimestamp("2024-01-01T03:00:00Z"), "2023-12-31 22:00:00");
}

TEST(BvFormat, FmtBitRate)
{
    const std::pair<double, std::string> aCases[] = {
        {2488000000.0, "2.49 Gbit/s"},  // a GPON line's 2488000 kbit/s
        {1244160000.0, "1.24 Gbit/s"},
        {1e9, "1 Gbit/s"},
        {1e10, "10 Gbit/s"},
        {100e6, "100 Mbit/s"},
        {12.5e6, "12.5 Mbit/s"},
        {999.7e6, "1 Gbit/s"},          // rounds up into the next unit
        {999.4e6, "999 Mbit/s"},
        {1500, "1.5 kbit/s"},
        {999, "999 bit/s"},
        {0, "0 bit/s"},
        {-2e6, "-2 Mbit/s"},
    };
    for (const auto& [aBits, aText] : aCases)
        EXPECT_EQ(FmtBitRate(aBits), aText) << aBits;
}

TEST(BvFormat, ExtractMacAddrFromString)
{
    const std::pair<std::string, std::string> aCases[] = {
        {"aa-BB:cc-DD:ee:FF", "aa-BB:cc-DD:ee:FF"},
        {"Device ID:AA:BB:CC:DD:EE:FF, then 11:22:33:44:55:66", "AA:BB:CC:DD:EE:FF"},
        {"xx0a:1b:2c:3d:4e:5fyy", "0a:1b:2c:3d:4e:5f"},
        {"no address here", ""},
        {"", ""},
        {"AA:BB:CC:DD:EE", ""},     // five groups only
        {"AA:BB:CC:DD:EE:GG", ""},  // not hex
        {"AA.BB.CC.DD.EE.FF", ""},  // other separator
        {"AA:BB:CC:DD:EE:FF:00", "AA:BB:CC:DD:EE:FF"},
    };
    for (const auto& [aIn, aOut] : aCases)
        EXPECT_EQ(ExtractMacAddrFromString(aIn), aOut) << aIn;
}

TEST(BvFormat, isIPv4)
{
    const std::pair<std::string, bool> aCases[] = {
        {"192.168.1.1", true}, {"999.1.1.1", true},  {"0.0.0.0", true},     {"1.2.3", false},
        {"1.2.3.4 ", false},   {" 1.2.3.4", false},  {"1.2.3.4\n", false},  {"1.2.3.4.5", false},
        {"1234.1.1.1", false}, {"1.2.3.a", false},   {"", false},           {"fe80::1", false},
    };
    for (const auto& [aIn, aOk] : aCases)
        EXPECT_EQ(isIPv4(aIn), aOk) << aIn;
}
