#include "core/BvTools/BvJson.h"

#include <algorithm>
#include <charconv>
#include <cmath>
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
        if (static_cast<unsigned char>(iBytes[aPos]) < 0x80)
        {
            ++aPos;
            continue;
        }
        std::size_t aBad = 1;
        const std::size_t aLength = Utf8SequenceAt(iBytes, aPos, aBad);
        if (!aLength)
            return false;
        aPos += aLength;
    }
    return true;
}

namespace
{
// Builds the parsed value as the library's own parser does (member order kept; a repeated member keeps
// its first place and its last value), without its cost: the library's parser grows each object member by
// member, and since an object's members cannot be moved (their names are const), every growth copies the
// members already there with all they hold, a whole list of devices several times over. Here the members
// and elements of each open level gather in a list kept from one value to the next, and the object or
// array is made once, at its end, at its final size.
class ValueBuilder
{
public:
    using number_integer_t = Json::number_integer_t;
    using number_unsigned_t = Json::number_unsigned_t;
    using number_float_t = Json::number_float_t;
    using string_t = Json::string_t;
    using binary_t = Json::binary_t;

    bool null() { return put(Json(nullptr)); }
    bool boolean(bool iValue) { return put(Json(iValue)); }
    bool number_integer(number_integer_t iValue) { return put(Json(iValue)); }
    bool number_unsigned(number_unsigned_t iValue) { return put(Json(iValue)); }
    bool number_float(number_float_t iValue, const string_t&) { return put(Json(iValue)); }
    bool string(string_t& ioValue) { return put(Json(std::move(ioValue))); }
    bool binary(binary_t& ioValue) { return put(Json::binary(std::move(ioValue))); }

    bool start_object(std::size_t)
    {
        open()._object = true;
        return true;
    }
    bool key(string_t& ioKey)
    {
        _open[_depth - 1]._key = std::move(ioKey);
        return true;
    }
    bool end_object()
    {
        Level& aLevel = _open[_depth - 1];
        MergeRepeated(aLevel._members);
        Json aObject(Json::value_t::object);
        // Appended to the map's list itself: the names are unique already.
        auto& aList = static_cast<Json::object_t::Container&>(aObject.get_ref<Json::object_t&>());
        aList.reserve(aLevel._members.size());
        for (auto& [aKey, aValue] : aLevel._members)
            aList.emplace_back(std::move(aKey), std::move(aValue));
        aLevel._members.clear();
        --_depth;
        return put(std::move(aObject));
    }
    bool start_array(std::size_t)
    {
        open()._object = false;
        return true;
    }
    bool end_array()
    {
        Level& aLevel = _open[_depth - 1];
        Json aArray(Json::value_t::array);
        auto& aList = aArray.get_ref<Json::array_t&>();
        aList.reserve(aLevel._elements.size());
        std::move(aLevel._elements.begin(), aLevel._elements.end(), std::back_inserter(aList));
        aLevel._elements.clear();
        --_depth;
        return put(std::move(aArray));
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& iError)
    {
        _error = iError.what();
        return false;
    }

    Json take() { return std::move(_root); }
    const std::string& error() const { return _error; }

private:
    using Members = std::vector<std::pair<std::string, Json>>;

    // One array or object being read; kept, with the room its lists took, for the next value at its depth.
    struct Level
    {
        bool _object = false;
        std::vector<Json> _elements; // an array's elements so far
        Members _members;            // an object's members so far
        std::string _key;            // the name of the object's member to come
    };

    Level& open()
    {
        if (_depth == _open.size())
            _open.emplace_back();
        return _open[_depth++];
    }

    bool put(Json&& ioValue)
    {
        if (_depth == 0)
            _root = std::move(ioValue);
        else if (Level& aLevel = _open[_depth - 1]; aLevel._object)
            aLevel._members.emplace_back(std::move(aLevel._key), std::move(ioValue));
        else
            aLevel._elements.push_back(std::move(ioValue));
        return true;
    }

    // A name given twice keeps its first place and takes its last value, as with the library's parser.
    static void MergeRepeated(Members& ioMembers)
    {
        if (ioMembers.size() < 2)
            return;
        std::vector<std::string_view> aNames;
        aNames.reserve(ioMembers.size());
        for (const auto& aMember : ioMembers)
            aNames.emplace_back(aMember.first);
        std::sort(aNames.begin(), aNames.end());
        if (std::adjacent_find(aNames.begin(), aNames.end()) == aNames.end())
            return;
        Members aMerged;
        for (auto& aMember : ioMembers)
        {
            const auto aSame = std::find_if(aMerged.begin(), aMerged.end(),
                                            [&aMember](const auto& iKept) { return iKept.first == aMember.first; });
            if (aSame == aMerged.end())
                aMerged.push_back(std::move(aMember));
            else
                aSame->second = std::move(aMember.second);
        }
        ioMembers = std::move(aMerged);
    }

