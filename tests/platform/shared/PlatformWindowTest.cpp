// The window calls' shared rules (class registry, message queue, default window
// procedure, handle checks), which the Linux and web backends use as they are; exercised
// through the scripted backend.
#include <gtest/gtest.h>

#include <vector>

#include "scripted/call_log.h"
#include "scripted/window_scripted.h"
#include "win32.h"

namespace {

// Logs every message that reaches a test window's procedure and compares the log, return values
// and last-error codes with what the window calls must deliver. Windows come from a class whose
// procedure appends to `received`, answers WM_CREATE with `createAnswer` and passes the rest to
// DefWindowProcA, so the log also shows what the default procedure sets off. A test registers its
// class first, because creation looks it up by name. SetUp clears the log and the answer, but
// `lastCreate` keeps its value until the next WM_CREATE.
struct Received {
    HWND window;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};
std::vector<Received> received;
// What the procedure returns for WM_CREATE: 0 lets the creation go on, -1 makes CreateWindowExA
// fail.
LRESULT createAnswer = 0;
CREATESTRUCTA lastCreate{};  // a copy: the record lives only during WM_CREATE

// Logs before doing anything else, so messages that DefWindowProcA causes from in here come after
// the one that caused them: WM_CLOSE is followed by WM_DESTROY.
LRESULT CALLBACK recordingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    received.push_back({window, message, wParam, lParam});
    if (message == WM_CREATE) {
        lastCreate = *reinterpret_cast<const CREATESTRUCTA*>(lParam);
        return createAnswer;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

class PlatformWindow : public ::testing::Test {
protected:
    void SetUp() override {
        windowScripted::reset();
        callLog::clear();
        received.clear();
        createAnswer = 0;
    }
    // Tests may end with windows and classes still alive, as the Alt+F4 test does. The next test
    // registers "probe" again and counts windows from zero, so both must be gone by then.
    void TearDown() override { windowScripted::reset(); }

    // Members not set here stay zero. The structure holds only the pointer to `name`, and a null
    // name is allowed so that a test can see it refused.
    static WNDCLASSA windowClass(const char* name) {
        WNDCLASSA c{};
        c.lpfnWndProc = recordingProc;
        c.lpszClassName = name;
        return c;
    }
    // The 64 by 48 size is read back from the creation record. With the default class name, the
    // test must have registered "probe" or the result is null.
    static HWND makeWindow(const char* className = "probe", LPVOID param = nullptr) {
        return CreateWindowExA(0, className, "title", WS_OVERLAPPEDWINDOW, 0, 0, 64, 48, nullptr, nullptr,
                               nullptr, param);
    }
    std::vector<UINT> messages() const {
        std::vector<UINT> list;
        for (const Received& r : received) list.push_back(r.message);
        return list;
    }
};

}  // namespace

TEST_F(PlatformWindow, ClassRegistryRefusesDuplicatesWithoutRegardToCase) {
    const WNDCLASSA probe = windowClass("Probe");
    EXPECT_NE(RegisterClassA(&probe), 0);
    const WNDCLASSA shouted = windowClass("PROBE");
    EXPECT_EQ(RegisterClassA(&shouted), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CLASS_ALREADY_EXISTS));

    const HWND window = makeWindow("probe");
    ASSERT_NE(window, nullptr);
    // The live window keeps its class registered. The refusal changes nothing, so the same call in
    // another spelling succeeds once the window is destroyed.
    EXPECT_FALSE(UnregisterClassA("probe", nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CLASS_HAS_WINDOWS));
    EXPECT_TRUE(DestroyWindow(window));
    EXPECT_TRUE(UnregisterClassA("pRoBe", nullptr));
    EXPECT_FALSE(UnregisterClassA("probe", nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CLASS_DOES_NOT_EXIST));

    WNDCLASSA nameless = windowClass(nullptr);
    EXPECT_EQ(RegisterClassA(&nameless), 0);
    EXPECT_EQ(makeWindow("never registered"), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CANNOT_FIND_WND_CLASS));
}

