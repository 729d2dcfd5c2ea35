// Looking into what a test captured from the error stream.
#pragma once

#include <string>

// Counts the lines of iOutput that begin with iStart.
inline int LinesStartingWith(const std::string& iOutput, const std::string& iStart)
{
    int aCount = 0;
    for (std::size_t aPos = 0; aPos < iOutput.size();)
    {
        if (iOutput.compare(aPos, iStart.size(), iStart) == 0)
            ++aCount;
        const std::size_t aEnd = iOutput.find('\n', aPos);
        if (aEnd == std::string::npos)
            break;
        aPos = aEnd + 1;
    }
    return aCount;
}
