// The last word of every test program of the Windows build: one line,
// "intro test program ended", appended to the file that INTRO_TEST_END_FILE names,
// as the very last code of the program that runs.
//
// Under Wine a program that faults while it ends (in a static destructor, in an
// atexit handler, a stack overflow there) can still exit with status 0, after
// GoogleTest has written its report. The runner (wine_run.sh) therefore passes a
// run only when this line is in the file as well.
//
// Why it comes last: the C runtime runs the atexit handlers, and the static
// destructors with them (each registered as its object is constructed), in the
// reverse order of their registration. This handler is registered by a
// constructor of priority 101, the first that a program may use: before every
// static object of the default priority (GoogleTest's, the tests', the C++
// library's) is constructed, and so it runs after every one of them is destroyed.
// What runs after it is Windows' (Wine's) own: the streams' flush, the DLLs'
// detach, ExitProcess.
//
// A death test's child (GoogleTest starts the program once more for it) writes
// nothing: only the process the runner started speaks for the run. Without
// INTRO_TEST_END_FILE the program writes nothing either.
#include <windows.h>

#include <cstdlib>
#include <cstring>

namespace {

constexpr char kEndLine[] = "intro test program ended\n";

void writeEndLine() {
    char path[4 * MAX_PATH];
    const DWORD length = GetEnvironmentVariableA("INTRO_TEST_END_FILE", path, sizeof path);
    if (length == 0 || length >= sizeof path) return;
    if (std::strstr(GetCommandLineA(), "--gtest_internal_run_death_test")) return;
    // Win32 itself, not the C runtime's streams: those are still open here, but
    // the line must not depend on anything the runtime tears down.
    HANDLE file = CreateFileA(path, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return;
    DWORD written = 0;
    WriteFile(file, kEndLine, sizeof kEndLine - 1, &written, nullptr);
    CloseHandle(file);
}

__attribute__((constructor(101))) void registerEndLine() { std::atexit(writeEndLine); }

}  // namespace
