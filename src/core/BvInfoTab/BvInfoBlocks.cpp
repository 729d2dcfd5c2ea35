/*
 * Turns the router's answers into the lines of an info tab. InfoQuery sends a request through the
 * context's function and turns a missing function or any exception into null, logging the
 * exception. BlockData checks a reply against its block's success rule and shape and picks out the
 * data. AddInfoLines follows each line's dotted path into that data, formats the field either by a
 * measure with a quality band or by the line's format function, and passes it to the sink, which
 * returns the next line number. RunQueryBlock chains these steps and writes a single error line
 * when the data cannot be had.
 */
#include "core/BvInfoTab/BvInfoBlocks.h"

#include "core/BvTools/BvLog.h"

#include <charconv>
#include <cmath>
#include <exception>

BvInfoContext LiveboxInfoContext(BvRequestFn iRequest, std::string iModel)
{
    // The interface table is looked up from iModel before iModel is moved into the context.
    const std::span<const NetIntf> aTable = LiveboxInterfaces(iModel);
    return BvInfoContext { std::move(iRequest), std::move(iModel), aTable };
}

Json InfoQuery(const BvInfoContext& iContext, const std::string& iPath, const Json& iArgs)
{
    // With no request function the result is the same null as a failed request, so callers treat
    // both cases alike.
    if (!iContext.Request)
        return nullptr;
    try
    {
        return iContext.Request(iPath, iArgs);
    }
    catch (const std::exception& aError)
    {
        Error("Error:", aError.what());
    }
    catch (...)
    {
        Error("Error:", "unknown failure of " + iPath);
    }
    return nullptr;
}

namespace
{
// Floats are cut toward zero. Non-finite floats, and floats whose size is at least 9.2e18, give
// nullopt, since the cast is only defined inside the int64 range.
std::optional<std::int64_t> IntOf(const Json* iField)
{
    if (!iField || !iField->is_number())
        return std::nullopt;
    if (iField->is_number_float())
    {
        const double aValue = iField->get<double>();
        if (!std::isfinite(aValue) || std::fabs(aValue) >= 9.2e18)
            return std::nullopt;
        return static_cast<std::int64_t>(aValue);
    }
    if (iField->is_number_unsigned())
        return static_cast<std::int64_t>(iField->get<std::uint64_t>());
    return iField->get<std::int64_t>();
}

std::optional<std::string> StringOf(const Json* iField)
{
    if (!iField || !iField->is_string())
        return std::nullopt;
    return iField->get<std::string>();
}

std::string ScaledBytes(const Json* iField, double iScale)
{
    // Anything but a number gives empty text. For example, 2 with a scale of 1048576 is formatted
    // as 2097152 bytes.
    if (!iField || !iField->is_number())
        return {};
    return FmtBytes(iField->get<double>() * iScale);
}
}

