// Request and file forms of JSON, UTF-8 repair, parsing and the lookups that never throw.
#include "core/BvTools/BvJson.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(BvJson, DumpRequestSeparatorsOrderAndAscii)
{
    Json aValue = Json::object();
    aValue["service"] = "NeMo.Intf.lan";
    aValue["method"] = "getMIBs";
    aValue["parameters"] = {{"mibs", "base wlanvap"}, {"list", {1, 2.5, true, nullptr, Json::array()}},
                            {"nested", {{"z", Json::object()}, {"a", {{"b", "é"}}}}}};
    aValue["smile"] = "\xF0\x9F\x98\x80";
    EXPECT_EQ(DumpRequest(aValue),
              R"({"service": "NeMo.Intf.lan", "method": "getMIBs", "parameters": {"mibs": "base wlanvap", )"
              R"("list": [1, 2.5, true, null, []], "nested": {"z": {}, "a": {"b": "\u00e9"}}}, )"
              R"("smile": "\ud83d\ude00"})");
    EXPECT_EQ(DumpRequest(Json::array({Json::array({1, 2}), "a\"b\n"})), R"([[1, 2], "a\"b\n"])");
    EXPECT_EQ(DumpRequest(Json("x")), R"("x")");
}

TEST(BvJson, DumpIndented)
{
    const Json aValue = Json::parse(R"({"b": [1, {"é": null}], "a": {}, "c": []})");
    EXPECT_EQ(DumpIndented(aValue, 2), "{\n"
                                       "  \"b\": [\n"
                                       "    1,\n"
                                       "    {\n"
                                       "      \"\\u00e9\": null\n"
                                       "    }\n"
                                       "  ],\n"
                                       "  \"a\": {},\n"
                                       "  \"c\": []\n"
                                       "}");
    EXPECT_EQ(DumpIndented(Json::parse(R"({"k": [true]})"), 4), "{\n    \"k\": [\n        true\n    ]\n}");
}

TEST(BvJson, ToValidUtf8)
{
    const std::string REPLACEMENT = "\xEF\xBF\xBD";
    const std::pair<std::string, std::string> aCases[] = {
        {"", ""},
        {"plain ascii", "plain ascii"},
        {"caf\xC3\xA9 \xF0\x9F\x98\x80", "caf\xC3\xA9 \xF0\x9F\x98\x80"},
        {"a\xFF" "b", "a" + REPLACEMENT + "b"},
        {"\xE9t\xE9", REPLACEMENT + "t" + REPLACEMENT}, // Latin-1 bytes
        {"end\xC3", "end" + REPLACEMENT},               // cut sequence at the end
        {"\xE2\x82X", REPLACEMENT + "X"},                // cut sequence before a valid byte
        {"\xC0\xAF", REPLACEMENT + REPLACEMENT},         // overlong form
        {"\xED\xA0\x80", REPLACEMENT + REPLACEMENT + REPLACEMENT}, // encoded surrogate
        {std::string("nul\0in", 6), std::string("nul\0in", 6)},
    };
    for (const auto& [aIn, aOut] : aCases)
        EXPECT_EQ(ToValidUtf8(aIn), aOut) << aIn;
}

TEST(BvJson, ParseJson)
{
    const std::optional<Json> aGood = ParseJson(R"({"z": 1, "a": 2})");
    ASSERT_TRUE(aGood);
    EXPECT_EQ(aGood->begin().key(), "z"); // member order kept

    for (const std::string_view aText : {"", "{", "{\"a\": 1} x", "<html>", "{'a': 1}"})
    {
        std::string aError;
        EXPECT_FALSE(ParseJson(aText, &aError)) << aText;
        EXPECT_FALSE(aError.empty()) << aText;
        EXPECT_FALSE(ParseJson(aText)) << aText;
    }
}

namespace
{
// The type of every value in iValue, in document order: 5 and 5u dump alike but are not the same value
// to a reader that asks for a signed number.
std::string TypesOf(const Json& iValue)
{
    std::string aTypes = iValue.type_name();
    if (iValue.is_number_unsigned())
        aTypes += "+";
    if (iValue.is_structured())
    {
        aTypes += "(";
        for (const Json& aItem : iValue)
            aTypes += TypesOf(aItem) + " ";
        aTypes += ")";
    }
    return aTypes;
}
}

