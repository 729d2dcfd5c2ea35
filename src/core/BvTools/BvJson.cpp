#include "core/BvTools/BvJson.h"

#include <iterator>
#include <utility>
#include <vector>

namespace
{
std::string DumpScalar(const Json& iValue)
{
    return iValue.dump(-1, ' ', true, Json::error_handler_t::replace);
}

void DumpRequestInto(const Json& iValue, std::string& oText)
{
    if (iValue.is_object())
    {
        oText += '{';
        bool aFirst = true;
        for (const auto& [aKey, aMember] : iValue.items())
        {
            if (!aFirst)
                oText += ", ";
            aFirst = false;
            oText += DumpScalar(Json(aKey));
            oText += ": ";
            DumpRequestInto(aMember, oText);
        }
        oText += '}';
    }
    else if (iValue.is_array())
    {
        oText += '[';
        bool aFirst = true;
        for (const auto& aItem : iValue)
        {
            if (!aFirst)
                oText += ", ";
            aFirst = false;
            DumpRequestInto(aItem, oText);
        }
        oText += ']';
    }
    else
        oText += DumpScalar(iValue);
}
}

std::string DumpRequest(const Json& iValue)
{
    std::string aText;
    DumpRequestInto(iValue, aText);
    return aText;
}

std::string DumpIndented(const Json& iValue, int iIndent)
{
    return iValue.dump(iIndent, ' ', true, Json::error_handler_t::replace);
}

namespace
{
// The length of the well-formed UTF-8 sequence at iText[iPos], or 0 when none starts there; then
// oBad is the length of the maximal ill-formed part to replace (at least 1).
std::size_t Utf8SequenceAt(std::string_view iText, std::size_t iPos, std::size_t& oBad)
{
    const auto aByte = [&](std::size_t iAt) { return static_cast<unsigned char>(iText[iAt]); };
    const unsigned char aLead = aByte(iPos);
    oBad = 1;
    if (aLead < 0x80)
        return 1;
    std::size_t aLength = 0;
    unsigned char aLow = 0x80, aHigh = 0xBF; // the range of the second byte
    if (aLead >= 0xC2 && aLead <= 0xDF)
        aLength = 2;
    else if (aLead >= 0xE0 && aLead <= 0xEF)
    {
        aLength = 3;
        if (aLead == 0xE0)
            aLow = 0xA0; // no overlong forms
        else if (aLead == 0xED)
            aHigh = 0x9F; // no surrogates
    }
    else if (aLead >= 0xF0 && aLead <= 0xF4)
    {
        aLength = 4;
        if (aLead == 0xF0)
            aLow = 0x90;
        else if (aLead == 0xF4)
            aHigh = 0x8F; // nothing beyond U+10FFFF
    }
    else
        return 0;
    for (std::size_t aAt = 1; aAt < aLength; ++aAt)
    {
        if (iPos + aAt >= iText.size())
        {
            oBad = aAt;
            return 0;
        }
        const unsigned char aNext = aByte(iPos + aAt);
        const bool aFits = aAt == 1 ? aNext >= aLow && aNext <= aHigh : aNext >= 0x80 && aNext <= 0xBF;
        if (!aFits)
        {
            oBad = aAt;
            return 0;
        }
    }
    return aLength;
}

// Builds the parsed value from the parser's events, bottom up: the members of an object and the
// elements of an array are gathered until it ends, then moved into a value reserved to their number.
// The parser's own builder inserts members one by one into the growing object, which copies every
// member already there, with all it holds, each time the object outgrows its storage (an ordered
// object's keys cannot be moved); for a device list that copying was a third of the parse.
// The value is the same: member order kept, a repeated key keeps its first place and its last value.
class JsonBuilder
{
public:
    using number_integer_t = Json::number_integer_t;
    using number_unsigned_t = Json::number_unsigned_t;
    using number_float_t = Json::number_float_t;
    using string_t = Json::string_t;
    using binary_t = Json::binary_t;

