// Control of the scripted backend's process-wide calls: the module handle, the
// performance counter and the message boxes.
//
// MessageBoxA shows nothing: it records the box (here and in the call log as
// "MessageBoxA", text = the box's text, args = {type}) and answers `answer`.
// The counter is a number the test sets and moves; it never moves by itself.
// Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "win32_base.h"

namespace coreScripted {

struct MessageBoxRecord {
    HWND owner;
    std::string text;
    std::string caption;
    UINT type;
};

// Back to the defaults: a module handle, frequency 1 000 000 ticks per second,
// counter 0, both counter calls succeed, no boxes recorded, answer IDOK.
void reset();

// The boxes shown since reset(), oldest first.
const std::vector<MessageBoxRecord>& messageBoxes();
void setMessageBoxAnswer(int answer);

// GetModuleHandleA(NULL) answers NULL while this is set.
void setModuleHandleMissing(bool missing);

// QueryPerformanceFrequency stores `ticksPerSecond` and returns `succeeds`.
void setCounterFrequency(int64_t ticksPerSecond, bool succeeds = true);
// QueryPerformanceCounter stores the counter and returns `succeeds`.
void setCounter(int64_t value, bool succeeds = true);
void advanceCounter(int64_t ticks);
int64_t counter();

}  // namespace coreScripted
