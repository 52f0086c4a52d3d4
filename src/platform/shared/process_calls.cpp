// The process calls an emulating backend answers without its system: the module
// handle and the counter's frequency (the counter itself is the backend's).
// The scripted backend scripts both and defines its own.
#include "shared/process_calls.h"

#include "win32.h"

namespace {
// The executable is the only module; its handle is the address of this object.
char moduleToken;
}  // namespace

HMODULE WINAPI GetModuleHandleA(LPCSTR moduleName) {
    if (moduleName != nullptr) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    return reinterpret_cast<HMODULE>(&moduleToken);
}

BOOL WINAPI QueryPerformanceFrequency(LARGE_INTEGER* frequency) {
    if (!frequency) return FALSE;
    frequency->QuadPart = processCalls::kCounterTicksPerSecond;
    return TRUE;
}
