/*
 * Turns SDL's keyboard and mouse events into state the game can poll. inputOnEvent writes each
 * event into the file's globals: keys and buttons as up or down, movement and wheel as running
 * sums, and the cursor as a last position per SDL window. The read functions copy from those
 * globals, and readMouse also empties the sums. The inject functions leave the globals alone and
 * push SDL events, so their effect shows only once those events come back through inputOnEvent.
 * Nothing here takes a lock, so events and reads belong on one thread.
 */
#include "platform/input.h"

#include <algorithm>
#include <array>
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
// Each scancode and each code stands here once, so the table can be searched in both directions.
// Code 0 is not used, which lets it mean "no such key". Many keys with a twin elsewhere on the
// keyboard differ from it by 0x80: Return is 0x1C and keypad Enter 0x9C, left Control 0x1D and
// right Control 0x9D.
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

// Indexed by game key code; an entry is either 0x80 (down) or 0 (up).
uint8_t g_keys[256];
// Indexed as buttonIndex numbers them. Entries 5 to 7 stay 0; the size matches
// MouseState::buttons, which readMouse fills with one memcpy.
uint8_t g_buttons[8];
// Sums since the last readMouse, which sets them back to 0.
int32_t g_dx, g_dy, g_dz;
struct Point {
    int x, y;
};
// Positions are relative to the top-level window, even when a child window is asked about;
// cursorPosition and injectMouseMove convert.
std::map<uint32_t, Point> g_cursor;  // by SDL window id: last position in its client area
// System cursors made so far, each created by setCursor the first time it is wanted.
std::map<Cursor, SDL_Cursor*> g_cursors;

// A switch and not a subtraction, because the orders differ: SDL counts left, middle, right from
// 1, the game left, right, middle from 0. Gives -1 for a button the game has no slot for.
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

// The inverse of buttonIndex. 0 is not an SDL button number, so it marks an index out of range.
uint8_t sdlButton(int index) {
    static constexpr uint8_t kButtons[] = {SDL_BUTTON_LEFT, SDL_BUTTON_RIGHT, SDL_BUTTON_MIDDLE, SDL_BUTTON_X1,
                                           SDL_BUTTON_X2};
    return index >= 0 && index < 5 ? kButtons[index] : 0;
}

// Child windows share the SDL window of their top-level window, so the id is looked up through
// that one. 0 means there is no SDL window behind it.
uint32_t osIdOf(WindowId window) {
    SDL_Window* os = sdl::osWindow(topLevelWindow(window));
    return os ? SDL_GetWindowID(os) : 0;
}

}  // namespace

namespace sdl {

// Gives 0 for a key the table lacks; inputOnEvent then drops the event.
int keyCodeFromScancode(int scancode) {
    for (const KeyPair& k : kKeyTable) {
        if (k.scancode == scancode) return k.code;
    }
    return 0;
}

// The same table read backwards, for injectKey. An unlisted code gives SDL_SCANCODE_UNKNOWN, which
// keyCodeFromScancode turns into 0 on the way back, so injecting such a key changes no state.
int scancodeFromKeyCode(int keyCode) {
    for (const KeyPair& k : kKeyTable) {
        if (k.code == keyCode) return k.scancode;
    }
    return SDL_SCANCODE_UNKNOWN;
}

// The one place where events change the state. Event types not listed are ignored.
void inputOnEvent(const SDL_Event& e) {
    switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        const int code = keyCodeFromScancode(e.key.keysym.scancode);
        // Testing for 0 keeps unknown keys from marking entry 0 as down. Auto-repeat sends further
        // key-down events, which just store 0x80 again.
        if (code) g_keys[code] = e.type == SDL_KEYDOWN ? 0x80 : 0;
        break;
    }
    case SDL_MOUSEMOTION:
        // Movement adds up because several motion events can arrive between two reads; the
        // position below is absolute, so the newest simply replaces the old.
        g_dx += e.motion.xrel;
        g_dy += e.motion.yrel;
        g_cursor[e.motion.windowID] = {e.motion.x, e.motion.y};
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        const int i = buttonIndex(e.button.button);
        if (i >= 0) g_buttons[i] = e.type == SDL_MOUSEBUTTONDOWN ? 0x80 : 0;
        // Button events carry a position too, so the cursor is right even for a click with no
        // motion before it. It adds nothing to the movement sums.
        g_cursor[e.button.windowID] = {e.button.x, e.button.y};
        break;
    }
    case SDL_MOUSEWHEEL:
        // SDL reports opposite signs when the direction is flipped, so they are turned back: a
        // flipped y of -2 adds 2 * kWheelDelta.
        g_dz += (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y) * kWheelDelta;
        break;
    default: break;
    }
}

}  // namespace sdl

