#include "core/BvTools/BvLog.h"

#include <cstdio>
#include <mutex>

#ifndef BELVANE_VERBOSITY
#define BELVANE_VERBOSITY 0
#endif

int gVerbosity = BELVANE_VERBOSITY;

namespace
{
std::mutex gOutputMutex;
}

std::string EscapeControls(std::string_view iText)
{
    static constexpr char HEX[] = "0123456789abcdef";
    std::string aOut;
    aOut.reserve(iText.size());
    for (std::size_t aPos = 0; aPos < iText.size(); ++aPos)
    {
        const auto aByte = static_cast<unsigned char>(iText[aPos]);
        if (aByte < 0x20 || aByte == 0x7F)
        {
            aOut += "\\x";
            aOut += HEX[aByte >> 4];
            aOut += HEX[aByte & 0xF];
        }
        else if (aByte == 0xC2 && aPos + 1 < iText.size() && static_cast<unsigned char>(iText[aPos + 1]) >= 0x80
                 && static_cast<unsigned char>(iText[aPos + 1]) <= 0x9F)
        {
            // U+0080 to U+009F: the C1 controls, which some terminals obey.
            const auto aCode = static_cast<unsigned char>(iText[++aPos]);
            aOut += "\\u00";
            aOut += HEX[aCode >> 4];
            aOut += HEX[aCode & 0xF];
        }
        else if (aByte >= 0xC0)
        {
            // A multi-byte character goes whole: its continuation bytes are no controls.
            aOut += static_cast<char>(aByte);
            while (aPos + 1 < iText.size() && (static_cast<unsigned char>(iText[aPos + 1]) & 0xC0) == 0x80)
                aOut += iText[++aPos];
        }
        else if (aByte >= 0x80 && aByte <= 0x9F)
        {
            // A stray byte of the C1 range (not UTF-8): as a byte escape, never raw.
            aOut += "\\x";
            aOut += HEX[aByte >> 4];
            aOut += HEX[aByte & 0xF];
        }
        else
            aOut += static_cast<char>(aByte);
    }
    return aOut;
}

bool DebugOn(int iLevel)
{
    return gVerbosity >= iLevel;
}

namespace BvLogDetail
{
void writeLine(const std::string& iLine)
{
    const std::string aLine = EscapeControls(iLine);
    std::lock_guard aLock(gOutputMutex);
    std::fwrite(aLine.data(), 1, aLine.size(), stderr);
    std::fputc('\n', stderr);
    std::fflush(stderr);
}
}
