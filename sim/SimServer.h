#pragma once
// The router simulator: the router's web service on a loopback port, run in-process or by belvane-sim.

#include "SimChaos.h"
#include "SimNetwork.h"
#include "core/BvTools/BvJson.h"

#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <vector>

// How a simulator is started.
struct SimOptions
{
    std::string listen = "127.0.0.1:8080";   // "ADDR:PORT"; port 0 = any free port
    std::string model = "LB5";               // a SimProfile row: "LB5", "LB6" or "W7"
    std::string user = "admin";
    std::string password = "admin";
    std::string logFile {};                  // empty = no log file
    int devices = 0;                         // 0 = the default home network; N = scaled network of N devices
    std::chrono::milliseconds eventHold { 30000 }; // how long an event long poll is held without events
    double eventRate = 0;                    // events per second of the live network; 0 = only pushed events
    std::chrono::milliseconds expireContexts { 0 }; // a context expires this long after its creation; 0 = never
    int lockout = 0;                         // refused sign-ins in a row that lock sign-in; 0 = never locks
    std::chrono::milliseconds lockoutTime { 15000 }; // how long sign-in stays locked
    int repeaters = 0;                       // repeaters with their own web service on port 80 (0: none)
    std::string repeaterNet = "127.0.0";     // the loopback /24 the repeaters take addresses from, from .2
    bool repeaterRole = false;               // this server is a repeater's own web service
    std::string repeaterPassword {};         // the repeaters' administrator password (empty: the router's)
    std::chrono::milliseconds repeaterChurn { 0 }; // every so often one repeater, in turn, goes inactive,
                                             // comes back or moves (0: never)
    std::chrono::milliseconds presenceChurn { 0 }; // every so often a Wi-Fi device leaves, comes back or
                                             // moves, in a fixed order (0: never)
    std::chrono::milliseconds rebootTime { 90000 };  // how long a reboot keeps the router down
    std::vector<std::string> fail {};        // calls ("DeviceInfo:get") answered with an "errors" result
    SimChaosOptions chaos {};                // the fault injector (off by default)
};

// The error code of the router's answer to a sign-in while it is locked after too many refusals.
constexpr int SIM_ERROR_LOCKED_OUT = 1073741847;
// The error code of a call listed in SimOptions::fail.
constexpr int SIM_ERROR_FAILED = 196619;

// One request as the simulator received it. Headers kept: Authorization, X-Context, Content-Type,
// Cookie and Accept, when present.
struct SimRequest
{
    std::string method, path;
    std::map<std::string, std::string> headers;
    std::string body;
};

// The simulated router. Thread-safe: it serves on its own threads while tests call it.
class SimServer
{
public:
    explicit SimServer(SimOptions iOptions);
    ~SimServer();                          // stops
    SimServer(const SimServer&) = delete;
    SimServer& operator=(const SimServer&) = delete;

    bool start();                          // binds (loopback only, else false + error line) and serves on a thread
    void stop();
    int port() const;
    std::string baseUrl() const;           // "http://127.0.0.1:<port>/"
    std::vector<SimRequest> requests() const;   // every request received, in order (also what --log writes)
    void clearRequests();
    int contextsCreated() const;
    int contextsReleased() const;
    int lockedOutSignIns() const;          // sign-ins answered with the lockout error
    bool isContextValid(const std::string& iContextID) const;
    void invalidateContexts();             // every context becomes stale (to test saved sessions)
    // Fault injection: the next iCount requests (-1 = all) to the service path iPath ("DeviceInfo:get",
    // "Devices:get", "NeMo.Intf.wl0:getStationStats": service without "sysbus." + ":" + method;
    // "sah.Device.Information:createContext" for sign-in, "event" for event requests, the path of an
    // icon for its GET: "assets/common/images/app_conf/e_TV.png") get this raw
    // HTTP status and body instead of the normal reply, after an optional delay.
    void injectReply(const std::string& iPath, int iStatus, std::string iBody, int iCount = -1,
                     std::chrono::milliseconds iDelay = {});
    void injectDelay(const std::string& iPath, std::chrono::milliseconds iDelay, int iCount = -1);
    void clearInjections();
    void pushEvent(const Json& iEvent);    // delivered to the pending (or next) event long poll
    // The live network's next iCount events, handed here instead of to a channel: the mix, the state
    // changes and the timestamps of --event-rate iRate, on a clock of their own that moves on by 1/iRate
    // of a second an event (as fast as they are asked for): what a benchmark feeds a window.
    std::vector<Json> raiseLiveEvents(int iCount, double iRate);
    // The generated home network (for tests' expectations). Once started, it lists only the repeaters
    // whose address the simulator could take.
    const SimNetwork& network() const;
    // The router reboots now: it refuses connections for iFor, cutting what it was answering, then
    // answers again with every context and event channel gone ("NMC:reboot" does this for the reboot time).
    void reboot(std::chrono::milliseconds iFor);
    bool isDown() const;                   // true from a reboot until the router listens again
    // The faults the fault injector brought so far (0 and none without chaos), and their order.
    long long chaosCount(SimFault iFault) const;
    std::vector<SimFault> chaosHistory() const;

    // The repeaters' own web services, in the order the router lists them (only those whose address
    // could be taken on port 80). repeaterServer gives the repeater's current server: while the repeater is inactive,
    // its last server, stopped (it refuses connections; its counts stay readable). A server that a
    // come-back or a move replaced stays alive, stopped, until this simulator is destroyed, so that a
    // reference taken before stays valid.
    int repeaterCount() const;
    SimServer& repeaterServer(int iIndex) const;
    std::string repeaterAddress(int iIndex) const;
    bool isRepeaterActive(int iIndex) const;
    // Repeater iIndex goes inactive (its server stops) or comes back (a new server at its address: fresh
    // contexts, the same account). The router's records follow, and it sends a "changed" event carrying
    // "Active" ("0" or "1") and a "device_updated" event with the device's record. False for a bad index;
    // nothing changes when the repeater already is in that state.
    bool setRepeaterActive(int iIndex, bool iActive);
    // Repeater iIndex takes the address iAddress of the repeaters' /24 (empty: the first address from .2
    // that no repeater uses). An active repeater then answers only there. The router sends an
    // "ip_address_added" event (family "ipv4"), a "changed" event of its address object carrying
    // "IPAddress", and a "device_updated" event with the record. False (nothing changes) for a bad index,
    // an address outside the /24, the same address, or one another repeater uses.
    bool moveRepeater(int iIndex, const std::string& iAddress = {});
    // One step of the churn: the next repeater in turn goes inactive, comes back (when inactive) or moves.
    // Returns a description such as "RW 1 inactive" (empty without repeaters).
    std::string churnRepeaters();
    // One step of the presence churn (as --presence-churn makes every so often): the next Wi-Fi device in
    // turn leaves, comes back or moves to the next access point, with the router's events. Returns a
    // description such as "Galaxy S24 moved to Livebox 5GHz".
    std::string churnPresence();

    // The name of the session cookie this router sets ("<8 hex>/sessid").
    std::string cookieName() const;

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

// True when iAddress is an IPv4 address of 127.0.0.0/8 (or "localhost").
bool SimIsLoopback(const std::string& iAddress);
