// Texts from devices made safe for a terminal.
#include "core/BvTools/BvEscape.h"

#include <gtest/gtest.h>

#include <string>

TEST(BvEscape, EscapeControls)
{
    const std::pair<std::string, std::string> aCases[] = {
        { "Living room TV", "Living room TV" },
        { "caf\xc3\xa9 \xe2\x98\x95 \\n", "caf\xc3\xa9 \xe2\x98\x95 \\n" },    // accents, symbols and backslashes stay
        { "\x1b[2J\x1b]0;title\x07", "\\x1b[2J\\x1b]0;title\\x07" },           // screen clear, window title
        { "ok\rEVIL", "ok\\rEVIL" },                                           // a carriage return rewrites the line
        { "a\tb\nc", "a\\tb\\nc" },
        { std::string("nul\0del\x7f", 8), "nul\\x00del\\x7f" },
        { "\xc2\x9b" "31m", "\\u009b31m" },                                    // C1 control sequence introducer
        { "abc\xe2\x80\xae" "gpj.exe", "abc\\u202egpj.exe" },                  // right-to-left override
        { "\xe2\x81\xa6x\xe2\x81\xa9", "\\u2066x\\u2069" },                    // bidirectional isolates
        { "bad \x9b byte", "bad \xef\xbf\xbd byte" },                          // invalid UTF-8: U+FFFD, not a raw 0x9B
        { "", "" },
    };
    for (const auto& [aText, aEscaped] : aCases)
        EXPECT_EQ(EscapeControls(aText), aEscaped) << aText;
}
