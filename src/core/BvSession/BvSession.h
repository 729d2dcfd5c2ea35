#pragma once
// One signed-in connection to the router or to one Wi-Fi repeater: sign-in with a saved state,
// service requests and event long polls, usable from several threads at once.

#include "core/BvTools/BvJson.h"

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <utility>

// The application name sent when a context is created and when it is released.
inline constexpr const char* APP_NAME = "so_sdkut";

// A service request gives up after this long; a time-out counts as a transport failure.
inline constexpr std::chrono::seconds SERVICE_REQUEST_TIMEOUT { 15 };
// An event request outlives the router's long-poll hold (about 30 s) by a wide margin.
inline constexpr std::chrono::seconds EVENT_REQUEST_TIMEOUT { 60 };
// How often a waiting request looks whether it was aborted.
inline constexpr std::chrono::milliseconds ABORT_CHECK_PERIOD { 50 };

// Service and method of a request path: "DeviceInfo:get" gives "sysbus.DeviceInfo" and "get".
std::pair<std::string, std::string> ServiceAndMethod(const std::string& iPath);
// The body of a service request: "parameters", "service", "method", one line, ASCII only.
std::string ServiceRequestBody(const std::string& iPath, const Json& iArgs = Json::object());
// The body of an event request; no "channelid" when iChannelID is 0 (a new channel).
std::string EventRequestBody(const Json& iEvents, long long iChannelID);
// The context-creation body, written exactly as the router expects it (no blanks).
std::string CreateContextBody(const std::string& iUser, const std::string& iPassword);
// The body of the request that checks a context.
inline constexpr const char* CHECK_BODY = R"({"service":"Time", "method":"getTime", "parameters":{}})";

// How a reply body reads: the "result" member, the whole reply, or null (with its error lines).
// Event replies may end with a stray "null", which is dropped before parsing.
Json DecodeReply(const std::string& iBody, bool iEvent);

class BvSession
{
public:
    // iUrl: the device's base URL ending with "/"; std::nullopt means the configured LiveboxURL.
    explicit BvSession(std::optional<std::string> iUrl = std::nullopt, std::string iSessionName = "Belvane");
    // Aborts what is still in flight; does not release the context (close() does).
    ~BvSession();
    BvSession(const BvSession&) = delete;
    BvSession& operator=(const BvSession&) = delete;

    // 1 signed in, 0 authentication failed, -1 device unreachable.
    int signin(bool iNewSession = false);
    // Aborts pending requests, releases the context and forgets the client. Nothing when not signed in.
    void close();
    bool isSignedIn() const;

    // The reply's "result", the whole reply when it has none, or null on any failure.
    Json request(const std::string& iPath, const Json& iArgs = Json::object());
    // One long poll of the event channel; iChannelID 0 opens a new channel.
    Json eventRequest(const Json& iEvents, long long iChannelID);

    // Makes every request in flight on this session give up promptly (as a transport failure).
    void abortPending();

    const std::string& url() const { return _url; }
    const std::string& name() const { return _name; }
    // The system's temporary directory joined with the session name and "_state".
    std::string stateFilePath() const;

private:
    struct Private; // the HTTP client, the headers and the context; see BvSession.cpp

    std::string _url;
    std::string _name;
    std::unique_ptr<Private> _d;
};
