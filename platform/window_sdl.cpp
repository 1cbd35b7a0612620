/*
 * Turns SDL events, timers and posted work into numbered window messages and keeps the table of
 * windows they are addressed to. peekMessage drives it: it drains SDL through translate, runs the
 * pollers, queues due timers, then takes from the front of g_queue; the caller passes the result
 * to dispatchMessage, which calls the window's procedure. The window table, timers, pollers and
 * focus are main-thread state without a lock, while g_queue, g_liveIds and the quit state are
 * guarded by g_queueMutex. Code that calls a procedure must look windows up again by id
 * afterwards, because the procedure may have destroyed them.
 */
#include "platform/window.h"

#include <algorithm>
#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/sdl_video.h"
#include "platform/text_encoding.h"

namespace plat {
namespace sdl {
using QueueFn = void (*)(WindowId window, uint32_t message, uintptr_t wParam, intptr_t lParam);
// text_input_sdl.cpp: turns text and composition events into messages for the target.
void textInputOnEvent(const SDL_Event& e, WindowId target, QueueFn queue);
}  // namespace sdl

namespace {

struct Window {
    WindowId id = 0;
    WindowId parent = 0;
    // Null for a child window, so testing it is how the code below tells whether SDL has to be
    // told of a change.
    SDL_Window* os = nullptr;
    uint32_t style = 0;
    Rect rect{};  // client area: screen for top level, parent client for a child
    bool visible = false;
    bool minimised = false;
    bool enabled = true;
    WindowProc proc = nullptr;
    void* userData = nullptr;
};

struct Timer {
    WindowId window;
    uintptr_t id;
    uint32_t interval;
    // The tickCount value at which it fires next; it may have wrapped past zero, so it is compared
    // by signed difference.
    uint32_t due;
};

struct Poller {
    MessagePoller fn;
    void* context;
};

// The tables are never destroyed: a global object of the game may close its window from an
// exit handler, after static destruction began (the X library calls exit when the display is
// lost), and must find them still there.
std::map<WindowId, Window>& g_windows = *new std::map<WindowId, Window>;
// Starts at 1 because 0 means no window, and only counts up: a creation SDL refuses still uses up
// its id, and resetWindows does not restart it.
WindowId g_nextId = 1;
std::vector<Timer>& g_timers = *new std::vector<Timer>;
std::vector<Poller>& g_pollers = *new std::vector<Poller>;
bool g_videoStarted = false;

// Posted messages may come from any thread.
std::mutex& g_queueMutex = *new std::mutex;
std::deque<Message>& g_queue = *new std::deque<Message>;
// Mirrors the keys of g_windows under the queue lock, since g_windows itself has no lock and may
// be read on the main thread only.
std::set<WindowId>& g_liveIds = *new std::set<WindowId>;  // what other threads may ask about
bool g_quitPosted = false;
// May name a window that has since been destroyed; keyTarget and focusWindow check that it still
// lives. Ids are not reused, so it cannot come to mean another window.
WindowId g_focus = 0;
int g_quitCode = 0;

Window* find(WindowId id) {
    auto it = g_windows.find(id);
    return it == g_windows.end() ? nullptr : &it->second;
}

// Each coordinate is cut to 16 bits before packing, so a negative x does not spill into y: (-5,
// 10) gives 0x000AFFFB. A reader must sign-extend each half to get -5 back.
intptr_t packPoint(int x, int y) {
    return static_cast<intptr_t>(static_cast<uint32_t>(static_cast<uint16_t>(x)) |
                                 (static_cast<uint32_t>(static_cast<uint16_t>(y)) << 16));
}

void queue(WindowId window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    std::lock_guard<std::mutex> lock(g_queueMutex);
    g_queue.push_back({window, message, wParam, lParam, tickCount()});
}

// Both moveWindow and SDL's own event end up here. The first to arrive stores the position and
// queues the message; the second finds it unchanged and returns, so one move gives one kMsgMove.
void noteMoved(Window& w, int x, int y) {
    if (w.rect.left == x && w.rect.top == y) return;
    const int width = w.rect.width(), height = w.rect.height();
    w.rect = {x, y, x + width, y + height};
    queue(w.id, kMsgMove, 0, packPoint(x, y));
}

void noteResized(Window& w, int width, int height) {
    if (w.rect.width() == width && w.rect.height() == height) return;
    w.rect.right = w.rect.left + width;
    w.rect.bottom = w.rect.top + height;
    // The presenter hears of the new size now, before the window's procedure gets the queued
    // kMsgSize and may start drawing for it.
    if (w.os) sdl::presenterOnResize(w.id);
    queue(w.id, kMsgSize, kSizeRestored, packPoint(width, height));
}

// The client rect is kept while minimised, so the restoring kMsgSize can report the real size
// again; the minimising one carries 0.
void noteMinimised(Window& w, bool minimised) {
    if (w.minimised == minimised) return;
    w.minimised = minimised;
    queue(w.id, kMsgSize, minimised ? kSizeMinimized : kSizeRestored,
          minimised ? 0 : packPoint(w.rect.width(), w.rect.height()));
}

// The window that keyboard messages of the top-level window go to.
WindowId keyTarget(WindowId topLevel) {
    // The focus counts only inside its own top-level window: with the focus on a child of window
    // 1, a key typed into window 4 still goes to window 4.
    if (g_focus && g_windows.count(g_focus) && topLevelWindow(g_focus) == topLevel) return g_focus;
    return topLevel;
}

void translate(const SDL_Event& e) {
    switch (e.type) {
    case SDL_WINDOWEVENT: {
        Window* w = find(sdl::windowFromOsId(e.window.windowID));
        // Events can still arrive for an OS window that has already been destroyed; they find no
        // entry and are dropped.
        if (!w) return;
        switch (e.window.event) {
        case SDL_WINDOWEVENT_MOVED: noteMoved(*w, e.window.data1, e.window.data2); break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            // In full screen the program keeps its layout size; the presenter scales.
            if (!sdl::presenterHoldsClientSize(w->id)) {
                noteResized(*w, e.window.data1, e.window.data2);
            }
            break;
        case SDL_WINDOWEVENT_MINIMIZED: noteMinimised(*w, true); break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED: noteMinimised(*w, false); break;
        case SDL_WINDOWEVENT_CLOSE: queue(w->id, kMsgClose, 0, 0); break;
        case SDL_WINDOWEVENT_FOCUS_GAINED: queue(w->id, kMsgActivate, 1, 0); break;
        case SDL_WINDOWEVENT_FOCUS_LOST: queue(w->id, kMsgActivate, 0, 0); break;
        default: break;
        }
        break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        // Input state is updated before the target is looked up, so a key event counts there even
        // when no window gets a message for it.
        sdl::inputOnEvent(e);
        const int code = sdl::keyCodeFromScancode(e.key.keysym.scancode);
        WindowId target = sdl::windowFromOsId(e.key.windowID);
        if (target) target = keyTarget(target);
        if (code && target) queue(target, e.type == SDL_KEYDOWN ? kMsgKeyDown : kMsgKeyUp, code, 0);
        break;
    }
    case SDL_MOUSEWHEEL: {
        sdl::inputOnEvent(e);
        WindowId target = sdl::windowFromOsId(e.wheel.windowID);
        int delta = e.wheel.y * kWheelDelta;
        if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) delta = -delta;
        // The delta has to fit the signed 16-bit high word. One notch back is -120, stored as
        // 0xFF88 and sent as 0xFF880000; 300 notches would be 36000 and are held at 32767.
        delta = std::clamp(delta, -32768, 32767);
        if (target) queue(target, kMsgMouseWheel, static_cast<uintptr_t>(static_cast<uint16_t>(delta)) << 16, 0);
        break;
    }
    case SDL_MOUSEMOTION: {
        sdl::inputOnEvent(e);
        const WindowId target = sdl::windowFromOsId(e.motion.windowID);
        if (target) queue(target, kMsgSetCursor, target, 1);
        break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        sdl::inputOnEvent(e);
        break;
    case SDL_TEXTINPUT:
    case SDL_TEXTEDITING: {
        WindowId target = sdl::windowFromOsId(e.type == SDL_TEXTINPUT ? e.text.windowID : e.edit.windowID);
        // A text event that names no known window goes to the oldest living top-level window
        // instead of being lost.
        if (!target) target = sdl::windowFromOsId(sdl::mainOsWindowId());
        if (target) sdl::textInputOnEvent(e, keyTarget(target), queue);
        break;
    }
    case SDL_QUIT: {
        // A signal or the session ending: the main (first) window is asked to close.
        for (auto& [id, w] : g_windows) {
            if (w.os) {
                queue(id, kMsgClose, 0, 0);
                break;
            }
        }
        break;
    }
    default: break;
    }
}

// Does nothing until the first top-level window or screen query has started SDL video, so a
// program with only posted messages and timers can pump without a display.
void pumpOs() {
    if (!g_videoStarted) return;
    SDL_Event e;
    while (SDL_PollEvent(&e)) translate(e);
}

void queueDueTimers() {
    const uint32_t now = tickCount();
    for (Timer& t : g_timers) {
        // The signed difference keeps working when the tick count wraps: due 0xFFFFFFF0 and now 5
        // give 21, so the timer fires. It holds for intervals below 2^31 ms.
        if (static_cast<int32_t>(now - t.due) < 0) continue;
        // The next due time counts from now, so missed periods are skipped, not made up: interval
        // 100, due 1000, pumped at 1350 queues one message and is next due at 1450.
        t.due = now + t.interval;
        // Like the system's timers, one waiting timer message is enough.
        std::lock_guard<std::mutex> lock(g_queueMutex);
        bool waiting = std::any_of(g_queue.begin(), g_queue.end(), [&](const Message& m) {
            return m.window == t.window && m.message == kMsgTimer && m.wParam == t.id;
        });
        if (!waiting) g_queue.push_back({t.window, kMsgTimer, t.id, 0, now});
    }
}

// Top-level windows that keep the screen awake. The screen saver (and with it the monitor's
// power saving) is off while one of them lives; the other programs leave it to the desktop.
int g_keepAwakeWindows = 0;

// Called with +1 when a keep-awake top-level window is created and -1 when it is destroyed.
// Counting lets several overlap: the screen saver comes back only when the last one goes.
void keepAwakeChanged(int delta) {
    g_keepAwakeWindows += delta;
    if (g_keepAwakeWindows > 0) SDL_DisableScreenSaver();
    else SDL_EnableScreenSaver();
}

// Appends descendants before the window itself: for 1 holding 2 holding 3 the result is 3, 2, 1.
// Owned top-level windows are included too, since they also carry a parent id.
void collectFamily(WindowId id, std::vector<WindowId>& out) {
    for (auto& [childId, w] : g_windows) {
        if (w.parent == id && childId != id) collectFamily(childId, out);
    }
    out.push_back(id);
}

}  // namespace

namespace sdl {

bool ensureVideo() {
    if (g_videoStarted) return true;
    // Both hints are set before SDL starts. Without the first, closing the last window would also
    // raise SDL_QUIT; without the second, SDL would turn the screen saver off by itself.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    // A failure leaves g_videoStarted false, so the next caller tries again.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return false;
    g_videoStarted = true;
    return true;
}

bool videoStarted() { return g_videoStarted; }

SDL_Window* osWindow(WindowId window) {
    Window* w = find(window);
    return w ? w->os : nullptr;
}

WindowId windowFromOsId(uint32_t sdlWindowId) {
    // A plain scan over the few windows there are; 0 means the OS window is not in the table.
    for (auto& [id, w] : g_windows) {
        if (w.os && SDL_GetWindowID(w.os) == sdlWindowId) return id;
    }
    return 0;
}

uint32_t mainOsWindowId() {
    for (auto& [id, w] : g_windows) {
        if (w.os) return SDL_GetWindowID(w.os);
    }
    return 0;
}

}  // namespace sdl

WindowId createWindow(const WindowDesc& desc) {
    if (!desc.proc || desc.clientWidth <= 0 || desc.clientHeight <= 0) return 0;
    const bool child = (desc.style & kWindowChild) != 0;
    // A top-level window may have no parent, but if it names one, that one must be alive, just as
    // for a child.
    if ((child || desc.parent) && !find(desc.parent)) return 0;

    Window w;
    w.id = g_nextId++;
    w.parent = desc.parent;
    w.style = desc.style;
    w.rect = {desc.x, desc.y, desc.x + desc.clientWidth, desc.y + desc.clientHeight};
    w.visible = (desc.style & kWindowVisible) != 0;
    w.proc = desc.proc;
    w.userData = desc.userData;
    if (!child) {
        if (!sdl::ensureVideo()) return 0;
        // Created hidden and shown afterwards, so visibility is decided in one place from the
        // style bit. No kMsgShowWindow is sent for this first showing.
        Uint32 flags = SDL_WINDOW_HIDDEN;
        if (desc.style & kWindowBorderless) flags |= SDL_WINDOW_BORDERLESS;
        if (desc.style & kWindowResizable) flags |= SDL_WINDOW_RESIZABLE;
        const std::string title = toUtf8(desc.title ? desc.title : "", 932);
        w.os = SDL_CreateWindow(title.c_str(), desc.x, desc.y, desc.clientWidth, desc.clientHeight, flags);
        if (!w.os) return 0;
        if (w.visible) SDL_ShowWindow(w.os);
    }
    if (!child && (desc.style & kWindowKeepAwake)) keepAwakeChanged(+1);
    const WindowId id = w.id;
    g_windows[id] = w;
    {
        std::lock_guard<std::mutex> lock(g_queueMutex);
        g_liveIds.insert(id);
    }
    // The window is in both tables before this call, so its procedure can already create children
    // under it, set timers and post to it.
    sendMessage(id, kMsgCreate, 0, 0);
    return id;
}

bool destroyWindow(WindowId window) {
    if (!find(window)) return false;
    std::vector<WindowId> family;
    collectFamily(window, family);
    // First pass: every procedure hears kMsgDestroy while the whole family is still in the table,
    // so it can still ask about its parent and size. Each id is checked again because an earlier
    // procedure may have destroyed it.
    for (WindowId id : family) {
        if (find(id)) sendMessage(id, kMsgDestroy, 0, 0);
    }
    for (WindowId id : family) {
        Window* w = find(id);
        if (!w) continue;
        if (w->os) {
            // The presenter lets go of the window before SDL destroys it.
            sdl::presenterOnWindowGone(id);
            SDL_DestroyWindow(w->os);
            if (w->style & kWindowKeepAwake) keepAwakeChanged(-1);
        }
        g_windows.erase(id);
        std::erase_if(g_timers, [&](const Timer& t) { return t.window == id; });
        // The id leaves g_liveIds under the same lock that clears its messages, so no other thread
        // can post to it in between and leave one behind.
        std::lock_guard<std::mutex> lock(g_queueMutex);
        g_liveIds.erase(id);
        std::erase_if(g_queue, [&](const Message& m) { return m.window == id; });
    }
    return true;
}

bool isWindow(WindowId window) { return window != 0 && find(window) != nullptr; }

bool screenSaverAllowed() { return !g_videoStarted || SDL_IsScreenSaverEnabled() == SDL_TRUE; }

bool isChildWindow(WindowId window) {
    Window* w = find(window);
    return w && (w->style & kWindowChild);
}

WindowId parentWindow(WindowId window) {
    Window* w = find(window);
    return w ? w->parent : 0;
}

// Climbs through child windows and stops at the first one that is not a child; an owned top-level
// window is its own answer, not its owner.
WindowId topLevelWindow(WindowId window) {
    Window* w = find(window);
    while (w && (w->style & kWindowChild)) w = find(w->parent);
    return w ? w->id : 0;
}

bool showWindow(WindowId window, bool show) {
    Window* w = find(window);
    if (!w) return false;
    if (w->visible == show) return true;
    w->visible = show;
    if (w->os) {
        if (show) SDL_ShowWindow(w->os);
        else SDL_HideWindow(w->os);
    }
    sendMessage(window, kMsgShowWindow, show ? 1 : 0, 0);
    return true;
}

bool raiseWindow(WindowId window) {
    Window* w = find(window);
    if (!w || !w->os) return false;
    SDL_RaiseWindow(w->os);
    return true;
}

bool isForegroundWindow(WindowId window) {
    Window* w = find(window);
    return w && w->os && sdl::videoStarted() && SDL_GetKeyboardFocus() == w->os;
}

bool isWindowVisible(WindowId window) {
    // The climb ends with true at a visible top-level window. A hidden ancestor, or one that is no
    // longer in the table, gives false.
    for (Window* w = find(window); w; w = (w->style & kWindowChild) ? find(w->parent) : nullptr) {
        if (!w->visible) return false;
        if (!(w->style & kWindowChild)) return true;
    }
    return false;
}

bool minimiseWindow(WindowId window) {
    Window* w = find(window);
    if (!w || !w->os) return false;
    SDL_MinimizeWindow(w->os);
    // Recorded at once, so isMinimised is right before the next pump; SDL's later event then finds
    // nothing changed.
    noteMinimised(*w, true);
    return true;
}

bool restoreWindow(WindowId window) {
    Window* w = find(window);
    if (!w || !w->os) return false;
    SDL_RestoreWindow(w->os);
    noteMinimised(*w, false);
    return true;
}

bool isMinimised(WindowId window) {
    // Only top-level windows are ever minimised, so a child answers for the one it lives in.
    WindowId top = topLevelWindow(window);
    Window* w = find(top);
    return w && w->minimised;
}

bool enableWindow(WindowId window, bool enable) {
    Window* w = find(window);
    if (!w) return false;
    w->enabled = enable;
    return true;
}

bool isWindowEnabled(WindowId window) {
    Window* w = find(window);
    return w && w->enabled;
}

Rect clientRect(WindowId window) {
    Window* w = find(window);
    if (!w) return {0, 0, 0, 0};
    return {0, 0, w->rect.width(), w->rect.height()};
}

Rect clientRectOnScreen(WindowId window) {
    Window* w = find(window);
    if (!w) return {0, 0, 0, 0};
    Rect r = w->rect;
    if (w->style & kWindowChild) {
        // Adds the origins up through the parents: a child at (10, 20) sized 30 by 40 in a window
        // at (100, 50) gives (110, 70, 140, 110).
        const Rect p = clientRectOnScreen(w->parent);
        r = {r.left + p.left, r.top + p.top, r.right + p.left, r.bottom + p.top};
    }
    return r;
}

Rect primaryScreenRect() {
    SDL_Rect bounds;
    if (!sdl::ensureVideo() || SDL_GetDisplayBounds(0, &bounds) != 0) return {0, 0, 0, 0};
    return {bounds.x, bounds.y, bounds.x + bounds.w, bounds.y + bounds.h};
}

bool moveWindow(WindowId window, int x, int y) {
    Window* w = find(window);
    if (!w) return false;
    if (w->os) SDL_SetWindowPosition(w->os, x, y);
    noteMoved(*w, x, y);
    return true;
}

bool resizeClient(WindowId window, int width, int height) {
    Window* w = find(window);
    if (!w || width <= 0 || height <= 0) return false;
    if (w->os) SDL_SetWindowSize(w->os, width, height);
    noteResized(*w, width, height);
    return true;
}

bool setWindowTitle(WindowId window, const char* title) {
    Window* w = find(window);
    if (!w) return false;
    // Titles arrive in code page 932 and SDL wants UTF-8. For a child the call succeeds with
    // nothing to show.
    if (w->os) SDL_SetWindowTitle(w->os, toUtf8(title ? title : "", 932).c_str());
    return true;
}

bool setWindowProc(WindowId window, WindowProc proc) {
    Window* w = find(window);
    if (!w || !proc) return false;
    w->proc = proc;
    return true;
}

WindowProc windowProc(WindowId window) {
    Window* w = find(window);
    return w ? w->proc : nullptr;
}

void* windowUserData(WindowId window) {
    Window* w = find(window);
    return w ? w->userData : nullptr;
}

bool setWindowUserData(WindowId window, void* data) {
    Window* w = find(window);
    if (!w) return false;
    w->userData = data;
    return true;
}

uint32_t windowStyle(WindowId window) {
    Window* w = find(window);
    return w ? w->style : 0;
}

bool setWindowStyle(WindowId window, uint32_t style) {
    Window* w = find(window);
    if (!w) return false;
    // Whether a window is an OS window is fixed at creation.
    style = (style & ~kWindowChild) | (w->style & kWindowChild);
    w->style = style;
    if (w->os) {
        SDL_SetWindowBordered(w->os, (style & kWindowBorderless) ? SDL_FALSE : SDL_TRUE);
        SDL_SetWindowResizable(w->os, (style & kWindowResizable) ? SDL_TRUE : SDL_FALSE);
    }
    return true;
}

bool setParentWindow(WindowId window, WindowId parent) {
    Window* w = find(window);
    if (!w || !(w->style & kWindowChild) || !find(parent) || parent == window) return false;
    // A cycle would make topLevelWindow and clientRectOnScreen run for ever, so a new parent found
    // below the window is refused. The child's rect stays as it was, now relative to the new
    // parent.
    for (WindowId p = parent; p; p = parentWindow(p)) {
        if (p == window) return false;  // no cycles
    }
    w->parent = parent;
    return true;
}

intptr_t sendMessage(WindowId window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    Window* w = find(window);
    if (!w || !w->proc) return 0;
    // Runs the procedure directly, past the queue. It may destroy its own window, so w must not be
    // used after this call.
    return w->proc(window, message, wParam, lParam);
}

bool postMessage(WindowId window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    std::lock_guard<std::mutex> lock(g_queueMutex);
    // The check and the push share one lock, so the window cannot be destroyed between them.
    if (window != 0 && !g_liveIds.count(window)) return false;
    g_queue.push_back({window, message, wParam, lParam, tickCount()});
    return true;
}

void postQuitMessage(int exitCode) {
    std::lock_guard<std::mutex> lock(g_queueMutex);
    // Kept as a flag and not queued, so peekMessage hands out the quit only once the queue is
    // empty. A second call before then replaces the exit code.
    g_quitPosted = true;
    g_quitCode = exitCode;
}

bool peekMessage(Message& out) {
    pumpOs();
    // Runs over a copy, so a poller may add or remove pollers; a change takes effect at the next
    // peek.
    for (const Poller& p : std::vector<Poller>(g_pollers)) p.fn(p.context);
    queueDueTimers();
    // Locked only now because the steps above take the same mutex to queue their messages, and it
    // is not recursive.
    std::lock_guard<std::mutex> lock(g_queueMutex);
    while (!g_queue.empty()) {
        out = g_queue.front();
        g_queue.pop_front();
        if (out.window == 0 || g_liveIds.count(out.window)) return true;
    }
    if (g_quitPosted) {
        // Cleared when handed out, so one postQuitMessage ends one message loop.
        g_quitPosted = false;
        out = {0, kMsgQuit, static_cast<uintptr_t>(g_quitCode), 0, tickCount()};
        return true;
    }
    return false;
}

bool getMessage(Message& out) {
    while (!peekMessage(out)) sleepMs(1);
    return out.message != kMsgQuit;
}

intptr_t dispatchMessage(const Message& msg) {
    if (msg.message == kMsgQuit) return 0;
    return sendMessage(msg.window, msg.message, msg.wParam, msg.lParam);
}

intptr_t defaultWindowProc(WindowId window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    if (message == kMsgClose) destroyWindow(window);
    return 0;
}

bool setTimer(WindowId window, uintptr_t id, uint32_t ms) {
    if (!find(window)) return false;
    // An interval of 0 becomes 1 ms.
    ms = std::max<uint32_t>(ms, 1);
    const uint32_t due = tickCount() + ms;
    for (Timer& t : g_timers) {
        if (t.window == window && t.id == id) {
            t.interval = ms;
            t.due = due;
            return true;
        }
    }
    g_timers.push_back({window, id, ms, due});
    return true;
}

bool killTimer(WindowId window, uintptr_t id) {
    const size_t before = g_timers.size();
    std::erase_if(g_timers, [&](const Timer& t) { return t.window == window && t.id == id; });
    // A tick already queued is removed too, so none arrives after this call. The result tells only
    // whether the timer existed.
    std::lock_guard<std::mutex> lock(g_queueMutex);
    std::erase_if(g_queue, [&](const Message& m) { return m.window == window && m.message == kMsgTimer && m.wParam == id; });
    return g_timers.size() != before;
}

void addMessagePoller(MessagePoller poller, void* context) {
    if (poller) g_pollers.push_back({poller, context});
}

void removeMessagePoller(MessagePoller poller, void* context) {
    // Function and context must both match, so one function can serve several contexts. A pair
    // added twice is removed in full.
    std::erase_if(g_pollers, [&](const Poller& p) { return p.fn == poller && p.context == context; });
}

bool setFocusWindow(WindowId window) {
    if (window && !find(window)) return false;
    g_focus = window;
    return true;
}

WindowId focusWindow() { return g_focus && find(g_focus) ? g_focus : 0; }

void resetWindows() {
    g_focus = 0;
    while (!g_windows.empty()) destroyWindow(g_windows.begin()->first);
    g_timers.clear();
    g_pollers.clear();
    if (g_videoStarted) {
        // SDL events left over from the destroyed windows are thrown away, so the next test does
        // not see them.
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
        }
    }
    std::lock_guard<std::mutex> lock(g_queueMutex);
    g_queue.clear();
    g_quitPosted = false;
    g_quitCode = 0;
}

}  // namespace plat
