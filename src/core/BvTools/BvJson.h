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

// Decodes UTF-8, replacing each invalid sequence by U+FFFD.
std::string ToValidUtf8(std::string_view iBytes);

// Parses iText; on failure returns std::nullopt and, if oError is given, the kind of failure.
std::optional<Json> ParseJson(std::string_view iText, std::string* oError = nullptr);

// Member lookups: absent members, nulls and values of another type give the fallback.
const Json* JsonMember(const Json& iObject, std::string_view iKey);
std::string JsonString(const Json& iObject, std::string_view iKey, const std::string& iDefault = {});
bool JsonBool(const Json& iObject, std::string_view iKey, bool iDefault = false);
std::int64_t JsonInt(const Json& iObject, std::string_view iKey, std::int64_t iDefault = 0);
double JsonNumber(const Json& iObject, std::string_view iKey, double iDefault = 0.0);
// The member if it is an array (respectively an object), else a shared empty one.
const Json& JsonArray(const Json& iObject, std::string_view iKey);
const Json& JsonObject(const Json& iObject, std::string_view iKey);
