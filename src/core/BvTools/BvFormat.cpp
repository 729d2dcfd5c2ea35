#include "core/BvTools/BvFormat.h"

#include <QString>
#include <QTimeZone>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <regex>

namespace
{
// Two hex digits followed by ":" or "-", five times, then two hex digits; the separators may differ.
const std::regex MAC_RE("[0-9A-Fa-f]{2}[:-][0-9A-Fa-f]{2}[:-][0-9A-Fa-f]{2}[:-][0-9A-Fa-f]{2}[:-][0-9A-Fa-f]{2}[:-]"
                        "[0-9A-Fa-f]{2}");
const std::regex IPv4_RE("[0-9]{1,3}\\.[0-9]{1,3}\\.[0-9]{1,3}\\.[0-9]{1,3}");
// Date "T" time, an optional fraction of 3 or 6 digits, an optional offset.
const std::regex TIMESTAMP_RE(
    "([0-9]{4})-([0-9]{2})-([0-9]{2})T([0-9]{2}):([0-9]{2}):([0-9]{2})(?:\\.([0-9]{3}|[0-9]{6}))?([+-][0-9]{2}:[0-9]{2})?");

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
    std::string aText(iTimestamp);
    for (std::size_t aPos = aText.find('Z'); aPos != std::string::npos; aPos = aText.find('Z', aPos + 6))
        aText.replace(aPos, 1, "+00:00");

    std::smatch aMatch;
    if (!std::regex_match(aText, aMatch, TIMESTAMP_RE))
        return std::nullopt;
    const auto aField = [&aMatch](int iIndex) { return std::stoi(aMatch[iIndex].str()); };
    int aMilliseconds = 0;
    if (aMatch[7].matched)
    {
        const std::string aFraction = aMatch[7].str();
        aMilliseconds = std::stoi(aFraction.substr(0, 3));
    }
    const QDate aDate(aField(1), aField(2), aField(3));
    const QTime aTime(aField(4), aField(5), aField(6), aMilliseconds);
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
    std::match_results<std::string_view::const_iterator> aMatch;
    if (!std::regex_search(iString.begin(), iString.end(), aMatch, MAC_RE))
        return {};
    return aMatch.str();
}

bool isIPv4(std::string_view iString)
{
    return std::regex_match(iString.begin(), iString.end(), IPv4_RE);
}
