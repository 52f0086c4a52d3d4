// Access to the executable's embedded resources, for every part that needs their
// bytes (the image loader, the music's file callbacks).
#pragma once

#include <cstdint>

#include "win32_base.h"

// The bytes of the resource `name` (a MAKEINTRESOURCE identifier) of type `type`
// (a type name such as "images"; case does not matter). On success stores the
// byte count in *size and returns the bytes: read-only, owned by the executable,
// valid for the whole process, never to be freed. On failure logs the Win32 error
// (logLastError), returns none and leaves *size as it was.
const uint8_t* getResource(int32_t* size, LPCSTR name, LPCSTR type);

// Logs "Win32 Api Error Nr.: <GetLastError()>" as one line.
void logLastError();
