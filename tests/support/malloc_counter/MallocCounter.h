// Counts the heap allocations made while counting is on, by standing in for
// malloc, calloc and realloc in the program that links it (glibc only: each passes
// straight on to glibc's own; off in sanitizer builds, whose runtime owns them).
// Single-threaded use only.
#pragma once

#include <cstddef>

namespace mallocCounter {

struct AllocationCount {
    size_t calls = 0;  // malloc, calloc and realloc calls
    size_t bytes = 0;  // bytes requested by them
};

bool allocationCountingAvailable();
void startCountingAllocations();
AllocationCount stopCountingAllocations();

}  // namespace mallocCounter
