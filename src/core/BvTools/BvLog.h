#pragma once
// Error and debug lines on the standard error stream.

#include "core/BvTools/BvEscape.h"

#include <QString>
#include <nlohmann/json.hpp>

#include <sstream>
#include <string>
#include <string_view>

// Debug verbosity: BELVANE_DEBUG's level at start (BvLogLevel.h), else the build's BELVANE_VERBOSITY (0).
extern int gVerbosity;

namespace BvLogDetail
{
inline void append(std::ostringstream& iOut, const std::string& iText) { iOut << iText; }
inline void append(std::ostringstream& iOut, std::string_view iText) { iOut << iText; }
inline void append(std::ostringstream& iOut, const char* iText) { iOut << iText; }
inline void append(std::ostringstream& iOut, const QString& iText) { iOut << iText.toStdString(); }
inline void append(std::ostringstream& iOut, const nlohmann::ordered_json& iValue)
{
    iOut << iValue.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}
template <typename T>
void append(std::ostringstream& iOut, const T& iValue) { iOut << iValue; }

template <typename... Args>
std::string join(const Args&... iArgs)
{
    std::ostringstream aOut;
    bool aFirst = true;
    ((aFirst ? void() : void(aOut << ' '), aFirst = false, append(aOut, iArgs)), ...);
    return aOut.str();
}

// Writes one whole line at once (control characters escaped), so that lines of several threads
// never interleave and no text from a router can drive the terminal.
void writeLine(const std::string& iLine);
}

// True when LogDebug(iLevel, ...) writes: build costly debug renderings only then.
bool DebugOn(int iLevel);

// Writes the arguments as text, separated by one blank, as one line on the error stream.
template <typename... Args>
void Error(const Args&... iArgs)
{
    BvLogDetail::writeLine(BvLogDetail::join(iArgs...));
}

// Writes "###DEBUG-L<level>: " and the arguments when gVerbosity is at least iLevel.
template <typename... Args>
void LogDebug(int iLevel, const Args&... iArgs)
{
    if (gVerbosity >= iLevel)
        BvLogDetail::writeLine("###DEBUG-L" + std::to_string(iLevel) + ": " + BvLogDetail::join(iArgs...));
}
