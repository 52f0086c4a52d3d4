// Scripted backend of the process-wide calls; see scripted/core_scripted.h.
#include "scripted/call_log.h"
#include "scripted/core_scripted.h"
#include "win32.h"

namespace {
struct CoreState {
    bool moduleMissing = false;
    int64_t frequency = 1000000;
    bool frequencySucceeds = true;
    int64_t counter = 0;
    bool counterSucceeds = true;
    int answer = IDOK;
    std::vector<coreScripted::MessageBoxRecord> boxes;
};

// Built on first use and kept until the process ends; the control functions and the Win32 entry
// points below share this one object.
CoreState& state() {
    static CoreState current;
    return current;
}

// Only its address is used, as a non-null module handle that is the same on every call; the value
// is never read.
char moduleToken;
}  // namespace

namespace coreScripted {
// Assigning a fresh state also empties the recorded boxes. The call log is separate and keeps its
// entries.
void reset() { state() = CoreState(); }
const std::vector<MessageBoxRecord>& messageBoxes() { return state().boxes; }
void setMessageBoxAnswer(int answer) { state().answer = answer; }
void setModuleHandleMissing(bool missing) { state().moduleMissing = missing; }
void setCounterFrequency(int64_t ticksPerSecond, bool succeeds) {
    state().frequency = ticksPerSecond;
    state().frequencySucceeds = succeeds;
}
void setCounter(int64_t value, bool succeeds) {
    state().counter = value;
    state().counterSucceeds = succeeds;
}
// Moves the stored value even while the counter is set to fail, so the ticks count once setCounter
// lets it succeed with a value based on counter().
void advanceCounter(int64_t ticks) { state().counter += ticks; }
int64_t counter() { return state().counter; }
}  // namespace coreScripted

HMODULE WINAPI GetModuleHandleA(LPCSTR moduleName) {
    // Only the process's own module (a null name) is modelled, so a named module fails in the same
    // way as a missing one.
    if (moduleName != nullptr || state().moduleMissing) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    return reinterpret_cast<HMODULE>(&moduleToken);
}

BOOL WINAPI QueryPerformanceFrequency(LARGE_INTEGER* frequency) {
    if (!frequency) return FALSE;
    // A failing call still writes 0, as Win32 does on systems without a counter.
    frequency->QuadPart = state().frequencySucceeds ? state().frequency : 0;
    return state().frequencySucceeds ? TRUE : FALSE;
}

BOOL WINAPI QueryPerformanceCounter(LARGE_INTEGER* count) {
    if (!count) return FALSE;
    // A failure writes 0 to the caller but leaves the stored counter alone: after setCounter(500,
    // false) the caller reads 0 while counter() still gives 500.
    count->QuadPart = state().counterSucceeds ? state().counter : 0;
    return state().counterSucceeds ? TRUE : FALSE;
}

int WINAPI MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
    // Null strings are stored as empty ones, because a std::string must not be built from a null
    // pointer.
    coreScripted::MessageBoxRecord box{owner, text ? text : "", caption ? caption : "", type};
    state().boxes.push_back(box);
    callLog::record({"MessageBoxA", {static_cast<double>(type)}, box.text});
    return state().answer;
}
