// The guide window's state, opening and closing, input and the teleport request. The
// drawing is in guide_window_draw.cpp.
#include "client/hud/guide_window.h"

#include <algorithm>
#include <cstdio>

#include "client/data/guide_table.h"
#include "client/data/sprite_registry.h"
#include "client/data/text_table.h"
#include "client/field/hover_state.h"
#include "client/field/open_panel.h"
#include "client/hud/hud_bar.h"
#include "client/net/agent.h"
#include "client/state/config_record.h"
#include "client/state/hero.h"
#include "client/state/world_input.h"
#include "engine/display/input_device.h"
#include "platform/clock.h"

// Holds the guide window's state and turns mouse input into changes of it. Opening picks the band
// from the hero's level and resets the selection; each update then clamps the scrolls, works out
// the thumb offsets and handles clicks on tabs, lines and cells. A click on a list line raises the
// information box, which takes over the input until it is dismissed, and whose first button sends
// the teleport request. The layout and text helpers at the end also serve the drawing, so what is
// hit and what is seen come from the same numbers.
GuideWindow s_guideWindow;

namespace {

// Offsets from the window's corner. The grid ends at 504 and the list column starts at 506, so a
// point lies in one or the other. The drawing repeats several of these numbers as literals, so a
// change here must be made there too.
constexpr int kGridClipWidth = 504, kGridTop = 30, kGridBottom = 483;
constexpr int kListLeft = 506, kListRight = 776, kListWheelRight = 784;
constexpr int kWheelPixels = 62;
constexpr int kGridView = 381;
constexpr int kCloseX = 758, kCloseY = 7, kCloseSize = 21;
constexpr int kTabWidth = 189, kTabRowHeight = 32;
constexpr int kLineHeight = 16, kLineTop = 26;

// The window is built once: the sprite files are read at the first opening that finds them.
int loadSprites(GuideWindow& w) {
    if (w.spritesLoaded) return 1;
    if (!w.guideSprites.Load(installFile("data/interface/game/Integrated_Guide.sd").c_str(), 1)) return 0;
    // A failure here gives the first sprite file back, so spritesLoaded stays 0 with nothing held
    // and the next opening tries both again.
    if (!w.screenshotSprites.Load(installFile("data/interface/game/guide_screenshot.sd").c_str(), 1)) {
        w.guideSprites.Release();
        return 0;
    }
    w.spritesLoaded = 1;
    w.scrollBarsOn = 1;
    return 1;
}

// Half-open test: the right and bottom edges are outside, so neighbouring tabs, lines or cells do
// not both claim the pixel between them.
bool inside(int px, int py, int x0, int y0, int x1, int y1) { return px >= x0 && px < x1 && py >= y0 && py < y1; }

// The hit area is the whole bar, both arrows included, and as wide as one arrow.
bool onScrollBar(const GuideWindow& w, int mx, int my, int bar) {
    const int x = w.x + guideBarX(bar), top = w.y + guideBarTop(bar);
    return inside(mx, my, x, top, x + kGuideBarArrow, top + guideBarHeight(bar));
}

bool onAnyScrollBar(const GuideWindow& w, int mx, int my) {
    for (int i = 0; i < kGuideScrollBars; ++i)
        if (onScrollBar(w, mx, my, i)) return true;
    return false;
}

// Can be null, for instance with an empty table, so the callers here test it before reading a
// list.
const GuideRecord* chosenBand() { return s_guideTable.getRecord(s_guideWindow.band); }

// Keeps each list's first shown line in range. The outer max matters for short lists: 3 entries in
// 5 visible lines give an upper limit of -2, which becomes 0.
void clampListScrolls(GuideWindow& w) {
    const GuideRecord* r = chosenBand();
    for (int i = 0; i < kGuideLists; ++i) {
        const int count = r ? guideListCount(*r, i) : 0;
        w.listScroll[i] = std::max(std::min(w.listScroll[i], count - guideVisibleLines(i)), 0);
    }
}

// Turns scroll positions into pixel offsets for the drawing, measured from below the upper arrow.
// The 26 is the two 13-pixel arrows, so a 108-pixel list bar has a track of 81; with 9 entries and
// 5 visible lines, over is 4 and a scroll of 2 gives 2 * 81 / 4 = 40. When everything fits, the
// offset is 0 and the division is skipped.
void computeThumbs(GuideWindow& w) {
    const int track0 = std::max(guideBarHeight(0) - 26, 1) - 1;
    const int maxScroll = guideMaxBandScroll(s_guideTable.m_recordCount);
    w.thumbOffset[0] = maxScroll > 0 ? track0 * w.bandScroll / maxScroll : 0;
    const GuideRecord* r = chosenBand();
    for (int i = 0; i < kGuideLists; ++i) {
        const int track = std::max(guideBarHeight(i + 1) - 26, 1) - 1;
        const int over = (r ? guideListCount(*r, i) : 0) - guideVisibleLines(i);
        w.thumbOffset[i + 1] = over < 1 ? 0 : std::min(over, w.listScroll[i]) * track / over;
    }
}

// Rows and scrolls index the lists of one band, so a change of band has to drop them all along
// with the selection. heroBand is left alone, as it marks the player and not the choice.
void chooseBand(GuideWindow& w, int i) {
    w.band = i;
    for (int k = 0; k < kGuideLists; ++k) {
        w.listRow[k] = -1;
        w.listScroll[k] = 0;
    }
    w.selectedList = -1;
}

// The teleport of the chosen line: one request a second while the box is open. A send that
// did not go (the item-request gate pending, no connection) leaves the pause untouched.
void teleport(GuideWindow& w) {
    const uint32_t now = plat::tickCount();
    // The unsigned subtraction still gives the elapsed time when the tick counter wraps.
    // teleportSent is needed beside it because a teleportTime of 0 would otherwise look like a
    // request just made when the counter is small.
    if (w.teleportSent && now - w.teleportTime < kGuideTeleportPauseMs) return;
    const GuideRecord* r = chosenBand();
    if (!r || w.selectedList < 0) return;
    const int row = w.listRow[w.selectedList];
    int map = 0, level = 0;
    if (!guideLineTarget(*r, w.selectedList, row, &map, &level)) return;
    // The line holds the stored map id, which may stand for six maps; the request carries the
    // resolved one, with the band and row indexes beside it.
    const int target = resolveGuideMapId(map, level);
    if (s_agent.sendItemRequestC9(static_cast<uint16_t>(target), static_cast<uint16_t>(w.band), static_cast<uint16_t>(row))) {
        w.teleportTime = now;
        w.teleportSent = 1;
    }
}

// Runs the box's three buttons as press, hold, release. boxPressed remembers the button the press
// began on, or -1. The box's place and scale are worked out again on each call with the same
// formula as drawBox, and the two must stay equal or the buttons will not be where they are seen.
void updateBox(GuideWindow& w) {
    const int sw = s_screenWidth, sh = s_screenHeight;
    int s = std::min((sw - 12) * 100 / kGuideWidth, (sh - 12) * 100 / kGuideHeight);
    // Scale in percent, from the tighter of the two screen directions. On 640 x 480 the width
    // gives 628 * 100 / 784 = 80 and the height 94, so s is 80 and the box is 264 wide.
    s = std::clamp(s, 40, 100);
    const int W = 330 * s / 100, H = 208 * s / 100;
    (void)H;
    const int L = (sw - W) / 2, T = std::max(sh / 2 - 150 * s / 100, 6);
    static constexpr int kButtonEdges[3][2] = {{45, 113}, {131, 199}, {217, 285}};
    int b = -1;
    for (int i = 0; i < 3; ++i) {
        const int x0 = L + kButtonEdges[i][0] * s / 100, x1 = L + kButtonEdges[i][1] * s / 100;
        const int y0 = T + 175 * s / 100, y1 = T + 194 * s / 100;
        if (s_mousePos.x >= x0 && s_mousePos.x <= x1 && s_mousePos.y >= y0 && s_mousePos.y <= y1) b = i;
    }
    // Sliding off the button while holding forgets the press for good: coming back does not arm it
    // again, since only a new press sets boxPressed.
    if (s_leftPressed) w.boxPressed = b;
    else if (s_leftDown && w.boxPressed != b) w.boxPressed = -1;
    // The button acts when the left button goes up over it, wherever on it: a press that
    // left the button was forgotten above.
    if (s_leftDown || w.boxPressed < 0) return;
    const int p = w.boxPressed;
    w.boxPressed = -1;
    if (p != b || p < 0) return;
    if (p == 2) {
        w.boxShown = 0;
        w.waitRelease = 1;
    } else if (p == 0) {
        teleport(w);
    } else {
        w.destinationSet = 1;
    }
}

// Only the sign of the wheel counts: one call moves the grid by 62 pixels or a list by one line.
// The areas do not overlap, so one thing moves at most. The results may be out of range here;
// updateGuideWindow clamps them before they are used.
void scrollWithWheel(GuideWindow& w, int mx, int my) {
    if (s_wheel == 0) return;
    const int down = s_wheel < 0 ? 1 : -1;
    if (inside(mx, my, w.x, w.y + kGridTop, w.x + kGridClipWidth, w.y + kGridBottom)) w.bandScroll += down * kWheelPixels;
    for (int i = 0; i < kGuideLists; ++i)
        if (inside(mx, my, w.x + kListLeft, w.y + kGuideListTops[i], w.x + kListWheelRight,
                   w.y + kGuideListTops[i] + kGuideListHeights[i]))
            w.listScroll[i] += down;
}

void clickGrid(GuideWindow& w, int mx, int my) {
    // The band grid's bar: arrows step a row, the track a page.
    if (s_leftPressed && onScrollBar(w, mx, my, 0)) {
        const int top = w.y + guideBarTop(0);
        if (my < top + kGuideBarArrow) w.bandScroll -= kGuideCellHeight;
        else if (my >= top + guideBarHeight(0) - kGuideBarArrow) w.bandScroll += kGuideCellHeight;
        else w.bandScroll += kGridView;
        // The caller clamped before this step, so the bar's own move needs its own clamp before
        // computeThumbs reads it.
        w.bandScroll = std::clamp(w.bandScroll, 0, guideMaxBandScroll(s_guideTable.m_recordCount));
    }
}

void clickWindow(GuideWindow& w, int mx, int my) {
    if (!s_leftClick && !s_leftPressed) return;
    // Tested before the tabs because the button lies inside the tab row, whose branch returns on
    // any hit. The press only arms the close; updateGuideWindow carries it out once the left
    // button is up.
    if (inside(mx, my, w.x + kCloseX, w.y + kCloseY, w.x + kCloseX + kCloseSize, w.y + kCloseY + kCloseSize)) {
        w.closeArmed = 1;
        return;
    }
    if (inside(mx, my, w.x, w.y, w.x + kGuideWidth, w.y + kTabRowHeight)) {
        for (int i = 0; i < kGuideTabs; ++i) {
            if (!inside(mx, my, w.x + kTabWidth * i, w.y, w.x + kTabWidth * (i + 1), w.y + kTabRowHeight)) continue;
            // A click on the current tab keeps the scroll and the selection; only a real change
            // resets them. The chosen band survives both.
            if (i != w.tab) {
                w.tab = i;
                w.bandScroll = 0;
                w.selectedList = -1;
            }
            return;
        }
        return;
    }
    // The other tabs show neither the grid nor the lists, and a bar drawn over a line or a
    // cell takes the press itself (the list bars only show where their lists stand).
    if (w.tab != 0 || onAnyScrollBar(w, mx, my)) return;
    const GuideRecord* r = chosenBand();
    if (mx >= w.x + kListLeft && mx < w.x + kListRight) {
        for (int i = 0; i < kGuideLists && r; ++i) {
            for (int j = 0; j < guideVisibleLines(i); ++j) {
                const int top = w.y + kGuideListTops[i] + kLineTop + kLineHeight * j;
                if (my < top || my >= top + kLineHeight) continue;
                // The entry index is the scroll plus the line on screen: with a scroll of 3, the
                // second line is entry 4. A line past the end of the list is blank and does
                // nothing.
                const int d = w.listScroll[i] + j;
                if (d >= guideListCount(*r, i)) return;
                w.selectedList = i;
                w.listRow[i] = d;
                w.boxShown = 1;
                w.destinationSet = 0;
                return;
            }
        }
        return;
    }
    // Only a cell where the grid shows it: a band scrolled out of view, or lying below the
    // window on the blank screen, is not there to be pressed.
    if (!inside(mx, my, w.x, w.y + kGridTop, w.x + kGridClipWidth, w.y + kGridBottom)) return;
    for (int i = 0; i < s_guideTable.m_recordCount; ++i) {
        const GuidePoint c = guideBandCell(i, w.bandScroll);
        // The chosen band is skipped, so pressing it again does not throw away its scrolls and
        // selection.
        if (i != w.band && inside(mx, my, w.x + c.x, w.y + c.y, w.x + c.x + kGuideCellWidth, w.y + c.y + kGuideCellHeight)) {
            chooseBand(w, i);
            return;
        }
    }
}

}  // namespace

