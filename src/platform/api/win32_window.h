// Win32/WGL stand-in: window classes, windows, messages, display modes, pixel
// formats and OpenGL rendering contexts.
//
// Calls declared here and what each guarantees (main thread only, all of them):
//   RegisterClassA(cls)       adds a class to the registry; names compare without
//                             regard to ASCII case. 0 with ERROR_CLASS_ALREADY_EXISTS
//                             when the name is taken, ERROR_INVALID_PARAMETER for a
//                             missing name or procedure.
//   UnregisterClassA(name, i) removes it. FALSE with ERROR_CLASS_DOES_NOT_EXIST, or
//                             ERROR_CLASS_HAS_WINDOWS while windows of it exist.
//   LoadCursorA / LoadIconA   with no instance: the predefined IDC_ARROW cursor and
//                             IDI_APPLICATION / IDI_WINLOGO icons; NULL for others.
//   ChangeDisplaySettingsA    (&mode, CDS_FULLSCREEN): DISP_CHANGE_SUCCESSFUL only
//                             when the display offers exactly that size and colour
//                             depth and the switch really happened; the screen then
//                             stays in that mode until (NULL, 0) restores the
//                             desktop's own mode (which always succeeds).
//   ShowCursor(show)          moves the display counter up or down and returns it;
//                             the pointer is visible while the counter is >= 0.
//   AdjustWindowRectEx        leaves the rectangle as it is: the window manager
//                             draws the frame outside the client area.
//   CreateWindowExA           a hidden window of a registered class, titled with the
//                             window name, whose client area is the given size (a
//                             WS_POPUP window while the display mode is changed
//                             covers the screen). Sends WM_CREATE (lParam points to
//                             a CREATESTRUCTA) before it returns; a procedure that
//                             answers -1 makes it fail. NULL on failure, with
//                             GetLastError saying why (no display: ERROR_NO_DISPLAY).
//   DestroyWindow             sends WM_DESTROY, closes the window and drops its
//                             queued messages; its handle is invalid afterwards.
//   GetDC / ReleaseDC         the window's own device context (one per window).
//   ChoosePixelFormat         1-based index of the available format closest to the
//                             descriptor, 0 when there is none.
//   DescribePixelFormat       fills a descriptor for a format and returns the number
//                             of formats, 0 on failure. The generic flags tell the
//                             renderer honestly: a hardware driver sets neither, a
//                             fast software rasterizer PFD_GENERIC_FORMAT and
//                             PFD_GENERIC_ACCELERATED, a slow reference rasterizer
//                             PFD_GENERIC_FORMAT only.
//   SetPixelFormat            fixes the window's format (once; the same one again is
//                             accepted).
//   wglCreateContext          a legacy OpenGL 1.x context for the DC's format.
//   wglMakeCurrent(dc, rc)    makes it current on this thread; (dc, NULL) or
//                             (NULL, NULL) leaves no context current.
//   wglDeleteContext          deletes it (also when it is current).
//   ShowWindow / SetForegroundWindow / SetFocus   show, raise and focus the window.
//   SwapBuffers               presents the back buffer (vsync is asked for; a
//                             display that refuses it is not an error).
//   PeekMessageA              takes the system's pending input first (close box
//                             -> WM_CLOSE, keys -> WM_KEYDOWN / WM_KEYUP with
//                             virtual-key codes, WM_SYSKEYDOWN / WM_SYSKEYUP while
//                             Alt is held), then returns the oldest queued message
//                             for the window (any window for NULL); when none is
//                             left and PostQuitMessage was called, WM_QUIT, once.
//   TranslateMessage          posts no character messages here; FALSE.
//   DispatchMessageA          calls the window's procedure with the message.
//   PostQuitMessage(code)     makes the queue yield WM_QUIT (wParam = code).
//   DefWindowProcA            the default handling: WM_CLOSE destroys the window,
//                             Alt+F4 becomes WM_SYSCOMMAND SC_CLOSE, which becomes
//                             WM_CLOSE; everything else gives 0.
//
// Handles stay checkable after they are released: a call with a stale or foreign
// HWND, HDC or HGLRC fails with ERROR_INVALID_WINDOW_HANDLE (HWND, HDC) or
// ERROR_INVALID_HANDLE (HGLRC) instead of touching freed memory.
#pragma once

#include "win32_base.h"

typedef WORD ATOM;