// The value, its member order and its failures are the library parser's own, repeated names included.
TEST(BvJson, ParseJsonGivesWhatTheLibraryParserGives)
{
    // An object that grows past any first guess of its size, its members in no sorted order.
    const std::string aMany = [] {
        std::string aText = "{";
        for (int aIndex = 0; aIndex < 40; ++aIndex)
            aText += (aIndex ? ",\"k" : "\"k") + std::to_string(39 - aIndex) + "\":{\"a\":[" + std::to_string(aIndex) + ",{}]}";
        return aText + "}";
    }();
    const std::string aTexts[] = {
        aMany,
        "0", "-1.5e3", "null", "[]", "{}", "[[],{},[[{}]]]",
        R"({"z": 1, "a": {"y": [1, 2.5, -3, 18446744073709551615, true, null, "s"], "b": {}}, "m": []})",
        R"({"a": 1, "b": 2, "a": 3})",
        R"({"a": {"x": 1}, "b": [], "a": [2, {"c": 1, "c": {"d": 4}}], "e": 5, "b": null})",
        R"([{"k": "v", "k": "w"}, [[], {}], "é\u00e9\ud83d\ude00"])",
        R"("just a string")",
        "42",
        R"({"a": 1,})",
        R"({"a" 1})",
        "[1, 2",
        "[1e999]",
        "{\"a\": 1} x",
        "[1] [2]",
        "\"\\ud800\"",
        // Escapes, code points and what a string may not hold.
        R"(["\" \\ \/ \b \f \n \r \t", "\u0000\u001f\u00e9\u20ac\uD83D\uDE00", "a\u0041b"])",
        "\"\\udc00\"", "\"\\ud800\\u0041\"", "\"\\ud800x\"", "\"\\x\"", "\"\\u12g4\"", "\"\\u12\"",
        "\"tab\there\"", "\"caf\xC3\xA9 \xF0\x9F\x98\x80\"", "\"\xC3\"", "\"\xC0\x80\"", "\"\xED\xA0\x80\"", "\"open",
        "\xEF\xBB\xBF{\"bom\": 1}", "\xC3\xA9",
        // Numbers at the edges of their types and of the grammar.
        "[-0, 0, -0.0, 1E+2, 0.1e-2, 9223372036854775807, -9223372036854775808, 18446744073709551615]",
        "-9223372036854775809", "18446744073709551616", "1e-320", "1e-400", "2.5E308",
        "01", "1.", ".5", "1e", "-", "+1", "1e+", "0x1", "1.5.2",
        // Words and white space.
        " \t\r\n[ true , false , null ] \n", "tru", "nulls", "[true false]", "[1,]", "{\"a\":}", "{,}", "[,1]",
        "{\"a\":1 \"b\":2}", "{1: 2}", "[1]\u00a0",
    };
    for (const std::string& aText : aTexts)
    {
        std::optional<Json> aLibrary;
        std::string aLibraryError;
        try
        {
            aLibrary = Json::parse(aText);
        }
        catch (const std::exception& aError)
        {
            aLibraryError = aError.what();
        }
        std::string aError;
        const std::optional<Json> aParsed = ParseJson(aText, &aError);
        ASSERT_EQ(aParsed.has_value(), aLibrary.has_value()) << aText;
        EXPECT_EQ(aError, aLibraryError) << aText;
        if (aParsed)
        {
            EXPECT_EQ(aParsed->dump(), aLibrary->dump()) << aText; // the dump shows member order
            EXPECT_EQ(TypesOf(*aParsed), TypesOf(*aLibrary)) << aText; // an integer's sign type too
        }
    }
}

