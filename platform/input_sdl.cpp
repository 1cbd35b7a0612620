#include "platform/input.h"

#include <algorithm>
#include <cstring>
#include <map>

#include "platform/sdl_video.h"

namespace plat {
namespace {

// The one table between the window system's keys and the game's key codes.
struct KeyPair {
    SDL_Scancode scancode;
    uint8_t code;
};
constexpr KeyPair kKeyTable[] = {
    {SDL_SCANCODE_ESCAPE, 0x01},       {SDL_SCANCODE_1, 0x02},           {SDL_SCANCODE_2, 0x03},
    {SDL_SCANCODE_3, 0x04},            {SDL_SCANCODE_4, 0x05},           {SDL_SCANCODE_5, 0x06},
    {SDL_SCANCODE_6, 0x07},            {SDL_SCANCODE_7, 0x08},           {SDL_SCANCODE_8, 0x09},
    {SDL_SCANCODE_9, 0x0A},            {SDL_SCANCODE_0, 0x0B},           {SDL_SCANCODE_MINUS, 0x0C},
    {SDL_SCANCODE_EQUALS, 0x0D},       {SDL_SCANCODE_BACKSPACE, 0x0E},   {SDL_SCANCODE_TAB, 0x0F},
    {SDL_SCANCODE_Q, 0x10},            {SDL_SCANCODE_W, 0x11},           {SDL_SCANCODE_E, 0x12},
    {SDL_SCANCODE_R, 0x13},            {SDL_SCANCODE_T, 0x14},           {SDL_SCANCODE_Y, 0x15},
    {SDL_SCANCODE_U, 0x16},            {SDL_SCANCODE_I, 0x17},           {SDL_SCANCODE_O, 0x18},
    {SDL_SCANCODE_P, 0x19},            {SDL_SCANCODE_LEFTBRACKET, 0x1A}, {SDL_SCANCODE_RIGHTBRACKET, 0x1B},
    {SDL_SCANCODE_RETURN, 0x1C},       {SDL_SCANCODE_LCTRL, 0x1D},       {SDL_SCANCODE_A, 0x1E},
    {SDL_SCANCODE_S, 0x1F},            {SDL_SCANCODE_D, 0x20},           {SDL_SCANCODE_F, 0x21},
    {SDL_SCANCODE_G, 0x22},            {SDL_SCANCODE_H, 0x23},           {SDL_SCANCODE_J, 0x24},
    {SDL_SCANCODE_K, 0x25},            {SDL_SCANCODE_L, 0x26},           {SDL_SCANCODE_SEMICOLON, 0x27},
    {SDL_SCANCODE_APOSTROPHE, 0x28},   {SDL_SCANCODE_GRAVE, 0x29},       {SDL_SCANCODE_LSHIFT, 0x2A},
    {SDL_SCANCODE_BACKSLASH, 0x2B},    {SDL_SCANCODE_Z, 0x2C},           {SDL_SCANCODE_X, 0x2D},
    {SDL_SCANCODE_C, 0x2E},            {SDL_SCANCODE_V, 0x2F},           {SDL_SCANCODE_B, 0x30},
    {SDL_SCANCODE_N, 0x31},            {SDL_SCANCODE_M, 0x32},           {SDL_SCANCODE_COMMA, 0x33},
    {SDL_SCANCODE_PERIOD, 0x34},       {SDL_SCANCODE_SLASH, 0x35},       {SDL_SCANCODE_RSHIFT, 0x36},
    {SDL_SCANCODE_KP_MULTIPLY, 0x37},  {SDL_SCANCODE_LALT, 0x38},        {SDL_SCANCODE_SPACE, 0x39},
    {SDL_SCANCODE_CAPSLOCK, 0x3A},     {SDL_SCANCODE_F1, 0x3B},          {SDL_SCANCODE_F2, 0x3C},
    {SDL_SCANCODE_F3, 0x3D},           {SDL_SCANCODE_F4, 0x3E},          {SDL_SCANCODE_F5, 0x3F},
    {SDL_SCANCODE_F6, 0x40},           {SDL_SCANCODE_F7, 0x41},          {SDL_SCANCODE_F8, 0x42},
    {SDL_SCANCODE_F9, 0x43},           {SDL_SCANCODE_F10, 0x44},         {SDL_SCANCODE_NUMLOCKCLEAR, 0x45},
    {SDL_SCANCODE_SCROLLLOCK, 0x46},   {SDL_SCANCODE_KP_7, 0x47},        {SDL_SCANCODE_KP_8, 0x48},
    {SDL_SCANCODE_KP_9, 0x49},         {SDL_SCANCODE_KP_MINUS, 0x4A},    {SDL_SCANCODE_KP_4, 0x4B},
    {SDL_SCANCODE_KP_5, 0x4C},         {SDL_SCANCODE_KP_6, 0x4D},        {SDL_SCANCODE_KP_PLUS, 0x4E},
    {SDL_SCANCODE_KP_1, 0x4F},         {SDL_SCANCODE_KP_2, 0x50},        {SDL_SCANCODE_KP_3, 0x51},
    {SDL_SCANCODE_KP_0, 0x52},         {SDL_SCANCODE_KP_PERIOD, 0x53},   {SDL_SCANCODE_NONUSBACKSLASH, 0x56},
    {SDL_SCANCODE_F11, 0x57},          {SDL_SCANCODE_F12, 0x58},         {SDL_SCANCODE_F13, 0x64},
    {SDL_SCANCODE_F14, 0x65},          {SDL_SCANCODE_F15, 0x66},         {SDL_SCANCODE_INTERNATIONAL2, 0x70},
    {SDL_SCANCODE_INTERNATIONAL1, 0x73}, {SDL_SCANCODE_INTERNATIONAL4, 0x79}, {SDL_SCANCODE_INTERNATIONAL5, 0x7B},
    {SDL_SCANCODE_INTERNATIONAL3, 0x7D}, {SDL_SCANCODE_KP_EQUALS, 0x8D}, {SDL_SCANCODE_LANG1, 0x94},
    {SDL_SCANCODE_KP_ENTER, 0x9C},     {SDL_SCANCODE_RCTRL, 0x9D},       {SDL_SCANCODE_MUTE, 0xA0},
    {SDL_SCANCODE_VOLUMEDOWN, 0xAE},   {SDL_SCANCODE_VOLUMEUP, 0xB0},    {SDL_SCANCODE_KP_COMMA, 0xB3},
    {SDL_SCANCODE_KP_DIVIDE, 0xB5},    {SDL_SCANCODE_PRINTSCREEN, 0xB7}, {SDL_SCANCODE_RALT, 0xB8},
    {SDL_SCANCODE_PAUSE, 0xC5},        {SDL_SCANCODE_HOME, 0xC7},        {SDL_SCANCODE_UP, 0xC8},
    {SDL_SCANCODE_PAGEUP, 0xC9},       {SDL_SCANCODE_LEFT, 0xCB},        {SDL_SCANCODE_RIGHT, 0xCD},
    {SDL_SCANCODE_END, 0xCF},          {SDL_SCANCODE_DOWN, 0xD0},        {SDL_SCANCODE_PAGEDOWN, 0xD1},
    {SDL_SCANCODE_INSERT, 0xD2},       {SDL_SCANCODE_DELETE, 0xD3},      {SDL_SCANCODE_LGUI, 0xDB},
    {SDL_SCANCODE_RGUI, 0xDC},         {SDL_SCANCODE_APPLICATION, 0xDD}, {SDL_SCANCODE_POWER, 0xDE},
    {SDL_SCANCODE_SLEEP, 0xDF},
};

uint8_t g_keys[256];
uint8_t g_buttons[8];
int32_t g_dx, g_dy, g_dz;
struct Point {
    int x, y;
};
std::map<uint32_t, Point> g_cursor;  // by SDL window id: last position in its client area
std::map<Cursor, SDL_Cursor*> g_cursors;

int buttonIndex(uint8_t sdlButton) {
    switch (sdlButton) {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    case SDL_BUTTON_X1: return 3;
    case SDL_BUTTON_X2: return 4;
    default: return -1;
    }
}

uint8_t sdlButton(int index) {
    static constexpr uint8_t kButtons[] = {SDL_BUTTON_LEFT, SDL_BUTTON_RIGHT, SDL_BUTTON_MIDDLE, SDL_BUTTON_X1,
                                           SDL_BUTTON_X2};
    return index >= 0 && index < 5 ? kButtons[index] : 0;
}

uint32_t osIdOf(WindowId window) {
    SDL_Window* os = sdl::osWindow(topLevelWindow(window));
    return os ? SDL_GetWindowID(os) : 0;
}

}  // namespace

namespace sdl {

int keyCodeFromScancode(int scancode) {
    for (const KeyPair& k : kKeyTable) {
        if (k.scancode == scancode) return k.code;
    }
    return 0;
}

int scancodeFromKeyCode(int keyCode) {
    for (const KeyPair& k : kKeyTable) {
        if (k.code == keyCode) return k.scancode;
    }
    return SDL_SCANCODE_UNKNOWN;
}

void inputOnEvent(const SDL_Event& e) {
    switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        const int code = keyCodeFromScancode(e.key.keysym.scancode);
        if (code) g_keys[code] = e.type == SDL_KEYDOWN ? 0x80 : 0;
        break;
    }
    case SDL_MOUSEMOTION:
        g_dx += e.motion.xrel;
        g_dy += e.motion.yrel;
        g_cursor[e.motion.windowID] = {e.motion.x, e.motion.y};
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        const int i = buttonIndex(e.button.button);
        if (i >= 0) g_buttons[i] = e.type == SDL_MOUSEBUTTONDOWN ? 0x80 : 0;
        g_cursor[e.button.windowID] = {e.button.x, e.button.y};
        break;
    }
    case SDL_MOUSEWHEEL:
        g_dz += (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y) * kWheelDelta;
        break;
    default: break;
    }
}

}  // namespace sdl

