/*
 * Shows a modal window in which the user picks or types a folder, and returns its path in a shared
 * text buffer. chooseFolder puts a Chooser on its stack, publishes it through s_chooser for the
 * window procedure, and runs a loop that handles messages, polls the mouse and redraws until
 * c.result is set. cFOLDERBROWSER does the folder work; the code here turns input into calls on it
 * and draws its state. Only one chooser can be open at a time.
 */
#include "engine/core/folder_chooser.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/folder_browser.h"
#include "engine/core/folders.h"
#include "engine/core/pixel_pack.h"
#include "engine/core/text_bytes.h"
#include "platform/clock.h"
#include "platform/font.h"
#include "platform/fs.h"
#include "platform/input.h"
#include "platform/msgbox.h"
#include "platform/presenter.h"
#include "platform/text_encoding.h"
#include "platform/push_button.h"
#include "platform/text_input.h"

namespace {

constexpr int kWidth = 400, kHeight = 320;
constexpr int kRowHeight = 16, kListTop = 28, kListRows = 14;
// The list ends at 28 + 14 * 16 = 252, the edit box fills 260 to 278 and the buttons start at 290;
// adding rows needs a taller window.
constexpr int kListBottom = kListTop + kListRows * kRowHeight;
constexpr int kEditTop = kListBottom + 8, kEditHeight = 18;
constexpr int kButtonTop = kHeight - 30;
constexpr int kKeyBack = 0x0E;

// The window is drawn in RGB555, the format its picture is shown in.
uint16_t rgb(int r, int g, int b) { return static_cast<uint16_t>(packRGB555(r, g, b)); }
const uint16_t kFace = rgb(212, 208, 200), kWhite = rgb(255, 255, 255), kBlack = 0, kShade = rgb(128, 128, 128),
               kHighlight = rgb(10, 36, 106);

// Called at the start of each frame of the loop, before messages are read; null means no call.
FolderChooserStep s_step = nullptr;

struct Chooser {
    cFOLDERBROWSER browser;
    plat::WindowId window = 0;
    plat::FontId font = 0;
    int result = 0;  // kChooserOk or kChooserCancel once answered
    int top = 0;     // first row shown
    // The button state of the previous frame, so that holding the button down selects a row only
    // once.
    bool wasDown = false;
    std::string chosen;
    std::vector<uint16_t> pixels = std::vector<uint16_t>(kWidth * kHeight);
};
Chooser* s_chooser = nullptr;

// A path that does not fit the shared folder text is not taken: a cut path names another folder.
void accept(Chooser& c) {
    // When either test fails the result stays 0 and the window stays open. The size must be below
    // the buffer size because the terminating zero needs a byte.
    if (c.browser.Accept(c.chosen) && c.chosen.size() < static_cast<size_t>(kFolderTextSize)) c.result = kChooserOk;
}

void eraseLastCharacter(std::string& text) {
    if (text.empty()) return;
    const int n = static_cast<int>(text.size());
    // A double-byte character loses both its bytes; removing only the trail byte would leave half
    // a character in the path.
    text.resize(n >= 2 && isTrailByteAt(text.c_str(), n - 1) ? n - 2 : n - 1);
}

intptr_t chooserProc(plat::WindowId w, uint32_t msg, uintptr_t wp, intptr_t lp) {
    Chooser* c = s_chooser;
    // c->window is still 0 while createWindow runs, so messages sent during creation get the
    // default handling.
    if (!c || c->window != w) return plat::defaultWindowProc(w, msg, wp, lp);
    switch (msg) {
    case plat::kMsgCommand:
        // The buttons were created with the answer values as their ids, so wp can be compared with
        // them directly.
        if (wp == kChooserOk) accept(*c);
        if (wp == kChooserCancel) c->result = kChooserCancel;
        return 0;
    case plat::kMsgClose: c->result = kChooserCancel; return 0;
    case plat::kMsgKeyDown:
        if (wp == plat::kKeyReturn) accept(*c);
        if (wp == plat::kKeyEscape) c->result = kChooserCancel;
        if (wp == kKeyBack) eraseLastCharacter(c->browser.EditText());
        return 0;
    case plat::kMsgChar:
        // Control characters are dropped here; Enter, Escape and Backspace are handled as key
        // presses above.
        if (wp < 0x20 || wp == 0x7F) return 0;
        // A double-byte character comes as one value with the lead byte on top: 0x82A0 is stored
        // as 0x82, then 0xA0.
        if (wp > 0xFF) c->browser.EditText().push_back(static_cast<char>(wp >> 8));
        c->browser.EditText().push_back(static_cast<char>(wp & 0xFF));
        return 0;
    case plat::kMsgMouseWheel: {
        const int notches = static_cast<int16_t>(wp >> 16) / plat::kWheelDelta;
        const int last = static_cast<int>(c->browser.Rows().size()) - kListRows;
        // Three rows a notch, held within the list. With 20 rows last is 6, so one notch down from
        // 5 gives 8, cut to 6. A list shorter than the window stays at 0.
        c->top = std::max(0, std::min(c->top - 3 * notches, std::max(0, last)));
        return 0;
    }
    default: return plat::defaultWindowProc(w, msg, wp, lp);
    }
}

// x1 and y1 are exclusive, and the rectangle is clipped to the target, so coordinates outside it
// are harmless.
void fill(const plat::GlyphTarget& t, int x0, int y0, int x1, int y1, uint16_t colour) {
    for (int y = std::max(0, y0); y < std::min(t.height, y1); ++y)
        for (int x = std::max(0, x0); x < std::min(t.width, x1); ++x) t.pixels[y * t.pitch + x] = colour;
}

void sunkenFrame(const plat::GlyphTarget& t, int x0, int y0, int x1, int y1) {
    fill(t, x0, y0, x1, y0 + 1, kShade);
    fill(t, x0, y0, x0 + 1, y1, kShade);
    fill(t, x0, y1 - 1, x1, y1, kWhite);
    fill(t, x1 - 1, y0, x1, y1, kWhite);
}

// The end of a text that fits the width, so the caret end of a long path stays in view.
const char* tailThatFits(plat::FontId font, const std::string& text, int width) {
    const char* p = text.c_str();
    // Drops whole characters from the front until the rest fits. The p[1] test keeps a lone lead
    // byte at the end from stepping over the terminator. The result points into text and lasts
    // only while text is unchanged.
    while (*p && plat::textExtent(font, p, static_cast<int>(std::strlen(p))) > width)
        p += (plat::isLeadByte(static_cast<unsigned char>(*p)) && p[1]) ? 2 : 1;
    return p;
}

// Rebuilds the whole picture each frame, so no change has to be tracked; buttons are painted last,
// into the same pixels, before the blit.
void draw(Chooser& c) {
    plat::GlyphTarget t;
    t.pixels = c.pixels.data();
    t.width = t.pitch = t.clipRight = kWidth;
    t.height = t.clipBottom = kHeight;
    fill(t, 0, 0, kWidth, kHeight, kFace);
    const std::string& status = c.browser.StatusText();
    const char* shown = tailThatFits(c.font, status, kWidth - 16);
    plat::drawText(c.font, t, 8, 8, shown, static_cast<int>(std::strlen(shown)), kBlack);

    fill(t, 8, kListTop, kWidth - 8, kListBottom, kWhite);
    sunkenFrame(t, 8, kListTop, kWidth - 8, kListBottom);
    const std::vector<std::string>& rows = c.browser.Rows();
    for (int i = 0; i < kListRows && c.top + i < static_cast<int>(rows.size()); ++i) {
        const std::string& name = rows[c.top + i];
        plat::drawText(c.font, t, 14, kListTop + 2 + i * kRowHeight, name.c_str(), static_cast<int>(name.size()), kBlack);
    }

    fill(t, 8, kEditTop, kWidth - 8, kEditTop + kEditHeight, kWhite);
    sunkenFrame(t, 8, kEditTop, kWidth - 8, kEditTop + kEditHeight);
    const char* edit = tailThatFits(c.font, c.browser.EditText(), kWidth - 24);
    // drawText's result is taken as the x where the text ended, and the caret goes just after it.
    const int caret = plat::drawText(c.font, t, 12, kEditTop + 3, edit, static_cast<int>(std::strlen(edit)), kBlack);
    fill(t, caret + 1, kEditTop + 3, caret + 2, kEditTop + kEditHeight - 3, kHighlight);

    plat::paintPushButtons(c.window, t);
    plat::blitToWindow555(c.window, 0, 0, kWidth, kHeight, c.pixels.data(), kWidth, kWidth, kHeight);
    plat::flushWindow(c.window);
}

// A click on a row selects that folder; the list starts again at its top.
void takeMouse(Chooser& c) {
    int x = 0, y = 0;
    uint8_t keys[256] = {};
    // Without a cursor position or key state the frame is skipped and wasDown keeps its value.
    if (!plat::cursorPosition(c.window, x, y) || !plat::readVirtualKeys(keys)) return;
    const bool down = (keys[plat::kVkLeftButton] & 0x80) != 0;
    plat::feedPushButtonMouse(c.window, x, y, down);
    if (down && !c.wasDown && x >= 8 && x < kWidth - 8 && y >= kListTop && y < kListBottom) {
        // With top 5, a click at y = 60 is row 5 + 32 / 16 = 7. SelectRow refuses clicks below the
        // last row, and the scroll position then stays.
        if (c.browser.SelectRow(c.top + (y - kListTop) / kRowHeight)) c.top = 0;
    }
    c.wasDown = down;
}

int runChooser(Chooser& c) {
    for (int frame = 0; !c.result; ++frame) {
        if (s_step) s_step(c.window, frame);
        plat::Message m;
        while (!c.result && plat::peekMessage(m)) {
            if (m.message == plat::kMsgQuit) {
                // Posted again so that the program's own message loop also sees the quit.
                plat::postQuitMessage(static_cast<int>(m.wParam));
                return kChooserCancel;
            }
            plat::dispatchMessage(m);
        }
        // The window can disappear during dispatch; testing here keeps the frame from drawing into
        // it.
        if (!plat::isWindow(c.window)) return kChooserCancel;
        takeMouse(c);
        draw(c);
        plat::sleepMs(10);
    }
    return c.result;
}

}  // namespace