    std::vector<Level> _open; // the levels open now are the first _depth
    std::size_t _depth = 0;
    Json _root;
    std::string _error;
};

// Reads the JSON the program meets nearly always into a ValueBuilder, several times faster than the
// library's lexer, which goes byte by byte, copies each token's bytes for its error messages and grows
// every string a byte at a time. At anything it is not sure to read as the library does (a syntax error,
// a number out of range, a byte order mark, nesting past MAX_JSON_DEPTH) it gives up, and the library's
// parser reads the text from the start with its own words for the failure: what it gives is always the
// library's value, member order, repeated names and number types included.
class FastReader
{
public:
    FastReader(std::string_view iText, ValueBuilder& oBuilder)
        : _at(iText.data()), _end(iText.data() + iText.size()), _builder(oBuilder)
    {
    }

    // True when the whole text was one value, now in the builder.
    bool read()
    {
        skipSpace();
        if (!value())
            return false;
        skipSpace();
        return _at == _end;
    }

private:
    void skipSpace()
    {
        while (_at < _end && (*_at == ' ' || *_at == '\n' || *_at == '\r' || *_at == '\t'))
            ++_at;
    }

    bool value()
    {
        if (_at == _end)
            return false;
        switch (*_at)
        {
        case '{':
            return object();
        case '[':
            return array();
        case '"':
            ++_at;
            return string(_text) && _builder.string(_text);
        case 't':
            return literal("true") && _builder.boolean(true);
        case 'f':
            return literal("false") && _builder.boolean(false);
        case 'n':
            return literal("null") && _builder.null();
        default:
            return number();
        }
    }

    bool object()
    {
        if (++_depth > MAX_JSON_DEPTH)
            return false;
        ++_at;
        _builder.start_object(0);
        if (!items('}', [this] { return member(); }))
            return false;
        --_depth;
        return _builder.end_object();
    }

    bool array()
    {
        if (++_depth > MAX_JSON_DEPTH)
            return false;
        ++_at;
        _builder.start_array(0);
        if (!items(']', [this] { return value(); }))
            return false;
        --_depth;
        return _builder.end_array();
    }

    // The items of an object or an array, each read by iItem and separated by commas, up to and past
    // iClose; the opening bracket is passed already.
    template <class Item>
    bool items(char iClose, Item&& iItem)
    {
        skipSpace();
        if (_at < _end && *_at == iClose)
        {
            ++_at;
            return true;
        }
        while (true)
        {
            if (!iItem())
                return false;
            skipSpace();
            if (_at == _end)
                return false;
            if (*_at == iClose)
            {
                ++_at;
                return true;
            }
            if (*_at != ',')
                return false;
            ++_at;
            skipSpace();
        }
    }

    // A member of an object: its name, a colon, its value.
    bool member()
    {
        if (_at == _end || *_at != '"')
            return false;
        ++_at;
        if (!string(_text) || !_builder.key(_text))
            return false;
        skipSpace();
        if (_at == _end || *_at != ':')
            return false;
        ++_at;
        skipSpace();
        return value();
    }

    bool literal(std::string_view iWord)
    {
        if (static_cast<std::size_t>(_end - _at) < iWord.size() || std::string_view(_at, iWord.size()) != iWord)
            return false;
        _at += iWord.size();
        return true;
    }

    // The string after its opening quote, up to and past its closing one.
    bool string(std::string& oText)
    {
        // Plain ASCII with no escape, nearly every string, goes in one piece.
        const char* const aStart = _at;
        while (_at < _end)
        {
            const auto aByte = static_cast<unsigned char>(*_at);
            if (aByte == '"' || aByte == '\\' || aByte < 0x20 || aByte >= 0x80)
                break;
            ++_at;
        }
        oText.assign(aStart, _at);
        while (_at < _end)
        {
            const auto aByte = static_cast<unsigned char>(*_at);
            if (aByte == '"')
            {
                ++_at;
                return true;
            }
            if (aByte < 0x20)
                return false;
            if (aByte == '\\')
            {
                if (!escape(oText))
                    return false;
            }
            else if (aByte >= 0x80)
            {
                std::size_t aBad = 1;
                const std::size_t aLength = Utf8SequenceAt(std::string_view(_at, _end - _at), 0, aBad);
                if (!aLength)
                    return false;
                oText.append(_at, aLength);
                _at += aLength;
            }
            else
            {
                oText += static_cast<char>(aByte);
                ++_at;
            }
        }
        return false;
    }