int resolveGuideMapId(int map, int level) {
    if (map != 1010 && map != 1131) return map;
    // The cast makes one comparison cover both ends: level 1200 gives -50, which becomes 65486 and
    // is refused like 1501. Level 1300 gives 50 / 50 = 1, map 1008, and 1500 gives 5, the last
    // entry, so the index stays within the six.
    const uint16_t over = static_cast<uint16_t>(level - 1250);
    if (over > 250) return map;
    static constexpr int kMaps[6] = {1007, 1008, 1009, 1025, 1026, 1027};
    return kMaps[over / 50];
}

// Band 7 is in row 1, where the column is 4 - 2 = 2, so it sits at x 45 + 188 = 233 and y 72 + 87
// = 159 less the scroll. Both the drawing and the click test use this.
GuidePoint guideBandCell(int i, int bandScroll) {
    const int row = i / kGuideBandsPerRow;
    const int c = row % 2 == 0 ? i % kGuideBandsPerRow : kGuideBandsPerRow - 1 - i % kGuideBandsPerRow;
    return {45 + kGuideCellWidth * c, 72 + kGuideCellHeight * row - bandScroll};
}

// The rows are rounded up and the 381 visible pixels taken off: 30 bands make 6 rows, 522 - 381 =
// 141, while 12 bands make 261 pixels, which fit and give 0.
int guideMaxBandScroll(int bandCount) {
    return std::max((bandCount + kGuideBandsPerRow - 1) / kGuideBandsPerRow * kGuideCellHeight - kGridView, 0);
}

