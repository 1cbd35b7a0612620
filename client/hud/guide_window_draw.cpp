// The guide window's drawing: the window, the band grid clipped to its area, the four lists,
// scroll bars, tabs, the close button and the information box.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "client/data/guide_table.h"
#include "client/data/sprite_registry.h"
#include "client/hud/guide_window.h"
#include "client/state/config_record.h"
#include "client/state/game_mode_state.h"
#include "engine/display/input_device.h"
#include "engine/render/primitives.h"
#include "engine/render/render_target.h"
#include "engine/sprite/pixel_convert.h"
#include "engine/sprite/animation.h"
#include "engine/ui/text.h"

namespace {

// Paints the open guide window from s_guideWindow without changing it. setUpGuideWindow must first
// hand over the text objects; without them the sprites are still drawn but the text and the box
// are left out. drawGuideWindow goes from back to front: the backdrop, the band grid under a
// narrowed clip rectangle, the lists, the frame, the bars and tabs, and last the box. Positions
// and scales written here as numbers match the hit tests in guide_window.cpp and have to be
// changed together with them.
constexpr uint32_t kWhite = 0xFFFFFF, kTitleColour = 0x9FD0E0, kChosenColour = 0x78DCFF;
constexpr int kOpaque = 32;

cTEXT* s_main = nullptr;
cTEXT* s_bold = nullptr;

// Tabs, list titles, box buttons and box lines (code page 932).
const char kTabLevels[] = "\x83\x8c\x83x\x83\x8b\x95\xca\x82\xa8\x8a\xa9\x82\xdf\x83R\x83\x93\x83" "e\x83\x93\x83" "c"; /* レベル別お勧めコンテンツ */
// The literals are split where a hex escape is followed by a letter or digit that is itself a hex
// digit: unsplit, \x8b and A would be read as one escape.
const char kTabReturners[] = "\x95\x9c\x8b" "A\x8e\xd2\x83N\x83G\x83X\x83g";  /* 復帰者クエスト */
const char kTabMirror[] = "\x83~\x83\x89\x81[\x83_\x83\x93\x83W\x83\x87\x83\x93\x95\xf6\x89\xf3";  /* ミラーダンジョン崩壊 */
const char* const kTabNames[kGuideTabs] = {kTabLevels, kTabReturners, kTabMirror};
const char kListContent[] = "\x83R\x83\x93\x83" "e\x83\x93\x83" "c";  /* コンテンツ */
const char* const kListTitles[kGuideLists] = {
    "\x8e\xeb\x82\xe8\x8f\xea",                            /* 狩り場 */
    "\x94\xe9\x96\xa7\x83_\x83\x93\x83W\x83\x87\x83\x93",  /* 秘密ダンジョン */
    "\x83N\x83G\x83X\x83g",                                /* クエスト */
    kListContent,
};
const char* const kBoxButtons[3] = {
    "\x8fu\x8a\xd4\x88\xda\x93\xae",          /* 瞬間移動 */
    "\x96\xda\x93I\x92n\x90\xdd\x92\xe8",     /* 目的地設定 */
    "\x8e\xe6\x82\xe8\x8f\xc1\x82\xb5",       /* 取り消し */
};
const char kBoxTitle[] = "<\x8e\xeb\x82\xe8\x8f\xea\x8f\xee\x95\xf1>";                         /* <狩り場情報> */
// This and kBoxLevels are passed as the format itself, so their placeholders must match the
// arguments in drawBox: two strings here, two integers there. The other box texts go through "%s".
const char kBoxName[] = "- \x96\xbc\x91O: %s %s";                                              /* - 名前: %s %s */
const char kBoxLevels[] = "- \x82\xa8\x8a\xa9\x82\xdf \x83\x8c\x83x\x83\x8b: %d %d";            /* - お勧め レベル: %d %d */
const char kBoxNoteCoupon[] =
    "\x81\xa6\x95\x9c\x8b" "A\x8e\xd2\x83N\x81[\x83|\x83\x93\x82\xf0\x82\xa8\x8e\x9d\x82\xbf\x82\xcc\x8f\xea\x8d\x87"
    "\x82\xcd\x81" "A\x96\xb3\x97\xbf\x82\xc5\x82\xb2\x97\x98\x97p\x82\xa2\x82\xbd\x82\xbe\x82\xaf\x82\xdc\x82\xb7\x81" "B";
    /* ※復帰者クーポンをお持ちの場合は、無料でご利用いただけます。 */
const char kBoxNoteSphere[] =
    "\x81\xa6\x83X\x83t\x83" "B\x83" "A\x82\xf0\x82\xa8\x8e\x9d\x82\xbf\x82\xcc\x8f\xea\x8d\x87\x81" "A\x8fu\x8a\xd4"
    "\x88\xda\x93\xae\x82\xaa\x96\xb3\x97\xbf\x82\xc5\x82\xb2\x97\x98\x97p\x82\xa2\x82\xbd\x82\xbe\x82\xaf\x82\xdc"
    "\x82\xb7\x81" "B\x83X\x83t\x83" "B\x83" "A\x82\xf0\x82\xa8\x8e\x9d\x82\xbf\x82\xc5\x82\xc8\x82\xa2\x8f\xea\x8d"
    "\x87\x81" "A\x95\x97\x82\xcc\x89H\x82\xaa" "1\x8c\xc2\x8f\xc1\x94\xef\x82\xb3\x82\xea\x82\xdc\x82\xb7\x81" "B";
    /* ※スフィアをお持ちの場合、瞬間移動が無料でご利用いただけます。スフィアをお持ちでない場合、風の羽が1個消費されます。 */

uint32_t pixel(uint32_t colour) {
    return packColorRef(colour);
}

// Prints a centred title with a black shadow offset by 2. The text object is shared, so its shadow
// fields are saved before the change and written back after ResumeShadow; otherwise later bold
// text would keep this shadow.
void boldTitle(int x, int y, const char* t) {
    if (!s_bold) return;
    const int32_t sx = s_bold->m_iShadowX, sy = s_bold->m_iShadowY;
    const uint32_t sc = s_bold->m_shadowColour;
    s_bold->SuspendShadow(1);
    s_bold->m_iShadowX = s_bold->m_iShadowY = 2;
    s_bold->m_shadowColour = 0;
    s_bold->PrintCenter(x, y, kTitleColour, "%s", t);
    s_bold->ResumeShadow();
    s_bold->m_iShadowX = sx;
    s_bold->m_iShadowY = sy;
    s_bold->m_shadowColour = sc;
}

// Prints a number with digit sprites, followed by a sprite on either side; the right one is placed
// from where the last digit ended.
void drawBandDigits(int x, int y, int level) {
    char digits[8];
    std::snprintf(digits, sizeof digits, "%d", level);
    int cx = x;
    for (const char* c = digits; *c; ++c) {
        // The character code is added as it is, so '0' (48) is frame 932 and '9' is 941; level 250
        // uses 934, 937 and 932.
        const int frame = 884 + static_cast<unsigned char>(*c);
        const int w = s_interface2Sprite.getFrameWidth(frame);
        s_interface2Sprite.Put(cx, y, frame);
        // A frame with no width still moves on by 8, so the digits do not pile up on one spot.
        cx += w > 0 ? w + 1 : 8;
    }
    s_interface2Sprite.Put(x - 17, y + 2, 1057);
    s_interface2Sprite.Put(cx, y + 4, 1058);
}

void drawBandGrid(const GuideWindow& w) {
    const int count = s_guideTable.m_recordCount;
    for (int i = 0; i < count; ++i) {
        const GuidePoint c = guideBandCell(i, w.bandScroll);
        const int cx = w.x + c.x, cy = w.y + c.y;
        // Skips cells wholly out of view; the clip rectangle cuts those partly in view. With no
        // scroll, row 4 at y 420 is drawn and row 5 at 507 is not.
        if (cy + kGuideCellHeight < w.y + 48 || cy > w.y + 446) continue;
        // Bands up to and including the player's use one frame, the higher ones another.
        s_interface2Sprite.Put(cx, cy, i <= w.heroBand ? 943 : 947);
        if (i == w.heroBand) {
            const cANM_ACTION* a = s_guideEffectAnim.action(0);
            if (a && a->m_iSteps > 0) {
                // Speed is in 64ths of a step per frame: a speed of 32 changes the picture every
                // second frame. The product is taken in 64 bits because the frame counter keeps
                // growing, and the check above keeps the modulo from dividing by zero.
                const int step = static_cast<int>((static_cast<long long>(a->m_iSpeed) * s_frameCounter / 64) % a->m_iSteps);
                s_guideEffectAnim.PutAction(cx - 22, cy - 26, 0, 0, step, 100, 100);
            }
        }
        drawBandDigits(cx + 17, cy + 41, s_guideTable.m_records[i].id);
        // The last band has no next one to be joined to.
        if (i + 1 >= count) continue;
        const bool even = (i / kGuideBandsPerRow) % 2 == 0;
        // Joins this band to the next along the serpentine. In an odd row the next cell is on the
        // left, so the link shifts by one cell width, 39 - 94 = -55. At a row's end the next band
        // lies straight below, as band 5 under band 4, with a separate frame for the right and the
        // left turn.
        if (i % kGuideBandsPerRow != kGuideBandsPerRow - 1) s_interface2Sprite.Put(even ? cx + 39 : cx - 55, cy + 18, 944);
        else if (even) s_interface2Sprite.Put(cx + 39, cy + 18, 945);
        else s_interface2Sprite.Put(cx - 15, cy + 18, 946);
    }
}

void drawLists(const GuideWindow& w) {
    const GuideRecord* r = s_guideTable.getRecord(w.band);
    for (int i = 0; i < kGuideLists; ++i) {
        const int top = w.y + kGuideListTops[i];
        s_interface2Sprite.Put(w.x + 503, top, 901);
        boldTitle(w.x + 643, top + 6, kListTitles[i]);
        // Without a record or a text object the panels and their titles still appear, just with no
        // lines.
        if (!r || !s_main) continue;
        const int count = guideListCount(*r, i);
        for (int j = 0; j < guideVisibleLines(i); ++j) {
            const int d = w.listScroll[i] + j;
            if (d >= count) break;
            char line[256];
            guideListLine(*r, w.band, i, d, line, sizeof line);
            // Compares the entry index, not the line on screen, so the highlight scrolls with its
            // entry. The list must match too, since the other lists keep the row last chosen in
            // them.
            const bool chosen = i == w.selectedList && d == w.listRow[i];
            // The 26 and 16 are kLineTop and kLineHeight of the click test.
            s_main->Print(w.x + 512, top + 26 + 16 * j, chosen ? kChosenColour : kWhite, "%s", line);
        }
    }
}

void drawScrollBars(const GuideWindow& w) {
    if (!w.scrollBarsOn) return;
    const int mx = s_mousePos.x, my = s_mousePos.y;
    for (int i = 0; i < kGuideScrollBars; ++i) {
        const int x = w.x + guideBarX(i), top = w.y + guideBarTop(i), h = guideBarHeight(i);
        const int a = kGuideBarArrow;
        // The base frame is the resting arrow, the next one the mouse over it, and the one after
        // that the mouse over it with the left button held.
        const auto arrowFrame = [&](int base, int ay) {
            const bool over = mx >= x && mx < x + a && my >= ay && my < ay + a;
            return over ? (s_leftDown ? base + 2 : base + 1) : base;
        };
        s_interface2Sprite.Put(x, top, arrowFrame(983, top));
        s_interface2Sprite.Put(x, top + h - a, arrowFrame(986, top + h - a));
        halfLine(pixel(0x285678), x + 6, top + a, x + 6, top + h - a - 1);
        // thumbOffset comes from computeThumbs and counts from the lower edge of the upper arrow.
        const int ty = top + a + w.thumbOffset[i];
        halfFillRect(pixel(0x337AA8), x + 2, ty, x + 10, ty + (i == 0 ? 8 : 16));
    }
}

void drawTabs(const GuideWindow& w) {
    static constexpr int kTabFrames[kGuideTabs] = {930, 1040, 929};
    for (int i = 0; i < kGuideTabs; ++i) {
        s_interface2Sprite.Put(w.x + 5 + 189 * i, w.y + 7, kTabFrames[i]);
        boldTitle(w.x + 97 + 189 * i, w.y + 14, kTabNames[i]);
    }
    // The close button, at the same offset that clickWindow tests.
    s_interface2Sprite.Put(w.x + 758, w.y + 7, 914);
}

// Draws the information box of the chosen line, and nothing when no valid line is chosen. All its
// measures are for full size and are multiplied by s / 100.
void drawBox(const GuideWindow& w) {
    const GuideRecord* r = s_guideTable.getRecord(w.band);
    if (!w.boxShown || w.selectedList < 0 || !r || !s_main) return;
    const int list = w.selectedList, d = w.listRow[list];
    if (d < 0 || d >= guideListCount(*r, list)) return;
    const int sw = s_screenWidth, sh = s_screenHeight;
    // The same formula as in updateBox. On 640 x 480 s is 80, which gives a box of 264 x 166 at
    // 188, 120.
    const int s = std::clamp(std::min((sw - 12) * 100 / kGuideWidth, (sh - 12) * 100 / kGuideHeight), 40, 100);
    const int W = 330 * s / 100, H = 208 * s / 100, L = (sw - W) / 2, T = std::max(sh / 2 - 150 * s / 100, 6);
    const int m = 5 * s / 100;
    fillRect(pixel(0), L + m, T + m, L + W - m, T + H - m);
    cSPRITE& sp = s_interface2Sprite;
    const int c28 = 28 * s / 100, step = std::max(10 * s / 100, 1);
    for (int x = L + 29 * s / 100; x < L + W - c28; x += step) {
        sp.Put(x, T + m, 376, s, s);
        sp.Put(x, T + H - 8 * s / 100, 381, s, s);
    }
    for (int y = T + 30 * s / 100; y < T + H - c28; y += step) {
        sp.Put(L + m, y, 378, s, s);
        sp.Put(L + W - 8 * s / 100, y, 379, s, s);
    }
    // The corners come after the edge tiles, which are laid in fixed steps and may run past the
    // end of their side; the corners cover that overlap.
    sp.Put(L, T, 375, s, s);
    sp.Put(L + W - c28, T, 377, s, s);
    sp.Put(L, T + H - c28, 380, s, s);
    sp.Put(L + W - c28, T + H - c28, 382, s, s);

    // The name of a list 0 or 1 line is its map as stored, not the map the teleport resolves.
    const char* name = "-";
    const char* tag = "";
    int low = 0, high = 0;
    char own[65] = {};
    if (list == 0 || list == 1) {
        const int map = list == 0 ? r->list1[d].map : r->list2[d].map;
        if (const char* n = s_guideTable.getMapName(map)) name = n;
        tag = getGuideMapTag(list == 0 ? r->list1[d].tagKind : r->list2[d].tagKind);
        low = list == 0 ? r->list1[d].lowLevel : r->list2[d].lowLevel;
        high = list == 0 ? r->list1[d].highLevel : r->list2[d].highLevel;
    } else if (list == 2) {
        if (const char* t = s_guideTable.getTab2Text(w.band, d)) name = t;
        low = r->list3[d].lowLevel;
        high = r->list3[d].highLevel;
    } else {
        // own is zero-filled and 65 bytes long, so the copy stays terminated as long as the name
        // field is at most 64 bytes.
        std::memcpy(own, r->list4[d].name, sizeof r->list4[d].name);
        const char* t = s_guideTable.getTab3Text(w.band, d);
        name = t ? t : own;
        // These entries have a single level, so the box shows it twice.
        low = high = r->list4[d].level;
    }
    const int tx = L + 12 * s / 100, tw = 306 * s / 100, ty = T + 20 * s / 100;
    if (s_bold) {
        s_bold->SuspendShadow(1);
        s_bold->PrintWrap(tx, ty, tw, H, 0, 0x00FF00, "%s", kBoxTitle);
        s_bold->ResumeShadow();
    }
    s_main->PrintWrap(tx, ty + 22 * s / 100, tw, H, 0, kWhite, kBoxName, name, tag);
    s_main->PrintWrap(tx, ty + 42 * s / 100, tw, H, 0, 0x00FFFF, kBoxLevels, low, high);
    s_main->PrintWrap(tx, ty + 67 * s / 100, tw, H, 0, 0x0000FF, "%s", kBoxNoteCoupon);
    s_main->PrintWrap(tx, ty + 112 * s / 100, tw, H, 0, 0x0000FF, "%s", kBoxNoteSphere);

    // The same edges as kButtonEdges in updateBox.
    static constexpr int kEdges[3][2] = {{45, 113}, {131, 199}, {217, 285}};
    s_main->SuspendShadow(0);
    for (int b = 0; b < 3; ++b) {
        const int x0 = L + kEdges[b][0] * s / 100, x1 = L + kEdges[b][1] * s / 100;
        const int y0 = T + 175 * s / 100, y1 = T + 194 * s / 100;
        const int frame = w.boxPressed == b ? 0 : 1;
        const int fw = s_interfaceSprite.getFrameWidth(frame);
        // The sprite is stretched across to the button's width in percent: 68 pixels from an
        // 80-pixel frame is 85. A frame with no width would divide by zero, so a plain rectangle
        // stands in.
        if (fw > 0) s_interfaceSprite.Put(x0, y0, frame, (x1 - x0) * 100 / fw, s);
        else fillRect(pixel(w.boxPressed == b ? 0xFF0000 : 0x808080), x0, y0, x1, y1);
        s_main->PrintCenter((x0 + x1) / 2, y0 + std::max(3 * s / 100, 2), 0, "%s", kBoxButtons[b]);
    }
    s_main->ResumeShadow();
}

}  // namespace

