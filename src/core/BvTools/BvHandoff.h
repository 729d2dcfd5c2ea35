#pragma once
// What a worker's thread hands to the main thread through a queued signal travels through Qt's event
// queue, whose locks a thread checker cannot see in the system's (uninstrumented) Qt. Worse, Qt copies
// a queued signal's arguments into storage it allocates inside the emit. So a worker emits within the
// scope of a HandoffPublish(), and the receiving slot calls HandoffReceive() first: the scope holds a
// lock that the receiver takes too, and a release and an acquire on one atomic counter; together they
// order what the worker built, and the copies the emit made, before what the slot reads, in a way the
// checker sees. The lock is held only for the emit, and the receiver's hold is empty: a few nanoseconds
// each, and no Qt call is ever made under it on the receiving side.

#include <atomic>
#include <mutex>

namespace BvHandoff
{
inline std::atomic<unsigned long>& Counter()
{
    static std::atomic<unsigned long> aCounter { 0 };
    return aCounter;
}

// Recursive: a slot connected directly to the signal runs inside the emit, on the same thread.
inline std::recursive_mutex& Mutex()
{
    static std::recursive_mutex aMutex;
    return aMutex;
}
}

// Held from the publish to the end of the scope, which holds the emit.
class [[nodiscard]] BvHandoffScope
{
public:
    BvHandoffScope()
        : _lock(BvHandoff::Mutex())
    {
        BvHandoff::Counter().fetch_add(1, std::memory_order_release);
    }
    BvHandoffScope(const BvHandoffScope&) = delete;
    BvHandoffScope& operator=(const BvHandoffScope&) = delete;

private:
    std::lock_guard<std::recursive_mutex> _lock;
};

// const BvHandoffScope aHandoff = HandoffPublish(); emit ...;
inline BvHandoffScope HandoffPublish()
{
    return {};
}

inline void HandoffReceive()
{
    const std::lock_guard aLock(BvHandoff::Mutex());
    (void)BvHandoff::Counter().load(std::memory_order_acquire);
}
