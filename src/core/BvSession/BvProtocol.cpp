/*
 * Builds the request bodies for the router's JSON service calls and event channel, and reads its
 * replies. Requests are JSON objects of service, method and parameters, or of events and a channel
 * id, written by DumpRequest. Replies are repaired to UTF-8 when needed, parsed, then either
 * unwrapped from "result" or turned into a failure kind with lines for the error log. Sign-in
 * replies take their own path: the context identifier is taken, checked and masked before anything
 * is shown, and errors with a wait time become a lockout.
 */
#include "core/BvSession/BvProtocol.h"

#include "core/BvTools/BvLog.h"

#include <algorithm>
#include <cmath>

namespace
{
// Character limits for the debug overview of a reply; event replies get the shorter one.
constexpr std::size_t REPLY_OVERVIEW = 128;
constexpr std::size_t EVENT_REPLY_OVERVIEW = 50;
// The longest lockout the program believes: a day.
constexpr std::int64_t MAX_LOCKOUT_SECONDS = 24 * 3600;
// A line of 25 dashes logged after each reply decoded without failure.
const std::string END_OF_REPLY(25, '-');
// What error lines and debug output show in place of a context identifier.
constexpr const char* MASK = "********";

std::string JsonText(const std::string& iText)
{
    return Json(iText).dump(-1, ' ', true, Json::error_handler_t::replace);
}

// ensure_ascii keeps the text ASCII, so the cut never splits a character: a 200-character dump
// with iMax 128 shows 128 characters and "...".
std::string Overview(const Json& iValue, std::size_t iMax)
{
    std::string aText = iValue.dump(-1, ' ', true, Json::error_handler_t::replace);
    if (aText.size() > iMax)
        aText = aText.substr(0, iMax) + "...";
    return aText;
}

// An error object counts by an "error" number of 13 or by "Permission denied" in its description;
// a non-object never counts.
bool IsPermissionError(const Json& iError)
{
    if (!iError.is_object())
        return false;
    if (JsonInt(iError, "error", -1) == 13)
        return true;
    return JsonString(iError, "description").find("Permission denied") != std::string::npos;
}

// The "errors" of a reply, in "result" or at the top level; null when there are none.
const Json* ErrorsOf(const Json& iReply)
{
    // result.errors is preferred; the top-level errors are the fallback.
    if (const Json* aErrors = JsonMember(JsonObject(iReply, "result"), "errors"))
        return aErrors;
    return JsonMember(iReply, "errors");
}

// The longest "waittime" among the errors, in whole seconds (0 when none).
std::int64_t WaitTimeOf(const Json& iErrors)
{
    // Example: waittimes 2.3 and 1 give 3; 100000 is capped at 86400; NaN, zero and negative
    // values are skipped, and a non-array gives 0.
    std::int64_t aWait = 0;
    if (!iErrors.is_array())
        return 0;
    for (const Json& aError : iErrors)
    {
        const double aSeconds = JsonNumber(aError, "waittime", 0.0);
        if (std::isfinite(aSeconds) && aSeconds > 0)
            aWait = std::max<std::int64_t>(aWait, static_cast<std::int64_t>(
                                                      std::ceil(std::min<double>(aSeconds, MAX_LOCKOUT_SECONDS))));
    }
    return aWait;
}
}

// Example: "NMC.Wifi:get" becomes "NMC/Wifi:get", then "sysbus/NMC/Wifi:get"; the last colon
// splits it into service "sysbus.NMC.Wifi" and method "get". With no colon the whole path is the
// service and the method is empty.
std::pair<std::string, std::string> ServiceAndMethod(const std::string& iPath)
{
    std::string aPath = iPath;
    std::replace(aPath.begin(), aPath.end(), '.', '/');
    if (aPath.starts_with('/'))
        aPath.erase(0, 1);
    if (!aPath.starts_with("sysbus/"))
        aPath = "sysbus/" + aPath;
    const std::size_t aColon = aPath.rfind(':');
    std::string aService = aPath.substr(0, aColon);
    std::string aMethod = aColon == std::string::npos ? std::string() : aPath.substr(aColon + 1);
    std::replace(aService.begin(), aService.end(), '/', '.');
    return { aService, aMethod };
}

std::string ServiceRequestBody(const std::string& iPath, const Json& iArgs)
{
    const auto [aService, aMethod] = ServiceAndMethod(iPath);
    Json aBody = Json::object();
    // Non-object args are replaced by an empty object, so "parameters" is always an object.
    aBody["parameters"] = iArgs.is_object() ? iArgs : Json::object();
    aBody["service"] = aService;
    aBody["method"] = aMethod;
    return DumpRequest(aBody);
}

std::string EventRequestBody(const Json& iEvents, long long iChannelID)
{
    Json aBody = Json::object();
    aBody["events"] = iEvents;
    // A channel id of 0 leaves the member out; any other id goes as a decimal string.
    if (iChannelID != 0)
        aBody["channelid"] = std::to_string(iChannelID);
    return DumpRequest(aBody);
}

std::string CreateContextBody(const std::string& iUser, const std::string& iPassword)
{
    // User and password go through JsonText, so quotes or backslashes in them are escaped;
    // APP_NAME is inserted as it is.
    return std::string(R"({"service":"sah.Device.Information","method":"createContext","parameters":{"applicationName":")")
        + APP_NAME + R"(","username":)" + JsonText(iUser) + R"(,"password":)" + JsonText(iPassword) + "}}";
}

