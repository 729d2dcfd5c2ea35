/*
 * Turns the device records of a router status array into display lines, then prints those lines as
 * JSON or as text. MakeDeviceLines keeps only records whose discovery source is a device source.
 * For each one, MakeDeviceLine reads the record's fields, finds the local name in the name table
 * and the link in the topology link maps, and works out a Wi-Fi level from the signal-to-noise
 * ratio. SortDeviceLinesForLoad puts active lines first. DeviceLinesToJson and DeviceLinesToText
 * print the result, and the text form pads each column by code-point width. Nothing is kept
 * between calls.
 */
#include "core/BvDeviceListTab/BvDeviceLine.h"

#include "core/BvConfig/BvModels.h"

#include <algorithm>
#include <array>

bool IsListedDevice(const Json& iRecord)
{
    return IsDeviceSource(JsonString(iRecord, "DiscoverySource"));
}

int WifiSignalLevel(double iRatio)
{
    // Lower bounds of levels 5 down to 1; below the last one the level is 0.
    static constexpr std::array<double, 5> LEVEL_FLOORS { 40, 32, 25, 15, 10 };
    // Floors are checked from highest to lowest, so the first match gives the level. A ratio of 27
    // fails 40 and 32, then matches 25 at index 2, giving 5 - 2 = 3. Exactly 10 gives 1, and 9.9
    // falls through to 0.
    for (std::size_t aIndex = 0; aIndex < LEVEL_FLOORS.size(); ++aIndex)
        if (iRatio >= LEVEL_FLOORS[aIndex])
            return static_cast<int>(LEVEL_FLOORS.size() - aIndex);
    return 0;
}

std::optional<std::string> LocalDeviceName(const BvNameTable& iNames, const std::string& iMac)
{
    // The MAC is used as given, with no change of case or separators, so a table key written
    // another way is not found.
    const auto aIt = iNames.find(iMac);
    if (aIt == iNames.end())
        return std::nullopt;
    return aIt->second;
}

BvDeviceLine MakeDeviceLine(const Json& iRecord, const BvLinkMaps& iLinks, const BvNameTable& iNames)
{
    BvDeviceLine aLine;
    aLine.Key = JsonString(iRecord, "Key");
    aLine.MAC = JsonString(iRecord, "PhysAddress");
    aLine.LocalName = LocalDeviceName(iNames, aLine.MAC);
    aLine.TypeKey = JsonString(iRecord, "DeviceType");
    // TypeIndex is derived from TypeKey, so it must be set after it.
    aLine.TypeIndex = DeviceTypeIndex(aLine.TypeKey);
    aLine.LBName = JsonString(iRecord, "Name");

    // Only the first address counts; a router lists the current lease first.
    const Json& aAddresses = JsonArray(iRecord, "IPv4Address");
    // With no address, IPv4 and IPv4Status stay empty and IPv4Reserved stays false, so
    // IPv4Reachable below comes out false.
    if (!aAddresses.empty())
    {
        const Json& aFirst = aAddresses.front();
        aLine.IPv4 = JsonString(aFirst, "Address");
        aLine.IPv4Status = JsonString(aFirst, "Status");
        aLine.IPv4Reserved = JsonBool(aFirst, "Reserved");
    }
    aLine.IPv4Reachable = aLine.IPv4Status == "reachable";

    // The link is looked up by the record's Key, not its MAC. A device missing from the device
    // map, or whose interface key matches no interface entry, gets the Unknown link and an empty
    // LinkType, and that also rules out a Wi-Fi level below.
    if (const BvIntfEntry* aLink = iLinks.findDeviceLink(aLine.Key))
    {
        aLine.Link = aLink->Name;
        aLine.LinkType = aLink->Type;
    }
    else
    {
        aLine.Link = UNKNOWN_LINK;
    }
    aLine.Active = JsonBool(iRecord, "Active");

    const Json* aRatio = JsonMember(iRecord, "SignalNoiseRatio");
    // The ratio is read only for a Wi-Fi link and only when it is a JSON number. Otherwise
    // SignalNoiseRatio stays nullopt and WifiLevel stays 0.
    if (aLine.LinkType == "wif" && aRatio && aRatio->is_number())
    {
        aLine.SignalNoiseRatio = aRatio->get<double>();
        aLine.WifiLevel = WifiSignalLevel(*aLine.SignalNoiseRatio);
    }
    return aLine;
}

