// A request to stop an encode early, as the encoder sees it: a flag that someone
// else sets (the tool's signal handler), read between the encoder's steps. The
// encoder knows nothing of signals; a null flag never stops.
#pragma once

#include <atomic>

namespace wkoenc {

using CancelFlag = const std::atomic<int>*;

inline bool cancelled(CancelFlag flag) {
    return flag != nullptr && flag->load(std::memory_order_relaxed) != 0;
}

}  // namespace wkoenc