bool readKeyboard(uint8_t state[256]) {
    if (!sdl::videoStarted()) return false;
    std::memcpy(state, g_keys, sizeof g_keys);
    return true;
}

bool readMouse(MouseState& out) {
    if (!sdl::videoStarted()) return false;
    out.dx = g_dx;
    out.dy = g_dy;
    out.dz = g_dz;
    std::memcpy(out.buttons, g_buttons, sizeof g_buttons);
    g_dx = g_dy = g_dz = 0;
    return true;
}

bool cursorPosition(WindowId window, int& x, int& y) {
    const WindowId top = topLevelWindow(window);
    if (!top) return false;
    auto it = g_cursor.find(osIdOf(top));
    Point p = it == g_cursor.end() ? Point{0, 0} : it->second;
    // A child's client coordinates are offset from the top-level window's.
    const Rect topRect = clientRectOnScreen(top);
    const Rect own = clientRectOnScreen(window);
    x = p.x - (own.left - topRect.left);
    y = p.y - (own.top - topRect.top);
    return true;
}

void setCursor(Cursor cursor) {
    if (!sdl::ensureVideo()) return;
    SDL_Cursor*& c = g_cursors[cursor];
    if (!c) {
        SDL_SystemCursor id = SDL_SYSTEM_CURSOR_ARROW;
        switch (cursor) {
        case Cursor::Arrow: id = SDL_SYSTEM_CURSOR_ARROW; break;
        case Cursor::Hand: id = SDL_SYSTEM_CURSOR_HAND; break;
        case Cursor::IBeam: id = SDL_SYSTEM_CURSOR_IBEAM; break;
        case Cursor::Wait: id = SDL_SYSTEM_CURSOR_WAIT; break;
        case Cursor::Crosshair: id = SDL_SYSTEM_CURSOR_CROSSHAIR; break;
        case Cursor::No: id = SDL_SYSTEM_CURSOR_NO; break;
        }
        c = SDL_CreateSystemCursor(id);
    }
    if (c) SDL_SetCursor(c);
}

