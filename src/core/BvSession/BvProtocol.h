#pragma once
// The router's web-service protocol: request bodies, reply decoding, the sign-in reply.

#include "core/BvTools/BvJson.h"

#include <chrono>
#include <string>
#include <utility>
#include <vector>

// The application name sent when a context is created and when it is released.
inline constexpr const char* APP_NAME = "so_sdkut";
// The body of the request that checks a context.
inline constexpr const char* CHECK_BODY = R"({"service":"Time", "method":"getTime", "parameters":{}})";
// The longest context identifier taken from the router or the state file.
inline constexpr std::size_t MAX_CONTEXT_ID = 1024;

// Service and method of a request path: "DeviceInfo:get" gives "sysbus.DeviceInfo" and "get".
std::pair<std::string, std::string> ServiceAndMethod(const std::string& iPath);
// The body of a service request: "parameters", "service", "method", one line, ASCII only.
std::string ServiceRequestBody(const std::string& iPath, const Json& iArgs = Json::object());
// The body of an event request; no "channelid" when iChannelID is 0 (a new channel).
std::string EventRequestBody(const Json& iEvents, long long iChannelID);
// The context-creation body, written exactly as the router expects it (no blanks).
std::string CreateContextBody(const std::string& iUser, const std::string& iPassword);

// Why a call gave no result.
enum class BvFailure
{
    None,        // the call succeeded
    NotSignedIn, // the session has no context
    Transport,   // no reply (unreachable, time-out, reply too large)
    Aborted,     // given up on purpose (close, abortPending, a stopped worker)
    HttpStatus,  // a reply whose HTTP status is not 2xx
    BadJson,     // a reply that is not JSON (or nested too deep, or a number out of range)
    RouterError, // the router answered with "errors"
    Permission,  // the router refused the context (an expired one), and signing in again did not help
    SigninRefused, // signing in again was refused (the password no longer works)
    LockedOut,   // signing in again is refused for a while after too many failed attempts
};

// A call's result or its reason. _lines are the error lines the calling window writes for it.
struct BvReply
{
    Json _result;
    BvFailure _kind = BvFailure::None;
    std::string _reason;
    std::vector<std::string> _lines;
    // The session signed in again during the call: a new context (an event channel starts at 0).
    bool _renewed = false;
    // A Transport failure because the device took the connection and did not answer in time.
    bool _timedOut = false;

    bool ok() const { return _kind == BvFailure::None; }
};

// How a reply body reads: the "result" member, the whole reply, or a failure with its reason and
// error lines. Event replies may end with a stray "null", which is dropped before parsing.
BvReply DecodeReplyBody(const std::string& iBody, bool iEvent);
// The same as a value: the result, or null after writing the error lines.
Json DecodeReply(const std::string& iBody, bool iEvent);

// True when the reply is the router's refusal of the context: "errors" in "result" holding a
// permission error (code 13 or "Permission denied").
bool IsPermissionRefusal(const std::string& iBody);

// A context identifier the program accepts: 1 to MAX_CONTEXT_ID printable ASCII characters without
// blanks (it goes into header lines).
bool IsValidContextID(const std::string& iContextID);

// What the reply to a context creation says.
struct BvContextReply
{
    enum Kind
    {
        Context, // a usable context identifier
        Refused, // the router refused the account
        Locked,  // the router refuses sign-in for _wait after too many failures
        Invalid, // anything else: not UTF-8, not JSON, not an object, a bad identifier, no answer
    } _kind = Invalid;
    std::string _contextID;
    std::chrono::seconds _wait { 0 };
    std::string _reason;  // why it is Invalid
    std::string _shown;   // the reply as an error line may show it: no context, cut, parsed when possible
};
BvContextReply ReadContextReply(const std::string& iBody);

// True when the check reply says the context works ("status" true, in "result" or at top level).
bool CheckSucceeded(const std::string& iBody);