BvReply DecodeReplyBody(const std::string& iBody, bool iEvent)
{
    BvReply aOut;
    // Read in place when it is UTF-8 already, as nearly every reply is: a device list is not copied.
    std::string aRepaired;
    // aRepaired is declared outside the branch so the view still points at live text after a
    // repair.
    std::string_view aText = iBody;
    if (!IsValidUtf8(aText))
    {
        aRepaired = ToValidUtf8(aText);
        aText = aRepaired;
    }
    // The router's event channel ends some replies with a bare "null" after the object.
    if (iEvent && aText.ends_with("null"))
        aText.remove_suffix(4);

    std::string aError;
    std::optional<Json> aReply = ParseJson(aText, &aError);
    if (!aReply)
    {
        aOut._kind = BvFailure::BadJson;
        aOut._reason = aError;
        aOut._lines = { "Error: " + aError, "Bad json: " + CutText(aText) };
        return aOut;
    }
    if (DebugOn(1))
        LogDebug(1, "Reply:", Overview(*aReply, iEvent ? EVENT_REPLY_OVERVIEW : REPLY_OVERVIEW));
    // A "result" object holding "errors" is a failure, Permission if any error is a permission
    // error; any other "result" is the value; a reply with no "result", or that is no object, is
    // returned whole.
    if (aReply->is_object())
        if (const auto aResult = aReply->find("result"); aResult != aReply->end())
        {
            if (aResult->is_object() && aResult->contains("errors"))
            {
                const Json* aErrors = JsonMember(*aResult, "errors");
                const bool aPermission =
                    aErrors && aErrors->is_array() && std::any_of(aErrors->begin(), aErrors->end(), IsPermissionError);
                aOut._kind = aPermission ? BvFailure::Permission : BvFailure::RouterError;
                aOut._reason = CutText(aText);
                aOut._lines = { "Error: " + aOut._reason };
                return aOut;
            }
            LogDebug(1, END_OF_REPLY);
            aOut._result = std::move(*aResult);
            return aOut;
        }
    LogDebug(1, END_OF_REPLY);
    aOut._result = std::move(*aReply);
    return aOut;
}

Json DecodeReply(const std::string& iBody, bool iEvent)
{
    BvReply aReply = DecodeReplyBody(iBody, iEvent);
    for (const std::string& aLine : aReply._lines)
        Error(aLine);
    // The error lines are logged here; on failure the value returned is a null Json.
    return aReply.ok() ? std::move(aReply._result) : Json();
}

bool IsPermissionRefusal(const std::string& iBody)
{
    return DecodeReplyBody(iBody, false)._kind == BvFailure::Permission;
}

bool IsValidContextID(const std::string& iContextID)
{
    if (iContextID.empty() || iContextID.size() > MAX_CONTEXT_ID)
        return false;
    // Only bytes 0x21 to 0x7E pass; a byte of 0x80 or above fails one test or the other whether
    // char is signed or not.
    return std::all_of(iContextID.begin(), iContextID.end(), [](char iChar) { return iChar > ' ' && iChar < 0x7F; });
}

BvContextReply ReadContextReply(const std::string& iBody)
{
    BvContextReply aOut;
    if (!IsValidUtf8(iBody))
    {
        aOut._reason = "the sign-in reply is not UTF-8";
        aOut._shown = CutText(ToValidUtf8(iBody));
        return aOut;
    }
    std::string aError;
    std::optional<Json> aReply = ParseJson(iBody, &aError);
    if (!aReply)
    {
        aOut._reason = "the sign-in reply is not JSON: " + aError;
        aOut._shown = CutText(iBody);
        return aOut;
    }
    if (!aReply->is_object())
    {
        aOut._reason = "the sign-in reply is not a JSON object";
        aOut._shown = CutText(iBody);
        return aOut;
    }
    // The context never goes into a line: it is masked on the parsed reply, whatever its spelling.
    const Json* aContext = JsonMember(JsonObject(*aReply, "data"), "contextID");
    // Masking happens on the parsed reply before _shown is made, so the identifier never shows; a
    // non-string contextID leaves _contextID empty and is rejected below.
    if (aContext)
    {
        if (aContext->is_string())
            aOut._contextID = aContext->get<std::string>();
        (*aReply)["data"]["contextID"] = MASK;
    }
    aOut._shown = CutText(aReply->dump(-1, ' ', true, Json::error_handler_t::replace));
    // With a contextID present, the outcome rests on it alone; errors are not looked at.
    if (aContext)
    {
        if (IsValidContextID(aOut._contextID))
            aOut._kind = BvContextReply::Context;
        else
        {
            aOut._contextID.clear();
            aOut._reason = "the sign-in reply holds an unusable context identifier";
        }
        return aOut;
    }
    if (const Json* aErrors = ErrorsOf(*aReply))
    {
        const std::int64_t aWait = WaitTimeOf(*aErrors);
        // A positive waittime means a lockout of that many seconds; errors without one are a plain
        // refusal.
        aOut._kind = aWait > 0 ? BvContextReply::Locked : BvContextReply::Refused;
        aOut._wait = std::chrono::seconds(aWait);
        return aOut;
    }
    aOut._reason = "the sign-in reply holds no context identifier";
    return aOut;
}

bool CheckSucceeded(const std::string& iBody)
{
    // Repairs UTF-8 first; anything unparseable or not an object is a failure. "status" is read
    // from an object "result", else from the top level.
    const std::optional<Json> aReply = ParseJson(ToValidUtf8(iBody));
    if (!aReply || !aReply->is_object())
        return false;
    const Json* aResult = JsonMember(*aReply, "result");
    const Json& aHolder = aResult && aResult->is_object() ? *aResult : *aReply;
    return JsonBool(aHolder, "status");
}