void showCursor(bool show) {
    if (sdl::ensureVideo()) SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
}

void injectKey(int keyCode, bool down) {
    if (!sdl::ensureVideo()) return;
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.scancode = static_cast<SDL_Scancode>(sdl::scancodeFromKeyCode(keyCode));
    e.key.keysym.sym = SDL_GetKeyFromScancode(e.key.keysym.scancode);
    SDL_Window* focus = SDL_GetKeyboardFocus();
    e.key.windowID = focus ? SDL_GetWindowID(focus) : 0;
    if (!e.key.windowID) e.key.windowID = sdl::mainOsWindowId();
    SDL_PushEvent(&e);
}

void injectMouseMove(WindowId window, int x, int y) {
    if (!sdl::ensureVideo()) return;
    const uint32_t os = osIdOf(window);
    if (!os) return;
    const Rect top = clientRectOnScreen(topLevelWindow(window));
    const Rect own = clientRectOnScreen(window);
    x += own.left - top.left;
    y += own.top - top.top;
    auto it = g_cursor.find(os);
    const Point last = it == g_cursor.end() ? Point{0, 0} : it->second;
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = os;
    e.motion.x = x;
    e.motion.y = y;
    e.motion.xrel = x - last.x;
    e.motion.yrel = y - last.y;
    SDL_PushEvent(&e);
}

void injectMouseButton(WindowId window, int button, bool down) {
    if (!sdl::ensureVideo()) return;
    const uint32_t os = osIdOf(window);
    const uint8_t b = sdlButton(button);
    if (!os || !b) return;
    auto it = g_cursor.find(os);
    const Point p = it == g_cursor.end() ? Point{0, 0} : it->second;
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.windowID = os;
    e.button.button = b;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
    e.button.x = p.x;
    e.button.y = p.y;
    SDL_PushEvent(&e);
}

void injectWheel(WindowId window, int notches) {
    if (!sdl::ensureVideo()) return;
    const uint32_t os = osIdOf(window);
    if (!os) return;
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.windowID = os;
    e.wheel.y = notches;
    e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    SDL_PushEvent(&e);
}

void resetInput() {
    std::memset(g_keys, 0, sizeof g_keys);
    std::memset(g_buttons, 0, sizeof g_buttons);
    g_dx = g_dy = g_dz = 0;
    g_cursor.clear();
}

}  // namespace plat
