// The web backend's process-wide calls: counter, message box (the module handle
// and the counter's frequency are shared/process_calls.cpp).
#include <emscripten.h>

#include <cstdio>

#include "capture_step_clock_web.h"
#include "shared/process_calls.h"
#include "frame_clock_web.h"
#include "win32.h"

namespace {
EM_ASYNC_JS(void, showPageMessageBox, (const char* caption, const char* text), {
    await Module.introPage.messageBox(UTF8ToString(caption), UTF8ToString(text));
});

EM_JS(int, pageCaptureStep, (), { return Module.introPage.captureStep ? 1 : 0; });

// The capture tool's default time step.
constexpr double kCaptureStepSeconds = 1.0 / 60.0;
}  // namespace

// The counter counts nanoseconds: the browser's clock, or the frame clock when
// the page asks for the capture tool's very deltas.
BOOL WINAPI QueryPerformanceCounter(LARGE_INTEGER* count) {
    if (!count) return FALSE;
    if (pageCaptureStep()) {
        static CaptureStepClock clock(processCalls::kCounterTicksPerSecond, kCaptureStepSeconds);
        count->QuadPart = clock.countAfter(webFrameClock::framesPresented());
        return TRUE;
    }
    count->QuadPart = static_cast<int64_t>(emscripten_get_now() * (processCalls::kCounterTicksPerSecond / 1000.0));
    return TRUE;
}

// A modal page dialog with the caption, the text and one OK button; the call
// returns when it is answered. The text also goes to the browser's console.
int WINAPI MessageBoxA(HWND, LPCSTR text, LPCSTR caption, UINT) {
    showPageMessageBox(caption ? caption : "Error", text ? text : "");
    return IDOK;
}