namespace BvFmt
{
// Strings are kept as they are, floats go through DecimalText, integers use their JSON text and
// booleans use FmtBool. Null, objects and arrays give empty text.
std::string Raw(const Json* iField)
{
    if (!iField)
        return {};
    if (iField->is_string())
        return iField->get<std::string>();
    if (iField->is_number_float())
        return DecimalText(iField->get<double>());
    if (iField->is_number())
        return iField->dump();
    if (iField->is_boolean())
        return FmtBool(iField->get<bool>());
    return {};
}

std::string Bool(const Json* iField)
{
    return iField && iField->is_boolean() ? FmtBool(iField->get<bool>()) : std::string();
}

std::string Int(const Json* iField)
{
    return FmtInt(IntOf(iField));
}

std::string Time(const Json* iField)
{
    return FmtTime(IntOf(iField));
}

std::string Upper(const Json* iField)
{
    return FmtStrUpper(StringOf(iField));
}

std::string Capitalize(const Json* iField)
{
    return FmtStrCapitalize(StringOf(iField));
}

std::string Timestamp(const Json* iField)
{
    return FmtLiveboxTimestamp(StringOf(iField));
}

std::string MegaBytes(const Json* iField)
{
    return ScaledBytes(iField, 1048576.0);
}

std::string KbitRate(const Json* iField)
{
    // Kbit/s are turned into bit/s before formatting: 512 becomes 512000.
    return iField && iField->is_number() ? FmtBitRate(iField->get<double>() * 1e3) : std::string();
}

std::string MbitRate(const Json* iField)
{
    return iField && iField->is_number() ? FmtBitRate(iField->get<double>() * 1e6) : std::string();
}

std::string Available(const Json* iField)
{
    if (!iField || !iField->is_boolean())
        return {};
    return iField->get<bool>() ? "Available" : "Disabled";
}

std::string AccessType(const Json* iField)
{
    const std::optional<std::string> aMode = StringOf(iField);
    // Modes shorter than 4 characters give empty text. A mode without '_' keeps its whole name,
    // because find returns npos: "VDSL" gives "VDSL (VDSL)".
    if (!aMode || aMode->size() < 4)
        return {};
    if (aMode->starts_with("GPON"))
        return "ONT Fiber (" + *aMode + ")";
    // The mode names the link, then how the address comes: "Ethernet_DHCP" is an Ethernet link.
    return aMode->substr(0, aMode->find('_')) + " (" + *aMode + ")";
}
}

std::string DecimalText(double iValue)
{
    // Infinity and NaN give empty text instead of a number.
    if (!std::isfinite(iValue))
        return {};
    // Fixed notation, shortest round trip: 33 gives "33", -21.543 gives "-21.543"; then ".0" when needed.
    char aBuffer[400];
    // The 400-character buffer gives room for the longest fixed-notation text a double can
    // produce.
    const auto [aEnd, aError] = std::to_chars(aBuffer, aBuffer + sizeof aBuffer, iValue, std::chars_format::fixed);
    if (aError != std::errc())
        return {};
    std::string aText(aBuffer, aEnd);
    if (aText.find('.') == std::string::npos)
        aText += ".0";
    return aText;
}

ValQual QualifyBand(const BvBand& iBand, double iValue)
{
    // The error bounds are checked first, so a value outside both bands counts as Error. With warn
    // 10..20 and error 5..25, 22 gives Warn, 30 gives Error and 20 gives Good.
    if (iValue < iBand.ErrorLow || iValue > iBand.ErrorHigh)
        return ValQual::Error;
    if (iValue < iBand.WarnLow || iValue > iBand.WarnHigh)
        return ValQual::Warn;
    return ValQual::Good;
}

std::optional<std::pair<std::string, ValQual>> MeasureValue(const BvMeasure& iMeasure, const Json* iField,
                                                             std::string_view iModel)
{
    if (!iField || !iField->is_number())
        return std::nullopt;
    double aValue = iField->get<double>();
    // The LB6 divisor applies on an LB6, or when LB6UnitFrom is set and the value's magnitude
    // reaches it. For example, with LB6UnitFrom 1000 and LB6Divisor 100, a reading of 2150 shows
    // as "21.5" followed by the unit.
    const bool aLB6Unit =
        iModel == "LB6" || (iMeasure.LB6UnitFrom > 0.0 && std::fabs(aValue) >= iMeasure.LB6UnitFrom);
    const double aDivisor = aLB6Unit ? iMeasure.LB6Divisor : iMeasure.Divisor;
    std::string aText;
    if (aDivisor != 1.0)
    {
        aValue /= aDivisor;
        aText = DecimalText(aValue);
    }
    else
        aText = BvFmt::Raw(iField);
    // The band judges the divided value, not the raw one.
    const ValQual aQualifier = iMeasure.Band ? QualifyBand(*iMeasure.Band, aValue) : ValQual::Default;
    return std::make_pair(aText + std::string(iMeasure.Unit), aQualifier);
}

