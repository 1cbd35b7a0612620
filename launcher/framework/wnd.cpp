/*
 * Creates, adopts, moves and destroys platform windows and controls through one wrapper that holds
 * a single handle at a time. Creation first destroys what the wrapper held, then records parent,
 * instance and style, makes the window and finally reads its rectangles; Adopt, by contrast, only
 * takes over an existing handle. Windows made by Init also hold a name in a process-wide set,
 * which Destroy gives back. The button and status bar wrappers build on this with a bitmap, a
 * tooltip or a part count that has to stay in step with the window.
 */
#include "launcher/framework/wnd.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>

#include "engine/core/error_box.h"
#include "launcher/framework/edit_boxes.h"
#include "platform/push_button.h"

namespace fw {

namespace {

std::set<std::string>& classes() {
    static std::set<std::string> names;
    return names;
}

// Fails for a null or empty name and for one already in the set, since insert reports second as
// false on a duplicate. The comparison is exact, so names differing only in case count as two.
bool registerClass(const char* name) { return name && name[0] && classes().insert(name).second; }
void unregisterClass(const std::string& name) { classes().erase(name); }

constexpr const char* kInitCaption = "Error in cWND::Init";
constexpr const char* kClassFailed = "class \xb5\xee\xb7\xcf \xbd\xc7\xc6\xd0";     // class 등록 실패
constexpr const char* kWindowFailed = "window \xbb\xfd\xbc\xba \xbd\xc7\xc6\xd0";  // window 생성 실패

// Shared by every wrapper: the next GetText or GetTextNumber on any of them overwrites it, so a
// caller that needs the text longer must copy it.
char s_windowText[1024];
constexpr uint32_t kStyleChild = 0x40000000;
// Init compares both bits together: 0x00CF0000 masks to 0x00C00000 and keeps its title bar, while
// 0x00800000 alone has just one of the bits and is made borderless.
constexpr uint32_t kStyleCaption = 0x00C00000;  // title bar (border and dialog frame bits together)

}  // namespace

void storeClientRect(plat::WindowId window, RECT* out) {
    const plat::Rect r = plat::clientRect(window);
    if (out) *out = {r.left, r.top, r.right, r.bottom};
}

void storeWindowRect(plat::WindowId window, RECT* out) {
    const plat::Rect r = plat::clientRectOnScreen(window);
    if (out) *out = {r.left, r.top, r.right, r.bottom};
}

// Inside this destructor the call reaches cWND::Destroy, not an override, so a derived class with
// resources of its own must call Destroy from its own destructor. The second run then finds the
// handle and class name already cleared and does nothing.
cWND::~cWND() { Destroy(); }

void cWND::RefreshRects() {
    storeClientRect(m_hWnd, &m_rcClient);
    storeWindowRect(m_hWnd, &m_rcWindow);
}

int cWND::Init(uint32_t, const char* className, const char* title, uint32_t style, int x, int y, int width, int height,
               plat::WindowId parent, void*, void* instance, void* param, int showCommand, plat::WindowProc proc) {
    // Comes before the registration so that a wrapper can be initialised again under the name it
    // already holds. It clears m_className, so className must not be the wrapper's own
    // m_pClassName.
    Destroy();
    m_hParent = parent;
    m_dwStyle = style;
    m_hInstance = instance;
    if (!registerClass(className)) return showErrorMessage(kInitCaption, "%s", kClassFailed);
    // Recorded only once registration has succeeded. After a refused duplicate m_pClassName stays
    // null, and Destroy therefore leaves the name to the wrapper that really holds it.
    m_className = className;
    m_pClassName = m_className.c_str();
    if (style & kStyleChild) {
        m_hWnd = createControlWindow(parent, x, y, width, height, proc, param, showCommand != 0);
        if (m_hWnd) plat::setWindowTitle(m_hWnd, title ? title : "");
    } else {
        plat::WindowDesc d;
        d.title = title ? title : "";
        d.style = showCommand != 0 ? uint32_t{plat::kWindowVisible} : 0u;
        // A popup without a caption (Startgate's and Sweepaway's skinned windows) has no
        // title bar: the desktop's window manager must not add one.
        if ((style & kStyleCaption) != kStyleCaption) d.style |= plat::kWindowBorderless;
        d.x = x;
        d.y = y;
        d.clientWidth = width;
        d.clientHeight = height;
        d.parent = parent;
        d.proc = proc;
        d.userData = param;
        m_hWnd = plat::createWindow(d);
    }
    // The class stays registered when the window cannot be made.
    if (!m_hWnd) return showErrorMessage(kInitCaption, "%s", kWindowFailed);
    RefreshRects();
    return 1;
}

int cWND::CreateButton(const char* text, plat::WindowId parent, void* instance, uint32_t style, int id, int x, int y,
                       int width, int height) {
    Destroy();
    m_hParent = parent;
    m_hInstance = instance;
    m_dwStyle = style;
    m_hWnd = plat::createPushButton(parent, id, text, x, y, width, height);
    if (!m_hWnd) return 0;
    RefreshRects();
    return 1;
}

namespace {
// Takes a callable rather than a finished handle so that the new control is made only after the
// old one is gone. The lambdas capture by reference, which works because make runs before adopt
// returns. On failure the handle is 0, but parent, instance and style keep the new values.
template <class Make>
int adopt(cWND& w, plat::WindowId parent, void* instance, uint32_t style, Make make) {
    // Virtual: on a derived wrapper this also releases what its override owns.
    w.Destroy();
    w.m_hParent = parent;
    w.m_hInstance = instance;
    w.m_dwStyle = style;
    w.m_hWnd = make();
    if (!w.m_hWnd) return 0;
    w.RefreshRects();
    return 1;
}
}  // namespace

int cWND::CreateStatic(const char* text, plat::WindowId parent, void* instance, uint32_t style, int id, int x, int y,
                       int width, int height) {
    return adopt(*this, parent, instance, style,
                 [&] { return createControl(ControlKind::Static, parent, text, style, id, x, y, width, height); });
}

int cWND::CreateStaticSized(const char* text, plat::WindowId parent, void* instance, uint32_t style, int id, int x,
                            int y, int height) {
    // strlen counts bytes, so a character stored in two bytes gets 12 pixels. "Server" gives 6 * 6
    // = 36; null text gives 0.
    const int width = 6 * static_cast<int>(text ? std::strlen(text) : 0);
    return CreateStatic(text, parent, instance, style, id, x, y, width, height) ? width : 0;
}

int cWND::CreateComboBox(plat::WindowId parent, void* instance, uint32_t style, int id, int x, int y, int width,
                         int height) {
    return adopt(*this, parent, instance, style,
                 [&] { return createControl(ControlKind::ComboBox, parent, "", style, id, x, y, width, height); });
}

int cWND::CreateListBox(uint32_t exStyle, plat::WindowId parent, void* instance, uint32_t style, int id, int x, int y,
                        int width, int height) {
    return adopt(*this, parent, instance, style,
                 [&] { return createControl(ControlKind::ListBox, parent, "", style, id, x, y, width, height, exStyle); });
}

int cWND::CreateTrackbar(plat::WindowId parent, void* instance, uint32_t style, int id, int x, int y, int width,
                         int height) {
    return adopt(*this, parent, instance, style,
                 [&] { return createControl(ControlKind::Trackbar, parent, "", style, id, x, y, width, height); });
}

int cWND::CreateStatusBar(plat::WindowId parent, void* instance, int id) {
    // Along the parent's bottom edge, one part.
    const plat::Rect r = plat::clientRect(parent);
    constexpr int kHeight = 20;
    return adopt(*this, parent, instance, 0x50000003, [&] {
        return createControl(ControlKind::StatusBar, parent, "", 0x50000003, id, 0, r.height() - kHeight, r.width(),
                             kHeight);
    });
}

int cWND::CreateUpDown(plat::WindowId parent, int id, void* instance, plat::WindowId buddy, int upper, int lower,
                       int position) {
    return adopt(*this, parent, instance, 0x50800004,
                 [&] { return ctl::createUpDown(parent, id, instance, buddy, upper, lower, position); });
}

int cWND::CreateEdit(const char* text, plat::WindowId parent, void* instance, uint32_t style, int, int x, int y,
                     int width, int height) {
    return adopt(*this, parent, instance, style, [&] { return createEditBox(parent, text, style, x, y, width, height); });
}

void cWND::FocusEdit(int selectAll) { focusEditBox(m_hWnd, selectAll); }

void cWND::Destroy() {
    // The window may already be gone, for instance together with its parent, so the handle is
    // checked before use. The fields are cleared afterwards, which makes repeated calls harmless.
    if (m_hWnd && plat::isWindow(m_hWnd)) plat::destroyWindow(m_hWnd);
    if (m_pClassName) unregisterClass(m_className);
    m_hWnd = 0;
    m_pClassName = nullptr;
    m_className.clear();
}

// Expects a wrapper that holds nothing: the old handle is overwritten without being destroyed.
// Parent, instance and style are not filled in.
int cWND::Adopt(plat::WindowId control) {
    if (!plat::isWindow(control)) return 0;
    m_hWnd = control;
    plat::sendMessage(control, plat::kMsgSetFont, 0, 1);
    plat::showWindow(control, true);
    RefreshRects();
    return 1;
}

int cWND::SetParent(plat::WindowId parent) {
    if (!plat::setParentWindow(m_hWnd, parent)) return 0;
    m_hParent = parent;
    RefreshRects();
    return 1;
}

int cWND::Resize(int width, int height) { return Move(0, 0, width, height, 1); }

int cWND::DockBottom(uint32_t packedSize) {
    // 0x001E0320 unpacks to width 800 and height 30; in a parent 600 high the top edge becomes 600
    // - 30 = 570.
    const int width = static_cast<int>(packedSize & 0xFFFF), height = static_cast<int>(packedSize >> 16);
    const plat::Rect parent = plat::clientRect(plat::parentWindow(m_hWnd));
    return Move(0, parent.height() - height, width, height, 1);
}

void cWND::FrameMetrics(int out[4]) const {
    for (int i = 0; i < 4; ++i) out[i] = 0;
}

int cWND::Subclass(plat::WindowProc proc) { return plat::setWindowProc(m_hWnd, proc) ? 1 : 0; }

void cWND::Enable() {
    if (plat::isWindow(m_hWnd)) plat::enableWindow(m_hWnd, true);
}

void cWND::Disable() {
    if (plat::isWindow(m_hWnd)) plat::enableWindow(m_hWnd, false);
}

int cWND::SetFont(uint32_t font) {
    if (!plat::isWindow(m_hWnd)) return 0;
    plat::sendMessage(m_hWnd, plat::kMsgSetFont, font, 1);
    return 1;
}

int cWND::Move(int x, int y, int width, int height, int) {
    if (!plat::isWindow(m_hWnd)) return 0;
    // A failed move skips the resize. The rectangles are read again in either case, because the
    // move may have worked when the resize did not.
    const bool ok = plat::moveWindow(m_hWnd, x, y) && plat::resizeClient(m_hWnd, width, height);
    RefreshRects();
    return ok ? 1 : 0;
}

int cWND::Move(const RECT& r, int repaint) { return Move(r.left, r.top, r.right, r.bottom, repaint); }

const char* cWND::GetText() {
    if (!plat::isWindow(m_hWnd)) return nullptr;
    std::snprintf(s_windowText, sizeof s_windowText, "%s", controlText(m_hWnd));
    return s_windowText;
}

// 0 can mean no window, text that does not start with a number, or a real zero; "12ab" gives 12.
int cWND::GetTextNumber() {
    const char* text = GetText();
    return text ? std::atoi(text) : 0;
}

// ---- cWNDBUTTON ----

int cWNDBUTTON::createWithBitmap(BitmapId bitmap, plat::WindowId parent, void* instance, uint32_t style, int id, int x,
                                 int y, int width, int height) {
    constexpr uint32_t kButtonBitmap = 0x80;
    // CreateButton calls the virtual Destroy, which deletes the bitmap in m_hBitmap. The new
    // bitmap is therefore kept in the parameter until the button exists, and is deleted here if
    // creation fails.
    if (!CreateButton("", parent, instance, style | kButtonBitmap, id, x, y, width, height)) {
        deleteBitmap(bitmap);
        return 0;
    }
    SetImage(bitmap);
    return 1;
}

int cWNDBUTTON::CreateBitmapButton(const char* bitmapName, plat::WindowId parent, void* instance, uint32_t style,
                                   int id, int x, int y, int width, int height) {
    return createWithBitmap(loadBitmap(instance, bitmapName), parent, instance, style, id, x, y, width, height);
}

int cWNDBUTTON::CreateBitmapButton(int mappedBitmap, plat::WindowId parent, void* instance, uint32_t style, int id,
                                   int x, int y, int width, int height) {
    return createWithBitmap(loadMappedBitmap(instance, mappedBitmap), parent, instance, style, id, x, y, width, height);
}

int cWNDBUTTON::SetImage(BitmapId bitmap) {
    if (!plat::isPushButton(m_hWnd)) return 0;
    // Setting the bitmap already held must not delete it, as it is about to be shown again.
    if (m_hBitmap != bitmap) deleteBitmap(m_hBitmap);
    m_hBitmap = bitmap;
    const Picture* p = bitmapPicture(bitmap);
    plat::setPushButtonImage(m_hWnd, p ? p->pixels.data() : nullptr, p ? p->width : 0, p ? p->height : 0);
    return 1;
}

int cWNDBUTTON::SetTooltip(const char* text) {
    if (plat::isWindow(m_hTooltip)) plat::destroyWindow(m_hTooltip);
    m_hTooltip = makeOwnerTooltip(m_hWnd, text, m_ti);
    m_hTooltipOwner = m_hTooltip ? m_hWnd : 0;
    return m_hTooltip ? 1 : 0;
}

// Runs from the destructor and at the start of each creation, so it leaves every field at 0 for
// the next pass. The base version comes last and clears m_hWnd.
void cWNDBUTTON::Destroy() {
    if (plat::isWindow(m_hTooltip)) plat::destroyWindow(m_hTooltip);
    m_hTooltip = m_hTooltipOwner = 0;
    deleteBitmap(m_hBitmap);
    m_hBitmap = 0;
    cWND::Destroy();
}

// ---- cWNDSTATUS ----

int cWNDSTATUS::Create(plat::WindowId parent, void* instance, int id) {
    const int made = CreateStatusBar(parent, instance, id);
    // A failed creation leaves 0 parts, which makes SetText refuse every index.
    m_nParts = made ? 1 : 0;
    return made;
}

void cWNDSTATUS::SetParts(int count, const int* rightEdges) {
    // The upper limit is what the 16-bit m_nParts can hold: 65536 would be stored as 0 and SetText
    // would then ignore every part.
    if (count < 1 || count > 0xFFFF || !rightEdges || !plat::isWindow(m_hWnd)) return;
    ctl::setStatusParts(m_hWnd, count, rightEdges);
    m_nParts = static_cast<uint16_t>(count);
}

void cWNDSTATUS::SetText(int part, const char* text) {
    if (part < 0 || part >= m_nParts) return;
    ctl::setStatusText(m_hWnd, part, text);
}

// Wrappers still alive keep their m_pClassName; when they are destroyed later, erasing a name no
// longer in the set does nothing.
void resetWindowClasses() { classes().clear(); }

}  // namespace fw