TEST_F(PlatformWindow, CreationSendsTheParameterAndAMinusOneAnswerFailsIt) {
    const WNDCLASSA probe = windowClass("probe");
    ASSERT_NE(RegisterClassA(&probe), 0);
    int owner = 0;
    // The address of `owner` only has to arrive unchanged in lpCreateParams; nothing reads the
    // integer through it.
    const HWND window = makeWindow("probe", &owner);
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(messages(), std::vector<UINT>{WM_CREATE});
    EXPECT_EQ(received[0].window, window);
    EXPECT_EQ(lastCreate.lpCreateParams, &owner);
    EXPECT_EQ(lastCreate.cx, 64);
    EXPECT_EQ(lastCreate.cy, 48);

    received.clear();
    createAnswer = -1;
    EXPECT_EQ(makeWindow("probe"), nullptr);
    // The refused window has already seen WM_CREATE, so it gets WM_DESTROY as well. The count of 1
    // below is the first window, which is still open.
    EXPECT_EQ(messages(), (std::vector<UINT>{WM_CREATE, WM_DESTROY}));
    EXPECT_EQ(windowScripted::windowCount(), 1);
}

TEST_F(PlatformWindow, QuitComesOnceAfterTheOtherMessagesWhateverWindowIsAskedFor) {
    const WNDCLASSA probe = windowClass("probe");
    ASSERT_NE(RegisterClassA(&probe), 0);
    const HWND first = makeWindow();
    const HWND second = makeWindow();
    // Posted before the keys, yet delivered after them: quitting is a pending state, not a place
    // in the queue. The second call replaces the exit code, so 4 arrives and 3 never does.
    PostQuitMessage(3);
    PostQuitMessage(4);
    windowScripted::queueKeyDown('A', first);
    windowScripted::queueKeyDown('B', second);

    MSG msg{};
    // Another window's message is skipped, WM_QUIT is not.
    ASSERT_TRUE(PeekMessageA(&msg, first, 0, 0, PM_NOREMOVE));
    // PM_NOREMOVE leaves the key queued, so the next call returns the same 'A' message and takes
    // it out.
    EXPECT_EQ(msg.message, WM_KEYDOWN);
    ASSERT_TRUE(PeekMessageA(&msg, first, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.wParam, static_cast<WPARAM>('A'));
    ASSERT_TRUE(PeekMessageA(&msg, first, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_QUIT);
    EXPECT_EQ(msg.wParam, 4u);
    // WM_QUIT was used up by the call before. The 'B' key is still queued, but the filter on
    // `first` hides it until a null window asks for everything.
    EXPECT_FALSE(PeekMessageA(&msg, first, 0, 0, PM_REMOVE));
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.hwnd, second);
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(PlatformWindow, AltF4BecomesACloseThatTheDefaultProcedureCarriesOut) {
    const WNDCLASSA probe = windowClass("probe");
    ASSERT_NE(RegisterClassA(&probe), 0);
    const HWND window = makeWindow();
    received.clear();
    // The system key message as the Linux backend makes it while Alt is held.
    windowScripted::queueMessage(window, WM_SYSKEYDOWN, VK_F4, static_cast<LPARAM>(1 | (1u << 29)));
    MSG msg{};
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
    // Bit 29 of lParam says that Alt is down. The default procedure turns the key into SC_CLOSE,
    // that into WM_CLOSE, and that into destroying the window, which leaves a count of 0.
    EXPECT_EQ(messages(), (std::vector<UINT>{WM_SYSKEYDOWN, WM_SYSCOMMAND, WM_CLOSE, WM_DESTROY}));
    EXPECT_EQ(received[1].wParam, static_cast<WPARAM>(SC_CLOSE));
    EXPECT_EQ(windowScripted::windowCount(), 0);

    // F4 without Alt is just a key.
    const HWND other = makeWindow();
    received.clear();
    // Here lParam is only the repeat count 1 with bit 29 clear, so the default procedure lets the
    // key pass and the window stays.
    windowScripted::queueMessage(other, WM_SYSKEYDOWN, VK_F4, 1);
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
    EXPECT_EQ(messages(), std::vector<UINT>{WM_SYSKEYDOWN});
}

TEST_F(PlatformWindow, StaleHandlesFailInsteadOfReachingFreedState) {
    const WNDCLASSA probe = windowClass("probe");
    ASSERT_NE(RegisterClassA(&probe), 0);
    const HWND window = makeWindow();
    const HDC dc = GetDC(window);
    ASSERT_NE(dc, nullptr);
    PIXELFORMATDESCRIPTOR pfd{};
    pfd.nSize = sizeof pfd;
    pfd.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    const int format = ChoosePixelFormat(dc, &pfd);
    ASSERT_TRUE(SetPixelFormat(dc, format, &pfd));
    const HGLRC context = wglCreateContext(dc);
    ASSERT_NE(context, nullptr);
    // Queued while the window is alive, so the empty queue after DestroyWindow shows that the
    // message was dropped with it.
    windowScripted::queueKeyDown('A', window);
    ASSERT_TRUE(DestroyWindow(window));

    MSG msg{};
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) << "the window's messages go with it";
    // Clears the code left by earlier calls, so the one read below comes from the failed
    // DestroyWindow.
    SetLastError(0);
    EXPECT_FALSE(DestroyWindow(window));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
    EXPECT_EQ(GetDC(window), nullptr);
    EXPECT_EQ(ReleaseDC(window, dc), 0);
    EXPECT_FALSE(SwapBuffers(dc));
    EXPECT_FALSE(wglMakeCurrent(dc, context));
    // A context outlives its window until it is deleted, once.
    EXPECT_TRUE(wglDeleteContext(context));
    EXPECT_FALSE(wglDeleteContext(context));
    // A handle of one kind is no handle of another.
    EXPECT_EQ(GetDC(reinterpret_cast<HWND>(dc)), nullptr);
}

TEST_F(PlatformWindow, PixelFormatIsSetOnceAndNeededForAContext) {
    const WNDCLASSA probe = windowClass("probe");
    ASSERT_NE(RegisterClassA(&probe), 0);
    const HDC dc = GetDC(makeWindow());
    EXPECT_EQ(wglCreateContext(dc), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PIXEL_FORMAT));
    PIXELFORMATDESCRIPTOR pfd{};
    EXPECT_TRUE(SetPixelFormat(dc, 1, &pfd));
    // Setting the format the window already has succeeds again; only a different one is refused.
    EXPECT_TRUE(SetPixelFormat(dc, 1, &pfd));
    // Makes 2 the backend's choice, and the window still holds on to format 1. The refusal leaves
    // that format in place, so the context can be created.
    windowScripted::script().chosenPixelFormat = 2;
    EXPECT_FALSE(SetPixelFormat(dc, 2, &pfd));
    EXPECT_NE(wglCreateContext(dc), nullptr);
}

