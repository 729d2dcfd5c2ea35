#pragma once
// The query block engine of the information pages: one request, where its data sits, its error line,
// and its attribute lines as a table of attribute, field path and formatter.

#include "core/BvConfig/BvModels.h"
#include "core/BvInfoTab/BvInfoSink.h"
#include "core/BvTools/BvJson.h"

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// A router request: path ("service:method") and parameters to the reply's "result", or null on any
// failure. The session's request in the program; canned replies in tests.
using BvRequestFn = std::function<Json(const std::string& iPath, const Json& iArgs)>;

// What a page needs besides its sink: the request, the router model ("LB5", "LB6", "LBx") and the
// interface table of that model.
struct BvInfoContext
{
    BvRequestFn Request;
    std::string Model;
    std::span<const NetIntf> Interfaces;
};

// A context for a router of model iModel, with that model's interface table (LiveboxInterfaces: an LBx
// router's own once SetLiveboxModel has it).
BvInfoContext LiveboxInfoContext(BvRequestFn iRequest, std::string iModel);

// Makes one request. A failure thrown by the request is written as an "Error: " line and read as null.
Json InfoQuery(const BvInfoContext& iContext, const std::string& iPath, const Json& iArgs = Json::object());

// Turns a field (null when missing) into its value text; an empty text leaves the line out.
using BvFormatter = std::string (*)(const Json* iField);

// The formatters of the pages. Each gives the empty text for a missing field or a field of another type.
namespace BvFmt
{
std::string Raw(const Json* iField);        // a string as received, a number as its decimal text
std::string Bool(const Json* iField);       // FmtBool
std::string Int(const Json* iField);        // FmtInt
std::string Time(const Json* iField);       // FmtTime of whole seconds
std::string Upper(const Json* iField);      // FmtStrUpper
std::string Capitalize(const Json* iField); // FmtStrCapitalize
std::string Timestamp(const Json* iField);  // FmtLiveboxTimestamp
std::string MegaBytes(const Json* iField);  // FmtBytes of the number times 1048576
std::string KbitRate(const Json* iField);   // FmtBitRate of a number of kbit/s
std::string MbitRate(const Json* iField);   // FmtBitRate of a number of Mbit/s
std::string Available(const Json* iField);  // "Available" for true, "Disabled" for false
// "ONT Fiber (GPON_DHCP)", or the link the WAN mode names ("Ethernet (Ethernet_DHCP)"); 4 characters at least
std::string AccessType(const Json* iField);
}

// The shortest decimal text that reads back as iValue, with at least one digit after the point.
std::string DecimalText(double iValue);

// Strict bands: Error below ErrorLow or above ErrorHigh, else Warn below WarnLow or above WarnHigh,
// else Good; a band edge itself falls into the better band.
struct BvBand
{
    double ErrorLow;
    double ErrorHigh;
    double WarnLow;
    double WarnHigh;
};
ValQual QualifyBand(const BvBand& iBand, double iValue);

// A measured value: divided by Divisor (1 keeps the value as received; LB6Divisor applies instead on
// model "LB6"), followed by Unit, qualified by Band when one is given.
struct BvMeasure
{
    double Divisor;
    double LB6Divisor;
    std::string_view Unit;
    const BvBand* Band;
    // Other models may report in the LB6's finer unit too: on them a magnitude at or above this is
    // read in that unit and divided by LB6Divisor (0: never).
    double LB6UnitFrom = 0.0;
};

// The value text and qualifier of a measure on model iModel; nullopt when the field is not a number.
std::optional<std::pair<std::string, ValQual>> MeasureValue(const BvMeasure& iMeasure, const Json* iField,
                                                             std::string_view iModel);

// Source of a line that reads the block's data and, when the field is missing there, the second record.
inline constexpr int BV_EITHER_SOURCE = 2;

// One attribute line: Field is a path of members joined by "." ("Security.ModeEnabled"; empty: the
// data itself), read from the block's data (Source 0), from a second record (Source 1), or from
// either (BV_EITHER_SOURCE).
struct BvLine
{
    std::string_view Attribute;
    std::string_view Field;
    BvFormatter Format = &BvFmt::Raw;
    const BvMeasure* Measure = nullptr;
    int Source = 0;
};

// The member at iPath ("a.b"; empty: iData itself), or null when any member on the way is missing.
const Json* JsonPath(const Json& iData, std::string_view iPath);

// Adds the lines of iLines that have a value; iSecond null leaves out every line of Source 1.
int AddInfoLines(const BvInfoContext& iContext, BvInfoSink& ioSink, int iLine, std::span<const BvLine> iLines,
                 const Json& iData, const Json* iSecond = nullptr);

// How a block tells success and finds its data.
enum class BvSuccess
{
    DataPath,      // every member of DataPath is there; the data is the last one
    StatusAndData, // "status" is true and "data" is there; the data is "data"
    Answered,      // any non-null result; the data is the member at DataPath, possibly null
};

enum class BvShape
{
    Any,    // whatever the data is
    Object, // the data must be an object
    Array,  // the data must be an array
};

struct BvQueryBlock
{
    std::string Path {};
    Json Args = Json::object();
    std::vector<std::string> DataPath = { "status" };
    BvSuccess Success = BvSuccess::DataPath;
    BvShape Shape = BvShape::Any;
    std::string ErrorAttribute {};
    std::string ErrorText {}; // empty: Path + " query error"
    std::span<const BvLine> Lines = {};
};

struct BvBlockResult
{
    int Line = 0;
    bool Ok = false;
    Json Data; // the block's data when Ok
};

// Runs one block: the request, its error line on failure, its lines on success.
BvBlockResult RunQueryBlock(const BvInfoContext& iContext, BvInfoSink& ioSink, int iLine, const BvQueryBlock& iBlock);

// The data of a reply as iBlock reads it, or nullopt when the block fails on it.
std::optional<Json> BlockData(const BvQueryBlock& iBlock, const Json& iResult);