    bool null() { return add(Json(nullptr)); }
    bool boolean(bool iValue) { return add(Json(iValue)); }
    bool number_integer(number_integer_t iValue) { return add(Json(iValue)); }
    bool number_unsigned(number_unsigned_t iValue) { return add(Json(iValue)); }
    bool number_float(number_float_t iValue, const string_t&) { return add(Json(iValue)); }
    bool string(string_t& ioValue) { return add(Json(std::move(ioValue))); }
    bool binary(binary_t& ioValue) { return add(Json(std::move(ioValue))); }
    bool key(string_t& ioKey)
    {
        _members.emplace_back(std::move(ioKey), Json());
        return true;
    }
    bool start_object(std::size_t)
    {
        _open.push_back({ true, _members.size(), _elements.size() });
        return true;
    }
    bool end_object()
    {
        const Open aOpen = _open.back();
        _open.pop_back();
        Json aObject(Json::value_t::object);
        Json::object_t& aMembers = aObject.get_ref<Json::object_t&>();
        aMembers.reserve(_members.size() - aOpen.Members);
        for (auto aIt = _members.begin() + static_cast<std::ptrdiff_t>(aOpen.Members); aIt != _members.end(); ++aIt)
            if (auto [aAt, aAdded] = aMembers.emplace(std::move(aIt->first), std::move(aIt->second)); !aAdded)
                aAt->second = std::move(aIt->second);
        _members.resize(aOpen.Members);
        return add(std::move(aObject));
    }
    bool start_array(std::size_t)
    {
        _open.push_back({ false, _members.size(), _elements.size() });
        return true;
    }
    bool end_array()
    {
        const Open aOpen = _open.back();
        _open.pop_back();
        Json aArray(Json::value_t::array);
        Json::array_t& aElements = aArray.get_ref<Json::array_t&>();
        aElements.reserve(_elements.size() - aOpen.Elements);
        std::move(_elements.begin() + static_cast<std::ptrdiff_t>(aOpen.Elements), _elements.end(),
                  std::back_inserter(aElements));
        _elements.resize(aOpen.Elements);
        return add(std::move(aArray));
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& iError)
    {
        _error = iError.what();
        return false;
    }

    Json _value;
    // The parser's message, as Json::parse would throw it.
    std::string _error;

private:
    // An object or array not yet ended, and where its members or elements start.
    struct Open
    {
        bool Object;
        std::size_t Members;
        std::size_t Elements;
    };

    bool add(Json&& iValue)
    {
        if (_open.empty())
            _value = std::move(iValue);
        else if (_open.back().Object)
            _members.back().second = std::move(iValue);
        else
            _elements.push_back(std::move(iValue));
        return true;
    }

    std::vector<Open> _open;
    std::vector<std::pair<std::string, Json>> _members;
    std::vector<Json> _elements;
};

// The deepest nesting of arrays and objects in iText, outside strings; stops counting past iLimit.
int NestingDepth(std::string_view iText, int iLimit)
{
    int aDepth = 0, aDeepest = 0;
    bool aInString = false;
    for (std::size_t aPos = 0; aPos < iText.size(); ++aPos)
    {
        const char aChar = iText[aPos];
        if (aInString)
        {
            if (aChar == '\\')
                ++aPos;
            else if (aChar == '"')
                aInString = false;
            continue;
        }
        if (aChar == '"')
            aInString = true;
        else if (aChar == '[' || aChar == '{')
        {
            if (++aDepth > aDeepest && (aDeepest = aDepth) > iLimit)
                return aDeepest;
        }
        else if ((aChar == ']' || aChar == '}') && aDepth > 0)
            --aDepth;
    }
    return aDeepest;
}
}

std::string ToValidUtf8(std::string_view iBytes)
{
    static constexpr std::string_view REPLACEMENT = "\xEF\xBF\xBD";
    std::string aText;
    aText.reserve(iBytes.size());
    std::size_t aPos = 0;
    while (aPos < iBytes.size())
    {
        // Runs of ASCII go in one piece.
        std::size_t aEnd = aPos;
        while (aEnd < iBytes.size() && static_cast<unsigned char>(iBytes[aEnd]) < 0x80)
            ++aEnd;
        aText.append(iBytes.substr(aPos, aEnd - aPos));
        aPos = aEnd;
        if (aPos >= iBytes.size())
            break;
        std::size_t aBad = 1;
        if (const std::size_t aLength = Utf8SequenceAt(iBytes, aPos, aBad))
        {
            aText.append(iBytes.substr(aPos, aLength));
            aPos += aLength;
        }
        else
        {
            aText.append(REPLACEMENT);
            aPos += aBad;
        }
    }
    return aText;
}

