// What the emulating backends' own window calls share beyond window_shared.h
// (window_calls.cpp, linked only with a backend that defines DestroyWindow and
// ShowWindow itself).
#pragma once

#include "shared/window_shared.h"

namespace windowShared {

// The end of CreateWindowExA once the backend has made its part of `window`:
// sends WM_CREATE; when the procedure answers -1 the window is destroyed
// (DestroyWindow: WM_DESTROY, the backend's part freed) and the result is NULL
// with ERROR_INVALID_PARAMETER. Otherwise the window is shown when its style
// has WS_VISIBLE, and its handle returned.
HWND finishCreation(Window* window, HINSTANCE instance, LPVOID param);

}  // namespace windowShared
