#pragma once
// What a worker's thread hands to the main thread through a queued signal travels through Qt's event
// queue, whose locks a thread checker cannot see in the system's (uninstrumented) Qt. A worker calls
// HandoffPublish() right before it emits, and the receiving slot calls HandoffReceive() first: a
// release and an acquire on one atomic counter, which order what the worker built before the emit
// before what the slot reads, in a way the checker sees. One atomic operation each.

#include <atomic>

namespace BvHandoff
{
inline std::atomic<unsigned long>& Counter()
{
    static std::atomic<unsigned long> aCounter { 0 };
    return aCounter;
}
}

inline void HandoffPublish()
{
    BvHandoff::Counter().fetch_add(1, std::memory_order_release);
}

inline void HandoffReceive()
{
    (void)BvHandoff::Counter().load(std::memory_order_acquire);
}
