/*
 * Sets BELVANE_SECRET to the fixed fuzz key, replacing any earlier value, then calls
 * ForgetBvSecret.
 */
#include "BvFuzzKey.h"

#include "core/BvConfig/BvSecret.h"

#include <cstdlib>

void BvFuzzUseKey()
{
    ::setenv("BELVANE_SECRET", FUZZ_FERNET_KEY, 1);
    ForgetBvSecret();
}