const Json* JsonPath(const Json& iData, std::string_view iPath)
{
    // Each dot-separated name is looked up in turn: "a.b" reads member a, then b. Null data or a
    // missing member gives nullptr. An empty path returns the data itself.
    const Json* aValue = iData.is_null() ? nullptr : &iData;
    while (aValue && !iPath.empty())
    {
        const std::size_t aDot = iPath.find('.');
        aValue = JsonMember(*aValue, iPath.substr(0, aDot));
        iPath = aDot == std::string_view::npos ? std::string_view() : iPath.substr(aDot + 1);
    }
    return aValue;
}

int AddInfoLines(const BvInfoContext& iContext, BvInfoSink& ioSink, int iLine, std::span<const BvLine> iLines,
                 const Json& iData, const Json* iSecond)
{
    for (const BvLine& aLine : iLines)
    {
        // Source 1 reads iSecond and every other source reads iData. A line whose source is absent
        // is skipped.
        const Json* aSource = aLine.Source == 1 ? iSecond : &iData;
        if (!aSource)
            continue;
        const Json* aField = JsonPath(*aSource, aLine.Field);
        if (!aField && aLine.Source == BV_EITHER_SOURCE && iSecond)
            aField = JsonPath(*iSecond, aLine.Field);
        // Measured lines whose field is not a number add nothing. Formatted lines are always
        // added, even with empty text.
        if (aLine.Measure)
        {
            if (const auto aValue = MeasureValue(*aLine.Measure, aField, iContext.Model))
                iLine = ioSink.addInfoLine(iLine, aLine.Attribute, aValue->first, aValue->second);
        }
        else
            iLine = ioSink.addInfoLine(iLine, aLine.Attribute, aLine.Format(aField));
    }
    return iLine;
}

std::optional<Json> BlockData(const BvQueryBlock& iBlock, const Json& iResult)
{
    if (iResult.is_null())
        return std::nullopt;
    const Json* aData = nullptr;
    // A null result always fails. StatusAndData needs "status" to be true and then takes "data".
    // The two other rules walk DataPath from the result.
    switch (iBlock.Success)
    {
    case BvSuccess::StatusAndData:
    {
        const Json* aStatus = JsonMember(iResult, "status");
        if (!aStatus || !aStatus->is_boolean() || !aStatus->get<bool>())
            return std::nullopt;
        aData = JsonMember(iResult, "data");
        break;
    }
    case BvSuccess::DataPath:
    case BvSuccess::Answered:
        aData = &iResult;
        for (const std::string& aMember : iBlock.DataPath)
            aData = aData ? JsonMember(*aData, aMember) : nullptr;
        // Answered succeeds even when the path is missing, giving null, and its shape is not
        // checked.
        if (iBlock.Success == BvSuccess::Answered)
            return aData ? *aData : Json();
        break;
    }
    if (!aData)
        return std::nullopt;
    // A block that expects an object or an array fails on any other type.
    if ((iBlock.Shape == BvShape::Object && !aData->is_object()) || (iBlock.Shape == BvShape::Array && !aData->is_array()))
        return std::nullopt;
    return *aData;
}

BvBlockResult RunQueryBlock(const BvInfoContext& iContext, BvInfoSink& ioSink, int iLine, const BvQueryBlock& iBlock)
{
    BvBlockResult aResult;
    std::optional<Json> aData = BlockData(iBlock, InfoQuery(iContext, iBlock.Path, iBlock.Args));
    // On failure Ok stays false and Data keeps its default. Without its own ErrorText the line
    // reads, for example, "X query error" for path X.
    if (!aData)
    {
        const std::string aText = iBlock.ErrorText.empty() ? iBlock.Path + " query error" : iBlock.ErrorText;
        aResult.Line = ioSink.addInfoLine(iLine, iBlock.ErrorAttribute, aText, ValQual::Error);
        return aResult;
    }
    aResult.Ok = true;
    aResult.Data = std::move(*aData);
    aResult.Line = AddInfoLines(iContext, ioSink, iLine, iBlock.Lines, aResult.Data);
    return aResult;
}
