/*
 * Keeps the tooltip windows and decides when each one shows. A Tip record per window, in a map
 * keyed by window id, holds the tools and the timing state. relayTooltipMouse drives it all: it
 * passes the mouse position to follow for each tip of a top-level window, which hit-tests the
 * tools and calls show or hide. No timer runs here, so delays advance only as often as
 * relayTooltipMouse is called, also while the mouse rests. cWNDTOOLTIP and the toolbar fill the
 * tools through addTool.
 */
#include "launcher/framework/tooltip.h"

#include <algorithm>
#include <map>
#include <vector>

#include "launcher/framework/control_look.h"
#include "platform/clock.h"

namespace fw {

namespace {

// The owner and id together name a tool. The text is the tool's own copy, so the caller's string
// need not outlive the addTool call.
struct Tool {
    plat::WindowId owner;
    uintptr_t id;
    RECT rect;
    std::string text;
};

// The fields from active to shown are the state follow carries from one call to the next. The
// indexes active and suppressed point into tools, so removing a tool must reset them.
struct Tip {
    plat::WindowId owner = 0;
    std::vector<Tool> tools;
    int initialMs = kTooltipDefaultInitialMs, reshowMs = kTooltipDefaultReshowMs, autoPopMs = kTooltipDefaultAutoPopMs;
    // Following the mouse.
    int active = -1;       // the tool under the mouse
    int suppressed = -1;   // a tool whose tip went (a click, the pop-up time) until the mouse leaves it
    uint32_t since = 0, shownAt = 0;
    int wait = 0;
    int lastX = 0, lastY = 0;
    bool shown = false;
    std::string text;      // what shows
};

std::map<plat::WindowId, Tip>& tips() {
    static std::map<plat::WindowId, Tip> all;
    return all;
}

Tip* findTip(plat::WindowId w) {
    auto it = tips().find(w);
    return it == tips().end() || !plat::isWindow(w) ? nullptr : &it->second;
}

// toolAt tests left <= x < right, which a rectangle with swapped corners could never pass. {50,
// 30, 10, 5} becomes {10, 5, 50, 30}.
RECT sorted(const RECT& r) {
    return {std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right), std::max(r.top, r.bottom)};
}

// show adds the padding to the window size and paintTip insets the text by it, so both must use
// the same values.
constexpr int kPadX = 4, kPadY = 2, kBelowCursor = 20;

void paintTip(const Tip& tip, const ControlPaint& p) {
    const plat::GlyphTarget& t = *p.picture;
    look::fill(t, p.rect, look::kInfoBackground);
    const plat::Rect r = p.rect;
    look::outline(t, r, look::kInfoText);
    look::text(t, r, r.left + kPadX, r.top + kPadY, look::guiFont(), tip.text.c_str(), look::kInfoText);
}

intptr_t tipProc(plat::WindowId w, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    switch (message) {
    case kMsgPaint: {
        const auto* p = reinterpret_cast<const ControlPaint*>(wParam);
        const Tip* tip = findTip(w);
        // The tip draws only in the overlay pass, and only while shown.
        if (p && p->overlay && tip && tip->shown) paintTip(*tip, *p);
        return 0;
    }
    case plat::kMsgDestroy: tips().erase(w); return 0;
    default: return plat::defaultWindowProc(w, message, wParam, lParam);
    }
}

// Leaves active and suppressed alone. A caller that wants the tip to stay away must also set
// suppressed, or follow may show it again.
void hide(plat::WindowId w, Tip& tip) {
    tip.shown = false;
    plat::showWindow(w, false);
}

void show(plat::WindowId w, Tip& tip, int x, int y) {
    // The caller makes sure that active is a valid index; follow gets here only with a hit.
    const Tool& tool = tip.tools[static_cast<size_t>(tip.active)];
    if (tool.text.empty()) return;
    tip.text = tool.text;
    const plat::FontId font = look::guiFont();
    const int width = look::textWidth(font, tip.text.c_str()) + 2 * kPadX, height = look::fontHeight(font) + 2 * kPadY;
    // Positions are in the top-level window's client coordinates, the same ones relayTooltipMouse
    // takes.
    const plat::Rect top = plat::clientRect(plat::topLevelWindow(w));
    // Below the cursor, kept inside the window.
    const int left = std::max(0, std::min(x, top.right - width)), upper = std::max(0, std::min(y + kBelowCursor, top.bottom - height));
    plat::moveWindow(w, left, upper);
    plat::resizeClient(w, width, height);
    plat::showWindow(w, true);
    tip.shown = true;
    tip.shownAt = plat::tickCount();
}

// Where tools overlap, the one added first wins. Tools of a dead or hidden owner, or of another
// top-level window, are skipped without being removed.
int toolAt(const Tip& tip, plat::WindowId top, int x, int y) {
    for (size_t i = 0; i < tip.tools.size(); ++i) {
        const Tool& t = tip.tools[i];
        if (!plat::isWindow(t.owner) || plat::topLevelWindow(t.owner) != top || !plat::isWindowVisible(t.owner)) continue;
        const plat::Rect o = rectInTop(t.owner);
        const int lx = x - o.left, ly = y - o.top;
        // The point must also lie inside the owner, so a tool's rectangle reaching past its owner
        // doesn't react there.
        if (lx < 0 || ly < 0 || lx >= o.width() || ly >= o.height()) continue;
        if (lx >= t.rect.left && lx < t.rect.right && ly >= t.rect.top && ly < t.rect.bottom) return static_cast<int>(i);
    }
    return -1;
}

// One step of the tip's life. With the default delays, a mouse that comes to rest on a tool at
// 1000 ms brings the tip at 1500 and loses it at 6500, and the tool then stays suppressed until
// the mouse leaves it.
void follow(plat::WindowId w, Tip& tip, plat::WindowId top, int x, int y, bool down) {
    const uint32_t now = plat::tickCount();
    const int hit = toolAt(tip, top, x, y);
    const bool moved = x != tip.lastX || y != tip.lastY;
    tip.lastX = x;
    tip.lastY = y;
    if (hit != tip.active) {
        const bool wasShown = tip.shown;
        if (tip.shown) hide(w, tip);
        tip.active = hit;
        tip.suppressed = -1;
        tip.since = now;
        // The short delay applies only when the mouse crosses straight from a tool whose tip shows
        // to another. Passing over empty space between them sets active to -1 and brings back the
        // initial delay.
        tip.wait = wasShown && hit >= 0 ? tip.reshowMs : tip.initialMs;
    } else if (moved && !tip.shown) {
        tip.since = now;  // the initial delay counts while the mouse rests
    }
    if (hit < 0) return;
    // A click hides the tip and keeps it away even after the button is up, since suppressed is
    // cleared only when the tool under the mouse changes.
    if (down) {
        if (tip.shown) hide(w, tip);
        tip.suppressed = hit;
        return;
    }
    // The unsigned difference survives the tick counter's wrap: from 0xFFFFFFF0 to 0x10 is 32 ms.
    if (!tip.shown && tip.suppressed != hit && static_cast<int32_t>(now - tip.since) >= tip.wait) show(w, tip, x, y);
    // show reads the clock anew, so shownAt can be a little later than now. The signed cast makes
    // that a small negative number instead of a huge one that would hide the tip at once.
    if (tip.shown && static_cast<int32_t>(now - tip.shownAt) >= tip.autoPopMs) {
        hide(w, tip);
        tip.suppressed = hit;
    }
}

}  // namespace

