/*
 * Tallies the calls and requested bytes of heap allocations between a start and a stop, by
 * defining malloc, calloc and realloc in front of glibc's when WKO_BENCH_COUNT_ALLOCATIONS is set;
 * otherwise nothing feeds the tally.
 */
#include "AllocationCounter.h"

namespace wkobench {
namespace {
bool counting = false;
AllocationCount current;
}  // namespace

inline void note(size_t bytes) {
    if (!counting) return;
    current.calls++;
    current.bytes += bytes;
}

void startCountingAllocations() {
    current = AllocationCount();
    counting = true;
}

AllocationCount stopCountingAllocations() {
    counting = false;
    return current;
}

}  // namespace wkobench

#if defined(WKO_BENCH_COUNT_ALLOCATIONS)

extern "C" {
// glibc's own entry points: forwarding to plain malloc from the replacements below would call them
// again without end.
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* pointer, size_t size);

void* malloc(size_t size) {
    wkobench::note(size);
    return __libc_malloc(size);
}
void* calloc(size_t count, size_t size) {
    wkobench::note(count * size);
    return __libc_calloc(count, size);
}
void* realloc(void* pointer, size_t size) {
    wkobench::note(size);
    return __libc_realloc(pointer, size);
}
}  // extern "C"

bool wkobench::allocationCountingAvailable() { return true; }

#else

bool wkobench::allocationCountingAvailable() { return false; }

#endif
