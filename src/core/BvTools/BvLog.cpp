#include "BvTools/BvLog.h"

#include <cstdio>
#include <mutex>

#ifndef BELVANE_VERBOSITY
#define BELVANE_VERBOSITY 0
#endif

int gVerbosity = BELVANE_VERBOSITY;

namespace BvLogDetail
{
void writeLine(const std::string& iLine)
{
    static std::mutex sMutex;
    std::lock_guard aLock(sMutex);
    std::fwrite(iLine.data(), 1, iLine.size(), stderr);
    std::fputc('\n', stderr);
    std::fflush(stderr);
}
}
