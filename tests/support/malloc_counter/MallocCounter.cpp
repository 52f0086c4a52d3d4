/*
 * While counting is on, each malloc, calloc and realloc adds one call and its requested size to a
 * shared tally before glibc's own allocator does the work. Starting clears the tally, and stopping
 * hands back a copy of it. Without MALLOC_COUNTER_ENABLED nothing feeds the tally, and
 * allocationCountingAvailable() tells a caller so.
 */
#include "MallocCounter.h"

namespace mallocCounter {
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

}  // namespace mallocCounter

#if defined(MALLOC_COUNTER_ENABLED)

extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* pointer, size_t size);

void* malloc(size_t size) {
    mallocCounter::note(size);
    return __libc_malloc(size);
}
void* calloc(size_t count, size_t size) {
    mallocCounter::note(count * size);
    return __libc_calloc(count, size);
}
void* realloc(void* pointer, size_t size) {
    // The whole new size counts, not the growth: 100 bytes grown to 150 add 150.
    mallocCounter::note(size);
    return __libc_realloc(pointer, size);
}
}  // extern "C"

bool mallocCounter::allocationCountingAvailable() { return true; }

#else

bool mallocCounter::allocationCountingAvailable() { return false; }

#endif
