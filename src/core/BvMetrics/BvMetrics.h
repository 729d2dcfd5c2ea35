#pragma once
// What the companion's watcher tells a monitoring server: the router's devices, its own state and the
// watcher's, kept current by the thread that handles the router's events and rendered on demand in the
// Prometheus text exposition format. A scrape reads this snapshot only; it never waits on the router.

#include "core/BvJournal/BvObservation.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// A byte counter of the router made monotonic: the router starts its counters again at 0 when it
// reboots (or a device comes back), which a monitoring server would read as bytes going backwards.
class BvMonotonicCounter
{
public:
    // Takes the router's counter value; a value below the previous one is a reset and counts whole.
    void update(std::int64_t iRouterValue);
    std::uint64_t total() const { return _total; }
    bool known() const { return _known; }

private:
    std::uint64_t _total = 0;
    std::int64_t _last = 0;
    bool _known = false;
};

// One Wi-Fi band of the router or a repeater: up (1), down (0); absent when the router did not say.
struct BvMetricsBand
{
    std::string Band; // "2.4GHz", "5GHz", "6GHz"
    bool Up = false;
};

// The router or one repeater as the watcher last saw it.
struct BvMetricsAccessDevice
{
    std::string Key;  // the repeater's device key; empty for the router
    std::string Name; // the repeater's name; empty for the router
    bool Up = false;
    std::optional<std::int64_t> Uptime; // seconds
    std::optional<bool> WanUp;          // the router only
    std::vector<BvMetricsBand> Wifi;
};

// The most distinct event reasons counted one by one; the rest count under "other", so that a router
// (or a device that names things) cannot make the page grow without end.
inline constexpr std::size_t MAX_EVENT_REASONS = 64;

class BvMetrics
{
public:
    // The router's name, a label of every series (so that one monitoring server scrapes several homes).
    explicit BvMetrics(std::string iRouterName);

    // The thread that handles the router. A whole device list: devices not in it are forgotten.
    void loadDevices(const std::vector<BvJournalItem>& iItems, const std::vector<BvMetricsAccessDevice>& iRepeaters);
    // One observation of a device (activity, name, access point) or of its traffic counters.
    void observe(const BvJournalItem& iItem);
    // One router event received, by its reason.
    void countEvent(const std::string& iReason);
    // The event channel started again on a new context (the router rebooted, a context expired).
    void countChannelRestart();
    // A sign-in of the watcher: succeeded, or failed with a reason ("refused", "locked_out",
    // "unreachable", "failed").
    void countSignin(std::optional<std::string> iFailure);
    // What the watcher last read of the router itself.
    void setRouter(const BvMetricsAccessDevice& iRouter);
    // What the watcher last read of the repeaters (replaces the list).
    void setRepeaters(const std::vector<BvMetricsAccessDevice>& iRepeaters);
    // The router is unreachable or signed out: up 0, the rest kept as last read.
    void setRouterDown();
    // The journal writer's queue and what it dropped so far.
    void setJournal(std::size_t iQueued, std::uint64_t iDropped);

    // Any thread: the page.
    std::string render() const;

private:
    struct Device
    {
        std::string Name;
        std::string AccessPoint;
        bool Online = false;
        BvMonotonicCounter Received;
        BvMonotonicCounter Sent;
    };

    const std::string _routerName;
    mutable std::mutex _mutex;
    std::map<std::string, Device> _devices; // by key, so the page reads in a stable order
    std::vector<BvMetricsAccessDevice> _repeaters;
    BvMetricsAccessDevice _router;
    std::map<std::string, std::uint64_t> _events;
    std::uint64_t _channelRestarts = 0;
    std::uint64_t _signins = 0;
    std::map<std::string, std::uint64_t> _signinFailures;
    std::size_t _journalQueued = 0;
    std::uint64_t _journalDropped = 0;
};

// A label value as the exposition format takes it: backslash, double quote and line feed escaped,
// other control characters and invalid UTF-8 replaced by U+FFFD, so that no name can end the value,
// the line, or add a series.
std::string MetricsLabelValue(std::string_view iText);
