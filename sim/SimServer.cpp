/*
 * Runs the simulated router's web service on a loopback address. start binds the socket, registers
 * the /ws, icon and catch-all handlers, and serves on a thread of its own; each request is first
 * recorded, then answered from the route table, possibly after an injected delay or in place of
 * the normal reply. A power thread watches the shared state for a reboot: it closes the listener,
 * waits out the reboot time, drops every event channel and listens again at the same address. A
 * router instance also runs one child SimServer per repeater at that repeater's own address, and
 * can switch each one off, on or to another address, pushing device events to the router's
 * channels each time. state.mutex guards the recorded requests, the log, the injections and the
 * simulated state, and state.wake is the one condition variable that wakes pauses and the power
 * and churn threads on a reboot or a stop.
 */
#include "SimServer.h"

#include "SimAreas.h"
#include "SimIcons.h"
#include "SimState.h"
#include "core/BvTools/BvLog.h"

#include <httplib.h>
#include <algorithm>
#include <arpa/inet.h>
#include <sys/socket.h>

#include <atomic>
#include <condition_variable>
#include <ctime>
#include <deque>
#include <fstream>
#include <mutex>
#include <random>
#include <thread>
#include <utility>

namespace
{
// Enough threads for idle keep-alive connections, a pending event poll per client and a burst of
// concurrent requests.
constexpr std::size_t SERVER_THREADS = 32;
// Event polls are recognised by how their Content-Type starts, so a value with parameters after
// the type still counts as one.
const char* const EVENT_CONTENT_TYPE_PREFIX = "application/x-sah-event-4-call+json";
// Only these request headers are kept in a recorded request; the log line writes the first four of
// them, with null for any that is absent.
const char* const KEPT_HEADERS[] = {"Authorization", "X-Context", "Content-Type", "Cookie", "Accept"};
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
    // Set by a test: a change to the reply for one path, which is the "service:method" of a call,
    // "event" for event polls, or an icon path without its leading slash.
    struct Injection
    {
        std::string path;
        bool replace = false;  // false: only delay, then the normal reply
        int status = 200;
        std::string body;
        // Uses left: a negative count never runs out, and an entry whose count reaches zero is
        // erased.
        int count = -1;
        std::chrono::milliseconds delay {};
    };

    // The route table is chosen once, by role, and stays const, so a repeater never answers the
    // router's areas.
    explicit Impl(SimOptions iOptions)
        : state(std::move(iOptions))
        , routes(state.options.repeaterRole ? SimRepeaterRoutes() : SimAllRoutes())
    {
    }

    SimState state;
    const SimRoutes routes;
    std::string host = "127.0.0.1";
    int port = 0;

    httplib::Server server;
    std::thread thread;     // the server's loop, ended and started again by a reboot
    std::thread power;      // takes the router down and up again when it reboots
    std::unique_ptr<SimChaos> chaos;   // with --chaos only
    // Set by start once serving and cleared by stop; each of them returns at once when the flag
    // already has the value it would set.
    bool running = false;
    // False while a reboot keeps the server stopped (its loop may still be ending): the library must
    // not be stopped twice. Written by the power thread, read once it has ended.
    bool listening = false;

    // Guarded by state.mutex.
    std::vector<SimRequest> requests;
    std::ofstream log;
    std::vector<Injection> injections;

    // The repeaters, guarded by repeaterMutex (never held while state.mutex is waited on by a request).
    struct Repeater
    {
        std::string key;
        std::string address;
        bool active = true;
        SimServer* server = nullptr;   // the current server (stopped while inactive), owned by servers
        int churns = 0;                // churn steps this repeater went through
    };
    mutable std::mutex repeaterMutex;
    std::vector<Repeater> repeaters;
    std::vector<std::unique_ptr<SimServer>> servers;   // every repeater server made, kept until the end
    // Counts churn steps; taken modulo the repeater count, it picks the repeater that changes
    // next.
    std::size_t nextChurn = 0;
    // The churn thread, woken early by stop.
    std::thread churn;

