// The bar's buttons, rectangles and the small questions the rest of the bar asks.
#include <cstdlib>

#include "client/data/sprite_registry.h"
#include "client/data/text_table.h"
#include "client/field/hover_state.h"
#include "client/hud/hud_bar.h"
#include "client/hud/hud_keys.h"
#include "client/state/config_record.h"
#include "client/state/ground_items.h"
#include "client/state/hero.h"
#include "engine/render/render_target.h"
#include "engine/render/primitives.h"
#include "engine/sprite/sprite.h"

const HudOrigin s_hudOrigin{s_layoutOffsetX, s_layoutOffsetY};
cSPRITE& s_hudSprites = s_bottomSprite;
cBUTTONGROUP s_hudButtons;
HudState s_hudState;
HudBarHooks s_hudBarHooks;
// In these four, 0xFFFF means no slot; resetHudSelection puts it back.
uint16_t s_selectedInventorySlot = 0xFFFF;
uint16_t s_hoveredEquipSlot = 0xFFFF;
uint16_t s_hoveredSkillSlot = 0xFFFF;
uint16_t s_selectedSkillSlot = 0xFFFF;
int s_dragFromQuickSlot = 0;

namespace {

constexpr int kSlotSize = 34, kSlotPitch = 36;
constexpr int kDropCleanRight = 720, kDropCleanBottom = 517;
constexpr int kDropCleanWidth = 58, kDropCleanHeight = 19;
constexpr int kDropCleanOffFrame = 1;

// Holds design coordinates until buildHudButtons adds the origin and sets s_hudState.rectsShifted.
// The flag tells which form is held, so the two must change together.
HudRects s_rects;

HudRects designRects() {
    HudRects r{};
    r.pageWheel = {86, 524, 264, 596};
    r.abilities[0] = {8, 510, 42, 544};
    r.abilities[1] = {758, 510, 792, 544};
    r.abilities[2] = {22, 559, 56, 593};
    r.abilities[3] = {744, 559, 778, 593};
    for (int n = 0; n < 5; ++n) {
        // A pitch of 36 leaves 2 pixels between the 34-pixel cells: quick slot 1 spans x 122 to
        // 156 and slot 2 starts at 158. Slots 5 to 9 form the second row.
        r.quickSlots[n] = {86 + kSlotPitch * n, 524, 86 + kSlotPitch * n + kSlotSize, 558};
        r.quickSlots[n + 5] = {86 + kSlotPitch * n, 562, 86 + kSlotPitch * n + kSlotSize, 596};
        r.beltSlots[n] = {534 + kSlotPitch * n, 524, 534 + kSlotPitch * n + kSlotSize, 558};
    }
    r.noticeLineY = 498;
    return r;
}

void shift(HudRect& r) {
    r.x0 += s_hudOrigin.x;
    r.x1 += s_hudOrigin.x;
    r.y0 += s_hudOrigin.y;
    r.y1 += s_hudOrigin.y;
}

const char* text(int n) {
    const char* t = messageText(n);
    return t ? t : "";
}

struct ToolbarButton {
    int id, x, y, hover, panelText;
};
// The panel buttons 25..32: position, first frame (hover; pressed and selected follow), text.
constexpr ToolbarButton kToolbar[] = {
    {25, 529, 562, 19, 112}, {26, 576, 562, 22, 260}, {27, 623, 562, 25, 113}, {28, 670, 562, 28, 115},
    {29, 529, 583, 31, 114}, {30, 576, 583, 34, 261}, {31, 623, 583, 37, 262}, {32, 670, 583, 40, 116},
};

// The group takes a corner and a size where HudRect holds edges: {8, 510, 42, 544} goes in as 8,
// 510, 34, 34.
void setRect(int id, const HudRect& r) { s_hudButtons.SetButtonRect(id, r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0); }

// The two places that show one of two entries by the hero's state: walk or run, rest or its
// end. Each entry has its own frames and tooltip.
struct SwapEntry {
    int id, x, y, normal, hover, pressed, disabled, text;
};
constexpr SwapEntry kWalkEntry{kHudWalk, 325, 514, 1, 2, 3, kNoFrame, 59};
constexpr SwapEntry kRunEntry{kHudRun, 325, 514, 4, 5, 6, kNoFrame, 60};
constexpr SwapEntry kRestEntry{kHudRest, 429, 514, 11, 12, 13, 14, 111};
constexpr SwapEntry kRestEndEntry{kHudRestEnd, 429, 514, 15, 16, 17, 18, 188};

void addEntry(const SwapEntry& e) {
    s_hudButtons.AddButton("", e.id, s_hudOrigin.x + e.x, s_hudOrigin.y + e.y, e.normal, e.hover, e.pressed, -1,
                           e.disabled, text(e.text));
}

// The entry `from`, when shown, becomes `to`: the group keeps an entry's tooltip when it is
// set again, so the new entry's text is given with it.
void swapEntry(const SwapEntry& from, const SwapEntry& to) {
    // Without `from` in the group there is nothing to replace, so asking again for the state
    // already shown changes nothing.
    if (s_hudButtons.FindIndex(from.id) == 0xFFFF) return;
    s_hudButtons.SetButton(from.id, "", to.id, s_hudOrigin.x + to.x, s_hudOrigin.y + to.y, to.normal, to.hover,
                           to.pressed, -1, to.disabled);
    // SetButton has given the entry its new id by now, so the tooltip must go to to.id.
    s_hudButtons.SetButtonTooltip(to.id, text(to.text));
}

}  // namespace

