// Win32 base types, error codes and the counter, on Windows: the system's own declarations. The portable code includes
// the layer's header names; in the Windows build this folder stands in for the
// layer's api folder, so each of them is <windows.h> (which also gives what
// <GL/gl.h> needs before it).
#pragma once

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
