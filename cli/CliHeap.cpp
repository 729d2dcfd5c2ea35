// The companion's heap: one large piece backed by huge pages where the system grants them.
//
// A command reads a whole reply at once: 1,000 devices are a 2 MB text and some 20 MB of parsed values,
// written out again as text. Each 4 KB page touched for the first time costs a fault, and on a virtual
// machine those faults cost more than the parsing itself. A heap that grows by 64 MB at once and that the
// kernel may back with 2 MB pages takes a few dozen faults instead of thousands; large buffers come from it
// too instead of mappings of their own. Pages never touched cost nothing, and the memory goes back when the
// command ends.

#include "Cli.h"

#include <cstdint>
#include <cstdlib>
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

namespace
{
constexpr std::size_t HEAP_STEP = 64 * 1024 * 1024;
// The largest threshold the C library accepts for buffers of their own.
constexpr std::size_t MMAP_THRESHOLD = 32 * 1024 * 1024;
constexpr std::uintptr_t HUGE_PAGE = 2 * 1024 * 1024;
}

void CliUseLargeHeap()
{
    // Buffers up to 32 MB come from the heap, which grows by HEAP_STEP and is not trimmed below it.
    if (!::mallopt(M_MMAP_THRESHOLD, MMAP_THRESHOLD) || !::mallopt(M_TOP_PAD, HEAP_STEP) || !::mallopt(M_TRIM_THRESHOLD, 2 * HEAP_STEP))
        return;
    // One allocation larger than what the heap has left makes it grow now, by HEAP_STEP more.
    void* const aProbe = std::malloc(HUGE_PAGE);
    if (!aProbe)
        return;
    const auto aStart = (reinterpret_cast<std::uintptr_t>(aProbe) + HUGE_PAGE - 1) & ~(HUGE_PAGE - 1);
    const auto aEnd = reinterpret_cast<std::uintptr_t>(::sbrk(0)) & ~(HUGE_PAGE - 1);
    std::free(aProbe);
    // Only advice: where the kernel has no huge page to give, it uses small ones as before.
    if (aEnd > aStart)
        ::madvise(reinterpret_cast<void*>(aStart), aEnd - aStart, MADV_HUGEPAGE);
}
