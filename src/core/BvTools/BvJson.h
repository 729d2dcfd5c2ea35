#pragma once
// JSON as the program reads and writes it: member order kept, ASCII-only text out,
// and lookups that never throw on what a router sends.

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

using Json = nlohmann::ordered_json;

// One line with ", " between items and ": " after keys at every level, ASCII only
// (the form of request bodies).
std::string DumpRequest(const Json& iValue);

// Indented by iIndent blanks per level, one member or element per line, ASCII only
// (the form of files and of the raw views).
std::string DumpIndented(const Json& iValue, int iIndent);

// Decodes UTF-8, replacing each invalid sequence by U+FFFD (one per maximal ill-formed part).
std::string ToValidUtf8(std::string_view iBytes);
// True when iBytes is well-formed UTF-8.
bool IsValidUtf8(std::string_view iBytes);

// Deepest nesting of arrays and objects that ParseJson accepts. Deeper text is refused before the
// parser sees it, so that no recursive walk of a parsed value can run out of stack.
inline constexpr int MAX_JSON_DEPTH = 512;

// The one way the program parses JSON from outside (replies, files, arguments): never throws.
// On failure returns std::nullopt and, if oError is given, the kind of failure (too deep, a number
// out of range, a syntax error).
std::optional<Json> ParseJson(std::string_view iText, std::string* oError = nullptr);

// iText cut to at most iMax bytes (on a UTF-8 character boundary) with "..." added when cut: a body
// quoted in an error line stays readable.
inline constexpr std::size_t QUOTED_BODY_MAX = 300;
std::string CutText(std::string_view iText, std::size_t iMax = QUOTED_BODY_MAX);

// Member lookups: absent members, nulls and values of another type give the fallback.
const Json* JsonMember(const Json& iObject, std::string_view iKey);
std::string JsonString(const Json& iObject, std::string_view iKey, const std::string& iDefault = {});
bool JsonBool(const Json& iObject, std::string_view iKey, bool iDefault = false);
std::int64_t JsonInt(const Json& iObject, std::string_view iKey, std::int64_t iDefault = 0);
double JsonNumber(const Json& iObject, std::string_view iKey, double iDefault = 0.0);
// The member if it is an array (respectively an object), else a shared empty one.
const Json& JsonArray(const Json& iObject, std::string_view iKey);
const Json& JsonObject(const Json& iObject, std::string_view iKey);