const HudRects& hudRects() {
    // Until the bar is built, each call writes the design values afresh. The reference is to the
    // shared s_rects, so a later build changes what a holder of it reads.
    if (!s_hudState.rectsShifted) s_rects = designRects();
    return s_rects;
}

void buildHudButtons() {
    // A rebuild keeps rectangles that are already shifted. Starting from designRects() adds the
    // origin to design values, not on top of an earlier shift.
    if (!s_hudState.rectsShifted) {
        s_rects = designRects();
        for (HudRect* r : {&s_rects.pageWheel}) shift(*r);
        for (HudRect& r : s_rects.abilities) shift(r);
        for (HudRect& r : s_rects.quickSlots) shift(r);
        for (HudRect& r : s_rects.beltSlots) shift(r);
        s_rects.noticeLineY += s_hudOrigin.y;
        s_hudState.rectsShifted = 1;
    }
    const int ox = s_hudOrigin.x, oy = s_hudOrigin.y;
    s_hudButtons.Init(&s_hudSprites, kHudButtonCapacity, 2, 0, 0);
    const bool run = s_hero.m_userData.m_wOptionFlags & 1;
    addEntry(run ? kRunEntry : kWalkEntry);
    s_hudButtons.AddButton("", kHudFormSwitch, ox + 377, oy + 514, 7, 8, 9, -1, 10, nullptr);
    // A build starts with the rest entry whatever the hero is doing; showRestEntry(true) turns it
    // into the rest-end one.
    addEntry(kRestEntry);
    for (const ToolbarButton& b : kToolbar)
        s_hudButtons.AddButton("", b.id, ox + b.x, oy + b.y, kNoFrame, b.hover, b.hover + 1, b.hover + 2, kNoFrame,
                               text(b.panelText));
    s_hudButtons.AddButton("", kHudNextPage, ox + 265, oy + 523, kNoFrame, 53, 54, -1, kNoFrame, text(117));
    s_hudButtons.AddButton("", kHudPreviousPage, ox + 265, oy + 560, kNoFrame, 55, 56, -1, kNoFrame, text(118));
    s_hudButtons.AddButton("", kHudBeltRefill, ox + 501, oy + 519, kNoFrame, 57, 58, -1, kNoFrame, text(119));
    // The slot entries have no frames, and their corner of 0, 0 is a placeholder until setRect
    // gives them the shifted rectangle by id, so AddButton must come first.
    for (int n = 0; n < kHudAbilities; ++n) {
        s_hudButtons.AddButton("", kHudFirstAbility + n, 0, 0, kNoFrame, kNoFrame, kNoFrame, -1, kNoFrame, nullptr);
        setRect(kHudFirstAbility + n, s_rects.abilities[n]);
    }
    for (int n = 0; n < kHudQuickSlots; ++n) {
        s_hudButtons.AddButton("", kHudFirstQuickSlot + n, 0, 0, kNoFrame, kNoFrame, kNoFrame, -1, kNoFrame, nullptr);
        setRect(kHudFirstQuickSlot + n, s_rects.quickSlots[n]);
        s_hudButtons.SetHotKey(kHudFirstQuickSlot + n, kQuickSlotKeys[n]);
    }
    for (int n = 0; n < kHudBeltSlots; ++n) {
        s_hudButtons.AddButton("", kHudFirstBeltSlot + n, 0, 0, kNoFrame, kNoFrame, kNoFrame, -1, kNoFrame, nullptr);
        setRect(kHudFirstBeltSlot + n, s_rects.beltSlots[n]);
        // Digit scan codes run on from 0x02, so belt slot 4 gets 0x06, just below the kKeyDigit6
        // used for the refill button.
        s_hudButtons.SetHotKey(kHudFirstBeltSlot + n, kKeyDigit1 + n);
    }
    s_hudButtons.SetHotKey(kHudFormSwitch, kKeyX);
    s_hudButtons.SetHotKey(kHudRest, kKeyC);
    s_hudButtons.SetHotKey(kHudBeltRefill, kKeyDigit6);
    bindPanelKeys();
}