void setFolderChooserStep(FolderChooserStep step) { s_step = step; }

// Returns s_folderText, or null when cancelled, headless, already open or without a window or
// font. A nonzero keep leaves the chosen folder current; otherwise the caller's folder is
// restored.
const char* chooseFolder(plat::WindowId owner, int keep, const char* title, const char* startFolder,
                         const char* fileName) {
    if (plat::headless() || s_chooser) return nullptr;
    const std::string before = plat::currentFolder();
    // Entered before Open, which selects whatever folder is current.
    if (startFolder) enterFolderPath(startFolder);
    Chooser c;
    c.browser.Open(startFolder, fileName);
    const plat::Rect screen = plat::primaryScreenRect();
    plat::WindowDesc d;
    d.title = title ? title : "";
    d.style = plat::kWindowVisible;
    d.x = screen.empty() ? 0 : screen.left + (screen.width() - kWidth) / 2;
    d.y = screen.empty() ? 0 : screen.top + (screen.height() - kHeight) / 2;
    d.clientWidth = kWidth;
    d.clientHeight = kHeight;
    d.parent = plat::isWindow(owner) ? owner : 0;
    d.proc = chooserProc;
    // Set before the window exists because its procedure finds the state only through this
    // pointer. It points at a local, so each way out below must clear it.
    s_chooser = &c;
    c.window = plat::createWindow(d);
    plat::FontRequest font;
    font.face = "MS UI Gothic";
    c.font = plat::createFont(font);
    if (!c.window || !c.font) {
        if (c.window) plat::destroyWindow(c.window);
        s_chooser = nullptr;
        plat::setCurrentFolder(before);
        return nullptr;
    }
    plat::createPushButton(c.window, kChooserOk, "OK", kWidth - 172, kButtonTop, 76, 22);
    plat::createPushButton(c.window, kChooserCancel, "Cancel", kWidth - 88, kButtonTop, 76, 22);
    // Disabling the owner makes the chooser modal. An owner that was already disabled is left so
    // afterwards.
    const bool ownerWasEnabled = d.parent && plat::isWindowEnabled(d.parent);
    if (ownerWasEnabled) plat::enableWindow(d.parent, false);
    plat::setFocusWindow(c.window);
    plat::startTextInput(plat::Rect{8, kEditTop, kWidth - 8, kEditTop + kEditHeight});
    const int answer = runChooser(c);
    plat::stopTextInput();
    plat::destroyFont(c.font);
    plat::destroyWindow(c.window);
    s_chooser = nullptr;
    if (ownerWasEnabled) plat::enableWindow(d.parent, true);
    if (answer != kChooserOk) {
        plat::setCurrentFolder(before);
        return nullptr;
    }
    // accept has already refused paths that do not fit, so nothing is cut off here.
    std::snprintf(s_folderText, kFolderTextSize, "%s", c.chosen.c_str());
    if (!keep) plat::setCurrentFolder(before);
    return s_folderText;
}