bool IsValidUtf8(std::string_view iBytes)
{
    for (std::size_t aPos = 0; aPos < iBytes.size();)
    {
        std::size_t aBad = 1;
        const std::size_t aLength = Utf8SequenceAt(iBytes, aPos, aBad);
        if (!aLength)
            return false;
        aPos += aLength;
    }
    return true;
}

std::optional<Json> ParseJson(std::string_view iText, std::string* oError)
{
    if (NestingDepth(iText, MAX_JSON_DEPTH) > MAX_JSON_DEPTH)
    {
        if (oError)
            *oError = "nested deeper than " + std::to_string(MAX_JSON_DEPTH) + " levels";
        return std::nullopt;
    }
    try
    {
        JsonBuilder aBuilder;
        if (Json::sax_parse(iText.begin(), iText.end(), &aBuilder))
            return std::move(aBuilder._value);
        if (oError)
            *oError = aBuilder._error;
        return std::nullopt;
    }
    catch (const std::exception& aError)
    {
        // Syntax errors, numbers out of range, and whatever else the parser may raise.
        if (oError)
            *oError = aError.what();
        return std::nullopt;
    }
}

std::string CutText(std::string_view iText, std::size_t iMax)
{
    if (iText.size() <= iMax)
        return std::string(iText);
    std::size_t aCut = iMax;
    // Back to the start of a UTF-8 character.
    while (aCut > 0 && (static_cast<unsigned char>(iText[aCut]) & 0xC0) == 0x80)
        --aCut;
    return std::string(iText.substr(0, aCut)) + "...";
}

const Json* JsonMember(const Json& iObject, std::string_view iKey)
{
    if (!iObject.is_object())
        return nullptr;
    const auto aIt = iObject.find(iKey);
    if (aIt == iObject.end() || aIt->is_null())
        return nullptr;
    return &*aIt;
}

std::string JsonString(const Json& iObject, std::string_view iKey, const std::string& iDefault)
{
    const Json* aValue = JsonMember(iObject, iKey);
    return aValue && aValue->is_string() ? aValue->get<std::string>() : iDefault;
}

bool JsonBool(const Json& iObject, std::string_view iKey, bool iDefault)
{
    const Json* aValue = JsonMember(iObject, iKey);
    return aValue && aValue->is_boolean() ? aValue->get<bool>() : iDefault;
}

std::int64_t JsonInt(const Json& iObject, std::string_view iKey, std::int64_t iDefault)
{
    const Json* aValue = JsonMember(iObject, iKey);
    if (!aValue || !aValue->is_number())
        return iDefault;
    if (aValue->is_number_float())
    {
        // A number beyond what 64 bits hold is no whole number the program can use (and converting it
        // would be undefined): the fallback.
        const double aNumber = aValue->get<double>();
        if (!(aNumber >= -0x1p63 && aNumber < 0x1p63))
            return iDefault;
        return static_cast<std::int64_t>(aNumber);
    }
    if (aValue->is_number_unsigned())
        return static_cast<std::int64_t>(aValue->get<std::uint64_t>());
    return aValue->get<std::int64_t>();
}

double JsonNumber(const Json& iObject, std::string_view iKey, double iDefault)
{
    const Json* aValue = JsonMember(iObject, iKey);
    return aValue && aValue->is_number() ? aValue->get<double>() : iDefault;
}

const Json& JsonArray(const Json& iObject, std::string_view iKey)
{
    static const Json sEmpty = Json::array();
    const Json* aValue = JsonMember(iObject, iKey);
    return aValue && aValue->is_array() ? *aValue : sEmpty;
}

const Json& JsonObject(const Json& iObject, std::string_view iKey)
{
    static const Json sEmpty = Json::object();
    const Json* aValue = JsonMember(iObject, iKey);
    return aValue && aValue->is_object() ? *aValue : sEmpty;
}