    // A repeater's web service at iAddress; null (with an error line) when it cannot be bound.
    SimServer* startRepeaterServer(const std::string& iAddress)
    {
        // Copies the router's options, then makes the child a repeater on port 80 at iAddress with
        // churn and logging off. The child therefore starts no repeaters, power thread or churn
        // thread of its own. A separate repeater password, when set, replaces the router's.
        SimOptions aOptions = state.options;
        aOptions.listen = iAddress + ":80";
        aOptions.repeaterRole = true;
        aOptions.repeaterChurn = {};
        aOptions.presenceChurn = {};
        aOptions.logFile.clear();
        if (!aOptions.repeaterPassword.empty())
            aOptions.password = aOptions.repeaterPassword;
        auto aServer = std::make_unique<SimServer>(aOptions);
        // On failure the unique_ptr frees the server at once. On success the server stays in
        // servers even after it stops, so the pointers kept in repeaters stay valid.
        if (!aServer->start())
            return nullptr;
        servers.push_back(std::move(aServer));
        return servers.back().get();
    }

    // The router's records follow the repeater, and its events tell. Call with repeaterMutex held.
    void recordRepeater(const Repeater& iRepeater)
    {
        std::lock_guard aLock(state.mutex);
        // Stores the repeater's activity and address under its key, replacing any earlier entry
        // for that key. The lock order is repeaterMutex first, then state.mutex.
        state.deviceChanges[iRepeater.key] = {iRepeater.active, iRepeater.address, {}};
    }

    void pushDeviceEvent(const std::string& iHandler, const std::string& iReason, Json iAttributes)
    {
        Json aEvent = {{"data", {{"handler", iHandler},
                                 {"object", {{"reason", iReason}, {"attributes", std::move(iAttributes)}}}}}};
        std::lock_guard aLock(state.mutex);
        // With no event channel open, the event waits in the backlog; otherwise every open channel
        // gets its own copy. Waiters are not notified here: callers do that after their last
        // event.
        if (state.channels.empty())
            state.backlog.push_back(aEvent);
        for (auto& [aID, aChannel] : state.channels)
            aChannel.events.push_back(aEvent);
    }

    void pushDeviceUpdated(const std::string& iKey)
    {
        // The record sent is the network's record passed through state.withDeviceChanges, so it
        // reflects what recordRepeater stored.
        Json aRecord = state.withDeviceChanges(state.network.deviceRecord(iKey));
        Json aAttributes = Json::object();
        aAttributes[iKey] = std::move(aRecord);
        pushDeviceEvent("Devices.Device." + iKey, "device_updated", std::move(aAttributes));
    }

    // The repeaters' /24, "127.X.Y".
    std::string repeaterNet() const { return state.options.repeaterNet; }