plat::WindowId createTooltipWindow(plat::WindowId owner) {
    if (!plat::isWindow(owner)) return 0;
    // The tip is made under the top-level window, not the owner, so it can reach beyond a small
    // owner. Its 1 x 1 size lasts until show measures the text.
    const plat::WindowId w = createControlWindow(plat::topLevelWindow(owner), 0, 0, 1, 1, tipProc, nullptr, false);
    if (!w) return 0;
    setControlOverlay(w, true);
    tips()[w].owner = owner;
    return w;
}

bool isTooltipWindow(plat::WindowId tip) { return findTip(tip) != nullptr; }

bool addTool(plat::WindowId w, const TOOLINFO& record) {
    Tip* tip = findTip(w);
    if (!tip) return false;
    Tool tool{record.hwnd, record.uId, sorted(record.rect), record.lpszText ? record.lpszText : ""};
    for (Tool& t : tip->tools)
        if (t.owner == tool.owner && t.id == tool.id) {
            // Replacing in place keeps the tool's position in the list, and so its rank in toolAt
            // and the indexes held in active and suppressed.
            t = tool;
            return true;
        }
    tip->tools.push_back(tool);
    return true;
}

bool setToolText(plat::WindowId w, plat::WindowId owner, uintptr_t id, const char* text) {
    Tip* tip = findTip(w);
    if (!tip) return false;
    for (Tool& t : tip->tools)
        if (t.owner == owner && t.id == id) {
            // A tip on the screen keeps its old words, since show took its own copy; the new text
            // appears the next time the tip shows.
            t.text = text ? text : "";
            return true;
        }
    return false;
}

