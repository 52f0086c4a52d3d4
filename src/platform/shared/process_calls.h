// The unit of the emulating backends' performance counter. QueryPerformanceFrequency
// (process_calls.cpp) reports it; each backend's QueryPerformanceCounter counts
// in it, from whatever clock its system has.
#pragma once

#include <cstdint>

namespace processCalls {

constexpr int64_t kCounterTicksPerSecond = 1000000000;  // nanoseconds

}  // namespace processCalls
