// Counts the calls of the global operator new in the program it is linked into
// (it replaces every form of it). Any thread.
#pragma once

#include <cstdint>

uint64_t allocationCount();