void showMoveModeEntry(bool run) {
    if (run) swapEntry(kWalkEntry, kRunEntry);
    else swapEntry(kRunEntry, kWalkEntry);
}

void showRestEntry(bool resting) {
    if (resting) swapEntry(kRestEntry, kRestEndEntry);
    else swapEntry(kRestEndEntry, kRestEntry);
}

void bindPanelKeys() {
    // The scan codes are consecutive, so the option moves the whole row by one key: buttons 25 to
    // 32 get 0x3B to 0x42 with the bit set, 0x3C to 0x43 without it.
    const int first = (s_clientConfig.flags & kConfigHudInput) ? kKeyF1 : kKeyF2;
    for (int id = kHudFirstPanelButton; id <= kHudLastPanelButton; ++id)
        s_hudButtons.SetHotKey(id, first + id - kHudFirstPanelButton);
}

// The bottom right corner is fixed and the size comes from the frame for the filter's state, 1
// when off and 2 when on. The origin is added here, so the result doesn't depend on rectsShifted.
void getDropCleanRect(HudRect* rect) {
    int w = s_popupBoxSprite.getFrameWidth(kDropCleanOffFrame + (s_groundItems.filterOn ? 1 : 0));
    int h = s_popupBoxSprite.getFrameHeight(kDropCleanOffFrame + (s_groundItems.filterOn ? 1 : 0));
    // If either size is unusable both are replaced, which gives 662, 498 to 720, 517 before the
    // origin.
    if (w <= 0 || h <= 0) {
        w = kDropCleanWidth;
        h = kDropCleanHeight;
    }
    rect->x1 = s_hudOrigin.x + kDropCleanRight;
    rect->y1 = s_hudOrigin.y + kDropCleanBottom;
    rect->x0 = rect->x1 - w;
    rect->y0 = rect->y1 - h;
}

// Walks the thresholds from the top and returns the first one reached: 3500 misses 12000 and 6000
// but meets 3000, so it is tier 3. From 0 to 1499 the tier is 1, and only a negative value gives
// 0.
int getMpTier(int mp) {
    static constexpr int kThresholds[6] = {0, 0, 1500, 3000, 6000, 12000};
    if (mp < 0) return 0;
    for (int tier = 5; tier >= 2; --tier)
        if (mp >= kThresholds[tier]) return tier;
    return 1;
}

void resetHudSelection() {
    s_hoveredInventorySlot = 0xFFFF;
    s_selectedInventorySlot = s_hoveredEquipSlot = s_hoveredSkillSlot = s_selectedSkillSlot = 0xFFFF;
}

// Drops the pending skill and its target. Running drags are also recorded in s_hoverOwner, so
// clearing it ends them along with the selected slots.
void startPanelOpen() {
    s_hero.m_pendingSkillSlot = s_hero.m_pendingTargetActor = 0xFFFF;
    s_hoverOwner = kHoverNone;
    resetHudSelection();
}

void turnQuickSlotPage(int step) {
    uint16_t& page = s_hero.m_userData.m_wQuickSlotPage;
    const int shown = page < kQuickSlotPages ? page : 0;
    // A stored page out of range counts as 0. In C++ a negative step leaves a negative remainder,
    // so the page count is added before the last modulo: page 0 with step -1 becomes the last
    // page.
    page = static_cast<uint16_t>((shown + step % kQuickSlotPages + kQuickSlotPages) % kQuickSlotPages);
}

void applyHeroScreenEffects() {
    // The hero keeps no view-effect values (no message gives them), so neither the grey
    // picture nor the white noise is ever asked for.
}

void releaseHudButtons() { s_hudButtons.Release(); }

// The fresh HudState also clears rectsShifted, so hudRects gives design coordinates again until
// the next buildHudButtons.
void resetHudWords() {
    s_hudState = HudState{};
    resetHudFlags();
    forgetBeltHover();
    resetHudSelection();
}

// Emptying s_rects relies on resetHudWords clearing rectsShifted as well; with the flag left set,
// hudRects would hand out the empty rectangles.
void resetHud() {
    releaseHudButtons();
    s_hudBarHooks = HudBarHooks{};
    s_rects = HudRects{};
    resetHudWords();
}
