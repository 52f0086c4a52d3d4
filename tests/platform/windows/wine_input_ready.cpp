// wine_input_ready.exe TITLE: exit code 0 when the window titled TITLE is where
// Wine sends the keyboard now: it is the foreground window, visible and enabled,
// and its thread's keyboard focus is on it or on one of its controls. 1 when it
// is not (a line on standard output says why), 2 on a wrong command line.
//
// The end-to-end tests ask this before every key or click: an X window can hold
// the X input focus while Wine has not yet made it the foreground window, and a
// key typed then reaches no window at all. A console program that opens no
// window of its own, so asking changes nothing of the answer.
#include <windows.h>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: wine_input_ready.exe TITLE\n", stderr);
        return 2;
    }
    HWND foreground = GetForegroundWindow();
    if (!foreground) {
        std::puts("no foreground window");
        return 1;
    }
    char title[256] = {};
    GetWindowTextA(foreground, title, sizeof title);
    if (std::strcmp(title, argv[1]) != 0) {
        std::printf("the foreground window is \"%s\"\n", title);
        return 1;
    }
    if (!IsWindowVisible(foreground) || !IsWindowEnabled(foreground)) {
        std::puts("the window is hidden or disabled");
        return 1;
    }
    GUITHREADINFO thread = {};
    thread.cbSize = sizeof thread;
    if (!GetGUIThreadInfo(GetWindowThreadProcessId(foreground, nullptr), &thread)) {
        std::printf("no thread information (error %lu)\n", GetLastError());
        return 1;
    }
    if (thread.hwndActive != foreground) {
        std::puts("the window's thread has another window active");
        return 1;
    }
    if (!thread.hwndFocus || (thread.hwndFocus != foreground && !IsChild(foreground, thread.hwndFocus))) {
        std::puts("the keyboard focus is on no window of it");
        return 1;
    }
    return 0;
}
