#include "core/BvSession/BvCancel.h"

namespace
{
thread_local const BvCancelToken* tCurrentToken = nullptr;
}

BvCancelScope::BvCancelScope(const BvCancelToken& iToken)
    : _previous(tCurrentToken)
{
    tCurrentToken = &iToken;
}

BvCancelScope::~BvCancelScope()
{
    tCurrentToken = _previous;
}

const BvCancelToken* BvCancelScope::current()
{
    return tCurrentToken;
}

BvWakers::Id BvWakers::add(std::function<void()> iWake) const
{
    std::lock_guard aLock(_mutex);
    const Id aId = ++_next;
    _wakes.emplace(aId, std::move(iWake));
    return aId;
}

void BvWakers::remove(Id iId) const
{
    std::lock_guard aLock(_mutex);
    _wakes.erase(iId);
}

void BvWakers::wakeAll() const
{
    // Under the lock: a transfer cannot leave (and drop what its wake-up touches) while it is woken.
    std::lock_guard aLock(_mutex);
    for (const auto& [aId, aWake] : _wakes)
        aWake();
}