// The caller must supply all 256 bytes; the parameter is really a pointer, so the size is taken
// from g_keys. On false the buffer is left as it was.
bool readKeyboard(uint8_t state[256]) {
    if (!sdl::videoStarted()) return false;
    std::memcpy(state, g_keys, sizeof g_keys);
    return true;
}

// Movement goes to whoever asks first: after motions of 3 and 4 one call gets dx 7 and the next
// gets 0. Buttons are the current state and are not cleared, so a press and release between two
// reads leaves no trace.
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
    // Until an event has given a position for this window, the cursor counts as being at the
    // top-level window's (0, 0).
    Point p = it == g_cursor.end() ? Point{0, 0} : it->second;
    // A child's client coordinates are offset from the top-level window's.
    const Rect topRect = clientRectOnScreen(top);
    const Rect own = clientRectOnScreen(window);
    // With a child 20 right of and 30 below the top-level client corner, a cursor at (50, 40)
    // becomes (30, 10).
    x = p.x - (own.left - topRect.left);
    y = p.y - (own.top - topRect.top);
    return true;
}

void setCursor(Cursor cursor) {
    if (!sdl::ensureVideo()) return;
    // A reference into the map, so the assignment to c below also stores the new cursor for later
    // calls.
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
        case Cursor::SizeNS: id = SDL_SYSTEM_CURSOR_SIZENS; break;
        case Cursor::SizeWE: id = SDL_SYSTEM_CURSOR_SIZEWE; break;
        }
        c = SDL_CreateSystemCursor(id);
    }
    // When SDL could not create the cursor, the present one stays and the null entry makes the
    // next call try again.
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
    // A key event names a window: the one with keyboard focus or, when none has it (as can happen
    // in a test run), the main window.
    SDL_Window* focus = SDL_GetKeyboardFocus();
    e.key.windowID = focus ? SDL_GetWindowID(focus) : 0;
    if (!e.key.windowID) e.key.windowID = sdl::mainOsWindowId();
    SDL_PushEvent(&e);
}

// The reverse of cursorPosition: x and y come in relative to the given window and are shifted to
// the top-level window's client area, as SDL reports them.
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
    // Relative movement is measured from the last position delivered, since g_cursor changes in
    // inputOnEvent and not here. From (10, 10) to (105, 55) gives 95 and 45.
    e.motion.xrel = x - last.x;
    e.motion.yrel = y - last.y;
    SDL_PushEvent(&e);
}

// Presses or releases at the last delivered cursor position, so to click at a chosen spot, inject
// the move and let it be delivered first.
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
    // Marked as normal so that inputOnEvent keeps the sign: 2 notches add 2 * kWheelDelta to g_dz.
    e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    SDL_PushEvent(&e);
}

// Clears the gathered state, not SDL's queue: events still waiting there take effect when
// delivered. With the positions gone, the next injected move is measured from (0, 0).
void resetInput() {
    std::memset(g_keys, 0, sizeof g_keys);
    std::memset(g_buttons, 0, sizeof g_buttons);
    g_dx = g_dy = g_dz = 0;
    g_cursor.clear();
}