typedef LRESULT(CALLBACK* WNDPROC)(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

struct POINT {
    LONG x;
    LONG y;
};

struct RECT {
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
};

struct MSG {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;  // milliseconds since the layer started
    POINT pt;
};

struct WNDCLASSA {
    UINT style;
    WNDPROC lpfnWndProc;
    int cbClsExtra;
    int cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground;
    LPCSTR lpszMenuName;
    LPCSTR lpszClassName;
};

// What WM_CREATE's lParam points to.
struct CREATESTRUCTA {
    LPVOID lpCreateParams;
    HINSTANCE hInstance;
    HMENU hMenu;
    HWND hwndParent;
    int cy;
    int cx;
    int y;
    int x;
    LONG style;
    LPCSTR lpszName;
    LPCSTR lpszClass;
    DWORD dwExStyle;
};

// Display settings record, 148 bytes (the size dmSize carries). Only dmSize,
// dmFields, dmBitsPerPel, dmPelsWidth and dmPelsHeight are read by this layer.
struct DEVMODEA {
    BYTE dmDeviceName[32];
    WORD dmSpecVersion;
    WORD dmDriverVersion;
    WORD dmSize;
    WORD dmDriverExtra;
    DWORD dmFields;
    int16_t dmOrientation;
    int16_t dmPaperSize;
    int16_t dmPaperLength;
    int16_t dmPaperWidth;
    int16_t dmScale;
    int16_t dmCopies;
    int16_t dmDefaultSource;
    int16_t dmPrintQuality;
    int16_t dmColor;
    int16_t dmDuplex;
    int16_t dmYResolution;
    int16_t dmTTOption;
    int16_t dmCollate;
    BYTE dmFormName[32];
    WORD dmLogPixels;
    DWORD dmBitsPerPel;
    DWORD dmPelsWidth;
    DWORD dmPelsHeight;
    DWORD dmDisplayFlags;
    DWORD dmDisplayFrequency;
    DWORD dmICMMethod;
    DWORD dmICMIntent;
    DWORD dmMediaType;
    DWORD dmDitherType;
    DWORD dmReserved1;
    DWORD dmReserved2;
};
static_assert(sizeof(DEVMODEA) == 148, "DEVMODEA is 148 bytes");

// Pixel format descriptor, 40 bytes, fields in their documented order.
struct PIXELFORMATDESCRIPTOR {
    WORD nSize;
    WORD nVersion;
    DWORD dwFlags;
    BYTE iPixelType;
    BYTE cColorBits;
    BYTE cRedBits;
    BYTE cRedShift;
    BYTE cGreenBits;
    BYTE cGreenShift;
    BYTE cBlueBits;
    BYTE cBlueShift;
    BYTE cAlphaBits;
    BYTE cAlphaShift;
    BYTE cAccumBits;
    BYTE cAccumRedBits;
    BYTE cAccumGreenBits;
    BYTE cAccumBlueBits;
    BYTE cAccumAlphaBits;
    BYTE cDepthBits;
    BYTE cStencilBits;
    BYTE cAuxBuffers;
    BYTE iLayerType;
    BYTE bReserved;
    DWORD dwLayerMask;
    DWORD dwVisibleMask;
    DWORD dwDamageMask;
};
static_assert(sizeof(PIXELFORMATDESCRIPTOR) == 40, "PIXELFORMATDESCRIPTOR is 40 bytes");

// Window messages.
#define WM_NULL 0x0000u
#define WM_CREATE 0x0001u
#define WM_DESTROY 0x0002u
#define WM_SIZE 0x0005u
#define WM_ACTIVATE 0x0006u
#define WM_CLOSE 0x0010u
#define WM_QUIT 0x0012u
#define WM_KEYDOWN 0x0100u
#define WM_KEYUP 0x0101u
#define WM_CHAR 0x0102u
#define WM_SYSKEYDOWN 0x0104u
#define WM_SYSKEYUP 0x0105u
#define WM_SYSCOMMAND 0x0112u

// WM_ACTIVATE's low word of wParam.
#define WA_INACTIVE 0
#define WA_ACTIVE 1

// WM_SYSCOMMAND's wParam (the low four bits are the system's own).
#define SC_CLOSE 0xF060u
#define SC_KEYMENU 0xF100u
#define SC_SCREENSAVE 0xF140u
#define SC_MONITORPOWER 0xF170u

// Window styles.
#define WS_OVERLAPPED 0x00000000u
#define WS_POPUP 0x80000000u
#define WS_CHILD 0x40000000u
#define WS_VISIBLE 0x10000000u
#define WS_CLIPSIBLINGS 0x04000000u
#define WS_CLIPCHILDREN 0x02000000u
#define WS_CAPTION 0x00C00000u
#define WS_SYSMENU 0x00080000u
#define WS_THICKFRAME 0x00040000u
#define WS_MINIMIZEBOX 0x00020000u
#define WS_MAXIMIZEBOX 0x00010000u
#define WS_OVERLAPPEDWINDOW \
    (WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX)

// Extended window styles.
#define WS_EX_WINDOWEDGE 0x00000100u
#define WS_EX_APPWINDOW 0x00040000u

// Class styles.
#define CS_VREDRAW 0x0001u
#define CS_HREDRAW 0x0002u
#define CS_OWNDC 0x0020u

// Predefined cursor and icons (for LoadCursorA / LoadIconA with no instance).
#define IDC_ARROW MAKEINTRESOURCE(32512)
#define IDI_APPLICATION MAKEINTRESOURCE(32512)
#define IDI_WINLOGO MAKEINTRESOURCE(32517)

// ShowWindow commands.
#define SW_HIDE 0
#define SW_SHOWNORMAL 1
#define SW_SHOW 5
#define SW_SHOWDEFAULT 10

// PeekMessageA options.
#define PM_NOREMOVE 0x0000u
#define PM_REMOVE 0x0001u

// Virtual-key codes. Letters and digits are their upper-case ASCII codes.
#define VK_BACK 0x08
#define VK_TAB 0x09
#define VK_RETURN 0x0D
#define VK_SHIFT 0x10
#define VK_CONTROL 0x11
#define VK_MENU 0x12
#define VK_PAUSE 0x13
#define VK_ESCAPE 0x1B
#define VK_SPACE 0x20
#define VK_PRIOR 0x21
#define VK_NEXT 0x22
#define VK_END 0x23
#define VK_HOME 0x24
#define VK_LEFT 0x25
#define VK_UP 0x26
#define VK_RIGHT 0x27
#define VK_DOWN 0x28
#define VK_INSERT 0x2D
#define VK_DELETE 0x2E
#define VK_F1 0x70
#define VK_F4 0x73
#define VK_F12 0x7B

// Display settings fields and flags.
#define DM_BITSPERPEL 0x00040000u
#define DM_PELSWIDTH 0x00080000u
#define DM_PELSHEIGHT 0x00100000u
#define CDS_FULLSCREEN 0x00000004u

// ChangeDisplaySettingsA results.
#define DISP_CHANGE_SUCCESSFUL 0
#define DISP_CHANGE_RESTART 1
#define DISP_CHANGE_FAILED (-1)
#define DISP_CHANGE_BADMODE (-2)
#define DISP_CHANGE_NOTUPDATED (-3)
#define DISP_CHANGE_BADFLAGS (-4)
#define DISP_CHANGE_BADPARAM (-5)

// Pixel format flags and kinds.
#define PFD_DOUBLEBUFFER 0x00000001u
#define PFD_STEREO 0x00000002u
#define PFD_DRAW_TO_WINDOW 0x00000004u
#define PFD_DRAW_TO_BITMAP 0x00000008u
#define PFD_SUPPORT_GDI 0x00000010u
#define PFD_SUPPORT_OPENGL 0x00000020u
#define PFD_GENERIC_FORMAT 0x00000040u
#define PFD_NEED_PALETTE 0x00000080u
#define PFD_GENERIC_ACCELERATED 0x00001000u
#define PFD_TYPE_RGBA 0
#define PFD_TYPE_COLORINDEX 1
#define PFD_MAIN_PLANE 0

// Error codes the window calls set (and GetModuleHandleA's for a named module).
#define ERROR_INVALID_HANDLE 6
#define ERROR_MOD_NOT_FOUND 126
#define ERROR_NOT_ENOUGH_MEMORY 8
#define ERROR_INVALID_PIXEL_FORMAT 2000
#define ERROR_INVALID_WINDOW_HANDLE 1400
#define ERROR_CANNOT_FIND_WND_CLASS 1407
#define ERROR_CLASS_HAS_WINDOWS 1412
// No display could be opened (this layer's own code, in the application range).
#define ERROR_NO_DISPLAY 0x20000001u

ATOM WINAPI RegisterClassA(const WNDCLASSA* windowClass);
BOOL WINAPI UnregisterClassA(LPCSTR className, HINSTANCE instance);
HCURSOR WINAPI LoadCursorA(HINSTANCE instance, LPCSTR name);
HICON WINAPI LoadIconA(HINSTANCE instance, LPCSTR name);

LONG WINAPI ChangeDisplaySettingsA(DEVMODEA* mode, DWORD flags);
int WINAPI ShowCursor(BOOL show);

BOOL WINAPI AdjustWindowRectEx(RECT* rect, DWORD style, BOOL menu, DWORD exStyle);
HWND WINAPI CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style,
                            int x, int y, int width, int height, HWND parent, HMENU menu,
                            HINSTANCE instance, LPVOID param);
