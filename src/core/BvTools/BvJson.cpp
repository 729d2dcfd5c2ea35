#include "core/BvTools/BvJson.h"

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

std::string ToValidUtf8(std::string_view iBytes)
{
    // Round trip through a JSON string with the replacing error handler: the library's own
    // UTF-8 decoder decides what is invalid, and each bad sequence becomes U+FFFD.
    const std::string aQuoted = Json(std::string(iBytes)).dump(-1, ' ', false, Json::error_handler_t::replace);
    return Json::parse(aQuoted).get<std::string>();
}

std::optional<Json> ParseJson(std::string_view iText, std::string* oError)
{
    try
    {
        return Json::parse(iText.begin(), iText.end());
    }
    catch (const Json::parse_error& aError)
    {
        if (oError)
            *oError = aError.what();
        return std::nullopt;
    }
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
        return static_cast<std::int64_t>(aValue->get<double>());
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
