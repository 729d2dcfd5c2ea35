#include "core/BvTools/BvEscape.h"

#include "core/BvTools/BvJson.h"

#include <cstdint>
#include <cstdio>

namespace
{
// The code point of the UTF-8 sequence at iAt of a valid text, and its length in bytes.
std::uint32_t CodePointAt(const std::string& iText, std::size_t iAt, std::size_t& oLength)
{
    const auto aByte = [&](std::size_t iOffset) { return static_cast<unsigned char>(iText[iAt + iOffset]); };
    const unsigned char aLead = aByte(0);
    if (aLead < 0x80)
    {
        oLength = 1;
        return aLead;
    }
    if (aLead < 0xE0)
    {
        oLength = 2;
        return (aLead & 0x1Fu) << 6 | (aByte(1) & 0x3Fu);
    }
    if (aLead < 0xF0)
    {
        oLength = 3;
        return (aLead & 0x0Fu) << 12 | (aByte(1) & 0x3Fu) << 6 | (aByte(2) & 0x3Fu);
    }
    oLength = 4;
    return (aLead & 0x07u) << 18 | (aByte(1) & 0x3Fu) << 12 | (aByte(2) & 0x3Fu) << 6 | (aByte(3) & 0x3Fu);
}

// Terminals act on the C1 controls (0x9B starts a command like ESC "["), and the bidirectional
// marks reorder what is shown after them, so a name could hide or fake the text beside it.
bool IsHiddenControl(std::uint32_t iCodePoint)
{
    return (iCodePoint >= 0x80 && iCodePoint <= 0x9F) || iCodePoint == 0x200E || iCodePoint == 0x200F
        || (iCodePoint >= 0x202A && iCodePoint <= 0x202E) || (iCodePoint >= 0x2066 && iCodePoint <= 0x2069);
}
}

std::string EscapeControls(std::string_view iText)
{
    const std::string aText = ToValidUtf8(iText);
    std::string aOut;
    aOut.reserve(aText.size());
    for (std::size_t aAt = 0; aAt < aText.size();)
    {
        std::size_t aLength = 1;
        const std::uint32_t aCode = CodePointAt(aText, aAt, aLength);
        char aEscape[16] = {};
        if (aCode == '\t')
            aOut += "\\t";
        else if (aCode == '\n')
            aOut += "\\n";
        else if (aCode == '\r')
            aOut += "\\r";
        else if (aCode < 0x20 || aCode == 0x7F)
        {
            std::snprintf(aEscape, sizeof aEscape, "\\x%02x", static_cast<unsigned>(aCode));
            aOut += aEscape;
        }
        else if (IsHiddenControl(aCode))
        {
            std::snprintf(aEscape, sizeof aEscape, "\\u%04x", static_cast<unsigned>(aCode));
            aOut += aEscape;
        }
        else
            aOut.append(aText, aAt, aLength);
        aAt += aLength;
    }
    return aOut;
}
