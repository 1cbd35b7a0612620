#pragma once
// The program's windows and their message queue. A top-level window is an OS window
// (SDL); a child window is a rectangle inside its parent that the program draws itself.
// Every window has a procedure that receives numbered messages, as the game's code
// expects: posted messages, timers, move and size, activation, close and quit. Socket
// events and other program messages are posted with numbers from kMsgUser up.
//
// Main thread only, except postMessage, which any thread may call.
#include <cstdint>

namespace plat {

// 0 = no window. Ids are never reused, so a stale id is simply not a window any more.
using WindowId = uint32_t;
using WindowProc = intptr_t (*)(WindowId window, uint32_t message, uintptr_t wParam, intptr_t lParam);

// Message numbers a window procedure sees.
enum : uint32_t {
    kMsgNull = 0x0000,
    kMsgCreate = 0x0001,     // sent from createWindow, before it returns
    kMsgDestroy = 0x0002,    // sent from destroyWindow, children first
    kMsgMove = 0x0003,       // lParam: client origin on the screen, x | y << 16
    kMsgSize = 0x0005,       // wParam: kSize*; lParam: client width | height << 16
    kMsgActivate = 0x0006,   // wParam: 1 gained the keyboard focus, 0 lost it
    kMsgClose = 0x0010,      // the user asked to close; the default procedure destroys
    kMsgQuit = 0x0012,       // never dispatched: getMessage returns false on it
    kMsgShowWindow = 0x0018, // wParam: 1 shown, 0 hidden
    kMsgSetCursor = 0x0020,  // the mouse moved over the window: set its cursor now (wParam: the window)
    kMsgSetFont = 0x0030,    // wParam: the font (font.h) the window draws its text with
    kMsgKeyDown = 0x0100,    // wParam: key code (see input.h)
    kMsgKeyUp = 0x0101,
    kMsgChar = 0x0102,       // wParam: one character of game text (code page 932): a byte, or lead << 8 | trail
    kMsgImeStartComposition = 0x010D,  // an input-method composition began (text_input.h)
    kMsgImeEndComposition = 0x010E,
    kMsgImeComposition = 0x010F,       // the composition text changed
    kMsgImeNotify = 0x0282,            // the input method's windows changed (wParam: what)
    kMsgTimer = 0x0113,      // wParam: timer id
    kMsgCtlColorEdit = 0x0133,  // an edit box asks its parent for colours: wParam points at EditColours
    kMsgMouseWheel = 0x020A, // high word of wParam: signed delta, kWheelDelta per notch
    kMsgUser = 0x0400,
    kMsgSocket = kMsgUser + 1,  // wParam: socket, low word of lParam: event
};
enum : uintptr_t { kSizeRestored = 0, kSizeMinimized = 1, kSizeMaximized = 2 };
// kMsgImeNotify's wParam: the input method's candidate list closed or opened.
enum : uintptr_t { kImeCloseCandidate = 4, kImeOpenCandidate = 5 };
constexpr int kWheelDelta = 120;

// Window style bits.
enum : uint32_t {
    kWindowVisible = 0x0001,     // shown at creation
    kWindowChild = 0x0002,       // a rectangle inside the parent, no OS window
    kWindowBorderless = 0x0004,  // no frame or title bar
    kWindowResizable = 0x0008,
    kWindowKeepAwake = 0x0010,   // top level: no screen saver or monitor power-down while it lives
};

struct Rect {
    int left, top, right, bottom;  // right and bottom exclusive
    int width() const { return right - left; }
    int height() const { return bottom - top; }
    bool empty() const { return left >= right || top >= bottom; }
};

struct WindowDesc {
    const char* title = "";
    uint32_t style = 0;
    int x = 0, y = 0;  // screen position of the client area; inside the parent for a child
    int clientWidth = 0, clientHeight = 0;
    WindowId parent = 0;  // a top-level window with a parent is owned by it (kept above it)
    WindowProc proc = nullptr;
    void* userData = nullptr;
};

// What an edit box paints with; its parent may change them when asked (kMsgCtlColorEdit).
struct EditColours {
    uint32_t text;        // 0x00BBGGRR
    uint32_t background;
};

struct Message {
    WindowId window;
    uint32_t message;
    uintptr_t wParam;
    intptr_t lParam;
    uint32_t time;  // tickCount when it was queued
};

// Creates the window, sends it kMsgCreate and returns its id; 0 when the OS refuses it,
// the size is not positive, there is no procedure, or a child has no live parent.
WindowId createWindow(const WindowDesc& desc);
// Sends kMsgDestroy to the children, then to the window, and forgets them all; the
// window's timers and queued messages go with it.
bool destroyWindow(WindowId window);
bool isWindow(WindowId window);
// Whether the desktop may start its screen saver (and power the monitor down): false while a
// window made with kWindowKeepAwake lives.
bool screenSaverAllowed();
bool isChildWindow(WindowId window);
WindowId parentWindow(WindowId window);
// The OS window this one lives in (itself for a top-level window).
WindowId topLevelWindow(WindowId window);

bool showWindow(WindowId window, bool show);
// Brings a top-level window above the others and gives it the keyboard focus (as far as
// the desktop allows a program to take it).
bool raiseWindow(WindowId window);
// Whether the top-level window holds the keyboard focus (the desktop's foreground window).
bool isForegroundWindow(WindowId window);
// Shown, and every parent shown too.
bool isWindowVisible(WindowId window);
bool minimiseWindow(WindowId window);
bool restoreWindow(WindowId window);
bool isMinimised(WindowId window);
bool enableWindow(WindowId window, bool enable);
bool isWindowEnabled(WindowId window);

// (0, 0, width, height); empty for no window.
Rect clientRect(WindowId window);
// The client area in screen coordinates (a child's is inside its parent's).
Rect clientRectOnScreen(WindowId window);
// The primary screen in screen coordinates (the desktop's own size); empty when no display
// can be reached.
Rect primaryScreenRect();
// Moves the client origin (screen for top level, parent client for a child).
bool moveWindow(WindowId window, int x, int y);
bool resizeClient(WindowId window, int width, int height);
bool setWindowTitle(WindowId window, const char* title);
bool setWindowProc(WindowId window, WindowProc proc);
WindowProc windowProc(WindowId window);
void* windowUserData(WindowId window);
bool setWindowUserData(WindowId window, void* data);
uint32_t windowStyle(WindowId window);
bool setWindowStyle(WindowId window, uint32_t style);
// Only a child may change parents; the new parent must be a live window.
bool setParentWindow(WindowId window, WindowId parent);

// The window's procedure answers it at once.
intptr_t sendMessage(WindowId window, uint32_t message, uintptr_t wParam, intptr_t lParam);
// Queued; any thread. False when the window is gone (0 posts a thread message).
bool postMessage(WindowId window, uint32_t message, uintptr_t wParam, intptr_t lParam);
void postQuitMessage(int exitCode);

// Takes the next message: OS events are turned into messages first, the pollers run,
// due timers are queued. False when nothing is waiting.
bool peekMessage(Message& out);
// Waits for a message (sleeping through plat::sleepMs, so the manual clock advances);
// false when it is the quit message, whose exit code is in wParam.
bool getMessage(Message& out);
intptr_t dispatchMessage(const Message& msg);
// kMsgClose destroys the window; everything else answers 0.
intptr_t defaultWindowProc(WindowId window, uint32_t message, uintptr_t wParam, intptr_t lParam);

// kMsgTimer to the window every `ms` milliseconds (plat::tickCount time) while the queue
// is pumped. Setting an existing id restarts it.
bool setTimer(WindowId window, uintptr_t id, uint32_t ms);
bool killTimer(WindowId window, uintptr_t id);

// Work the message pump does on every peek (the sockets poll here and post their events).
using MessagePoller = void (*)(void* context);
void addMessagePoller(MessagePoller poller, void* context);
void removeMessagePoller(MessagePoller poller, void* context);

// Keyboard focus inside a top-level window: key, character and composition messages go
// to the focused child window while it lives, otherwise to the top-level window. 0 clears.
bool setFocusWindow(WindowId window);
WindowId focusWindow();

// Tests: destroys every window, empties the queue, the timers, the pollers and the quit state.
void resetWindows();

}  // namespace plat
