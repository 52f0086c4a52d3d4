// Counts the calls of the global operator new in this program (it replaces it).
#pragma once

#include <cstdint>

uint64_t allocationCount();
