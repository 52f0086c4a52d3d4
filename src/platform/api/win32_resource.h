// Win32 stand-in: the executable's own resources.
//
// Resources are compiled into the executable as a table (see
// shared/resource_table.h and cmake/EmbedResources.cmake); there is only one
// module, so the module argument of every call here is accepted and ignored.
//
// Calls declared here and what each guarantees:
//   FindResourceA(module, name, type)
//       The entry whose identifier and type match. `name` must be a numeric
//       identifier (MAKEINTRESOURCE: only its low 16 bits count); `type` is a type
//       name, compared without regard to ASCII case, or a numeric type such as
//       RT_DIALOG. Returns NULL and sets the last error to
//       ERROR_RESOURCE_TYPE_NOT_FOUND (1813) when no resource has that type, or
//       ERROR_RESOURCE_NAME_NOT_FOUND (1814) when the type exists but not the name
//       (string names are never found).
//   LoadResource(module, found)
//       A handle to the resource's bytes; NULL with ERROR_INVALID_PARAMETER when
//       `found` is NULL.
//   LockResource(loaded)
//       Pointer to the first byte; the bytes are read-only, belong to the
//       executable and stay valid for the whole process. Never freed. NULL with
//       ERROR_INVALID_PARAMETER when `loaded` is NULL.
//   SizeofResource(module, found)
//       The number of bytes; 0 with ERROR_INVALID_PARAMETER when `found` is NULL.
//
// The same code serves the Linux, web and scripted backends (on Windows they are
// the system's). All calls only read constant data and the
// calling thread's last error, so any thread may use them.
#pragma once

#include "win32_base.h"

// The bytes of one embedded resource.
struct ResourceBlob {
    const void* data;  // never NULL, even for an empty resource
    uint32_t size;     // in bytes
};

// Numeric resource types, as the resource script's keywords give them.
#define RT_DIALOG MAKEINTRESOURCE(5)
#define RT_RCDATA MAKEINTRESOURCE(10)

HRSRC WINAPI FindResourceA(HMODULE module, LPCSTR name, LPCSTR type);
HGLOBAL WINAPI LoadResource(HMODULE module, HRSRC found);
LPVOID WINAPI LockResource(HGLOBAL loaded);
DWORD WINAPI SizeofResource(HMODULE module, HRSRC found);
