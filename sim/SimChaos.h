#pragma once
// The fault injector (belvane-sim --chaos SEED): the router misbehaves as a device on a hostile home
// network can. A request may be delayed or stalled, answered with a server error, cut mid-body, given
// truncated or invalid JSON, invalid UTF-8 or a member of the wrong type, lose its context, or (an
// event poll) never be answered; now and then the router reboots, a repeater vanishes and comes back,
// and a device renames itself with a hostile name. The faults are drawn from the seed: the same
// requests in the same order meet the same faults. Without --chaos nothing of it runs.

#include "core/BvTools/BvJson.h"

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <random>
#include <span>
#include <string>
#include <thread>
#include <vector>

namespace httplib
{
struct Request;
struct Response;
}
struct SimState;
class SimServer;

// The kinds of fault, in the order of their options.
enum class SimFault
{
    // Drawn for each request.
    Delay,
    Stall,
    ServerError,
    Reset,
    Truncate,
    BadJson,
    BadUtf8,
    WrongType,
    Hang,
    Expire,
    // Drawn over time, by the router only.
    Reboot,
    RepeaterGone,
    HostileName,
    Count
};
inline constexpr std::size_t SIM_FAULT_COUNT = static_cast<std::size_t>(SimFault::Count);

// One kind of fault as belvane-sim offers it: its option, its help, its default rate.
struct SimFaultKind
{
    SimFault fault;
    const char* option;     // "chaos-delay"
    const char* help;
    double rate;            // a probability per request, or a number per minute
    bool perMinute;
};

// Every kind, in the order of SimFault.
std::span<const SimFaultKind> SimFaultKinds();
const SimFaultKind& SimFaultKindOf(SimFault iFault);

// The fault injector's settings: off unless enabled, the seed, and each kind's rate.
struct SimChaosOptions
{
    SimChaosOptions();   // off, the default rates

    bool enabled = false;
    std::uint64_t seed = 0;
    std::array<double, SIM_FAULT_COUNT> rates {};

    double rate(SimFault iFault) const { return rates[static_cast<std::size_t>(iFault)]; }
    void setRate(SimFault iFault, double iRate) { rates[static_cast<std::size_t>(iFault)] = iRate; }
    // Every rate 0: then only the faults a test sets happen.
    SimChaosOptions& silent();
};

// Bytes that stand for invalid UTF-8 inside the simulator's own strings: every reply under chaos has
// them replaced by invalid sequences on the wire (the JSON writer would replace raw ones).
inline constexpr const char* SIM_BAD_UTF8_MARK = "\xEE\x80\x80" "bad-utf8" "\xEE\x80\x80";

// The faults of one simulator (the router or one repeater). Thread-safe.
class SimChaos
{
public:
    SimChaos(SimState& ioState, SimChaosOptions iOptions);
    ~SimChaos();   // stops the timed faults
    SimChaos(const SimChaos&) = delete;
    SimChaos& operator=(const SimChaos&) = delete;

    // Answers one request of the web service through iAnswer, with the faults drawn for it: it may
    // wait first, take the request's context away, answer instead (a server error, a poll never
    // answered), or spoil what iAnswer wrote. iEvent: an event poll.
    void handle(const httplib::Request& iRequest, httplib::Response& oResponse, bool iEvent,
                const std::function<void()>& iAnswer);

    // The router's faults over time (reboots, repeaters that vanish, hostile names), on a thread of
    // their own until stopTimedFaults.
    void startTimedFaults(SimServer& ioServer);
    void stopTimedFaults();

    long long count(SimFault iFault) const;
    // The faults in the order they were drawn (the first 100,000).
    std::vector<SimFault> history() const;

    // A name a device on a hostile network may give itself: quotes, backslashes, control characters,
    // new lines, markup, shell metacharacters, a very long name, invalid UTF-8 (as SIM_BAD_UTF8_MARK).
    static std::string hostileName(std::uint64_t iDraw);

private:
    struct Plan;
    Plan draw(bool iEvent);
    void note(SimFault iFault);
    bool wait(std::chrono::milliseconds iTime);   // false when the server stops or goes down meanwhile
    void spoil(const Plan& iPlan, httplib::Response& oResponse);
    void timedFaults(SimServer& ioServer);
    void renameDevice(SimServer& ioServer, std::mt19937_64& ioRandom);

    SimState& _state;
    const SimChaosOptions _options;

    mutable std::mutex _mutex;   // guards what follows
    std::mt19937_64 _random;
    std::array<long long, SIM_FAULT_COUNT> _counts {};
    std::vector<SimFault> _history;

    std::atomic<int> _stalled { 0 };   // requests held by a stall or a hang now
    std::atomic<int> _hung { 0 };

    std::thread _timed;
    std::mutex _timedMutex;
    std::condition_variable _timedWake;
    bool _timedStop = false;
};