BOOL WINAPI DestroyWindow(HWND window);
BOOL WINAPI ShowWindow(HWND window, int command);
BOOL WINAPI SetForegroundWindow(HWND window);
HWND WINAPI SetFocus(HWND window);

HDC WINAPI GetDC(HWND window);
int WINAPI ReleaseDC(HWND window, HDC dc);
int WINAPI ChoosePixelFormat(HDC dc, const PIXELFORMATDESCRIPTOR* descriptor);
int WINAPI DescribePixelFormat(HDC dc, int pixelFormat, UINT bytes,
                               PIXELFORMATDESCRIPTOR* descriptor);
BOOL WINAPI SetPixelFormat(HDC dc, int pixelFormat, const PIXELFORMATDESCRIPTOR* descriptor);
BOOL WINAPI SwapBuffers(HDC dc);

HGLRC WINAPI wglCreateContext(HDC dc);
BOOL WINAPI wglMakeCurrent(HDC dc, HGLRC context);
BOOL WINAPI wglDeleteContext(HGLRC context);

BOOL WINAPI PeekMessageA(MSG* msg, HWND window, UINT filterMin, UINT filterMax, UINT remove);
BOOL WINAPI TranslateMessage(const MSG* msg);
LRESULT WINAPI DispatchMessageA(const MSG* msg);
void WINAPI PostQuitMessage(int exitCode);
LRESULT WINAPI DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