    // The escape at the backslash, appended to oText as UTF-8.
    bool escape(std::string& oText)
    {
        if (_end - _at < 2)
            return false;
        const char aKind = _at[1];
        _at += 2;
        switch (aKind)
        {
        case '"': oText += '"'; return true;
        case '\\': oText += '\\'; return true;
        case '/': oText += '/'; return true;
        case 'b': oText += '\b'; return true;
        case 'f': oText += '\f'; return true;
        case 'n': oText += '\n'; return true;
        case 'r': oText += '\r'; return true;
        case 't': oText += '\t'; return true;
        case 'u': break;
        default: return false;
        }
        std::uint32_t aCode = 0;
        if (!hex(aCode))
            return false;
        if (aCode >= 0xDC00 && aCode <= 0xDFFF)
            return false;
        if (aCode >= 0xD800 && aCode <= 0xDBFF)
        {
            // A high surrogate takes the low one that must follow it.
            std::uint32_t aLow = 0;
            if (_end - _at < 2 || _at[0] != '\\' || _at[1] != 'u')
                return false;
            _at += 2;
            if (!hex(aLow) || aLow < 0xDC00 || aLow > 0xDFFF)
                return false;
            aCode = 0x10000 + ((aCode - 0xD800) << 10) + (aLow - 0xDC00);
        }
        if (aCode < 0x80)
            oText += static_cast<char>(aCode);
        else if (aCode < 0x800)
        {
            oText += static_cast<char>(0xC0 | (aCode >> 6));
            oText += static_cast<char>(0x80 | (aCode & 0x3F));
        }
        else if (aCode < 0x10000)
        {
            oText += static_cast<char>(0xE0 | (aCode >> 12));
            oText += static_cast<char>(0x80 | ((aCode >> 6) & 0x3F));
            oText += static_cast<char>(0x80 | (aCode & 0x3F));
        }
        else
        {
            oText += static_cast<char>(0xF0 | (aCode >> 18));
            oText += static_cast<char>(0x80 | ((aCode >> 12) & 0x3F));
            oText += static_cast<char>(0x80 | ((aCode >> 6) & 0x3F));
            oText += static_cast<char>(0x80 | (aCode & 0x3F));
        }
        return true;
    }

    // Four hexadecimal digits.
    bool hex(std::uint32_t& oCode)
    {
        if (_end - _at < 4)
            return false;
        for (int aDigit = 0; aDigit < 4; ++aDigit)
        {
            const char aChar = *_at++;
            oCode <<= 4;
            if (aChar >= '0' && aChar <= '9')
                oCode |= static_cast<std::uint32_t>(aChar - '0');
            else if (aChar >= 'a' && aChar <= 'f')
                oCode |= static_cast<std::uint32_t>(aChar - 'a' + 10);
            else if (aChar >= 'A' && aChar <= 'F')
                oCode |= static_cast<std::uint32_t>(aChar - 'A' + 10);
            else
                return false;
        }
        return true;
    }

    // A number of JSON's grammar; an integer keeps the library's type (unsigned unless negative). An
    // integer beyond 64 bits, a float out of range or too small to be held is left to the library.
    bool number()
    {
        const char* const aStart = _at;
        const auto aDigit = [this] { return _at < _end && *_at >= '0' && *_at <= '9'; };
        const auto aDigits = [&] {
            if (!aDigit())
                return false;
            while (aDigit())
                ++_at;
            return true;
        };
        const bool aNegative = _at < _end && *_at == '-';
        if (aNegative)
            ++_at;
        if (_at < _end && *_at == '0')
            ++_at;
        else if (!aDigits())
            return false;
        bool aFloat = false;
        if (_at < _end && *_at == '.')
        {
            ++_at;
            if (!aDigits())
                return false;
            aFloat = true;
        }
        if (_at < _end && (*_at == 'e' || *_at == 'E'))
        {
            ++_at;
            if (_at < _end && (*_at == '+' || *_at == '-'))
                ++_at;
            if (!aDigits())
                return false;
            aFloat = true;
        }
        if (aFloat)
        {
            double aValue = 0;
            const auto [aEnd, aError] = std::from_chars(aStart, _at, aValue);
            if (aError != std::errc() || aEnd != _at || !std::isfinite(aValue))
                return false;
            return _builder.number_float(aValue, _text);
        }
        if (aNegative)
        {
            std::int64_t aValue = 0;
            const auto [aEnd, aError] = std::from_chars(aStart, _at, aValue);
            return aError == std::errc() && aEnd == _at && _builder.number_integer(aValue);
        }
        std::uint64_t aValue = 0;
        const auto [aEnd, aError] = std::from_chars(aStart, _at, aValue);
        return aError == std::errc() && aEnd == _at && _builder.number_unsigned(aValue);
    }

    const char* _at;
    const char* const _end;
    ValueBuilder& _builder;
    int _depth = 0;
    std::string _text; // the string being read, handed to the builder
};
}

std::optional<Json> ParseJson(std::string_view iText, std::string* oError)
{
    try
    {
        if (ValueBuilder aBuilder; FastReader(iText, aBuilder).read())
            return aBuilder.take();
        if (NestingDepth(iText, MAX_JSON_DEPTH) > MAX_JSON_DEPTH)
        {
            if (oError)
                *oError = "nested deeper than " + std::to_string(MAX_JSON_DEPTH) + " levels";
            return std::nullopt;
        }
        ValueBuilder aBuilder;
        if (Json::sax_parse(iText.begin(), iText.end(), &aBuilder))
            return aBuilder.take();
        // A syntax error or a number out of range, in the parser's own words.
        if (oError)
            *oError = aBuilder.error();
        return std::nullopt;
    }
    catch (const std::exception& aError)
    {
        // Whatever else the parser may raise.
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
