#pragma once
// Cancellation of the requests a worker thread has in flight.
//
// A worker installs its BvCancelToken on its own thread with a BvCancelScope; every request made
// on that thread then gives up promptly once the token is cancelled from another thread, so that
// stopping a worker never waits for a long poll.

#include <atomic>

class BvCancelToken
{
public:
    void cancel() { _cancelled.store(true); }
    void reset() { _cancelled.store(false); }
    bool isCancelled() const { return _cancelled.load(); }

private:
    std::atomic<bool> _cancelled { false };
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