int guideVisibleLines(int list) {
    if (list < 0 || list >= kGuideLists) return 0;
    // Works out to 5 lines for the 108-pixel lists and 3 for the 86-pixel ones.
    return std::max((kGuideListHeights[list] - 28) / kLineHeight, 1);
}

// Caps the stored count while it is still unsigned, so a huge value ends at the cap and not as a
// negative int. The functions here that read a list entry check their index against this first.
int guideListCount(const GuideRecord& r, int list) {
    switch (list) {
        case 0: return static_cast<int>(std::min<uint32_t>(r.count1, 20));
        case 1: return static_cast<int>(std::min<uint32_t>(r.count2, 16));
        case 2: return static_cast<int>(std::min<uint32_t>(r.count3, 24));
        case 3: return static_cast<int>(std::min<uint32_t>(r.count4, 20));
        default: return 0;
    }
}

// Writes map and level only when it returns 1, so a caller must check the result. The map is the
// stored id; resolving it is left to the caller.
int guideLineTarget(const GuideRecord& r, int list, int d, int* map, int* level) {
    if (d < 0 || d >= guideListCount(r, list)) return 0;
    switch (list) {
        case 0: *map = r.list1[d].map; *level = r.list1[d].lowLevel; return 1;
        case 1: *map = r.list2[d].map; *level = r.list2[d].lowLevel; return 1;
        case 2:
            if (r.list3[d].valueCount == 0) return 0;
            *map = r.list3[d].maps[0];
            *level = r.list3[d].lowLevel;
            return 1;
        case 3: *map = r.list4[d].map; *level = r.list4[d].level; return 1;
        default: return 0;
    }
}