bool deleteTool(plat::WindowId w, plat::WindowId owner, uintptr_t id) {
    Tip* tip = findTip(w);
    if (!tip) return false;
    auto it = std::find_if(tip->tools.begin(), tip->tools.end(), [&](const Tool& t) { return t.owner == owner && t.id == id; });
    if (it == tip->tools.end()) return false;
    // Erasing moves the later tools down by one, so a kept index could name the wrong tool or run
    // past the end. Hiding and resetting makes follow start afresh.
    if (tip->shown) hide(w, *tip);
    tip->tools.erase(it);
    tip->active = tip->suppressed = -1;
    return true;
}

int toolCount(plat::WindowId w) {
    const Tip* tip = findTip(w);
    return tip ? static_cast<int>(tip->tools.size()) : 0;
}

bool findTool(plat::WindowId w, plat::WindowId owner, uintptr_t id, RECT* rect, std::string* text) {
    const Tip* tip = findTip(w);
    if (!tip) return false;
    for (const Tool& t : tip->tools)
        if (t.owner == owner && t.id == id) {
            if (rect) *rect = t.rect;
            if (text) *text = t.text;
            return true;
        }
    return false;
}

// follow copies the initial or reshow delay into wait when the tool under the mouse changes, so a
// new value counts from the next change; the pop-up time is read on each call. Negative times
// become 0.
void setTooltipDelay(plat::WindowId w, int which, int ms) {
    Tip* tip = findTip(w);
    if (!tip) return;
    ms = std::max(0, ms);
    switch (which) {
    case kTooltipInitial: tip->initialMs = ms; break;
    case kTooltipReshow: tip->reshowMs = ms; break;
    case kTooltipAutoPop: tip->autoPopMs = ms; break;
    default: break;
    }
}

int tooltipDelay(plat::WindowId w, int which) {
    const Tip* tip = findTip(w);
    if (!tip) return -1;
    return which == kTooltipInitial ? tip->initialMs : which == kTooltipReshow ? tip->reshowMs : tip->autoPopMs;
}

// The pointer leads into the tip's record: the next show changes the text behind it and destroying
// the window ends it.
const char* shownTooltipText(plat::WindowId w) {
    const Tip* tip = findTip(w);
    return tip && tip->shown ? tip->text.c_str() : nullptr;
}

void relayTooltipMouse(plat::WindowId topLevel, int x, int y, bool leftDown) {
    // The ids are gathered first because destroying a tip erases its map entry through tipProc,
    // which would break a loop running over the map.
    std::vector<plat::WindowId> ids;
    for (auto& [w, tip] : tips())
        if (plat::isWindow(w) && plat::topLevelWindow(w) == topLevel) ids.push_back(w);
    for (plat::WindowId w : ids) {
        // Looked up again, as handling an earlier tip may have removed this one.
        Tip* tip = findTip(w);
        if (!tip) continue;
        // An owned window goes with its owner.
        if (!plat::isWindow(tip->owner)) plat::destroyWindow(w);
        else follow(w, *tip, topLevel, x, y, leftDown);
    }
}