    void record(const httplib::Request& iRequest)
    {
        // The request is copied before the lock is taken, so only the log write and the append run
        // under state.mutex.
        SimRequest aRecord;
        aRecord.method = iRequest.method;
        aRecord.path = iRequest.path;
        for (const char* aName : KEPT_HEADERS)
            if (iRequest.has_header(aName))
                aRecord.headers[aName] = iRequest.get_header_value(aName);
        aRecord.body = iRequest.body;

        std::lock_guard aLock(state.mutex);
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
            // One compact JSON line per request, flushed at once so that each line is in the file
            // as soon as its request is recorded.
            log << SimDump(aLine) << '\n';
            log.flush();
        }
        requests.push_back(std::move(aRecord));
    }

    // Waits iDelay, or less when the server stops.
    void pause(std::chrono::milliseconds iDelay)
    {
        if (iDelay.count() <= 0)
            return;
        std::unique_lock aLock(state.mutex);
        // Returns early when the server stops or the router goes down, so a delayed reply never
        // holds up a stop or a reboot for its full delay.
        state.wake.wait_for(aLock, iDelay, [&] { return state.stopping || state.down; });
    }

    // Applies the first injection for iPath; true when it replaced the reply.
    bool inject(const std::string& iPath, httplib::Response& oResponse)
    {
        // The matching entry is copied out under the lock and the delay runs without it, so other
        // requests carry on meanwhile.
        std::optional<Injection> aHit;
        {
            std::lock_guard aLock(state.mutex);
            for (auto aIt = injections.begin(); aIt != injections.end(); ++aIt)
            {
                // An entry added with a count of 0 never matches.
                if (aIt->path != iPath || aIt->count == 0)
                    continue;
                aHit = *aIt;
                // A count of 2 matches twice and is then erased. Erasing invalidates aIt, which is
                // why the loop breaks right after.
                if (aIt->count > 0 && --aIt->count == 0)
                    injections.erase(aIt);
                break;
            }
        }
        if (!aHit)
            return false;
        pause(aHit->delay);
        // A delay-only entry lets the normal route answer once the wait is over.
        if (!aHit->replace)
            return false;
        oResponse.status = aHit->status;
        oResponse.set_content(aHit->body, SIM_WS_CONTENT_TYPE);
        return true;
    }

    // Runs a route; a route that did not write the reply itself has its result wrapped in "result".
    void answer(const SimHandler& iHandler, SimCall& ioCall)
    {
        // The route may write the whole HTTP reply itself and set replied; otherwise its result is
        // wrapped here.
        Json aResult = iHandler(state, ioCall);
        if (ioCall.replied)
            return;
        // A null result means no such object or method: the reply is the not-found error, with the
        // service as its info.
        if (aResult.is_null())
            return SimReply(ioCall.response, SimServiceError(SIM_ERROR_NOT_FOUND, "Object or parameter not found",
                                                             ioCall.service));
        SimReply(ioCall.response, {{"result", std::move(aResult)}});
    }

    // A router that went down answers nothing: a request that reached it anyway (on a connection it had
    // open) loses its connection.
    bool cutWhenDown(httplib::Response& oResponse)
    {
        {
            // Only the flag is read under the lock; the reply is cut after the lock is released.
            std::lock_guard aLock(state.mutex);
            if (!state.down)
                return false;
        }
        SimCut(oResponse);
        return true;
    }

    // Serves on a thread of its own what is bound; returns once the server's loop runs.
    void serve()
    {
        // aEnded lets the wait below end even when listen_after_bind returns at once, so a loop
        // that failed to run does not keep this thread spinning.
        auto aEnded = std::make_shared<std::atomic<bool>>(false);
        thread = std::thread([this, aEnded] {
            server.listen_after_bind();
            *aEnded = true;
        });
        // The server ignores a stop before its loop runs, so this returns only once it does.
        while (!server.is_running() && !*aEnded)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        listening = true;
    }

    // A reboot: the listening socket closes at once (connections are refused), what was being answered
    // ends, then after the reboot time the router listens again at the same address, every context and
    // event channel gone.
    void powerLoop()
    {
        for (;;)
        {
            {
                std::unique_lock aLock(state.mutex);
                // Sleeps until a reboot sets down or a stop sets stopping; the predicate also
                // covers a change made before the wait began.
                state.wake.wait(aLock, [&] { return state.stopping || state.down; });
                if (state.stopping)
                    return;
            }
            // Closing the listener first makes new connections fail for the whole reboot time.
            server.stop();
            listening = false;
            {
                std::unique_lock aLock(state.mutex);
                // wait_until returns true only once stopping is set. A stop during the reboot ends
                // the thread without listening again, leaving listening false so that stop does
                // not stop the server twice.
                if (state.wake.wait_until(aLock, state.rebootingUntil, [&] { return state.stopping; }))
                    return;
            }
            // The loop ends once the connections still open have (idle ones within the keep-alive time).
            if (thread.joinable())
                thread.join();
            {
                // No request is being answered now: the channels can go.
                std::lock_guard aLock(state.mutex);
                // The backlog goes too, so events raised before or during the reboot never reach
                // the channels opened after it.
                state.channels.clear();
                state.backlog.clear();
            }
            bool aTold = false;
            // Binds again to the host and port that start settled on, retrying every 200 ms and
            // reporting only the first failure.
            while (!server.bind_to_port(host, port))
            {
                // Another program took the port meanwhile: the router comes back once it is free.
                if (!aTold)
                    Error("belvane-sim: cannot listen again on", host + ":" + std::to_string(port) + ";", "retrying");
                aTold = true;
                std::unique_lock aLock(state.mutex);
                if (state.wake.wait_for(aLock, std::chrono::milliseconds(200), [&] { return state.stopping; }))
                    return;
            }
            serve();
            std::lock_guard aLock(state.mutex);
            // down stays true until the loop runs again, so requests on old connections are cut
            // until then and pauses still return early.
            state.down = false;
        }
    }

    void handleWs(const httplib::Request& iRequest, httplib::Response& oResponse)
    {
        if (cutWhenDown(oResponse))
            return;
        // rfind at position 0 only tests whether the text starts with the prefix.
        const bool aEvent = iRequest.get_header_value("Content-Type").rfind(EVENT_CONTENT_TYPE_PREFIX, 0) == 0;
        // With chaos on, the chaos layer decides whether and how the normal answer runs; it
        // receives answerWs as a callback.
        if (chaos)
            return chaos->handle(iRequest, oResponse, aEvent, [&] { answerWs(iRequest, oResponse, aEvent); });
        answerWs(iRequest, oResponse, aEvent);
    }

    void answerWs(const httplib::Request& iRequest, httplib::Response& oResponse, bool iEvent)
    {
        // The body is parsed once. An event poll with an unparsable body goes on with a null body,
        // while a service call with one gets the invalid-JSON error.
        std::optional<Json> aBody = ParseJson(iRequest.body);
        const Json NO_PARAMETERS = Json::object();
        if (iEvent)
        {
            // Event polls go through injections under the path "event" before the sign-in check.
            if (inject("event", oResponse))
                return;
            if (!state.authorised(iRequest))
                return SimReply(oResponse, SimServiceError(SIM_ERROR_PERMISSION, "Permission denied", "events"));
            const Json aNone;
            SimCall aCall {iRequest, oResponse, "", "", "", aBody ? *aBody : aNone, NO_PARAMETERS};
            if (!routes.events())
                return SimReply(oResponse, SimServiceError(SIM_ERROR_NOT_FOUND, "Object or parameter not found",
                                                           "events"));
            return answer(routes.events(), aCall);
        }

        if (!aBody || !aBody->is_object())
            return SimReply(oResponse, SimServiceError(SIM_ERROR_INVALID_JSON, "Invalid JSON", "body"));
        // With "sysbus." stripped, "sysbus.Time" and "Time" reach the same route and the same
        // injection path.
        std::string aService = JsonString(*aBody, "service");
        std::string aMethod = JsonString(*aBody, "method");
        if (aService.rfind("sysbus.", 0) == 0)
            aService.erase(0, 7);
        // Injections come before the sign-in check, so a test can replace the reply even for a
        // call that would be refused.
        if (inject(aService + ":" + aMethod, oResponse))
            return;

        std::string aKey;
        const SimRoutes::Route* aRoute = routes.find(aService, aMethod, aKey);
        // Only a found route marked Open skips sign-in. An unknown call made without sign-in gets
        // the permission error, not the not-found one.
        if ((!aRoute || aRoute->access != SimAccess::Open) && !state.authorised(iRequest))
            return SimReply(oResponse, SimServiceError(SIM_ERROR_PERMISSION, "Permission denied", aService));
        const std::string aPath = aService + ":" + aMethod;
        // Calls listed in the fail option get the execution-failed error even when no route
        // exists, but only after they pass the sign-in check.
        if (std::find(state.options.fail.begin(), state.options.fail.end(), aPath) != state.options.fail.end())
            return SimReply(oResponse, SimServiceError(SIM_ERROR_FAILED, "Function execution failed", aPath));
        if (!aRoute)
            return SimReply(oResponse, SimServiceError(SIM_ERROR_NOT_FOUND, "Object or parameter not found", aService));
        SimCall aCall {iRequest, oResponse, aService, aMethod, aKey, *aBody, JsonObject(*aBody, "parameters")};
        answer(aRoute->handler, aCall);
    }

    void handleIcon(const httplib::Request& iRequest, httplib::Response& oResponse)
    {
        // For icons the injection path is the request path without its leading slash.
        if (cutWhenDown(oResponse) || inject(iRequest.path.substr(1), oResponse))
            return;
        // matches[1] is what the route's pattern captured: the file name after "app_conf/".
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

// Stopping here joins every thread before the Impl that they capture is destroyed.
SimServer::~SimServer() { stop(); }

bool SimServer::start()
{
    Impl& aImpl = *_impl;
    if (aImpl.running)
        return true;
    const std::string& aListen = aImpl.state.options.listen;
    // With no colon the port is 8080. ":0" asks for any free port. An empty port, trailing text
    // such as "80x", or a value like 70000 is refused.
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

    // Opened once, in append mode, so lines from earlier runs stay in the file.
    if (!aImpl.state.options.logFile.empty() && !aImpl.log.is_open())
    {
        aImpl.log.open(aImpl.state.options.logFile, std::ios::app);
        if (!aImpl.log)
        {
            Error("belvane-sim: cannot open log file", aImpl.state.options.logFile);
            return false;
        }
    }

    httplib::Server& aServer = aImpl.server;
    // Each server gets its own pool of SERVER_THREADS workers.
    aServer.new_task_queue = [] { return new httplib::ThreadPool(SERVER_THREADS); };
    aServer.set_tcp_nodelay(true);
    // An address another program listens on is refused, as it should be: the library's default would
    // let two simulators share one address and split its connections between them.
    aServer.set_socket_options([](socket_t iSocket) {
        const int aOn = 1;
        setsockopt(iSocket, SOL_SOCKET, SO_REUSEADDR, &aOn, sizeof aOn);
    });
    // One connection may carry up to 1000 requests. A repeater closes idle connections after one
    // second, so its stop is not held up by them.
    aServer.set_keep_alive_max_count(1000);
    // A repeater that goes away stops at once even with idle connections open.
    if (aImpl.state.options.repeaterRole)
        aServer.set_keep_alive_timeout(1);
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
    // The catch-all patterns are registered last because the library tries a method's handlers in
    // the order they were added, so /ws and the icon route are matched first.
    auto aNotFound = [&aImpl](const httplib::Request& iRequest, httplib::Response& oResponse) {
        aImpl.record(iRequest);
        if (aImpl.cutWhenDown(oResponse))
            return;
        oResponse.status = 404;
        oResponse.set_content("Not Found", "text/plain");
    };
    aServer.Get(".*", aNotFound);
    aServer.Post(".*", aNotFound);
    aServer.Put(".*", aNotFound);
    aServer.Delete(".*", aNotFound);

    // The faults are in place before the first request; each repeater draws its own from a seed of its own.
    if (aImpl.state.options.chaos.enabled && !aImpl.chaos)
    {
        SimChaosOptions aChaos = aImpl.state.options.chaos;
        if (aImpl.state.options.repeaterRole)
            aChaos.seed ^= std::hash<std::string> {}(aListen);
        aImpl.chaos = std::make_unique<SimChaos>(aImpl.state, aChaos);
    }

    // Each repeater answers its own web service at its address, with its own contexts. The router lists
    // only the repeaters whose address could be taken, so that it never sends the program to a repeater
    // another program answers.
    std::vector<SimServer*> aRepeaterServers;
    // Repeaters are started before the router binds, so the network the router serves already
    // lists only the repeaters that could be served.
    if (!aImpl.state.options.repeaterRole && aImpl.state.options.repeaters > 0)
    {
        std::lock_guard aLock(aImpl.repeaterMutex);
        std::vector<std::string> aServed;
        for (const SimDevice* aRepeater : aImpl.state.network.repeaters())
        {
            SimServer* aRepeaterServer = aImpl.startRepeaterServer(aRepeater->ipv4);
            if (!aRepeaterServer)
            {
                Error("belvane-sim: cannot serve the repeater at", aRepeater->ipv4 + ":80,", "so the router does not list it");
                continue;
            }
            aServed.push_back(aRepeater->ipv4);
            aRepeaterServers.push_back(aRepeaterServer);
        }
        // When some addresses were taken, the whole network is rebuilt from the served addresses
        // only; this happens before any request is answered.
        if (aServed.size() != aImpl.state.network.repeaters().size())
            aImpl.state.network = SimNetwork(aImpl.state.options.model, aImpl.state.options.devices, aServed);
    }

    // Port 0 takes any free port, whose number bind_to_any_port returns, or -1 on failure. A
    // failed fixed bind is set to -1 as well, so one check covers both cases.
    if (aPort == 0)
        aPort = aServer.bind_to_any_port(aHost);
    else if (!aServer.bind_to_port(aHost, aPort))
        aPort = -1;
    if (aPort <= 0)
    {
        Error("belvane-sim: cannot listen on", aListen);
        // A failed bind also stops and frees every repeater server already started, so none is
        // left listening.
        std::lock_guard aLock(aImpl.repeaterMutex);
        for (const std::unique_ptr<SimServer>& aRepeaterServer : aImpl.servers)
            aRepeaterServer->stop();
        aImpl.servers.clear();
        return false;
    }
    aImpl.host = aHost;
    aImpl.port = aPort;
    {
        std::lock_guard aLock(aImpl.state.mutex);
        // Cleared before serving, so a start after a stop does not find stopping still set.
        aImpl.state.stopping = false;
    }
    aImpl.serve();
    aImpl.running = true;

    {
        // Pairs the i-th listed repeater with the i-th server started, stopping at the shorter of
        // the two lists.
        std::lock_guard aLock(aImpl.repeaterMutex);
        const std::vector<const SimDevice*> aListed = aImpl.state.network.repeaters();
        for (std::size_t aIndex = 0; aIndex < aListed.size() && aIndex < aRepeaterServers.size(); ++aIndex)
            aImpl.repeaters.push_back({aListed[aIndex]->key, aListed[aIndex]->ipv4, true, aRepeaterServers[aIndex], 0});
    }
    // Only the router reboots; repeater-role servers get no power thread and no timed faults.
    if (!aImpl.state.options.repeaterRole)
        aImpl.power = std::thread([&aImpl] { aImpl.powerLoop(); });
    if (aImpl.chaos && !aImpl.state.options.repeaterRole)
        aImpl.chaos->startTimedFaults(*this);
    if (!aImpl.repeaters.empty() && aImpl.state.options.repeaterChurn.count() > 0)
        aImpl.churn = std::thread([this] {
            Impl& aOwn = *_impl;
            for (;;)
            {
                {
                    std::unique_lock aLock(aOwn.state.mutex);
                    // Waits one churn period between steps and ends at once when stop sets
                    // stopping.
                    if (aOwn.state.wake.wait_for(aLock, aOwn.state.options.repeaterChurn, [&] { return aOwn.state.stopping; }))
                        return;
                }
                const std::string aStep = churnRepeaters();
                if (!aStep.empty())
                    Error("belvane-sim: repeater", aStep);
            }
        });
    return true;
}

int SimServer::repeaterCount() const
{
    std::lock_guard aLock(_impl->repeaterMutex);
    return static_cast<int>(_impl->repeaters.size());
}

SimServer& SimServer::repeaterServer(int iIndex) const
{
    std::lock_guard aLock(_impl->repeaterMutex);
    // at() throws std::out_of_range for an index outside the list; the reference points into
    // servers, which keeps every server until the end.
    return *_impl->repeaters.at(static_cast<std::size_t>(iIndex)).server;
}

std::string SimServer::repeaterAddress(int iIndex) const
{
    std::lock_guard aLock(_impl->repeaterMutex);
    return _impl->repeaters.at(static_cast<std::size_t>(iIndex)).address;
}

bool SimServer::isRepeaterActive(int iIndex) const
{
    std::lock_guard aLock(_impl->repeaterMutex);
    return _impl->repeaters.at(static_cast<std::size_t>(iIndex)).active;
}

// Returns false for an index out of range or for a repeater that cannot be served again. Returns
// true, with no event, when the repeater already has the wanted state.
bool SimServer::setRepeaterActive(int iIndex, bool iActive)
{
    Impl& aImpl = *_impl;
    std::string aKey;
    {
        std::lock_guard aLock(aImpl.repeaterMutex);
        if (iIndex < 0 || static_cast<std::size_t>(iIndex) >= aImpl.repeaters.size())
            return false;
        Impl::Repeater& aRepeater = aImpl.repeaters[static_cast<std::size_t>(iIndex)];
        if (aRepeater.active == iActive)
            return true;
        // A new server is made at each return; the old, stopped one stays in servers.
        if (iActive)
        {
            // A repeater that comes back has forgotten its contexts.
            SimServer* aServer = aImpl.startRepeaterServer(aRepeater.address);
            if (!aServer)
                return false;
            aRepeater.server = aServer;
        }
        else
            aRepeater.server->stop();
        // An inactive repeater keeps pointing at its stopped server until it comes back.
        aRepeater.active = iActive;
        aImpl.recordRepeater(aRepeater);
        aKey = aRepeater.key;
    }
    // Events are pushed after repeaterMutex is released: a "changed" event with Active "1" or "0",
    // then a device_updated event with the full record.
    aImpl.pushDeviceEvent("Devices.Device." + aKey, "changed", {{"Active", iActive ? "1" : "0"}});
    aImpl.pushDeviceUpdated(aKey);
    aImpl.state.wake.notify_all();
    return true;
}

// An empty iAddress picks the lowest free host from .2 upwards in the repeaters' /24; e.g. with
// repeaters at <net>.2 and <net>.3 it picks <net>.4.
bool SimServer::moveRepeater(int iIndex, const std::string& iAddress)
{
    Impl& aImpl = *_impl;
    std::string aKey, aAddress = iAddress;
    {
        std::lock_guard aLock(aImpl.repeaterMutex);
        if (iIndex < 0 || static_cast<std::size_t>(iIndex) >= aImpl.repeaters.size())
            return false;
        Impl::Repeater& aRepeater = aImpl.repeaters[static_cast<std::size_t>(iIndex)];
        auto aTaken = [&](const std::string& iCandidate) {
            for (const Impl::Repeater& aOne : aImpl.repeaters)
                if (aOne.address == iCandidate)
                    return true;
            return false;
        };
        const std::string aPrefix = aImpl.repeaterNet() + ".";
        if (aAddress.empty())
            for (int aHost = 2; aHost < 255 && aAddress.empty(); ++aHost)
                if (!aTaken(aPrefix + std::to_string(aHost)))
                    aAddress = aPrefix + std::to_string(aHost);
        // Only a host address of the repeaters' own /24 that no repeater has.
        const std::string aHost = aAddress.rfind(aPrefix, 0) == 0 ? aAddress.substr(aPrefix.size()) : "";
        // The host part must be 1 to 254, written without leading zeros: "007" fails because
        // to_string(7) gives "7". An address outside the /24 fails, and so does the repeater's own
        // current address, because aTaken counts it.
        const int aNumber = aHost.empty() || aHost.size() > 3 || aHost.find_first_not_of("0123456789") != std::string::npos
                                ? -1 : std::stoi(aHost);
        if (aNumber < 1 || aNumber > 254 || std::to_string(aNumber) != aHost || aTaken(aAddress))
            return false;
        if (aRepeater.active)
        {
            // The new server is started before the old one stops, so after a failed bind the
            // repeater stays where it was.
            SimServer* aServer = aImpl.startRepeaterServer(aAddress);
            if (!aServer)
                return false;
            aRepeater.server->stop();
            aRepeater.server = aServer;
        }
        // An inactive repeater only changes its address; setRepeaterActive later serves it there.
        aRepeater.address = aAddress;
        aImpl.recordRepeater(aRepeater);
        aKey = aRepeater.key;
    }
    const std::string aHandler = "Devices.Device." + aKey;
    Json aAdded = Json::object();
    aAdded[aKey] = {{"Family", "ipv4"}, {"Address", aAddress}, {"Status", "reachable"}, {"Reserved", false}};
    aImpl.pushDeviceEvent(aHandler, "ip_address_added", std::move(aAdded));
    aImpl.pushDeviceEvent(aHandler + ".IPv4Address.1", "changed", {{"IPAddress", aAddress}});
    aImpl.pushDeviceUpdated(aKey);
    aImpl.state.wake.notify_all();
    return true;
}

// Repeaters take turns in order, and each one has its own step counter modulo 3. With one repeater
// the steps run: inactive, back (its step 1 is spent on coming back), moved, inactive again. The
// step counter advances even when the repeater was inactive and only comes back.
std::string SimServer::churnRepeaters()
{
    int aIndex = 0;
    int aStep = 0;
    bool aActive = true;
    {
        std::lock_guard aLock(_impl->repeaterMutex);
        if (_impl->repeaters.empty())
            return {};
        aIndex = static_cast<int>(_impl->nextChurn++ % _impl->repeaters.size());
        Impl::Repeater& aRepeater = _impl->repeaters[static_cast<std::size_t>(aIndex)];
        aStep = aRepeater.churns++ % 3;
        aActive = aRepeater.active;
    }
    // Each repeater in turn: inactive, back, moved; an inactive one always comes back first.
    const std::string aWho = std::to_string(aIndex + 1);
    if (!aActive)
        return setRepeaterActive(aIndex, true) ? aWho + " active" : aWho + " cannot come back";
    // A failed switch-off returns empty text, so nothing is reported for it.
    if (aStep == 0)
        return setRepeaterActive(aIndex, false) ? aWho + " inactive" : "";
    if (moveRepeater(aIndex))
        return aWho + " moved to " + repeaterAddress(aIndex);
    return aWho + " cannot move";
}

std::string SimServer::churnPresence()
{
    return SimPresenceStep(_impl->state);
}

// The order is: set stopping and wake every waiter, end the timed faults, join the churn and power
// threads, stop the child repeaters, then stop and join the router's own loop. listening is read
// only after the power thread has ended.
void SimServer::stop()
{
    Impl& aImpl = *_impl;
    if (!aImpl.running)
        return;
    {
        std::lock_guard aLock(aImpl.state.mutex);
        aImpl.state.stopping = true;
    }
    aImpl.state.wake.notify_all();
    if (aImpl.chaos)
        aImpl.chaos->stopTimedFaults();
    if (aImpl.churn.joinable())
        aImpl.churn.join();
    if (aImpl.power.joinable())
        aImpl.power.join();
    {
        std::lock_guard aLock(aImpl.repeaterMutex);
        for (const std::unique_ptr<SimServer>& aServer : aImpl.servers)
            aServer->stop();
    }
    // A server stopped by a reboot and not yet listening again is not stopped a second time.
    if (aImpl.listening)
        aImpl.server.stop();
    aImpl.listening = false;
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
    std::lock_guard aLock(_impl->state.mutex);
    // Returns a copy taken under the lock, so the caller can read it while requests keep arriving.
    return _impl->requests;
}

void SimServer::clearRequests()
{
    std::lock_guard aLock(_impl->state.mutex);
    _impl->requests.clear();
}

int SimServer::contextsCreated() const
{
    std::lock_guard aLock(_impl->state.mutex);
    return _impl->state.created;
}

int SimServer::contextsReleased() const
{
    std::lock_guard aLock(_impl->state.mutex);
    return _impl->state.released;
}

int SimServer::lockedOutSignIns() const
{
    std::lock_guard aLock(_impl->state.mutex);
    return _impl->state.lockedOut;
}

bool SimServer::isContextValid(const std::string& iContextID) const
{
    std::lock_guard aLock(_impl->state.mutex);
    auto aIt = _impl->state.contexts.find(iContextID);
    return aIt != _impl->state.contexts.end() && _impl->state.usable(aIt->second);
}

void SimServer::invalidateContexts()
{
    std::lock_guard aLock(_impl->state.mutex);
    // Contexts are only marked not live, not removed, so isContextValid reports false for each of
    // them afterwards.
    for (auto& [aID, aContext] : _impl->state.contexts)
        aContext.live = false;
}

void SimServer::injectReply(const std::string& iPath, int iStatus, std::string iBody, int iCount,
                            std::chrono::milliseconds iDelay)
{
    std::lock_guard aLock(_impl->state.mutex);
    // Injections are appended, and inject uses the first matching one in this order, so an earlier
    // entry for a path is used before a later one.
    _impl->injections.push_back({iPath, true, iStatus, std::move(iBody), iCount, iDelay});
}

void SimServer::injectDelay(const std::string& iPath, std::chrono::milliseconds iDelay, int iCount)
{
    std::lock_guard aLock(_impl->state.mutex);
    _impl->injections.push_back({iPath, false, 200, {}, iCount, iDelay});
}

void SimServer::clearInjections()
{
    std::lock_guard aLock(_impl->state.mutex);
    _impl->injections.clear();
}

void SimServer::pushEvent(const Json& iEvent)
{
    {
        std::lock_guard aLock(_impl->state.mutex);
        if (_impl->state.channels.empty())
            _impl->state.backlog.push_back(iEvent);
        for (auto& [aID, aChannel] : _impl->state.channels)
            aChannel.events.push_back(iEvent);
    }
    // Notified after the lock is released, so woken event polls can take it at once.
    _impl->state.wake.notify_all();
}

std::vector<Json> SimServer::raiseLiveEvents(int iCount, double iRate)
{
    std::lock_guard aLock(_impl->state.mutex);
    return SimRaiseLiveEvents(_impl->state, iCount, iRate);
}

const SimNetwork& SimServer::network() const { return _impl->state.network; }

void SimServer::reboot(std::chrono::milliseconds iFor)
{
    std::lock_guard aLock(_impl->state.mutex);
    // Hands the reboot to the shared state under its lock; the power thread, waiting on state.wake
    // for down, carries it out.
    _impl->state.reboot(iFor);
}

long long SimServer::chaosCount(SimFault iFault) const
{
    return _impl->chaos ? _impl->chaos->count(iFault) : 0;
}

std::vector<SimFault> SimServer::chaosHistory() const
{
    return _impl->chaos ? _impl->chaos->history() : std::vector<SimFault> {};
}

bool SimServer::isDown() const
{
    std::lock_guard aLock(_impl->state.mutex);
    return _impl->state.down;
}

std::string SimServer::cookieName() const { return _impl->state.cookieName; }
