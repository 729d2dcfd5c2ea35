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
