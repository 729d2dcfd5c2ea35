#pragma once
// What the simulated router knows while it runs, shared by the feature areas' routes.
// Everything below the mutex is guarded by it.

#include "SimNetwork.h"
#include "SimServer.h"
#include "SimWifiState.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <string>

namespace httplib
{
struct Request;
}

struct SimLiveEvents;
struct SimPresence;

struct SimState
{
    explicit SimState(SimOptions iOptions);

    struct Context
    {
        std::string cookie;
        bool live = true;
        std::chrono::steady_clock::time_point created = std::chrono::steady_clock::now();
    };
    struct Channel
    {
        std::deque<Json> events;
        std::chrono::steady_clock::time_point lastPoll = std::chrono::steady_clock::now();
    };

    const SimOptions options;
    // Replaced only before the router serves (it lists only the repeaters it could serve); read-only after.
    SimNetwork network;
    std::atomic<std::chrono::steady_clock::time_point> started;   // the last boot
    std::string cookieName;   // "<8 hex>/sessid"

    mutable std::mutex mutex;
    std::condition_variable wake;   // event polls and delays wait on it
    bool stopping = false;
    std::mt19937_64 random;

    // Sign-in (SimAuth).
    std::map<std::string, Context> contexts;
    int created = 0;
    int released = 0;
    int refusedInARow = 0;
    std::chrono::steady_clock::time_point lockedUntil {};
    int lockedOut = 0;

    // The event channel (SimEvents).
    std::map<long, Channel> channels;
    std::deque<Json> backlog;       // events pushed before any channel existed
    long nextChannel = 12;
    std::shared_ptr<SimLiveEvents> live; // the live network's event source (SimEvents), made at the first poll

    // Device information (SimDeviceInfo): router names set or removed (null), types set, and the
    // time-of-day override ("Enable" or "Disable") per device key.
    std::map<std::string, std::optional<std::string>> deviceNames;
    std::map<std::string, std::string> deviceTypes;
    std::map<std::string, std::string> scheduleOverrides;

    // The Wi-Fi, guest and scheduler switches (SimInfoPages shows them).
    SimWifiState wifi;
    // Fibre MIB requests so far: the optical levels drift into the warning and error bands now and then.
    long gponReads = 0;
    // The reboots (SimActions): the history, and when the router answers again after one. While it is
    // down the router refuses connections and cuts what it was answering (SimServer).
    Json rebootHistory = Json::object();
    std::chrono::steady_clock::time_point rebootingUntil {};
    bool down = false;
    // Devices whose activity or address changed while running (the repeaters that come and go or move):
    // what the device list, the device records and the topology show instead of the network's.
    struct DeviceChange
    {
        bool active = true;
        std::string ipv4;
        std::string interfaceKey; // the access point it moved to (SimPresence); empty: the network's
    };
    std::map<std::string, DeviceChange> deviceChanges;
    // Names devices gave themselves while running (the fault injector's hostile names), by device key.
    std::map<std::string, std::string> selfNames;

    // iRecords (a device record, an array of them or a topology node) with the changes applied. Takes the mutex.
    Json withDeviceChanges(Json iRecords) const;
    // The same in place. Call with the mutex held.
    void applyDeviceChanges(Json& ioRecords) const;

    // Simulated time since the router started.
    std::chrono::milliseconds elapsed() const;
    // iLength characters drawn from iAlphabet. Call with the mutex held.
    std::string randomText(std::size_t iLength, const char* iAlphabet);
    // The router goes down for iFor and comes back with a new boot time, every context and event channel
    // gone. Call with the mutex held.
    void reboot(std::chrono::milliseconds iFor);
    // A context works until released, invalidated, or expired. Call with the mutex held.
    bool usable(const Context& iContext) const;
    // True when the request carries a usable context and that context's cookie.
    bool authorised(const httplib::Request& iRequest);

    // The presence churn (SimPresence), last so that its thread ends before the rest goes.
    std::shared_ptr<SimPresence> presence;
};

// The presence churn (SimPresence.cpp): its thread when --presence-churn is set (else null); one step of
// it (a device leaves, comes back or moves), described; and the topology with the moved devices under
// their new access points.
std::shared_ptr<SimPresence> SimStartPresence(SimState& ioState);
std::string SimPresenceStep(SimState& ioState);
void SimMovePresenceNodes(Json& ioRecords, const std::map<std::string, SimState::DeviceChange>& iChanges);