void guideListLine(const GuideRecord& r, int band, int list, int d, char* out, int size) {
    out[0] = 0;
    if (d < 0 || d >= guideListCount(r, list)) return;
    char fallback[32];
    // The returned pointer may be to fallback, which lives only for this call and is overwritten
    // by the next unnamed map.
    const auto nameOf = [&](int map) -> const char* {
        if (const char* n = s_guideTable.getMapName(map)) return n;
        std::snprintf(fallback, sizeof fallback, "MAP %d", map);
        return fallback;
    };
    if (list == 0 || list == 1) {
        const int kind = list == 0 ? r.list1[d].tagKind : r.list2[d].tagKind;
        const int low = list == 0 ? r.list1[d].lowLevel : r.list2[d].lowLevel;
        const int high = list == 0 ? r.list1[d].highLevel : r.list2[d].highLevel;
        const int map = list == 0 ? r.list1[d].map : r.list2[d].map;
        const char* name = nameOf(resolveGuideMapId(map, low));
        const char* tag = getGuideMapTag(kind);
        if (tag[0]) std::snprintf(out, static_cast<size_t>(size), "- Lv%d~%d %s %s", low, high, name, tag);
        else std::snprintf(out, static_cast<size_t>(size), "- Lv%d~%d %s", low, high, name);
    } else if (list == 2) {
        const GuideQuestEntry& e = r.list3[d];
        const char* t = s_guideTable.getTab2Text(band, d);
        // The text falls back in steps: the table's own text for this line, then the name of its
        // first map, then a plain number.
        if (!t && e.valueCount) t = s_guideTable.getMapName(resolveGuideMapId(e.maps[0], e.lowLevel));
        if (t) std::snprintf(out, static_cast<size_t>(size), "- Lv%d~%d %s", e.lowLevel, e.highLevel, t);
        else std::snprintf(out, static_cast<size_t>(size), "- Lv%d~%d QUEST %d", e.lowLevel, e.highLevel, d);
    } else {
        const GuideNamedEntry& e = r.list4[d];
        // One byte longer than the field and zero-filled, so a name that fills the whole field
        // still ends.
        char own[sizeof e.name + 1] = {};
        std::copy(e.name, e.name + sizeof e.name, own);
        const char* t = s_guideTable.getTab3Text(band, d);
        if (!t) t = s_guideTable.getMapName(resolveGuideMapId(e.map, e.level));
        std::snprintf(out, static_cast<size_t>(size), "- Lv%d %s", e.level, t ? t : own);
    }
}