plat::WindowId makeOwnerTooltip(plat::WindowId owner, const char* text, TOOLINFO& record) {
    const plat::WindowId tip = createTooltipWindow(owner);
    if (!tip) return 0;
    record = TOOLINFO{};
    record.hwnd = owner;
    // Update relies on the id 0 here to find the tool when it changes the text.
    record.uId = 0;
    record.lpszText = text;
    // The tool covers the owner: a tip over its own, freshly made window would never show.
    const plat::Rect r = plat::clientRect(owner);
    record.rect = sorted(RECT{r.left, r.top, r.right, r.bottom});
    addTool(tip, record);
    setTooltipDelay(tip, kTooltipInitial, 10);
    return tip;
}

// ---- cWNDTOOLTIP ----

int cWNDTOOLTIP::Create(plat::WindowId owner) {
    Destroy();
    m_hTip = createTooltipWindow(owner);
    if (!m_hTip) return 0;
    m_hOwner = owner;
    m_ti = TOOLINFO{};
    m_ti.hwnd = owner;
    return 1;
}

int cWNDTOOLTIP::AddTool(int id, const RECT& rect, const char* text) {
    // m_ti is filled anew for each tool and afterwards holds the last one added, with the caller's
    // text pointer.
    m_ti.uId = static_cast<uintptr_t>(id);
    m_ti.rect = sorted(rect);
    m_ti.lpszText = text;
    m_ti.hwnd = m_hOwner;
    return addTool(m_hTip, m_ti) ? 1 : 0;
}

int cWNDTOOLTIP::AddTool(int id, plat::WindowId window, const char* text) {
    if (!plat::isWindow(window) || !plat::isWindow(m_hOwner)) return 0;
    // The difference of two screen positions gives owner coordinates: a 50 x 20 window at (120,
    // 80) over an owner at (100, 50) becomes {20, 30, 70, 50}. This is taken once; after the
    // window moves, a call with the same id updates it.
    const plat::Rect w = plat::clientRectOnScreen(window), o = plat::clientRectOnScreen(m_hOwner);
    return AddTool(id, RECT{w.left - o.left, w.top - o.top, w.right - o.left, w.bottom - o.top}, text);
}

int cWNDTOOLTIP::AddTool(int id, int left, int top, int right, int bottom, const char* text) {
    return AddTool(id, RECT{left, top, right, bottom}, text);
}

int cWNDTOOLTIP::SetText(int id, const char* text) {
    return setToolText(m_hTip, m_hOwner, static_cast<uintptr_t>(id), text) ? 1 : 0;
}

int cWNDTOOLTIP::DeleteTool(int id) { return deleteTool(m_hTip, m_hOwner, static_cast<uintptr_t>(id)) ? 1 : 0; }

void cWNDTOOLTIP::SetInitialDelay(int ms) { setTooltipDelay(m_hTip, kTooltipInitial, ms); }
void cWNDTOOLTIP::SetReshowDelay(int ms) { setTooltipDelay(m_hTip, kTooltipReshow, ms); }

int cWNDTOOLTIP::Update(plat::WindowId owner, const char* text) {
    // While the tip lives only the text counts, and the owner passed in is ignored.
    if (isTooltipWindow(m_hTip)) return SetText(0, text);
    // Clears ids left over from a tip that has since gone, for instance together with its owner.
    Destroy();
    m_hTip = makeOwnerTooltip(owner, text, m_ti);
    m_hOwner = m_hTip ? owner : 0;
    return m_hTip ? 1 : 0;
}

void cWNDTOOLTIP::Destroy() {
    if (plat::isWindow(m_hTip)) plat::destroyWindow(m_hTip);
    m_hTip = 0;
    m_hOwner = 0;
}

// Only the records go; the windows remain but no longer count as tooltips.
void resetTooltips() { tips().clear(); }

}  // namespace fw