namespace {

// The one table from the game's key codes to virtual-key codes (0 = none). The left and
// right modifier keys also stand for their generic entry, added in readVirtualKeys.
constexpr std::array<uint8_t, 256> makeVirtualKeyTable() {
    // Starts as all zeros, so a code without a pair below means "none".
    std::array<uint8_t, 256> t{};
    // Two codes may share one virtual key: 0x1C and 0x9C both give 0x0D. Keypad digits map to
    // their own keypad codes whatever the state of Num Lock.
    const uint8_t pairs[][2] = {
        {0x01, 0x1B}, {0x02, '1'},  {0x03, '2'},  {0x04, '3'},  {0x05, '4'},  {0x06, '5'},  {0x07, '6'},
        {0x08, '7'},  {0x09, '8'},  {0x0A, '9'},  {0x0B, '0'},  {0x0C, 0xBD}, {0x0D, 0xBB}, {0x0E, 0x08},
        {0x0F, 0x09}, {0x10, 'Q'},  {0x11, 'W'},  {0x12, 'E'},  {0x13, 'R'},  {0x14, 'T'},  {0x15, 'Y'},
        {0x16, 'U'},  {0x17, 'I'},  {0x18, 'O'},  {0x19, 'P'},  {0x1A, 0xDB}, {0x1B, 0xDD}, {0x1C, 0x0D},
        {0x1D, 0xA2}, {0x1E, 'A'},  {0x1F, 'S'},  {0x20, 'D'},  {0x21, 'F'},  {0x22, 'G'},  {0x23, 'H'},
        {0x24, 'J'},  {0x25, 'K'},  {0x26, 'L'},  {0x27, 0xBA}, {0x28, 0xDE}, {0x29, 0xC0}, {0x2A, 0xA0},
        {0x2B, 0xDC}, {0x2C, 'Z'},  {0x2D, 'X'},  {0x2E, 'C'},  {0x2F, 'V'},  {0x30, 'B'},  {0x31, 'N'},
        {0x32, 'M'},  {0x33, 0xBC}, {0x34, 0xBE}, {0x35, 0xBF}, {0x36, 0xA1}, {0x37, 0x6A}, {0x38, 0xA4},
        {0x39, 0x20}, {0x3A, 0x14}, {0x3B, 0x70}, {0x3C, 0x71}, {0x3D, 0x72}, {0x3E, 0x73}, {0x3F, 0x74},
        {0x40, 0x75}, {0x41, 0x76}, {0x42, 0x77}, {0x43, 0x78}, {0x44, 0x79}, {0x45, 0x90}, {0x46, 0x91},
        {0x47, 0x67}, {0x48, 0x68}, {0x49, 0x69}, {0x4A, 0x6D}, {0x4B, 0x64}, {0x4C, 0x65}, {0x4D, 0x66},
        {0x4E, 0x6B}, {0x4F, 0x61}, {0x50, 0x62}, {0x51, 0x63}, {0x52, 0x60}, {0x53, 0x6E}, {0x56, 0xE2},
        {0x57, 0x7A}, {0x58, 0x7B}, {0x64, 0x7C}, {0x65, 0x7D}, {0x66, 0x7E}, {0x70, 0x15}, {0x73, 0xE2},
        {0x79, 0x1C}, {0x7B, 0x1D}, {0x7D, 0xDC}, {0x94, 0x19}, {0x9C, 0x0D}, {0x9D, 0xA3}, {0xA0, 0xAD},
        {0xAE, 0xAE}, {0xB0, 0xAF}, {0xB5, 0x6F}, {0xB7, 0x2C}, {0xB8, 0xA5}, {0xC5, 0x13}, {0xC7, 0x24},
        {0xC8, 0x26}, {0xC9, 0x21}, {0xCB, 0x25}, {0xCD, 0x27}, {0xCF, 0x23}, {0xD0, 0x28}, {0xD1, 0x22},
        {0xD2, 0x2D}, {0xD3, 0x2E}, {0xDB, 0x5B}, {0xDC, 0x5C}, {0xDD, 0x5D}, {0xDF, 0x5F},
    };
    for (const auto& p : pairs) t[p[0]] = p[1];
    return t;
}
constexpr std::array<uint8_t, 256> kVirtualKeys = makeVirtualKeyTable();

}  // namespace

bool readVirtualKeys(uint8_t state[256]) {
    if (!sdl::videoStarted()) return false;
    std::memset(state, 0, 256);
    for (int code = 0; code < 256; ++code) {
        const uint8_t vk = kVirtualKeys[code];
        // Only sets, never clears: with Return held and keypad Enter up, the later code must not
        // wipe the shared entry. That is why the buffer is zeroed first.
        if (vk && (g_keys[code] & 0x80)) state[vk] = 0x80;
    }
    struct Generic {
        uint8_t vk, left, right;
    };
    static constexpr Generic kGeneric[] = {{0x10, 0xA0, 0xA1}, {0x11, 0xA2, 0xA3}, {0x12, 0xA4, 0xA5}};
    // Must follow the loop, which fills the left and right entries read here. Right Shift, game
    // code 0x36, sets 0xA1 there and then 0x10 here.
    for (const Generic& g : kGeneric) state[g.vk] = (state[g.left] | state[g.right]) & 0x80;
    // Mouse buttons: left, right, middle, the two extra buttons.
    static constexpr uint8_t kButtonKeys[] = {0x01, 0x02, 0x04, 0x05, 0x06};
    // The index is the game's button number, so button 2 (middle) lands in state[0x04].
    for (int i = 0; i < 5; ++i) state[kButtonKeys[i]] = g_buttons[i] & 0x80;
    return true;
}

}  // namespace plat
