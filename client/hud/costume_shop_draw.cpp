// The costume shop's picture: frame, job box, list, preview, balance, buttons, job menu.
#include <algorithm>
#include <cstdio>

#include "client/data/item_model.h"
#include "client/data/sprite_registry.h"
#include "client/data/text_table.h"
#include "client/field/actor_set.h"
#include "client/field/behind_body.h"
#include "client/hud/costume_bag.h"
#include "client/hud/costume_data.h"
#include "client/hud/costume_shop.h"
#include "client/hud/costume_texts.h"
#include "client/hud/hud_bar_draw.h"
#include "client/state/game_mode_state.h"
#include "engine/display/input_device.h"
#include "engine/render/primitives.h"
#include "engine/render/render_target.h"
#include "engine/sprite/animation.h"
#include "engine/sprite/image_set.h"
#include "engine/ui/text.h"

namespace {

constexpr int kTemplateIconAt = 146;
constexpr int kJobNameTable = 5;
constexpr uint32_t kWhite = 0xFFFFFF, kYellow = 0x00FFFF, kGrey = 0xC8C8C8;
// Slots in drawing order, so later ones cover earlier ones. Slots 4, 8 and 9 are absent from the
// first order: their parts are drawn only after the body, and only in frames that lie in front of
// it.
constexpr int kBehindOrder[6] = {2, 1, 3, 6, 5, 7};
constexpr int kFrontOrder[9] = {4, 2, 1, 3, 6, 5, 7, 8, 9};
constexpr int kCheckerCell = 8;

// A missing name becomes an empty text because the callers pass the result to %s.
const char* jobName(int job) {
    const char* name = tableText(kJobNameTable, job);
    return name ? name : "";
}

// A marked button keeps its blue under the mouse, and a disabled one does not light up.
void button(cTEXT& t, const ShopRect& r, const char* caption, bool marked, bool enabled = true) {
    const bool over = r.contains(s_mousePos.x, s_mousePos.y);
    fillRect(marked ? s_colBlue128 : (over && enabled ? s_colGray128 : s_colGray64), r.x0, r.y0, r.x1, r.y1);
    drawRectOutline(enabled ? s_colWhite : s_colGray128, r.x0, r.y0, r.x1, r.y1, 1);
    t.PrintCenter((r.x0 + r.x1) / 2, r.y0 + (r.y1 - r.y0 + 1 - t.m_iFontHeight) / 2, enabled ? kWhite : kGrey, "%s",
                  caption);
}

// Called once before the body is drawn and once after it. The outer loop runs over slots, so slot
// order decides what covers what, and parts sharing a slot follow their index.
void drawParts(const CostumeShop& s, const int* order, int count, bool behind, int x, int y, int action, int direction,
               int step) {
    const int parts = s_costumeManager.getPartCount(s.costume);
    for (int k = 0; k < count; ++k)
        for (int n = 0; n < parts; ++n) {
            const CostumePart* p = s_costumeManager.getPart(s.costume, n);
            if (!p || static_cast<int>(p->slot) != order[k]) continue;
            // These parts belong to the pass behind the body, whatever their current frame says.
            if (!behind && p->alwaysBehind) continue;
            cANM* anm = s_costumeManager.loadPartSprite(s.costume, n);
            // A part need not have every action, direction and frame of the body; it is left out
            // for the ones it lacks.
            if (!anm || isCostumeFrameMissing(anm, action, direction, step)) continue;
            // Decided anew for each frame, so a part can pass from behind the body to the front
            // during an animation. The two passes use opposite tests, so no part is drawn twice.
            const bool back = isBehindBody(*anm, action, direction, step);
            if (behind ? (back || p->alwaysBehind) : !back)
                anm->Put(x, y, action, direction, step, kCostumePreviewScale, kCostumePreviewScale, 7, 32);
        }
}

void drawPreview(CostumeShop& s, cTEXT& t) {
    const ShopRect& b = s.previewBox;
    for (int cy = b.y0; cy <= b.y1; cy += kCheckerCell)
        for (int cx = b.x0; cx <= b.x1; cx += kCheckerCell) {
            // Column plus row, odd or even, gives the checkerboard; cells at the right and bottom
            // edges are cut to the box.
            const bool dark = ((cx - b.x0) / kCheckerCell + (cy - b.y0) / kCheckerCell) % 2;
            fillRect(dark ? s_colGray64 : s_colGray128, cx, cy, std::min(cx + kCheckerCell - 1, b.x1),
                     std::min(cy + kCheckerCell - 1, b.y1));
        }
    drawRectOutline(s_colGray180, b.x0, b.y0, b.x1, b.y1, 1);
    if (!hasActions(s.body)) {
        t.PrintCenter((b.x0 + b.x1) / 2, (b.y0 + b.y1) / 2 - t.m_iFontHeight / 2, kWhite, "%s", costume_text::kNoLook);
        return;
    }
    int action = s.action;
    // Falls back to action 2, then 0, in a local variable only: s.action keeps the player's choice
    // for the next costume that has it.
    if (!getSetAction(s.body, action)) action = getSetAction(s.body, 2) ? 2 : 0;
    const int directions = getActionDirections(s.body, action);
    const int direction = costumeKeptDirection(s.direction, directions);
    const int frames = getActionFrames(s.body, action);
    // Also keeps the remainder below from dividing by zero.
    if (frames <= 0) return;
    const int speed = s.body->action(action)->m_iSpeed ? s.body->action(action)->m_iSpeed : 16;
    // Speed 16 moves on one step every 4 counts: a counter of 100 gives 25, which is step 1 of an
    // 8 frame action. The 64-bit product keeps a large counter from overflowing before the
    // division.
    const int step = static_cast<int>((int64_t{speed} * s_frameCounter / 64) % frames);
    // Measured once, on frame 0 of a fixed direction, and kept until releasePreview clears the
    // flag. Measuring each frame anew would make the body shift sideways as its outline changes.
    if (!s.previewCentreKnown) {
        FrameRect r{};
        const int centreDirection = costumeKeptDirection(4, directions);
        s.previewCentre = s.body->GetFrameRect(action, centreDirection, 0, &r, kCostumePreviewScale) ? (r.left + r.right) / 2 : 0;
        s.previewCentreKnown = 1;
    }
    // Moves the sprite's origin so that its measured middle falls on the middle of the box. If
    // that middle is 30 pixels right of the origin and the box's middle is at 400, x is 370.
    const int x = (b.x0 + b.x1) / 2 - s.previewCentre, y = b.y1 - 24;
    // Painted from back to front: the parts behind, the body, then the parts in front.
    drawParts(s, kBehindOrder, 6, true, x, y, action, direction, step);
    s.body->PutAction(x, y, action, direction, step, kCostumePreviewScale, kCostumePreviewScale);
    drawParts(s, kFrontOrder, 9, false, x, y, action, direction, step);
}

void drawList(const CostumeShop& s, cTEXT& t) {
    const ShopRect& l = s.listBox;
    drawRectOutline(s_colGray64, l.x0, l.y0, l.x1, l.y1, 1);
    const int shown = costumeShopVisibleRows();
    for (int r = 0; r < shown && s.scroll + r < s.length; ++r) {
        const int row = s.scroll + r;
        const uint16_t item = s.list[row];
        // The margin and row height must match shopPartAt, or clicks would land on another row
        // than the one drawn.
        const int y = l.y0 + 2 + r * kCostumeShopRowHeight;
        const bool over = s_mousePos.x >= l.x0 && s_mousePos.x <= l.x1 && s_mousePos.y >= y &&
                          s_mousePos.y < y + kCostumeShopRowHeight;
        if (row == s.selected || over)
            blendFillRect(s_colBlue, l.x0 + 1, y, l.x1 - 1, y + kCostumeShopRowHeight - 2, row == s.selected ? 16 : 8);
        // An item without a template still gets its highlight, but no icon or texts.
        if (item >= kItemTemplateCapacity) continue;
        const ItemTemplate& tpl = itemTemplateTable()[item];
        s_itemIcons.Put(tpl.u16(kTemplateIconAt), l.x0 + 4, y + 2);
        t.Print(l.x0 + 44, y + 3, kWhite, "%s", tpl.name());
        // A costume without a record counts as series 0 and gets the default label.
        const CostumeRecord* rec = s_costumeManager.getRecord(costumeIdOfItem(item));
        t.Print(l.x0 + 44, y + 20, kGrey, "%s", costumeSeriesLabel(rec ? rec->series : 0));
        t.PrintRight(l.x1 - 16, y + 12, kYellow, costume_text::kPrice, kCostumePrice);
    }
    if (s.length > shown) {
        const int trackTop = l.y0 + 2, trackBottom = l.y1 - 2, track = trackBottom - trackTop;
        // The thumb takes the visible share of the track, but at least 12 pixels. On a 428 pixel
        // track with 11 of 30 rows shown it is 156 high; at the last scroll position, 19, it
        // starts 272 down and ends exactly at the track's bottom.
        const int thumb = std::max(12, track * shown / s.length);
        const int top = trackTop + (track - thumb) * s.scroll / std::max(1, s.length - shown);
        fillRect(s_colGray64, l.x1 - 8, trackTop, l.x1 - 3, trackBottom);
        fillRect(s_colGray180, l.x1 - 8, top, l.x1 - 3, top + thumb);
    }
}

void drawJobMenu(CostumeShop& s, cTEXT& t) {
    // The texts are measured once, on the first draw and even with the menu closed, so the width
    // is ready when the menu first opens.
    if (!s.jobMenuWidth) {
        int widest = 0;
        for (int j = 0; j < kCostumeJobCount; ++j) {
            char line[160];
            std::snprintf(line, sizeof line, "%s%s", costume_text::kJob, jobName(j));
            widest = std::max(widest, t.GetWidth(line) + 24);
        }
        s.jobMenuWidth = std::clamp(widest, 120, 260);
    }
    // Replaces the narrow rectangle from layOut; shopPartAt tests clicks against this one.
    s.jobMenu = {s.jobBox.x0, s.jobBox.y1 + 1, s.jobBox.x0 + s.jobMenuWidth - 1,
                 s.jobBox.y1 + kCostumeJobCount * kCostumeJobMenuRowHeight};
    if (!s.jobMenuOpen) return;
    const ShopRect& m = s.jobMenu;
    fillRect(s_colBlack, m.x0, m.y0, m.x1, m.y1);
    drawRectOutline(s_colGray128, m.x0, m.y0, m.x1, m.y1, 1);
    for (int j = 0; j < kCostumeJobCount; ++j) {
        const int y = m.y0 + j * kCostumeJobMenuRowHeight;
        const bool over = s_mousePos.x >= m.x0 && s_mousePos.x <= m.x1 && s_mousePos.y >= y &&
                          s_mousePos.y < y + kCostumeJobMenuRowHeight;
        // The mouse wins over the current job's mark when both fall on the same row.
        if (over || j == s.job) blendFillRect(s_colBlue, m.x0 + 1, y, m.x1 - 1, y + kCostumeJobMenuRowHeight - 1, over ? 16 : 10);
        t.Print(m.x0 + 6, y + 2, kWhite, "%s", jobName(j));
    }
}

}  // namespace

