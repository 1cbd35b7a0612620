/*
 * Wraps the engine's cEDITBOX so that it works as a child window of the framework. createEditBox
 * stores each box in a map under its window id and puts frameworkEditProc in front of the box's
 * own procedure. The text, focus and selection functions look the box up by that id, and
 * paintEditBoxes draws the boxes of one top-level window. The map owns the boxes until the destroy
 * message removes them.
 */
#include "launcher/framework/edit_boxes.h"

#include <map>
#include <memory>
#include <vector>

#include "engine/ui/edit_box.h"
#include "launcher/framework/control_host.h"
#include "launcher/framework/control_look.h"
#include "platform/text_input.h"

namespace fw {

namespace {

struct Box {
    std::unique_ptr<cEDITBOX> box;
    plat::WindowProc control = nullptr;  // the edit box's own procedure
};

std::map<plat::WindowId, Box>& boxes() {
    static std::map<plat::WindowId, Box> all;
    return all;
}

// Also gives null for an entry whose window no longer exists, so callers need only one test.
cEDITBOX* find(plat::WindowId w) {
    auto it = boxes().find(w);
    return it == boxes().end() || !plat::isWindow(w) ? nullptr : it->second.box.get();
}

// A click focuses the box and puts the caret there; everything else is the box's own.
intptr_t frameworkEditProc(plat::WindowId w, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    auto it = boxes().find(w);
    if (it == boxes().end()) return plat::defaultWindowProc(w, message, wParam, lParam);
    cEDITBOX& box = *it->second.box;
    switch (message) {
    case kMsgLButtonDown:
        box.Focus(0);
        box.ClickAt(pointX(lParam));
        return 0;
    case kMsgPaint: return 0;  // it paints itself
    case plat::kMsgDestroy: {
        // The box's own procedure runs first, while the box is still alive. The erase below frees
        // it, so neither box nor it may be used afterwards.
        const plat::WindowProc own = it->second.control;
        const intptr_t result = own ? own(w, message, wParam, lParam) : 0;
        // Without this the focus would stay on a dead window and text input would keep running.
        if (plat::focusWindow() == w) {
            plat::setFocusWindow(0);
            plat::stopTextInput();
        }
        // The box forgets its window first, so that freeing it destroys nothing.
        box.m_hWnd = 0;
        boxes().erase(w);
        return result;
    }
    default: return it->second.control ? it->second.control(w, message, wParam, lParam) : 0;
    }
}

}  // namespace

plat::WindowId createEditBox(plat::WindowId parent, const char* text, uint32_t style, int x, int y, int width,
                             int height) {
    auto box = std::make_unique<cEDITBOX>();
    // On failure nothing has been registered yet, and the unique_ptr frees the box.
    if (!box->Init(parent, nullptr, text, x, y, width, height, style)) return 0;
    const plat::WindowId w = box->m_hWnd;
    // The own procedure must be read before setWindowProc replaces it, or frameworkEditProc would
    // end up calling itself.
    Box entry{std::move(box), plat::windowProc(w)};
    // Stored before the hook goes in, so that the procedure finds the box from its first message
    // on.
    boxes()[w] = std::move(entry);
    plat::setWindowProc(w, frameworkEditProc);
    registerControlWindow(w);
    plat::sendMessage(w, plat::kMsgSetFont, look::guiFont(), 1);
    return w;
}

// Gives null for an unknown window. Copy the text before the box changes or is destroyed.
const char* editBoxText(plat::WindowId window) {
    const cEDITBOX* box = find(window);
    return box ? box->Content().c_str() : nullptr;
}

bool setEditBoxText(plat::WindowId window, const char* text) {
    cEDITBOX* box = find(window);
    if (!box) return false;
    box->SetText(text);
    return true;
}

void focusEditBox(plat::WindowId edit, int selectAll) {
    if (cEDITBOX* box = find(edit)) box->Focus(selectAll);
}

bool editBoxSelection(plat::WindowId window, int* start, int* end) {
    cEDITBOX* box = find(window);
    if (!box) return false;
    // One more than the text length, for the closing zero. The copy is thrown away; only the
    // selection fields matter.
    std::vector<char> text(box->Content().size() + 1);
    box->GetText(text.data(), static_cast<int>(text.size()));  // records the selection
    if (start) *start = box->m_uSelStart;
    if (end) *end = box->m_uSelEnd;
    return true;
}

void paintEditBoxes(plat::WindowId topLevel) {
    for (auto& [w, entry] : boxes())
        if (plat::isWindow(w) && plat::topLevelWindow(w) == topLevel && plat::isWindowVisible(w)) entry.box->Paint();
}

void resetFrameworkEditBoxes() {
    // The windows go with the tests' own reset; the boxes must not touch them.
    auto old = std::move(boxes());
    // A moved-from map need not be empty, so it is cleared explicitly. The boxes are freed when
    // old goes out of scope, after their window ids are zeroed.
    boxes().clear();
    for (auto& [w, entry] : old) entry.box->m_hWnd = 0;
}

}  // namespace fw
