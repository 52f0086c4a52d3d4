#include "Resource.h"

#include "Log.h"
#include "win32.h"

const uint8_t* getResource(int32_t* size, LPCSTR name, LPCSTR type) {
    HMODULE module = GetModuleHandleA(nullptr);
    HRSRC found = FindResourceA(module, name, type);
    HGLOBAL loaded = found ? LoadResource(module, found) : nullptr;
    const void* bytes = loaded ? LockResource(loaded) : nullptr;
    if (!bytes) {
        logLastError();
        return nullptr;
    }
    // A resource is part of the executable, so its size fits the signed count.
    *size = int32_t(SizeofResource(module, found));
    return static_cast<const uint8_t*>(bytes);
}

void logLastError() { logMessage("Win32 Api Error Nr.: %d\n", int(GetLastError())); }
