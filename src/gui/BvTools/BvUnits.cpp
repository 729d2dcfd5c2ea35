#include "gui/BvTools/BvUnits.h"

#include "core/BvDeviceListTab/BvDeviceLine.h"
#include "gui/BvTools/BvTranslate.h"

#include <QCoreApplication>

#include <optional>

namespace
{
bool IsDigit(char iChar)
{
    return iChar >= '0' && iChar <= '9';
}

// The length of a number at the start of iText: an optional minus, digits, optionally a point and
// digits. 0 when there is none.
std::size_t NumberLength(std::string_view iText)
{
    std::size_t aPos = (!iText.empty() && iText.front() == '-') ? 1 : 0;
    const std::size_t aDigits = aPos;
    while (aPos < iText.size() && IsDigit(iText[aPos]))
        ++aPos;
    if (aPos == aDigits)
        return 0;
    if (aPos + 1 < iText.size() && iText[aPos] == '.' && IsDigit(iText[aPos + 1]))
    {
        ++aPos;
        while (aPos < iText.size() && IsDigit(iText[aPos]))
            ++aPos;
    }
    return aPos;
}

QString Number(std::string_view iNumber)
{
    QString aText = QString::fromLatin1(iNumber.data(), static_cast<qsizetype>(iNumber.size()));
    //: The decimal separator of a number shown with its unit ("2.9 GB", "2.49 Gbit/s").
    aText.replace(QLatin1Char('.'), QCoreApplication::translate("BvUnits", "."));
    return aText;
}

bool IsBytePrefix(char iChar)
{
    return std::string_view("KMGTPEZY").find(iChar) != std::string_view::npos;
}

bool IsBitPrefix(char iChar)
{
    return std::string_view("kMGTP").find(iChar) != std::string_view::npos;
}

// "[prefix]B" or "[prefix]B/s" in the window's language.
std::optional<QString> ByteUnit(std::string_view iUnit)
{
    QString aPrefix;
    if (!iUnit.empty() && IsBytePrefix(iUnit.front()))
    {
        aPrefix = QLatin1Char(iUnit.front());
        iUnit.remove_prefix(1);
    }
    //: The byte, as units write it: "B", "KB", "MB/s".
    if (iUnit == "B")
        return aPrefix + QCoreApplication::translate("BvUnits", "B");
    if (iUnit == "B/s")
        return aPrefix + QCoreApplication::translate("BvUnits", "B") + QStringLiteral("/s");
    return std::nullopt;
}

std::optional<QString> BitUnit(std::string_view iUnit)
{
    if (iUnit.size() == 6 && IsBitPrefix(iUnit.front()))
        iUnit.remove_prefix(1);
    if (iUnit != "bit/s")
        return std::nullopt;
    return QString();
}

// "DDd HHh MMm SSs", the days two digits or more.
std::optional<QString> Duration(std::string_view iText)
{
    std::size_t aDays = 0;
    while (aDays < iText.size() && IsDigit(iText[aDays]))
        ++aDays;
    if (aDays < 2 || iText.size() - aDays != 13)
        return std::nullopt;
    const std::string_view aRest = iText.substr(aDays);
    static constexpr std::string_view SHAPE = "d ##h ##m ##s";
    for (std::size_t aPos = 0; aPos < SHAPE.size(); ++aPos)
        if (SHAPE[aPos] == '#' ? !IsDigit(aRest[aPos]) : aRest[aPos] != SHAPE[aPos])
            return std::nullopt;
    //: A duration's days, as in "184d 09h 16m 56s".
    return QString::fromLatin1(iText.data(), static_cast<qsizetype>(aDays))
           + QCoreApplication::translate("BvUnits", "d")
           + QString::fromLatin1(aRest.data() + 1, static_cast<qsizetype>(aRest.size() - 1));
}

std::optional<QString> Localized(std::string_view iText)
{
    if (iText.empty())
        return std::nullopt;
    // Each form ends with a letter of its unit: most texts leave here.
    const char aLast = iText.back();
    if (aLast != 'B' && aLast != 's')
        return std::nullopt;
    if (const std::size_t aNumber = NumberLength(iText); aNumber != 0 && aNumber + 1 < iText.size()
                                                          && iText[aNumber] == ' ')
    {
        const std::string_view aUnit = iText.substr(aNumber + 1);
        if (std::optional<QString> aBytes = ByteUnit(aUnit))
            return Number(iText.substr(0, aNumber)) + QLatin1Char(' ') + *aBytes;
        if (BitUnit(aUnit))
            return Number(iText.substr(0, aNumber)) + QLatin1Char(' ')
                   + QString::fromLatin1(aUnit.data(), static_cast<qsizetype>(aUnit.size()));
    }
    return Duration(iText);
}

// "2.4GHz" in the window's language, or nullopt when iBand is no band.
std::optional<QString> Band(std::string_view iBand)
{
    const std::size_t aNumber = NumberLength(iBand);
    if (aNumber == 0 || iBand[0] == '-' || iBand.substr(aNumber) != "GHz")
        return std::nullopt;
    //: A Wi-Fi band, as in "Wifi 2.4GHz".
    return QCoreApplication::translate("BvUnits", "%1GHz").arg(Number(iBand.substr(0, aNumber)));
}
}

QString DisplayValue(std::string_view iText, const char* iContext)
{
    if (std::optional<QString> aText = Localized(iText))
        return *aText;
    if (iContext)
        return TrCore(iContext, iText);
    return QString::fromUtf8(iText.data(), static_cast<qsizetype>(iText.size()));
}

QString DisplayByteUnit(std::string_view iUnit)
{
    if (std::optional<QString> aUnit = ByteUnit(iUnit))
        return *aUnit;
    return QString::fromUtf8(iUnit.data(), static_cast<qsizetype>(iUnit.size()));
}

QString DisplayLink(std::string_view iLink)
{
    //: A device whose link the router's topology does not show.
    if (iLink == UNKNOWN_LINK)
        return QCoreApplication::translate("BvUnits", "Unknown");
    // The label ends with the interface's: "Wifi " and the band the router gives.
    static constexpr std::string_view WIFI = "Wifi ";
    const std::size_t aWifi = iLink.rfind(WIFI);
    if (aWifi != std::string_view::npos && (aWifi == 0 || iLink[aWifi - 1] == ' '))
    {
        if (std::optional<QString> aBand = Band(iLink.substr(aWifi + WIFI.size())))
        {
            //: A Wi-Fi interface of the router or a repeater: %1 is its band ("2.4GHz").
            return QString::fromUtf8(iLink.data(), static_cast<qsizetype>(aWifi))
                   + QCoreApplication::translate("BvUnits", "Wifi %1").arg(*aBand);
        }
    }
    return QString::fromUtf8(iLink.data(), static_cast<qsizetype>(iLink.size()));
}
