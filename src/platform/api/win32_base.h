// Win32 stand-in: the basic types, handles and the process-wide calls.
//
// The intro's own code is written against a small subset of the Win32, WGL and
// module-player interfaces. These are our own declarations of that subset (no
// system header of that platform is used or copied), for the backends that
// emulate it. Each area has its own header; win32.h includes them all.
//
// Calls declared here and what each guarantees:
//   GetLastError / SetLastError   the calling thread's last error code.
//   GetModuleHandleA(NULL)        the executable's own module handle, never NULL.
//   MessageBoxA                   a modal warning box with an OK button; with no
//                                 display at all the caption and text still reach
//                                 the user (on Linux: standard error).
//   QueryPerformanceFrequency     the counter's ticks per second (monotonic clock).
//   QueryPerformanceCounter       the counter's current value.
//
// Each emulating backend implements every call: the Linux one over SDL 2, GTK 3
// and libxmp, the web one over the browser's page, and the scripted one, which
// records calls and lets a test choose results. The Windows backend gives the
// system's own declarations under this header's name instead
// (src/platform/README.md). The build links one of them; the intro's code does
// not know which.
#pragma once

#include <cstddef>
#include <cstdint>

// Calling conventions mean nothing here; gl.h may have defined APIENTRY already.
#ifndef WINAPI
#define WINAPI
#endif
#ifndef CALLBACK
#define CALLBACK
#endif
#ifndef APIENTRY
#define APIENTRY
#endif

typedef int BOOL;
typedef unsigned char BYTE;
typedef uint16_t WORD;
typedef uint32_t DWORD;
typedef int32_t LONG;
typedef unsigned int UINT;
typedef intptr_t INT_PTR;
typedef uintptr_t UINT_PTR;
typedef intptr_t LONG_PTR;
typedef uintptr_t ULONG_PTR;
typedef UINT_PTR WPARAM;
typedef LONG_PTR LPARAM;
typedef LONG_PTR LRESULT;
typedef char CHAR;
typedef const char* LPCSTR;
typedef char* LPSTR;
typedef void* LPVOID;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

// Opaque handles: distinct pointer types so that one cannot be passed for another.
#define INTRO_DECLARE_HANDLE(name) typedef struct name##__* name
INTRO_DECLARE_HANDLE(HWND);
INTRO_DECLARE_HANDLE(HDC);
INTRO_DECLARE_HANDLE(HGLRC);
INTRO_DECLARE_HANDLE(HINSTANCE);
INTRO_DECLARE_HANDLE(HICON);
INTRO_DECLARE_HANDLE(HCURSOR);
INTRO_DECLARE_HANDLE(HBRUSH);
INTRO_DECLARE_HANDLE(HMENU);
INTRO_DECLARE_HANDLE(HRSRC);
#undef INTRO_DECLARE_HANDLE
typedef HINSTANCE HMODULE;
typedef void* HGLOBAL;

// A numeric resource identifier travels in a name pointer: only its low 16 bits count.
#define MAKEINTRESOURCEA(i) ((LPSTR)(ULONG_PTR)(WORD)(i))
#define MAKEINTRESOURCE(i) MAKEINTRESOURCEA(i)
#define IS_INTRESOURCE(p) ((((ULONG_PTR)(p)) >> 16) == 0)

#define LOWORD(l) ((WORD)(((ULONG_PTR)(l)) & 0xffff))
#define HIWORD(l) ((WORD)((((ULONG_PTR)(l)) >> 16) & 0xffff))

union LARGE_INTEGER {
    struct {
        DWORD LowPart;
        LONG HighPart;
    } u;
    int64_t QuadPart;
};

// Message box flags and results (the intro uses MB_OK | MB_ICONWARNING only).
#define MB_OK 0x00000000u
#define MB_ICONWARNING 0x00000030u
#define IDOK 1
#define IDCANCEL 2

// Error codes the layer sets.
#define ERROR_SUCCESS 0
#define ERROR_INVALID_PARAMETER 87
#define ERROR_CLASS_ALREADY_EXISTS 1410
#define ERROR_CLASS_DOES_NOT_EXIST 1411
#define ERROR_RESOURCE_DATA_NOT_FOUND 1812
#define ERROR_RESOURCE_TYPE_NOT_FOUND 1813
#define ERROR_RESOURCE_NAME_NOT_FOUND 1814

DWORD WINAPI GetLastError(void);
void WINAPI SetLastError(DWORD code);

HMODULE WINAPI GetModuleHandleA(LPCSTR moduleName);

int WINAPI MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type);

BOOL WINAPI QueryPerformanceFrequency(LARGE_INTEGER* frequency);
BOOL WINAPI QueryPerformanceCounter(LARGE_INTEGER* count);