void drawCostumeShop() {
    CostumeShop& s = s_costumeShop;
    if (!s.open) return;
    cTEXT& t = hudText();
    const ShopRect& w = s.window;
    fillRect(s_colBlack, w.x0, w.y0, w.x1, w.y1);
    drawRectOutline(s_colGray128, w.x0, w.y0, w.x1, w.y1, 1);
    fillRect(s_colBlue64, w.x0 + 1, w.y0 + 1, w.x1 - 1, w.y0 + 23);
    t.PrintCenter((w.x0 + w.x1) / 2, w.y0 + 5, kWhite, "%s", costume_text::kShopTitle);
    button(t, s.close, "x", false);
    // The job box.
    drawRectOutline(s_colGray128, s.jobBox.x0, s.jobBox.y0, s.jobBox.x1, s.jobBox.y1, 1);
    const int jobLabelWidth = t.GetWidth(costume_text::kJob);
    t.Print(s.jobBox.x0 + 4, s.jobBox.y0 + 3, kWhite, "%s", costume_text::kJob);
    t.Print(s.jobBox.x0 + 8 + jobLabelWidth, s.jobBox.y0 + 3, s.referenceView ? kYellow : kWhite, "%s", jobName(s.job));
    drawList(s, t);
    drawPreview(s, t);
    // The balance.
    if (s.balance == -1) t.Print(s.previewBox.x0, s.buy.y0 - 22, kWhite, "%s", costume_text::kBalanceWaiting);
    else t.Print(s.previewBox.x0, s.buy.y0 - 22, kWhite, costume_text::kBalance, static_cast<int>(s.balance));
    if (s.paletteCount > 1)
        for (int i = 0; i < s.paletteCount; ++i) {
            char caption[12];
            // Captions count from 1, while palette numbers start at 0.
            std::snprintf(caption, sizeof caption, "%d", i + 1);
            button(t, costumePaletteButton(i), caption, i == s.palette);
        }
    button(t, s.turnLeft, "<", false);
    button(t, s.turnRight, ">", false);
    const char* const actionCaptions[4] = {costume_text::kStand, costume_text::kWalk, costume_text::kRun,
                                           costume_text::kAttack};
    for (int i = 0; i < 4; ++i) button(t, s.actionButtons[i], actionCaptions[i], s.action == kCostumePreviewActions[i]);
    if (s.referenceView) {
        t.PrintCenter((s.buy.x0 + s.buy.x1) / 2, s.buy.y0 + 4, kYellow, "%s", costume_text::kReferenceView);
    } else {
        // The order matters: a wait for the server hides the balance states, and an unknown
        // balance of -1 must be caught before it reads as too little GEM. With no valid row
        // selected the caption can still offer buying, but costumeBuyEnabled greys the button.
        const char* caption = s.requestPending || s.listPending ? costume_text::kPending
                              : s.balance < 0                   ? costume_text::kGemWaiting
                              : s.balance >= kCostumePrice      ? costume_text::kBuy
                                                                : costume_text::kGemShort;
        button(t, s.buy, caption, false, costumeBuyEnabled());
    }
    // Drawn last because the open menu covers part of the list.
    drawJobMenu(s, t);
}