// The pointers are only borrowed: nothing here frees them, so they must stay valid for as long as
// the window is drawn.
void setUpGuideWindow(cTEXT* mainText, cTEXT* boldText) {
    s_main = mainText;
    s_bold = boldText;
}

void drawGuideWindow() {
    const GuideWindow& w = s_guideWindow;
    if (!isGuideWindowOpen()) return;
    blendFillRect(pixel(0), w.x + 5, w.y + 5, w.x + 779, w.y + 489, kOpaque);
    s_interface2Sprite.Put(w.x, w.y + 30, 931);
    if (w.tab == 0) {
        const ClipRect whole = wholeTargetRect();
        const RenderTarget saved = s_renderTarget;
        // The grid's area is cut to the target, since the window's corner can be off screen on a
        // narrow one.
        s_renderTarget.clipLeft = std::max(w.x, whole.left);
        s_renderTarget.clipTop = std::max(w.y + 30, whole.top);
        s_renderTarget.clipRight = std::min(w.x + 504, whole.right);
        s_renderTarget.clipBottom = std::min(w.y + 483, whole.bottom);
        drawBandGrid(w);
        // Must be put back before the lists, which lie to the right of the grid's clip area and
        // would otherwise be cut away.
        s_renderTarget.clipLeft = saved.clipLeft;
        s_renderTarget.clipTop = saved.clipTop;
        s_renderTarget.clipRight = saved.clipRight;
        s_renderTarget.clipBottom = saved.clipBottom;
        drawLists(w);
    } else if (s_main) {
        s_main->Print(w.x + 20, w.y + 120, kWhite, "NOT IMPLEMENTED (tab %d)", w.tab);
    }
    // Drawn after the grid and the lists, so it lies over them; the bars and tabs go on top of it.
    s_interface2Sprite.Put(w.x, w.y, 927);
    drawScrollBars(w);
    drawTabs(w);
    drawBox(w);
}