void openGuideWindow() {
    GuideWindow& w = s_guideWindow;
    if (s_currentPanel == kGuidePanel) return;
    // Done before openPanel, so missing sprite files leave no panel open and the state untouched.
    if (!loadSprites(w)) return;
    if (!openPanel(kGuidePanel)) return;
    cINPDEV::Clear();
    startPanelOpen();
    w.closeArmed = w.boxShown = w.waitRelease = w.destinationSet = w.teleportSent = 0;
    w.boxPressed = -1;
    w.x = s_screenWidth / 2 - kGuideWidth / 2;
    // The top is held on screen when the screen is shorter than the window; x has no such floor
    // and can be negative on a narrow one.
    w.y = std::max((s_screenHeight - kGuideHeight) / 2, 0);
    // Below the first band's level the window still opens on the first band.
    const GuideRecord* band = s_guideTable.findBandByLevel(static_cast<int>(s_hero.m_level));
    // Pointer difference into the table's record array gives the index that band and heroBand
    // hold.
    w.band = band ? static_cast<int>(band - s_guideTable.m_records) : 0;
    w.heroBand = w.band;
    w.bandScroll = 0;
    w.selectedList = -1;
    // The tab stays as it was left: an opening resets the band, the lines and the scrolls.
    for (int i = 0; i < kGuideLists; ++i) {
        w.listRow[i] = -1;
        w.listScroll[i] = 0;
    }
    setPanelRect(0, 0, s_screenWidth, s_screenHeight);
}

