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
BvErrorSink gErrorSink;
}

namespace BvLogDetail
{
void writeLine(const std::string& iLine)
{
    std::lock_guard aLock(gOutputMutex);
    std::fwrite(iLine.data(), 1, iLine.size(), stderr);
    std::fputc('\n', stderr);
    std::fflush(stderr);
}

void writeError(const std::string& iLine)
{
    {
        std::lock_guard aLock(gOutputMutex);
        if (gErrorSink)
        {
            gErrorSink(iLine);
            return;
        }
    }
    writeLine(iLine);
}
}

void SetErrorSink(BvErrorSink iSink)
{
    std::lock_guard aLock(gOutputMutex);
    gErrorSink = std::move(iSink);
}
