// Error and debug lines on the error stream.
#include "core/BvTools/BvJson.h"
#include "core/BvTools/BvLog.h"
#include "core/BvTools/BvLogLevel.h"
#include "core/BvTools/BvLogSecrets.h"

#include <gtest/gtest.h>

namespace
{
// Restores the debug level after a test that changes it.
class BvLogTest : public ::testing::Test
{
protected:
    void TearDown() override { gVerbosity = _saved; }

private:
    int _saved = gVerbosity;
};
}

TEST_F(BvLogTest, ErrorJoinsWithOneBlankAndEndsTheLine)
{
    testing::internal::CaptureStderr();
    Error("Error:", std::string("bad"), 42, QString("é"), Json{{"a", 1}});
    Error("alone");
    Error();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Error: bad 42 é {\"a\":1}\nalone\n\n");
}

TEST_F(BvLogTest, LogDebugFollowsVerbosity)
{
    gVerbosity = 0;
    testing::internal::CaptureStderr();
    LogDebug(1, "a", "b");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

    gVerbosity = 1;
    testing::internal::CaptureStderr();
    LogDebug(1, "a", "b");
    LogDebug(2, "hidden");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "###DEBUG-L1: a b\n");

    gVerbosity = 3;
    testing::internal::CaptureStderr();
    LogDebug(3, "path", std::string_view("/tmp/x"));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "###DEBUG-L3: path /tmp/x\n");
}

// BELVANE_DEBUG raises the level at run time; what is not a whole number keeps the build's level.
TEST_F(BvLogTest, VerbosityFromTheEnvironment)
{
    const struct
    {
        const char* Text;
        int Level;
    } CASES[] = {
        { nullptr, 7 }, { "", 7 }, { "0", 0 }, { "2", 2 }, { "3", 3 }, { "4", 3 },
        { "99999999999999999999", 3 }, { "-1", 7 }, { "2x", 7 }, { " 2", 7 },
    };
    for (const auto& aCase : CASES)
        EXPECT_EQ(VerbosityFromText(aCase.Text, 7), aCase.Level) << (aCase.Text ? aCase.Text : "(unset)");
}

// Text from a router never reaches the terminal raw: control characters are escaped, other text kept.
TEST_F(BvLogTest, ErrorEscapesControlCharacters)
{
    testing::internal::CaptureStderr();
    Error("Bad json:", std::string("a\x1b[2Jb\r\nc\x7f \xc2\x9b" "d caf\xc3\xa9 \xf0\x9f\x98\x80 \x9b"));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Bad json: a\\x1b[2Jb\\r\\nc\\x7f \\u009bd caf\xc3\xa9 \xf0\x9f\x98\x80 \xef\xbf\xbd\n");
    EXPECT_EQ(EscapeControls("tab\there"), "tab\\there");
}

// Every line written masks the secrets it was given, in each form a reply or a failure text quotes
// them in; the most recent ones are kept, and one given again counts as recent.
TEST_F(BvLogTest, LinesMaskSecretsInEveryForm)
{
    ForgetLogSecrets();
    AddLogSecret("p\"w \xc3\xa9/1");
    AddLogSecret("");
    const struct
    {
        std::string Line;
        std::string Shown;
    } CASES[] = {
        { "Auth error bad password p\"w \xc3\xa9/1!", "Auth error bad password ********!" },
        { R"({"description":"p\"w \u00e9/1"})", R"({"description":"********"})" },
        { "{\"d\":\"p\\\"w \xc3\xa9/1\"}", R"({"d":"********"})" },
        { "GET /x?k=p%22w%20%C3%A9%2F1&k=p%22w%20%c3%a9%2f1", "GET /x?k=********&k=********" },
        { "nothing secret: p\"w", "nothing secret: p\"w" },
    };
    for (const auto& aCase : CASES)
    {
        testing::internal::CaptureStderr();
        Error(aCase.Line);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), EscapeControls(aCase.Shown) + "\n") << aCase.Line;
    }

    // The first secret, given again now and then, outlives a stream of newer ones; one never given
    // again is forgotten after MAX_LOG_SECRETS newer ones.
    AddLogSecret("old-context-id");
    for (std::size_t aIndex = 0; aIndex < MAX_LOG_SECRETS; ++aIndex)
    {
        AddLogSecret("context-" + std::to_string(aIndex) + "-abcdef");
        if (aIndex % 10 == 0)
            AddLogSecret("p\"w \xc3\xa9/1");
    }
    EXPECT_EQ(MaskSecrets("p\"w \xc3\xa9/1 context-3-abcdef old-context-id"), "******** ******** old-context-id");
    ForgetLogSecrets();
    EXPECT_EQ(MaskSecrets("p\"w \xc3\xa9/1"), "p\"w \xc3\xa9/1");
}
