#include "SimServer.h"

#include "SimIcons.h"
#include "core/BvTools/BvLog.h"

#include <httplib.h>
#include <arpa/inet.h>

#include <atomic>
#include <condition_variable>
#include <ctime>
#include <deque>
#include <fstream>
#include <mutex>
#include <random>
#include <thread>

namespace
{
// Enough threads for idle keep-alive connections, a pending event poll per client and a burst of
// concurrent requests.
constexpr std::size_t SERVER_THREADS = 32;
const char* const WS_CONTENT_TYPE = "application/x-sah-ws-4-call+json";
const char* const EVENT_CONTENT_TYPE_PREFIX = "application/x-sah-event-4-call+json";
const char* const KEPT_HEADERS[] = {"Authorization", "X-Context", "Content-Type", "Cookie", "Accept"};

// Replies are compact UTF-8 text, as the router writes them.
std::string Dump(const Json& iValue)
{
    return iValue.dump(-1, ' ', false, Json::error_handler_t::replace);
}

Json ErrorList(int iCode, const char* iDescription, const std::string& iInfo)
{
    return Json::array({{{"error", iCode}, {"description", iDescription}, {"info", iInfo}}});
}

Json ServiceError(int iCode, const char* iDescription, const std::string& iInfo)
{
    Json aResult = Json::object();
    aResult["status"] = nullptr;
    aResult["errors"] = ErrorList(iCode, iDescription, iInfo);
    return {{"result", aResult}};
}

std::string TimeText(std::time_t iNow)
{
    std::tm aLocal {};
    localtime_r(&iNow, &aLocal);
    // Formatted by hand so that the locale cannot change the day and month names.
    static const char* const DAYS[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* const MONTHS[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    long aOffset = aLocal.tm_gmtoff / 60;
    char aText[64];
    std::snprintf(aText, sizeof aText, "%s, %02d %s %04d %02d:%02d:%02d GMT%c%02ld%02ld", DAYS[aLocal.tm_wday],
                  aLocal.tm_mday, MONTHS[aLocal.tm_mon], aLocal.tm_year + 1900, aLocal.tm_hour, aLocal.tm_min,
                  aLocal.tm_sec, aOffset < 0 ? '-' : '+', std::labs(aOffset) / 60, std::labs(aOffset) % 60);
    return aText;
}

std::map<std::string, std::string> ParseCookies(const std::string& iHeader)
{
    std::map<std::string, std::string> aCookies;
    std::size_t aPos = 0;
    while (aPos < iHeader.size())
    {
        std::size_t aEnd = iHeader.find(';', aPos);
        if (aEnd == std::string::npos)
            aEnd = iHeader.size();
        std::string aPair = iHeader.substr(aPos, aEnd - aPos);
        std::size_t aFirst = aPair.find_first_not_of(' ');
        std::size_t aEq = aPair.find('=');
        if (aFirst != std::string::npos && aEq != std::string::npos && aEq > aFirst)
            aCookies[aPair.substr(aFirst, aEq - aFirst)] = aPair.substr(aEq + 1);
        aPos = aEnd + 1;
    }
    return aCookies;
}
}

bool SimIsLoopback(const std::string& iAddress)
{
    if (iAddress == "localhost")
        return true;
    in_addr aAddr {};
    if (inet_pton(AF_INET, iAddress.c_str(), &aAddr) != 1)
        return false;
    return (ntohl(aAddr.s_addr) >> 24) == 127;
}

struct SimServer::Impl
{
    struct Context
    {
        std::string cookie;
        bool live = true;
        std::chrono::steady_clock::time_point created = std::chrono::steady_clock::now();
    };
    struct Injection
    {
        std::string path;
        bool replace = false;  // false: only delay, then the normal reply
        int status = 200;
        std::string body;
        int count = -1;
        std::chrono::milliseconds delay {};
    };
    struct Channel
    {
        std::deque<Json> events;
    };

    explicit Impl(SimOptions iOptions)
        : options(std::move(iOptions)), network(options.model, options.devices),
          started(std::chrono::steady_clock::now()), random(std::random_device {}())
    {
        char aHex[16];
        std::snprintf(aHex, sizeof aHex, "%08x", static_cast<unsigned>(random()));
        cookieName = std::string(aHex) + "/sessid";
    }

    SimOptions options;
    SimNetwork network;
    std::chrono::steady_clock::time_point started;
    std::string cookieName;
    std::string host = "127.0.0.1";
    int port = 0;

    httplib::Server server;
    std::thread thread;
    bool running = false;

    mutable std::mutex mutex;
    std::condition_variable wake;   // event polls and delays wait on it
    bool stopping = false;
    std::mt19937_64 random;
    std::vector<SimRequest> requests;
    std::ofstream log;
    std::map<std::string, Context> contexts;
    int created = 0;
    int released = 0;
    int refusedInARow = 0;
    std::chrono::steady_clock::time_point lockedUntil {};
    int lockedOut = 0;
    std::vector<Injection> injections;
    std::map<long, Channel> channels;
    std::deque<Json> backlog;       // events pushed before any channel existed
    long nextChannel = 12;

    std::string randomText(std::size_t iLength, const char* iAlphabet)
    {
        std::string aText;
        std::size_t aSize = std::strlen(iAlphabet);
        for (std::size_t aPos = 0; aPos < iLength; ++aPos)
            aText += iAlphabet[random() % aSize];
        return aText;
    }

    void record(const httplib::Request& iRequest)
    {
        SimRequest aRecord;
        aRecord.method = iRequest.method;
        aRecord.path = iRequest.path;
        for (const char* aName : KEPT_HEADERS)
            if (iRequest.has_header(aName))
                aRecord.headers[aName] = iRequest.get_header_value(aName);
        aRecord.body = iRequest.body;

        std::lock_guard aLock(mutex);
        if (log.is_open())
        {
            Json aHeaders = Json::object();
            for (const char* aName : {"Authorization", "X-Context", "Content-Type", "Cookie"})
            {
                auto aIt = aRecord.headers.find(aName);
                aHeaders[aName] = aIt == aRecord.headers.end() ? Json(nullptr) : Json(aIt->second);
            }
            Json aLine = {{"method", aRecord.method}, {"path", aRecord.path}, {"headers", aHeaders},
                          {"body", aRecord.body}};
            log << Dump(aLine) << '\n';
            log.flush();
        }
        requests.push_back(std::move(aRecord));
    }

    // Waits iDelay, or less when the server stops.
    void pause(std::chrono::milliseconds iDelay)
    {
        if (iDelay.count() <= 0)
            return;
        std::unique_lock aLock(mutex);
        wake.wait_for(aLock, iDelay, [&] { return stopping; });
    }

    // Applies the first injection for iPath; true when it replaced the reply.
    bool inject(const std::string& iPath, httplib::Response& oResponse)
    {
        std::optional<Injection> aHit;
        {
            std::lock_guard aLock(mutex);
            for (auto aIt = injections.begin(); aIt != injections.end(); ++aIt)
            {
                if (aIt->path != iPath || aIt->count == 0)
                    continue;
                aHit = *aIt;
                if (aIt->count > 0 && --aIt->count == 0)
                    injections.erase(aIt);
                break;
            }
        }
        if (!aHit)
            return false;
        pause(aHit->delay);
        if (!aHit->replace)
            return false;
        oResponse.status = aHit->status;
        oResponse.set_content(aHit->body, WS_CONTENT_TYPE);
        return true;
    }

    void reply(httplib::Response& oResponse, const Json& iBody)
    {
        oResponse.status = 200;
        oResponse.set_content(Dump(iBody), WS_CONTENT_TYPE);
    }

    // A context works until released, invalidated, or expired (--expire-contexts). Call with the mutex held.
    bool usable(const Context& iContext) const
    {
        if (!iContext.live)
            return false;
        return options.expireContexts.count() <= 0
               || std::chrono::steady_clock::now() - iContext.created < options.expireContexts;
    }

    bool authorised(const httplib::Request& iRequest)
    {
        std::string aContext = iRequest.get_header_value("X-Context");
        auto aCookies = ParseCookies(iRequest.get_header_value("Cookie"));
        std::lock_guard aLock(mutex);
        auto aIt = contexts.find(aContext);
        if (aIt == contexts.end() || !usable(aIt->second))
            return false;
        auto aCookie = aCookies.find(cookieName);
        return aCookie != aCookies.end() && aCookie->second == aIt->second.cookie;
    }

    void handleWs(const httplib::Request& iRequest, httplib::Response& oResponse)
    {
        std::optional<Json> aBody = ParseJson(iRequest.body);
        const bool aEvent = iRequest.get_header_value("Content-Type").rfind(EVENT_CONTENT_TYPE_PREFIX, 0) == 0;
        if (aEvent)
        {
            if (inject("event", oResponse))
                return;
            if (!authorised(iRequest))
                return reply(oResponse, ServiceError(13, "Permission denied", "events"));
            return handleEvent(aBody ? *aBody : Json(), oResponse);
        }

        if (!aBody || !aBody->is_object())
            return reply(oResponse, ServiceError(196612, "Invalid JSON", "body"));
        std::string aService = JsonString(*aBody, "service");
        std::string aMethod = JsonString(*aBody, "method");
        if (aService.rfind("sysbus.", 0) == 0)
            aService.erase(0, 7);
        const std::string aPath = aService + ":" + aMethod;
        if (inject(aPath, oResponse))
            return;

        if (aService == "sah.Device.Information" && aMethod == "createContext")
            return signIn(iRequest, *aBody, oResponse);
        if (!authorised(iRequest))
            return reply(oResponse, ServiceError(13, "Permission denied", aService));

        const Json& aParameters = JsonObject(*aBody, "parameters");
        Json aResult = call(iRequest, aService, aMethod, aParameters);
        if (aResult.is_null())
            return reply(oResponse, ServiceError(196618, "Object or parameter not found", aService));
        reply(oResponse, {{"result", aResult}});
    }

    void signIn(const httplib::Request& iRequest, const Json& iBody, httplib::Response& oResponse)
    {
        const Json& aParameters = JsonObject(iBody, "parameters");
        const bool aGood = iRequest.get_header_value("Authorization") == "X-Sah-Login"
                           && JsonString(aParameters, "username") == options.user
                           && JsonString(aParameters, "password") == options.password;
        std::string aContextID, aCookie;
        {
            std::lock_guard aLock(mutex);
            // While locked, every sign-in gets the lockout answer, whatever its password.
            const auto aNow = std::chrono::steady_clock::now();
            if (aNow < lockedUntil)
            {
                ++lockedOut;
                auto aLeft = std::chrono::duration_cast<std::chrono::milliseconds>(lockedUntil - aNow);
                long aWait = static_cast<long>((aLeft.count() + 999) / 1000);
                Json aError = Json::object();
                aError["error"] = SIM_ERROR_LOCKED_OUT;
                aError["description"] = "too many failed login attempts, wait " + std::to_string(aWait) + "s";
                aError["info"] = "createContext";
                aError["waittime"] = aWait;
                Json aRefusal = Json::object();
                aRefusal["status"] = nullptr;
                aRefusal["errors"] = Json::array({aError});
                return reply(oResponse, aRefusal);
            }
            if (!aGood)
            {
                if (options.lockout > 0 && ++refusedInARow >= options.lockout)
                {
                    refusedInARow = 0;
                    lockedUntil = aNow + options.lockoutTime;
                }
                Json aRefusal = Json::object();
                aRefusal["status"] = nullptr;
                aRefusal["errors"] = ErrorList(13, "Permission denied", "");
                return reply(oResponse, aRefusal);
            }
            refusedInARow = 0;
            aContextID = randomText(64, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/");
            aCookie = randomText(32, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789");
            contexts[aContextID] = {aCookie, true, aNow};
            ++created;
        }
        oResponse.set_header("Set-Cookie", cookieName + "=" + aCookie + "; Path=/");
        Json aData = Json::object();
        aData["contextID"] = aContextID;
        aData["username"] = options.user;
        aData["groups"] = "http,admin";
        reply(oResponse, {{"status", 0}, {"data", aData}});
    }

    std::chrono::milliseconds elapsed() const
    {
        return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
    }

    // The "result" of one service call, or null when the router has no such object or method.
    Json call(const httplib::Request& iRequest, const std::string& iService, const std::string& iMethod,
              const Json& iParameters)
    {
        if (iService == "sah.Device.Information" && iMethod == "releaseContext")
        {
            std::lock_guard aLock(mutex);
            auto aIt = contexts.find(iRequest.get_header_value("X-Context"));
            if (aIt != contexts.end())
            {
                contexts.erase(aIt);
                ++released;
            }
            return {{"status", 0}};
        }
        if (iService == "Time" && iMethod == "getTime")
            return {{"status", true}, {"data", {{"time", TimeText(std::time(nullptr))}}}};
        if (iService == "DeviceInfo" && iMethod == "get")
            return {{"status", network.deviceInfo(elapsed())}};
        if (iService == "Devices" && iMethod == "get")
        {
            Json aDevices = network.devicesReply();
            // An expression of one tag word, such as "usb", selects the devices that carry that tag.
            std::string aExpression = JsonString(iParameters, "expression");
            if (!aExpression.empty())
            {
                Json aSelected = Json::array();
                for (const Json& aDevice : aDevices)
                    if ((" " + JsonString(aDevice, "Tags") + " ").find(" " + aExpression + " ") != std::string::npos)
                        aSelected.push_back(aDevice);
                aDevices = std::move(aSelected);
            }
            return {{"status", aDevices}};
        }
        if (iService.rfind("Devices.Device.", 0) == 0 && iMethod == "get")
        {
            Json aRecord = network.deviceRecord(iService.substr(15));
            return aRecord.is_null() ? Json() : Json {{"status", aRecord}};
        }
        if (iService == "TopologyDiagnostics" && iMethod == "buildTopology")
            return {{"status", network.topology()}};
        if (iService.rfind("NeMo.Intf.", 0) == 0 && iMethod == "getStationStats")
        {
            std::optional<Json> aStations = network.stationStats(iService.substr(10), elapsed());
            return aStations ? Json {{"status", *aStations}} : Json();
        }
        return nullptr;
    }

    void handleEvent(const Json& iBody, httplib::Response& oResponse)
    {
        long aChannelID = 0;
        if (const Json* aGiven = JsonMember(iBody, "channelid"))
        {
            if (aGiven->is_string())
                aChannelID = std::strtol(aGiven->get_ref<const std::string&>().c_str(), nullptr, 10);
            else if (aGiven->is_number_integer())
                aChannelID = aGiven->get<long>();
        }

        Json aEvents = Json::array();
        {
            std::unique_lock aLock(mutex);
            if (aChannelID <= 0)
                aChannelID = nextChannel++;
            auto [aIt, aNew] = channels.try_emplace(aChannelID);
            if (aNew)
            {
                aIt->second.events = std::move(backlog);
                backlog.clear();
            }
            Channel& aChannel = aIt->second;
            wake.wait_for(aLock, options.eventHold, [&] { return stopping || !aChannel.events.empty(); });
            for (Json& aEvent : aChannel.events)
                aEvents.push_back(std::move(aEvent));
            aChannel.events.clear();
        }
        Json aReply = Json::object();
        aReply["channelid"] = aChannelID;
        aReply["events"] = std::move(aEvents);
        // The router follows every event reply with the text "null".
        oResponse.status = 200;
        oResponse.set_content(Dump(aReply) + "null", WS_CONTENT_TYPE);
    }

    void handleIcon(const httplib::Request& iRequest, httplib::Response& oResponse)
    {
        std::optional<std::string> aPng = SimIconPng(iRequest.matches[1]);
        if (!aPng)
        {
            oResponse.status = 404;
            oResponse.set_content("Not Found", "text/plain");
            return;
        }
        oResponse.status = 200;
        oResponse.set_content(*aPng, "image/png");
    }
};

SimServer::SimServer(SimOptions iOptions) : _impl(std::make_unique<Impl>(std::move(iOptions))) {}

SimServer::~SimServer() { stop(); }

bool SimServer::start()
{
    Impl& aImpl = *_impl;
    if (aImpl.running)
        return true;
    const std::string& aListen = aImpl.options.listen;
    std::size_t aColon = aListen.rfind(':');
    std::string aHost = aColon == std::string::npos ? aListen : aListen.substr(0, aColon);
    int aPort = 8080;
    if (aColon != std::string::npos)
    {
        char* aEnd = nullptr;
        long aValue = std::strtol(aListen.c_str() + aColon + 1, &aEnd, 10);
        if (aEnd == aListen.c_str() + aColon + 1 || *aEnd != '\0' || aValue < 0 || aValue > 65535)
        {
            Error("belvane-sim: bad listen port in", aListen);
            return false;
        }
        aPort = static_cast<int>(aValue);
    }
    // Tests, benchmarks and demos stay on the loopback network.
    if (!SimIsLoopback(aHost))
    {
        Error("belvane-sim: refusing to listen on", aHost + ":", "only loopback addresses (127.0.0.0/8) are allowed");
        return false;
    }
    if (aHost == "localhost")
        aHost = "127.0.0.1";

    if (!aImpl.options.logFile.empty())
    {
        aImpl.log.open(aImpl.options.logFile, std::ios::app);
        if (!aImpl.log)
        {
            Error("belvane-sim: cannot open log file", aImpl.options.logFile);
            return false;
        }
    }

    httplib::Server& aServer = aImpl.server;
    aServer.new_task_queue = [] { return new httplib::ThreadPool(SERVER_THREADS); };
    aServer.set_tcp_nodelay(true);
    aServer.set_keep_alive_max_count(1000);
    // Each handler records its request once the body has been read.
    aServer.Post("/ws", [&aImpl](const httplib::Request& iRequest, httplib::Response& oResponse) {
        aImpl.record(iRequest);
        aImpl.handleWs(iRequest, oResponse);
    });
    aServer.Get(R"(/assets/common/images/app_conf/([^/]+))",
                [&aImpl](const httplib::Request& iRequest, httplib::Response& oResponse) {
                    aImpl.record(iRequest);
                    aImpl.handleIcon(iRequest, oResponse);
                });
    auto aNotFound = [&aImpl](const httplib::Request& iRequest, httplib::Response& oResponse) {
        aImpl.record(iRequest);
        oResponse.status = 404;
        oResponse.set_content("Not Found", "text/plain");
    };
    aServer.Get(".*", aNotFound);
    aServer.Post(".*", aNotFound);
    aServer.Put(".*", aNotFound);
    aServer.Delete(".*", aNotFound);

    if (aPort == 0)
        aPort = aServer.bind_to_any_port(aHost);
    else if (!aServer.bind_to_port(aHost, aPort))
        aPort = -1;
    if (aPort <= 0)
    {
        Error("belvane-sim: cannot listen on", aListen);
        return false;
    }
    aImpl.host = aHost;
    aImpl.port = aPort;
    {
        std::lock_guard aLock(aImpl.mutex);
        aImpl.stopping = false;
    }
    auto aEnded = std::make_shared<std::atomic<bool>>(false);
    aImpl.thread = std::thread([&aServer, aEnded] {
        aServer.listen_after_bind();
        *aEnded = true;
    });
    // The server ignores a stop before its loop runs, so start returns only once it does.
    while (!aServer.is_running() && !*aEnded)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    aImpl.running = true;
    return true;
}

void SimServer::stop()
{
    Impl& aImpl = *_impl;
    if (!aImpl.running)
        return;
    {
        std::lock_guard aLock(aImpl.mutex);
        aImpl.stopping = true;
    }
    aImpl.wake.notify_all();
    aImpl.server.stop();
    if (aImpl.thread.joinable())
        aImpl.thread.join();
    aImpl.running = false;
}

int SimServer::port() const { return _impl->port; }

std::string SimServer::baseUrl() const
{
    return "http://" + _impl->host + ":" + std::to_string(_impl->port) + "/";
}

std::vector<SimRequest> SimServer::requests() const
{
    std::lock_guard aLock(_impl->mutex);
    return _impl->requests;
}

void SimServer::clearRequests()
{
    std::lock_guard aLock(_impl->mutex);
    _impl->requests.clear();
}

int SimServer::contextsCreated() const
{
    std::lock_guard aLock(_impl->mutex);
    return _impl->created;
}

int SimServer::contextsReleased() const
{
    std::lock_guard aLock(_impl->mutex);
    return _impl->released;
}

int SimServer::lockedOutSignIns() const
{
    std::lock_guard aLock(_impl->mutex);
    return _impl->lockedOut;
}

bool SimServer::isContextValid(const std::string& iContextID) const
{
    std::lock_guard aLock(_impl->mutex);
    auto aIt = _impl->contexts.find(iContextID);
    return aIt != _impl->contexts.end() && _impl->usable(aIt->second);
}

void SimServer::invalidateContexts()
{
    std::lock_guard aLock(_impl->mutex);
    for (auto& [aID, aContext] : _impl->contexts)
        aContext.live = false;
}

void SimServer::injectReply(const std::string& iPath, int iStatus, std::string iBody, int iCount,
                            std::chrono::milliseconds iDelay)
{
    std::lock_guard aLock(_impl->mutex);
    _impl->injections.push_back({iPath, true, iStatus, std::move(iBody), iCount, iDelay});
}

void SimServer::injectDelay(const std::string& iPath, std::chrono::milliseconds iDelay, int iCount)
{
    std::lock_guard aLock(_impl->mutex);
    _impl->injections.push_back({iPath, false, 200, {}, iCount, iDelay});
}

void SimServer::clearInjections()
{
    std::lock_guard aLock(_impl->mutex);
    _impl->injections.clear();
}

void SimServer::pushEvent(const Json& iEvent)
{
    {
        std::lock_guard aLock(_impl->mutex);
        if (_impl->channels.empty())
            _impl->backlog.push_back(iEvent);
        for (auto& [aID, aChannel] : _impl->channels)
            aChannel.events.push_back(iEvent);
    }
    _impl->wake.notify_all();
}

const SimNetwork& SimServer::network() const { return _impl->network; }

std::string SimServer::cookieName() const { return _impl->cookieName; }
