#pragma once
// The simulator's route table: which handler answers which service call of the router's web service.
// Each feature area registers its routes from its own file (listed in SimAreas.def).

#include "core/BvTools/BvJson.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace httplib
{
struct Request;
struct Response;
}
struct SimState;

inline constexpr const char* SIM_WS_CONTENT_TYPE = "application/x-sah-ws-4-call+json";

// One service call as a route sees it.
struct SimCall
{
    const httplib::Request& request;
    httplib::Response& response;
    std::string service;       // without "sysbus."
    std::string method;
    std::string key;           // prefix routes: what follows the prefix in the service ("Devices.Device.<key>")
    const Json& body;          // the whole request body (an object; for event requests possibly null)
    const Json& parameters;    // its "parameters" object (empty when absent)
    bool replied = false;      // set by a route that wrote the whole HTTP reply itself
};

// A route's answer: the call's "result" object, or null when the router has no such object or method
// (the caller then gets the router's "Object or parameter not found" error).
using SimHandler = std::function<Json(SimState& ioState, SimCall& ioCall)>;

// Who may call a route.
enum class SimAccess
{
    SignedIn,   // a live context and its cookie
    Open        // anybody (sign-in)
};

class SimRoutes
{
public:
    struct Route
    {
        std::string service;   // exact service, or the prefix of a prefix route
        std::string method;
        bool prefix = false;
        SimAccess access = SimAccess::SignedIn;
        SimHandler handler;
    };

    // "Time:getTime": the service and method exactly.
    void add(const std::string& iPath, SimHandler iHandler, SimAccess iAccess = SimAccess::SignedIn);
    // ("Devices.Device.", "get"): every service that begins with the prefix and has more after it,
    // with this method; the rest of the service is the call's key.
    void addPrefix(const std::string& iServicePrefix, const std::string& iMethod, SimHandler iHandler,
                   SimAccess iAccess = SimAccess::SignedIn);
    // The event channel (event requests carry no service or method).
    void setEvents(SimHandler iHandler);

    // The route for a call: an exact route first, else the longest matching prefix; null when none.
    const Route* find(const std::string& iService, const std::string& iMethod, std::string& oKey) const;
    const SimHandler& events() const { return _events; }

private:
    std::map<std::string, Route> _exact;     // by "service:method"
    std::vector<Route> _prefixes;            // longest prefix first
    SimHandler _events;
};

// Replies as the router writes them: compact UTF-8 text.
std::string SimDump(const Json& iValue);
// [{"error": code, "description": ..., "info": ...}]
Json SimErrorList(int iCode, const std::string& iDescription, const std::string& iInfo);
// {"result": {"status": null, "errors": [...]}}
Json SimServiceError(int iCode, const std::string& iDescription, const std::string& iInfo);
// Writes iBody as a 200 reply of the web service.
void SimReply(httplib::Response& oResponse, const Json& iBody);
// The connection breaks mid-reply: the headers promise more than iSent, which is all that goes out
// before the connection closes (a router that goes down, a reset).
void SimCut(httplib::Response& oResponse, std::string iSent = {});

// The router's error codes the simulator uses.
inline constexpr int SIM_ERROR_PERMISSION = 13;
inline constexpr int SIM_ERROR_INVALID_JSON = 196612;
inline constexpr int SIM_ERROR_NOT_FOUND = 196618;