std::vector<BvDeviceLine> MakeDeviceLines(const Json& iDevices, const BvLinkMaps& iLinks, const BvNameTable& iNames)
{
    std::vector<BvDeviceLine> aLines;
    // A non-array input, such as the null a failed request gives, yields an empty list rather than
    // an error.
    if (!iDevices.is_array())
        return aLines;
    for (const Json& aRecord : iDevices)
        if (IsListedDevice(aRecord))
            aLines.push_back(MakeDeviceLine(aRecord, iLinks, iNames));
    return aLines;
}

void SortDeviceLinesForLoad(std::vector<BvDeviceLine>& ioLines)
{
    // The comparator only says that active comes before inactive, so lines with the same activity
    // compare equal and stable_sort keeps the router's order among them: [A inactive, B active, C
    // inactive] becomes [B, A, C].
    std::stable_sort(ioLines.begin(), ioLines.end(),
                     [](const BvDeviceLine& iLeft, const BvDeviceLine& iRight) { return iLeft.Active && !iRight.Active; });
}

Json DeviceLinesToJson(const std::vector<BvDeviceLine>& iLines)
{
    Json aArray = Json::array();
    for (const BvDeviceLine& aLine : iLines)
    {
        Json aObject = Json::object();
        aObject["Key"] = aLine.Key;
        // A missing local name is written as JSON null, not as the UNKNOWN word the text table
        // uses.
        aObject["Name"] = aLine.LocalName ? Json(*aLine.LocalName) : Json(nullptr);
        aObject["LBName"] = aLine.LBName;
        aObject["MAC"] = aLine.MAC;
        aObject["IP"] = aLine.IPv4;
        aObject["Link"] = aLine.Link;
        aObject["Active"] = aLine.Active;
        aObject["Type"] = aLine.TypeKey;
        aArray.push_back(std::move(aObject));
    }
    return aArray;
}

namespace
{
// Width on a terminal: code points, not bytes, so that accented names stay aligned.
std::size_t TextWidth(std::string_view iText)
{
    // Counts each byte that is not a UTF-8 continuation byte (10xxxxxx). "é" is two bytes, one of
    // them a continuation, so it counts as 1.
    return static_cast<std::size_t>(
        std::count_if(iText.begin(), iText.end(), [](char iByte) { return (static_cast<unsigned char>(iByte) & 0xC0) != 0x80; }));
}
}

std::string DeviceLinesToText(const std::vector<BvDeviceLine>& iLines, const BvDeviceTextWords& iWords)
{
    std::vector<std::array<std::string, 7>> aRows;
    aRows.push_back(iWords.Headers);
    for (const BvDeviceLine& aLine : iLines)
        aRows.push_back({ aLine.LocalName.value_or(iWords.Unknown), aLine.LBName, aLine.MAC, aLine.IPv4, aLine.Link,
                          aLine.Active ? iWords.Yes : iWords.No, aLine.TypeKey });

    // First pass: each column's width is its widest cell, header included.
    std::array<std::size_t, 7> aWidths {};
    for (const auto& aRow : aRows)
        for (std::size_t aCol = 0; aCol < aRow.size(); ++aCol)
            aWidths[aCol] = std::max(aWidths[aCol], TextWidth(aRow[aCol]));

    std::string aText;
    for (const auto& aRow : aRows)
    {
        std::string aLineText;
        for (std::size_t aCol = 0; aCol < aRow.size(); ++aCol)
        {
            aLineText += aRow[aCol];
            // Every column but the last is padded to its width plus a two-space gap. The width is
            // never less than this cell's own, so the subtraction cannot go below zero. A 3-wide
            // cell in a 5-wide column gets 5 - 3 + 2 = 4 spaces.
            if (aCol + 1 < aRow.size())
                aLineText += std::string(aWidths[aCol] - TextWidth(aRow[aCol]) + 2, ' ');
        }
        aText += aLineText + "\n";
    }
    return aText;
}
