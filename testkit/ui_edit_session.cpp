/*
 * Keeps a small window with four edit boxes and drives it as a user would. Injected text and keys
 * wait until pump() dispatches them, updates the boxes and presents a frame; the outcome is then
 * read back as text or pixels. The canvas, fonts and platform state are shared by the process, so
 * one session should live at a time, opened and closed through the two headless helpers.
 */
#include "testkit/ui_edit_session.h"

#include <vector>

#include "engine/core/error_box.h"
#include "engine/display/canvas.h"
#include "engine/display/display_messages.h"
#include "engine/ui/font_slots.h"
#include "platform/clock.h"
#include "platform/msgbox.h"
#include "platform/input.h"
#include "platform/presenter.h"
#include "platform/text_input.h"
#include "testkit/ui_surface.h"

namespace testkit {
namespace {

// The display code sees a message first, then the edit colours; what neither takes gets the
// default handling.
intptr_t sessionProc(plat::WindowId w, uint32_t msg, uintptr_t wp, intptr_t lp) {
    if (handleDisplayMessage(msg, wp, lp)) return 0;
    if (answerEditColours(msg, wp)) return 0;
    return plat::defaultWindowProc(w, msg, wp, lp);
}

}  // namespace

EditSession::EditSession() {
    plat::WindowDesc d;
    d.title = "Dusk Vale";
    d.style = plat::kWindowVisible | plat::kWindowBorderless;
    d.x = 20;
    d.y = 20;
    d.clientWidth = 320;
    d.clientHeight = 200;
    d.proc = sessionProc;
    main_ = plat::createWindow(d);
    // The boxes need both the window and the canvas, so a failure here returns before ok_ is set.
    if (!main_ || !s_canvas.Init(main_, 320, 200, 16, 0, 2)) return;
    initFontSlots("\x82\x6c\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4e" /* ＭＳ ゴシック */);
    font.SetFont(0, 1);
    group.Create(nullptr, main_, &font, 4);
    ok_ = group.Init(0, 0, 0, 10, 10, 150, 20, 16, "", 0) && group.Init(0, 0, 1, 10, 40, 150, 20, 8, "", kEditNumber) &&
          group.Init(0, 0, 2, 10, 70, 150, 20, 16, "", kEditPassword) &&
          group.Init(0, 0, 3, 10, 100, 150, 20, 16, "", 0);
    group.Box(3)->m_bSkipOnTab = 1;
    group.SetFocus(0, 0);
    group.Show(0);
    pump();
}

// Takes things down against the order of creation: the boxes go before the font slots they draw
// with, and the window they were created on goes after them.
EditSession::~EditSession() {
    group.Release();
    freeFontSlots();
    s_canvas.release();
    if (main_) plat::destroyWindow(main_);
    plat::resetTextInput();
}

void EditSession::pump() {
    // One frame as the client runs it: messages, the screen's update (which paints the
    // boxes), then the presented frame, drawn around them.
    for (int i = 0; i < 2; ++i) {
        plat::Message m;
        while (plat::peekMessage(m)) plat::dispatchMessage(m);
    }
    group.Update(0, 0, 0, 0, 0);
    if (s_canvas.Lock()) s_canvas.Present();
}

void EditSession::type(const char* utf8) {
    plat::injectTextInput(utf8);
    pump();
}

// Control is released only after the first pump, so the key is handled while it is still held. The
// second pump delivers the release, or the next key would arrive with control down.
void EditSession::key(int keyCode, bool withControl) {
    if (withControl) plat::injectKey(plat::kKeyLeftControl, true);
    plat::injectKey(keyCode, true);
    plat::injectKey(keyCode, false);
    pump();
    if (withControl) {
        plat::injectKey(plat::kKeyLeftControl, false);
        pump();
    }
}

std::string EditSession::text(int index) {
    char buf[256];
    group.GetText(index, buf, sizeof buf);
    return buf;
}

// Reads the last presented frame and does not pump, so changes must have been pumped before. On
// false the outputs are left as they were.
bool EditSession::boxPixels(int index, std::vector<uint32_t>& out, int& width, int& height) {
    std::vector<uint32_t> frame;
    int fw = 0, fh = 0;
    if (!plat::readPresentedFrame(main_, frame, fw, fh)) return false;
    cEDITBOX* b = group.Box(index);
    if (!b) return false;
    const plat::Rect r = plat::clientRectOnScreen(b->m_hWnd);
    const plat::Rect o = plat::clientRectOnScreen(main_);
    width = r.width();
    height = r.height();
    out.clear();
    // Both rectangles are in screen coordinates, so their difference is the box's place in the
    // frame. A box starting at (10, 10) in a frame 320 wide begins at pixel 10 * 320 + 10 = 3210.
    for (int y = r.top - o.top; y < r.bottom - o.top; ++y)
        for (int x = r.left - o.left; x < r.right - o.left; ++x) out.push_back(frame[static_cast<size_t>(y) * fw + x]);
    return true;
}

std::unique_ptr<EditSession> openHeadlessEditSession() {
    // Both switches come before the session is made, because its constructor creates a window and
    // pumps a frame at once.
    plat::setHeadless(true);
    plat::useManualClock(1'000'000);
    return std::make_unique<EditSession>();
}

void closeHeadlessEditSession(std::unique_ptr<EditSession>& session) {
    // The session goes first, since its destructor still uses the canvas, the window and the text
    // input that are reset after it. An empty pointer is fine; the shared state is reset all the
    // same.
    session.reset();
    resetCanvas();
    plat::resetWindows();
    plat::resetPresenter();
    plat::resetInput();
    resetEditBoxes();
    resetErrorBox();
    plat::useSystemClock();
    resetUiState();
}

}  // namespace testkit