// The predefined icons that a window class takes (GLWindow asks for IDI_WINLOGO)
// are answered with no module; with a module, or for any other name, the call
// fails as Win32's does for a module without that icon.
TEST_F(PlatformWindow, PredefinedIconsAnswerOnlyWithoutAModule) {
    const HINSTANCE module = GetModuleHandleA(nullptr);
    // A null module would turn the last two rows into repeats of the first and third.
    ASSERT_NE(module, nullptr);
    struct Case {
        HINSTANCE instance;
        LPCSTR name;
        bool answers;
    };
    const Case cases[] = {
        {nullptr, IDI_WINLOGO, true},
        {nullptr, IDI_APPLICATION, true},
        {nullptr, MAKEINTRESOURCE(1), false},  // the program's icon group is no predefined icon
        {module, IDI_WINLOGO, false},
        {module, MAKEINTRESOURCE(1), false},
    };
    for (const Case& c : cases) {
        SetLastError(0);
        const HICON icon = LoadIconA(c.instance, c.name);
        // The names are small integers cast to pointers. Streaming one as a string would read from
        // that address, so the failure text prints the number.
        const ULONG_PTR id = reinterpret_cast<ULONG_PTR>(c.name);
        EXPECT_EQ(icon != nullptr, c.answers) << id << (c.instance ? " of the module" : "");
        if (!c.answers) {
            EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_NAME_NOT_FOUND)) << id;
        }
    }
}
