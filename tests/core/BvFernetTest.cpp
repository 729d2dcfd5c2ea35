// Fernet tokens against the format's published vectors, and the strict base64 beneath them.

#include "core/BvConfig/BvFernet.h"
#include "core/BvTools/BvJson.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace
{
// Reads a whole fixture file from BELVANE_FIXTURES/fernet/; a missing file or one that is not a
// non-empty array fails the test, and an empty array is returned so that the caller's loop runs
// zero times.
Json ReadVectors(const std::string& iName)
{
    std::ifstream aFile(std::string(BELVANE_FIXTURES) + "/fernet/" + iName);
    std::ostringstream aText;
    aText << aFile.rdbuf();
    auto aJson = ParseJson(aText.str());
    EXPECT_TRUE(aJson && aJson->is_array() && !aJson->empty()) << iName;
    return aJson ? *aJson : Json::array();
}

// Seconds since 1970 of a time such as "1985-10-26T01:20:00-07:00".
std::int64_t ParseIsoTime(const std::string& iText)
{
    int aYear = 0, aMonth = 0, aDay = 0, aHour = 0, aMinute = 0, aSecond = 0, aOffHour = 0, aOffMinute = 0;
    char aSign = '+';
    // All nine fields must match, so the offset is required and a trailing "Z" fails the test:
    // "1985-10-26T01:20:00-07:00" gives sign '-' and an offset of -25200.
    EXPECT_EQ(std::sscanf(iText.c_str(), "%d-%d-%dT%d:%d:%d%c%d:%d", &aYear, &aMonth, &aDay, &aHour, &aMinute,
                          &aSecond, &aSign, &aOffHour, &aOffMinute),
              9)
        << iText;
    using namespace std::chrono;
    // Days since 1970 of the calendar date, turned into seconds on the next line.
    const sys_days aDate = year(aYear) / month(static_cast<unsigned>(aMonth)) / day(static_cast<unsigned>(aDay));
    const std::int64_t aOffset = (aSign == '-' ? -1 : 1) * (aOffHour * 3600 + aOffMinute * 60);
    // Subtracting the offset converts clock time to UTC: with -07:00, local 01:20 becomes 08:20
    // UTC.
    return aDate.time_since_epoch().count() * 86400LL + aHour * 3600 + aMinute * 60 + aSecond - aOffset;
}

// Both keys pass IsFernetKey; OTHER_KEY is used only to show that a token is refused under a key
// other than its own.
constexpr const char* KEY = "cw_0x689RpI-jtRR7oE8h_eQsKImvJapLeSbXpwF4e4=";
constexpr const char* OTHER_KEY = "AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8=";
}

TEST(BvFernet, GenerateVectorsGiveTheirTokens)
{
    for (const Json& aCase : ReadVectors("generate.json"))
    {
        // The 16-byte IV is given as a JSON array of byte values, so a fixed IV and time reproduce
        // the vector's token exactly.
        std::array<unsigned char, 16> aIv{};
        for (std::size_t i = 0; i < aIv.size(); ++i)
            aIv[i] = aCase["iv"][i].get<unsigned char>();
        const auto aToken = FernetEncryptAt(aCase["secret"].get<std::string>(), aCase["src"].get<std::string>(), aIv,
                                            static_cast<std::uint64_t>(ParseIsoTime(aCase["now"])));
        EXPECT_EQ(aToken, aCase["token"].get<std::string>());
    }
}

TEST(BvFernet, VerifyVectorsDecrypt)
{
    for (const Json& aCase : ReadVectors("verify.json"))
    {
        const auto aKey = aCase["secret"].get<std::string>();
        const auto aToken = aCase["token"].get<std::string>();
        // The vector's time-to-live is checked against its own "now", not the clock.
        EXPECT_EQ(FernetDecrypt(aKey, aToken, aCase["ttl_sec"].get<std::int64_t>(), ParseIsoTime(aCase["now"])),
                  aCase["src"].get<std::string>());
        // Stored tokens are read without a time-to-live: any age is accepted.
        EXPECT_EQ(FernetDecrypt(aKey, aToken), aCase["src"].get<std::string>());
    }
}

TEST(BvFernet, InvalidVectorsAreRefused)
{
    // Each invalid vector must give nullopt; its "desc" names the case in the failure message.
    for (const Json& aCase : ReadVectors("invalid.json"))
        EXPECT_EQ(FernetDecrypt(aCase["secret"].get<std::string>(), aCase["token"].get<std::string>(),
                                aCase["ttl_sec"].get<std::int64_t>(), ParseIsoTime(aCase["now"])),
                  std::nullopt)
            << aCase["desc"].get<std::string>();
}

TEST(BvFernet, FreshTokensRoundTripOnlyUnderTheirKey)
{
    // The empty text, multibyte UTF-8, embedded zero bytes, and exactly 16 bytes, the AES block
    // size, so that the padding fills a whole extra block.
    for (const std::string& aText : {std::string(), std::string("p\xc3\xa4ss w\xc3\xb6rd"), std::string(40, '\0'),
                                    std::string(16, 'x')})
    {
        const auto aToken = FernetEncrypt(KEY, aText);
        ASSERT_TRUE(aToken);
        EXPECT_EQ(FernetDecrypt(KEY, *aToken), aText);
        EXPECT_EQ(FernetDecrypt(OTHER_KEY, *aToken), std::nullopt);
        // A fresh IV and time every time: the same text never gives the same token twice.
        EXPECT_NE(FernetEncrypt(KEY, aText), aToken);
    }
    // A malformed key gives nullopt both when encrypting and when decrypting a good token.
    EXPECT_EQ(FernetEncrypt("not a key", "x"), std::nullopt);
    EXPECT_EQ(FernetDecrypt("not a key", *FernetEncrypt(KEY, "x")), std::nullopt);
}

TEST(BvFernet, KeysAndBase64AreCheckedStrictly)
{
    struct Case
    {
        const char* Text;
        bool IsKey;
    };
    const Case aCases[] = {
        {KEY, true},
        {"cw_0x689RpI-jtRR7oE8h_eQsKImvJapLeSbXpwF4e4", false},  // padding missing
        {"cw/0x689RpI+jtRR7oE8h/eQsKImvJapLeSbXpwF4e4=", false}, // standard alphabet
        {"cw_0x689RpI-jtRR7oE8h_eQsKImvJapLeSbXpwF4e4=\n", false},
        {"AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwd", false}, // 30 bytes
        {"", false},
    };
    for (const Case& aCase : aCases)
        EXPECT_EQ(IsFernetKey(aCase.Text), aCase.IsKey) << aCase.Text;

    // Lengths 0 to 3 cover every count of padding characters; the bytes in the last case make the
    // encoding use both URL-safe characters, as the next check shows.
    for (const std::string aBytes : {"", "a", "ab", "abc", "\xfb\xff\xfe"})
        EXPECT_EQ(UrlSafeBase64Decode(UrlSafeBase64Encode(aBytes)), aBytes);
    EXPECT_EQ(UrlSafeBase64Encode("\xfb\xff\xfe"), "-__-");
    // Refused: missing padding, too much padding, padding inside the text, data after padding, and
    // a trailing newline.
    for (const char* aBad : {"YQ", "Y===", "Y=Q=", "YQ==YQ==", "YQ=\n"})
        EXPECT_EQ(UrlSafeBase64Decode(aBad), std::nullopt) << aBad;
}
