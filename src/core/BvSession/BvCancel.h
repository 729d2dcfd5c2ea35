#pragma once
// Cancellation of the requests a worker thread has in flight.
//
// A worker installs its BvCancelToken on its own thread with a BvCancelScope; every request made
// on that thread then gives up promptly once the token is cancelled from another thread, so that
// stopping a worker never waits for a long poll.

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>

// Who to wake when a request is given up: a transfer that waits for its reply registers a wake-up
// here for as long as it waits, so that an abort ends the wait at once instead of at the next check.
class BvWakers
{
public:
    using Id = std::uint64_t;

    Id add(std::function<void()> iWake) const;
    void remove(Id iId) const;
    // Calls every wake-up registered now; a transfer that registers later sees the abort flag first.
    void wakeAll() const;

private:
    mutable std::mutex _mutex;
    mutable std::map<Id, std::function<void()>> _wakes;
    mutable Id _next = 0;
};

class BvCancelToken
{
public:
    void cancel()
    {
        _cancelled.store(true);
        _wakers.wakeAll();
    }
    void reset() { _cancelled.store(false); }
    bool isCancelled() const { return _cancelled.load(); }
    const BvWakers& wakers() const { return _wakers; }

private:
    std::atomic<bool> _cancelled { false };
    BvWakers _wakers;
};

class BvCancelScope
{
public:
    explicit BvCancelScope(const BvCancelToken& iToken);
    ~BvCancelScope();
    BvCancelScope(const BvCancelScope&) = delete;
    BvCancelScope& operator=(const BvCancelScope&) = delete;

    // The token installed on the calling thread, or null.
    static const BvCancelToken* current();

private:
    const BvCancelToken* _previous;
};