// Registered as the panel's close step. The box and press flags are cleared even when the panel is
// not the current one; the sprites, tab and band stay.
void closeGuideWindow() {
    GuideWindow& w = s_guideWindow;
    if (s_currentPanel == kGuidePanel) {
        endPanel(kGuidePanel);
        setPanelRect(0, 0, 0, 0);
    }
    w.boxShown = w.waitRelease = w.closeArmed = w.teleportSent = w.destinationSet = 0;
    w.boxPressed = -1;
}

bool isGuideWindowOpen() { return s_currentPanel == kGuidePanel; }

void updateGuideWindow() {
    GuideWindow& w = s_guideWindow;
    if (s_currentPanel != kGuidePanel) return;
    const int mx = s_mousePos.x, my = s_mousePos.y;
    if (w.closeArmed) {
        // Until the button goes up nothing else in the window reacts, and the panel stays open.
        if (s_leftDown) return;
        w.closeArmed = 0;
        closePanel(kGuidePanel);
        cINPDEV::Clear();
        return;
    }
    if (w.boxShown) {
        updateBox(w);
    } else if (!w.waitRelease) {
        // The grid and the lists take the wheel and the grid's bar only where they are shown.
        if (w.tab == 0) scrollWithWheel(w, mx, my);
        // The order matters: clamp what the wheel moved, let the bar move it, then place the
        // thumbs from values in range, and only then test clicks against those scrolls.
        w.bandScroll = std::clamp(w.bandScroll, 0, guideMaxBandScroll(s_guideTable.m_recordCount));
        if (w.tab == 0) clickGrid(w, mx, my);
        clampListScrolls(w);
        computeThumbs(w);
        clickWindow(w, mx, my);
    }
    // Holds back the grid, lists and clicks after the box is dismissed, until the left button is
    // up.
    if (w.waitRelease && !s_leftDown) w.waitRelease = 0;
}

void installGuideWindowLinks() {
    registerPanelClose(kGuidePanel, closeGuideWindow);
    s_windowOpenHooks.guideWindowOpen = [] { return isGuideWindowOpen() ? 1 : 0; };
}

// Clearing spritesLoaded along with the release makes the next opening read the files again. It
// does not end the panel.
void resetGuideWindow() {
    GuideWindow& w = s_guideWindow;
    w.guideSprites.Release();
    w.screenshotSprites.Release();
    const GuideWindow fresh{};
    w.spritesLoaded = 0;
    w.band = w.heroBand = w.bandScroll = 0;
    w.selectedList = -1;
    for (int i = 0; i < kGuideLists; ++i) {
        w.listRow[i] = -1;
        w.listScroll[i] = 0;
    }
    w.tab = w.x = w.y = 0;
    w.scrollBarsOn = 0;
    for (int& t : w.thumbOffset) t = 0;
    w.boxShown = w.destinationSet = w.waitRelease = w.teleportSent = w.closeArmed = 0;
    w.boxPressed = -1;
    w.teleportTime = fresh.teleportTime;
}
