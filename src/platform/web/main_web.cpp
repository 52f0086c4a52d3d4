// The process entry point of the web build: the intro's own entry point, then the
// page is told that the run is over and with which exit code (the browser has no
// process to end: the page stays, says so, and draws and plays nothing more).
#include <emscripten.h>

#include "win32.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int show);

namespace {
EM_JS(void, pageEnded, (int code), { Module.introPage.ended(code); });
}  // namespace

int main() {
    char noCommandLine[] = "";
    const int code = WinMain(GetModuleHandleA(nullptr), nullptr, noCommandLine, SW_SHOWDEFAULT);
    pageEnded(code);
    return code;
}