TEST(BvJson, LookupsFallBackOnAbsentNullAndWrongType)
{
    const Json aObject = Json::parse(R"({"null": null, "str": "s", "bool": true, "int": -7, "uint": 42,
        "float": 3.75, "huge": 3.2e116, "tiny": -3.2e116, "arr": [1], "obj": {"k": 1}})");
    const Json aArrayRoot = Json::parse(R"([{"str": "s"}])");

    // key -> expected string, bool, int, number, array size (fallbacks: "def", false, 99, 0.5, 0).
    struct Case
    {
        const char* Key;
        std::string String;
        bool Bool;
        std::int64_t Int;
        double Number;
        bool IsArray;
        bool IsObject;
    };
    const Case aCases[] = {
        {"absent", "def", false, 99, 0.5, false, false},
        {"null", "def", false, 99, 0.5, false, false},
        {"str", "s", false, 99, 0.5, false, false},
        {"bool", "def", true, 99, 0.5, false, false},
        {"int", "def", false, -7, -7.0, false, false},
        {"uint", "def", false, 42, 42.0, false, false},
        {"float", "def", false, 3, 3.75, false, false},
        // An error code a router (or a fuzzer) wrote with a hundred digits: no whole number.
        {"huge", "def", false, 99, 3.2e116, false, false},
        {"tiny", "def", false, 99, -3.2e116, false, false},
        {"arr", "def", false, 99, 0.5, true, false},
        {"obj", "def", false, 99, 0.5, false, true},
    };
    for (const Case& aCase : aCases)
    {
        SCOPED_TRACE(aCase.Key);
        EXPECT_EQ(JsonMember(aObject, aCase.Key) != nullptr, std::string(aCase.Key) != "absent" &&
                                                                  std::string(aCase.Key) != "null");
        EXPECT_EQ(JsonString(aObject, aCase.Key, "def"), aCase.String);
        EXPECT_EQ(JsonBool(aObject, aCase.Key, false), aCase.Bool);
        EXPECT_EQ(JsonInt(aObject, aCase.Key, 99), aCase.Int);
        EXPECT_EQ(JsonNumber(aObject, aCase.Key, 0.5), aCase.Number);
        EXPECT_EQ(JsonArray(aObject, aCase.Key), aCase.IsArray ? Json::array({1}) : Json::array());
        EXPECT_EQ(JsonObject(aObject, aCase.Key), aCase.IsObject ? Json({{"k", 1}}) : Json::object());
    }
    EXPECT_TRUE(JsonBool(aObject, "absent", true));
    EXPECT_EQ(JsonString(aObject, "absent"), "");

    // Lookups on something that is not an object give the fallback too.
    EXPECT_EQ(JsonMember(aArrayRoot, "str"), nullptr);
    EXPECT_EQ(JsonString(aArrayRoot, "str", "def"), "def");
    EXPECT_EQ(JsonString(Json(), "str", "def"), "def");
    EXPECT_TRUE(JsonArray(Json("text"), "x").is_array());
}

// Whatever a router or a hand-edited file holds, parsing gives a value or a reason, never an
// exception or a stack overflow.
TEST(BvJson, ParseJsonRefusesHostileText)
{
    const std::string aDeep(100000, '[');
    const std::string aLimit = std::string(MAX_JSON_DEPTH, '[') + std::string(MAX_JSON_DEPTH, ']');
    struct Case
    {
        std::string _text;
        bool _parses;
    };
    const Case aCases[] = {
        {aDeep, false},
        {aLimit, true},
        {"[" + aLimit + "]", false},
        {R"({"result":{"status":-1e999}})", false},
        {R"([1e999])", false},
        {"123456789012345678901234567890", true}, // a large integer becomes a float, not an error
        {R"({"s": "[[[[ not nesting inside a string \" [[["})", true},
    };
    for (const Case& aCase : aCases)
    {
        std::string aError;
        EXPECT_EQ(ParseJson(aCase._text, &aError).has_value(), aCase._parses) << aCase._text.substr(0, 40);
        EXPECT_EQ(aError.empty(), aCase._parses) << aCase._text.substr(0, 40);
    }
}

TEST(BvJson, CutTextAndUtf8Check)
{
    EXPECT_EQ(CutText("short", 10), "short");
    EXPECT_EQ(CutText("0123456789abc", 10), "0123456789...");
    // Never half a character: "é" is two bytes and would straddle the cut.
    EXPECT_EQ(CutText("012345678\xc3\xa9", 10), "012345678...");
    EXPECT_TRUE(IsValidUtf8("caf\xc3\xa9"));
    EXPECT_FALSE(IsValidUtf8("caf\xe9"));
    EXPECT_FALSE(IsValidUtf8("\xed\xa0\x80"));
}
