// Error and debug lines on the error stream.
#include "core/BvTools/BvJson.h"
#include "core/BvTools/BvLog.h"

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

// Text from a router never reaches the terminal raw: control characters are escaped, other text kept.
TEST_F(BvLogTest, ErrorEscapesControlCharacters)
{
    testing::internal::CaptureStderr();
    Error("Bad json:", std::string("a\x1b[2Jb\r\nc\x7f \xc2\x9b" "d caf\xc3\xa9 \xf0\x9f\x98\x80 \x9b"));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Bad json: a\\x1b[2Jb\\r\\nc\\x7f \\u009bd caf\xc3\xa9 \xf0\x9f\x98\x80 \xef\xbf\xbd\n");
    EXPECT_EQ(EscapeControls("tab\there"), "tab\\there");
}
