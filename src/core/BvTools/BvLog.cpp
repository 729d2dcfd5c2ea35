#include "core/BvTools/BvLog.h"

#include "core/BvTools/BvEscape.h"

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
