#include "core/BvTools/BvFormat.h"

#include <QString>
#include <QTimeZone>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace
{
// These are read for every event the router sends: plain scanners, not regular expressions.
bool IsDigit(char iChar)
{
    return iChar >= '0' && iChar <= '9';
}

bool IsHexDigit(char iChar)
{
    return IsDigit(iChar) || (iChar >= 'a' && iChar <= 'f') || (iChar >= 'A' && iChar <= 'F');
}

// The value of the iCount decimal digits at iText[iAt], or -1 when one of them is not a digit.
int Digits(std::string_view iText, std::size_t iAt, std::size_t iCount)
{
    if (iAt + iCount > iText.size())
        return -1;
    int aValue = 0;
    for (std::size_t aIndex = iAt; aIndex < iAt + iCount; ++aIndex)
    {
        if (!IsDigit(iText[aIndex]))
            return -1;
        aValue = aValue * 10 + (iText[aIndex] - '0');
    }
    return aValue;
}

// Whether a MAC address starts at iText[iAt]: two hex digits followed by ":" or "-", five times, then
// two hex digits; the separators may differ.
bool IsMacAt(std::string_view iText, std::size_t iAt)
{
    if (iAt + 17 > iText.size())
        return false;
    for (std::size_t aIndex = 0; aIndex < 17; ++aIndex)
    {
        const char aChar = iText[iAt + aIndex];
        if (aIndex % 3 == 2 ? aChar != ':' && aChar != '-' : !IsHexDigit(aChar))
            return false;
    }
    return true;
}

std::string Printf(const char* iFormat, auto... iArgs)
{
    char aBuffer[64];
    const int aLength = std::snprintf(aBuffer, sizeof aBuffer, iFormat, iArgs...);
    return aLength < 0 ? std::string() : std::string(aBuffer, std::min<std::size_t>(aLength, sizeof aBuffer - 1));
}
}

std::string FmtBytes(double iBytes, std::string_view iSuffix)
{
    static constexpr const char* PREFIXES[] = {"", "K", "M", "G", "T", "P", "E", "Z"};
    const std::string aSuffix(iSuffix);
    // Compared before rounding: 1023.96 stays in bytes and reads "1024.0 B".
    for (const char* aPrefix : PREFIXES)
    {
        if (std::fabs(iBytes) < 1024.0)
            return Printf("%3.1f %s%s", iBytes, aPrefix, aSuffix.c_str());
        iBytes /= 1024.0;
    }
    return Printf("%.1f Y%s", iBytes, aSuffix.c_str());
}

std::string FmtBitRate(double iBitsPerSecond)
{
    static constexpr const char* PREFIXES[] = {"", "k", "M", "G", "T", "P"};
    if (!std::isfinite(iBitsPerSecond))
        return {};
    std::size_t aPrefix = 0;
    double aValue = iBitsPerSecond;
    // Three significant digits; a value that rounds up to 1000 takes the next prefix (999.7 Mbit/s is 1 Gbit/s).
    const auto aDecimals = [](double iValue) { return std::fabs(iValue) < 10.0 ? 2 : std::fabs(iValue) < 100.0 ? 1 : 0; };
    const auto aRounded = [&aDecimals](double iValue) {
        const double aScale = std::pow(10.0, aDecimals(iValue));
        return std::round(iValue * aScale) / aScale;
    };
    while (std::fabs(aRounded(aValue)) >= 1000.0 && aPrefix + 1 < std::size(PREFIXES))
    {
        aValue /= 1000.0;
        ++aPrefix;
    }
    std::string aText = Printf("%.*f", aDecimals(aValue), aRounded(aValue));
    if (aText.find('.') != std::string::npos)
    {
        aText.erase(aText.find_last_not_of('0') + 1);
        if (aText.back() == '.')
            aText.pop_back();
    }
    if (aText == "-0")
        aText = "0";
    return aText + " " + PREFIXES[aPrefix] + "bit/s";
}

std::string FmtBool(std::optional<bool> iBool)
{
    if (!iBool)
        return {};
    return *iBool ? QT_TRANSLATE_NOOP("BvFormat", "True") : QT_TRANSLATE_NOOP("BvFormat", "False");
}

std::string FmtInt(std::optional<std::int64_t> iInt)
{
    return iInt ? std::to_string(*iInt) : std::string();
}

std::string FmtStrCapitalize(std::optional<std::string> iString)
{
    if (!iString)
        return {};
    // Through QString so that accented letters change case as letters, not as bytes.
    const QString aText = QString::fromStdString(*iString);
    if (aText.isEmpty())
        return {};
    const qsizetype aFirstLength = (aText.size() > 1 && aText.at(0).isHighSurrogate()) ? 2 : 1;
    return (aText.left(aFirstLength).toUpper() + aText.mid(aFirstLength).toLower()).toStdString();
}

