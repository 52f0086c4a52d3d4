// The whole Win32/WGL stand-in: include this, not the area headers.
#pragma once

#include "win32_base.h"
#include "win32_window.h"
#include "win32_resource.h"
#include "win32_dialog.h"