std::string FmtStrUpper(std::optional<std::string> iString)
{
    if (!iString)
        return {};
    return QString::fromStdString(*iString).toUpper().toStdString();
}

std::string FmtTime(std::optional<std::int64_t> iSeconds)
{
    if (!iSeconds)
        return {};
    const long long aTotal = *iSeconds;
    const long long aDays = aTotal / 86400;
    const long long aHours = (aTotal % 86400) / 3600;
    const long long aMinutes = (aTotal % 3600) / 60;
    const long long aSeconds = aTotal % 60;
    return Printf("%02lldd %02lldh %02lldm %02llds", aDays, aHours, aMinutes, aSeconds);
}

std::optional<QDateTime> LiveboxTimestamp(std::string_view iTimestamp)
{
    const std::optional<QDateTime> aUtc = LiveboxUtcTimestamp(iTimestamp);
    if (!aUtc)
        return std::nullopt;
    const QDateTime aLocal = aUtc->toTimeZone(QTimeZone::systemTimeZone());
    if (!aLocal.isValid())
        return std::nullopt;
    return aLocal;
}

std::optional<QDateTime> LiveboxUtcTimestamp(std::string_view iTimestamp)
{
    // Date "T" time, an optional fraction of 3 or 6 digits, an optional offset ("Z" or "+hh:mm").
    const std::string_view aText = iTimestamp;
    const auto aAt = [aText](std::size_t iIndex, char iChar) { return iIndex < aText.size() && aText[iIndex] == iChar; };
    const int aYear = Digits(aText, 0, 4), aMonth = Digits(aText, 5, 2), aDay = Digits(aText, 8, 2);
    const int aHour = Digits(aText, 11, 2), aMinute = Digits(aText, 14, 2), aSecond = Digits(aText, 17, 2);
    if (aYear < 0 || aMonth < 0 || aDay < 0 || aHour < 0 || aMinute < 0 || aSecond < 0 || !aAt(4, '-')
        || !aAt(7, '-') || !aAt(10, 'T') || !aAt(13, ':') || !aAt(16, ':'))
        return std::nullopt;
    std::size_t aEnd = 19;
    int aMilliseconds = 0;
    if (aAt(aEnd, '.'))
    {
        std::size_t aCount = 0;
        while (aEnd + 1 + aCount < aText.size() && IsDigit(aText[aEnd + 1 + aCount]))
            ++aCount;
        if (aCount != 3 && aCount != 6)
            return std::nullopt;
        aMilliseconds = Digits(aText, aEnd + 1, 3);
        aEnd += 1 + aCount;
    }
    if (aAt(aEnd, 'Z'))
        aEnd += 1;
    else if ((aAt(aEnd, '+') || aAt(aEnd, '-')) && Digits(aText, aEnd + 1, 2) >= 0 && aAt(aEnd + 3, ':')
             && Digits(aText, aEnd + 4, 2) >= 0)
        aEnd += 6;
    if (aEnd != aText.size())
        return std::nullopt;
    const QDate aDate(aYear, aMonth, aDay);
    const QTime aTime(aHour, aMinute, aSecond, aMilliseconds);
    if (!aDate.isValid() || !aTime.isValid())
        return std::nullopt;

    // The router writes the first instant of year 1 for a date that never happened (a port never
    // connected, a first use still to come); shown as such it reads year 0001, or -0001 west of UTC.
    if (aDate == QDate(1, 1, 1) && aTime.msecsSinceStartOfDay() < 1000)
        return std::nullopt;

    // The router writes UTC; a stated offset is not applied, the clock time is taken as UTC.
    return QDateTime(aDate, aTime, QTimeZone::utc());
}

std::string FmtLiveboxTimestamp(std::optional<std::string> iTimestamp)
{
    if (!iTimestamp)
        return {};
    const std::optional<QDateTime> aTime = LiveboxTimestamp(*iTimestamp);
    if (!aTime)
        return {};
    return aTime->toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toStdString();
}

std::string ExtractMacAddrFromString(std::string_view iString)
{
    for (std::size_t aAt = 0; aAt + 17 <= iString.size(); ++aAt)
        if (IsMacAt(iString, aAt))
            return std::string(iString.substr(aAt, 17));
    return {};
}

bool isIPv4(std::string_view iString)
{
    // Four groups of one to three digits, separated by dots.
    int aGroups = 0;
    std::size_t aAt = 0;
    while (aAt <= iString.size())
    {
        std::size_t aCount = 0;
        while (aAt + aCount < iString.size() && IsDigit(iString[aAt + aCount]))
            ++aCount;
        if (aCount < 1 || aCount > 3)
            return false;
        aAt += aCount;
        if (++aGroups == 4)
            return aAt == iString.size();
        if (aAt >= iString.size() || iString[aAt] != '.')
            return false;
        ++aAt;
    }
    return false;
}
