// The skill window's state, opening and closing, its buttons and its per-frame update.
#include "client/panels/skill_window.h"

#include <cstdio>

#include "client/data/sprite_registry.h"
#include "client/data/text_table.h"
#include "client/field/hover_state.h"
#include "client/field/press_origin.h"
#include "client/field/open_panel.h"
#include "client/hud/hud_bar.h"
#include "client/hud/hud_bar_draw.h"
#include "client/hud/skill_tooltip_hero.h"
#include "client/net/agent.h"
#include "client/panels/hover_check.h"
#include "client/panels/inventory_items.h"
#include "client/panels/inventory_panel.h"
#include "client/panels/panel_manager.h"
#include "client/panels/panel_texts.h"
#include "client/panels/skill_window_layout.h"
#include "client/panels/skill_window_requirements.h"
#include "client/state/config_record.h"
#include "client/state/hero.h"
#include "engine/display/input_device.h"
#include "engine/sprite/image_set.h"
#include "engine/sprite/sprite.h"
#include "engine/ui/scroll_bar.h"
#include "engine/ui/text.h"
#include "engine/ui/tooltip.h"
#include "platform/clock.h"
#include "platform/input.h"

// Runs the skill window from opening to closing: its page, tabs, raise and pin buttons, scrolling,
// hover tooltip and the start of a drag. An update lists the slots that fit the current page, sets
// the scroll range, processes the buttons and then handles scrolling, dropping and hovering. Raise
// and pin clicks just send requests, so the display changes once the hero's data does. Raise and
// pin buttons use the hero's skill slot as their id, and placement and hit testing rely on the
// same slot listing. s_hoverOwner decides which part holds the mouse, so whatever claims it must
// also give it back.
SkillWindow s_skillWindow;
// A reference, not a second variable: a write through either name changes the same word, so
// clearing a drag here also clears s_selectedSkillSlot.
uint16_t& s_draggedSkill = s_selectedSkillSlot;

namespace {

constexpr int kSkillHudButton = 27;
constexpr int kRaiseFrames[4] = {135, 136, 137, 138};
constexpr int kPinnedFrame = 160, kPinFrame = 161, kPinHoverFrame = 162;
constexpr int kTabSelectedFrame = 157, kTabFrame = 158, kTabHoverFrame = 159;
constexpr int kViewFrames[3] = {29, 30, 31};
constexpr int kGroupCapacity = 100, kTabCapacity = 3;
constexpr int kScrollLength = 430, kVisibleRows = 10;
constexpr uint16_t kSkillIdLimit = 4096;
// The grid takes the wheel only inside this rectangle, whatever the layout.
constexpr int kWheelBox[4] = {528, 42, 782, 472};
constexpr int kTooltipBytes = 4096;

SkillWindow& W() { return s_skillWindow; }

// Any nonzero option means the grid; zero means the text list.
int viewIsGrid() { return s_clientConfig.skillPanelOption != 0; }

// The skill of the slot belongs to the hero's own job (the other page's skills do not).
bool fitsOwnJob(const SkillRecord& r) { return SkillRecord::matchesWeapon(r, s_hero.m_job) != 0; }

const char* jobName(int job) {
    const char* name = tableText(kJobNameSlot, job);
    return name ? name : "";
}

// The two tabs belong to the pair containing the page: page 5 gives pair 4, so tab 0 names job 4
// and tab 1 names job 5. Page, x and y must be set beforehand. Both tabs start with the unselected
// frames, so refreshTabFrames has to follow.
void buildTabs() {
    SkillWindow& w = W();
    w.m_pageTabs.Reset();
    const int pair = 2 * (w.page / 2);
    const int tab1X = w.x + s_interfaceSprite.getFrameWidth(kTabSelectedFrame) + 6;
    w.m_pageTabs.AddButton(jobName(pair), 0, w.x + 6, w.y + 21, kTabFrame, kTabHoverFrame, kTabHoverFrame, kNoFrame,
                           kTabFrame, nullptr);
    w.m_pageTabs.AddButton(jobName(pair + 1), 1, tab1X, w.y + 21, kTabFrame, kTabHoverFrame, kTabHoverFrame,
                           kNoFrame, kTabFrame, nullptr);
}

void refreshTabFrames() {
    SkillWindow& w = W();
    // The low bit of the page is the tab id. The selected tab gets one frame for its states, so it
    // does not react to the mouse.
    const int selected = w.page & 1;
    for (int id = 0; id < 2; ++id) {
        if (id == selected) w.m_pageTabs.SetFrames(id, kTabSelectedFrame, kTabSelectedFrame, kTabSelectedFrame, kNoFrame, kTabSelectedFrame);
        else w.m_pageTabs.SetFrames(id, kTabFrame, kTabHoverFrame, kTabHoverFrame, kNoFrame, kTabFrame);
    }
}

// Runs at the end of an update, because resetSkillButtons gives the pins the pinned frame whatever
// the hero's real state is.
void refreshPinFrames() {
    for (int s = 0; s < kHeroSkillSlots; ++s) {
        if (s_hero.isPinnedSkill(static_cast<uint16_t>(s)))
            W().m_pinButtons.SetFrames(s, kPinnedFrame, kPinnedFrame, kPinnedFrame, kNoFrame, kPinnedFrame);
        else
            W().m_pinButtons.SetFrames(s, kPinFrame, kPinHoverFrame, kPinHoverFrame, kNoFrame, kPinFrame);
    }
}

// Stays within the job pair, so the tab names need no rebuild. The scroll position goes back to
// the top because the other page can have fewer rows; the scroll range still counts the old page
// until the next update.
void turnPage(int page) {
    W().page = page;
    refreshTabFrames();
    s_panelScrollA.SetScroll(0);
    resetSkillButtons();
}

void raise(uint16_t slot) {
    const int amount = skillRaiseAmount(s_keyDown[plat::kKeyLeftControl], s_keyDown[plat::kKeyLeftShift]);
    // A click inside the gap is dropped, not queued.
    if (!takeSkillRaiseGap(&W().lastRaiseTime, plat::tickCount())) return;
    // The level is not changed here: the server's answer updates the hero.
    s_agent.sendSkillPointUse(slot, static_cast<uint16_t>(amount), 0);
}

// True while a button of the four groups is pressed; processSkillWindowButtons uses it to keep or
// release the mouse.
bool anyGroupHeld() {
    return s_panelListButtons.m_iPressedId >= 0 || W().m_pageTabs.m_iPressedId >= 0 ||
           s_panelButtons.m_iPressedId >= 0 || W().m_pinButtons.m_iPressedId >= 0;
}

// The tooltip of a skill of the other page is worked out as the paired job would see it; the
// hero comes back whole afterwards (HP, MP and every word the recompute writes).
void scheduleTooltip(uint16_t slot) {
    static char text[kTooltipBytes];
    // A copy taken before the hero is altered below, so the job switch and recompute cannot change
    // which skill is described.
    const SkillRef ref = s_hero.m_skills[slot];
    const SkillRecord* r = getSkillRecord(ref.id);
    if (!r) return;
    text[0] = 0;
    if (fitsOwnJob(*r)) {
        heroSkillTooltip(ref, text, sizeof text);
    } else {
        s_hero.lookWithoutChange([&] {
            // The job must be switched before the recompute, and the text built before the lambda
            // ends, because the hero's own values are back after it.
            s_hero.m_job = s_hero.otherFormJob();
            s_hero.recomputeStats(0, 0, 0);
            heroSkillTooltip(ref, text, sizeof text);
        });
    }
    // The buffer was emptied above, so a skill that yields no text shows no tip.
    if (!text[0]) return;
    // The anchor is what hitTestSkillSlot stored on its last hit.
    const TextRect anchor{s_tooltipAnchor[0], s_tooltipAnchor[1], s_tooltipAnchor[2], s_tooltipAnchor[3]};
    s_frameBox.popupTip(&anchor, -1, -1, &panelMainText(), 0xFFFFFF, text, 0, -1);
    // The image follows the tip: the tip clears it.
    if (!viewIsGrid()) s_frameBox.setImage(s_skillIcons.GetImage16(r->u16(kSkillIconAt)));
}

// While something holds the mouse this returns at once and the hovered slot stays as it was. With
// no drag in progress the slot is cleared first, so a pointer that is over another element or off
// the rows leaves no stale slot behind.
void updateHover() {
    if (s_hoverOwner != kHoverNone) return;
    if (s_draggedSkill == kNoSkillSlot) {
        s_hoveredSkillSlot = kNoSkillSlot;
        if (isNothingHovered()) s_hoveredSkillSlot = hitTestSkillSlot();
    }
    const uint16_t slot = s_hoveredSkillSlot;
    // Also rejects kNoSkillSlot, which is 0xFFFF, before it could index the hero's skills.
    if (slot >= kHeroSkillSlots) return;
    scheduleTooltip(slot);
    // Only a press begun on the window carries a skill off: one begun on the world or the bar
    // and moved over the list picks nothing up.
    if (s_leftDown && s_hero.m_skills[slot].level > 0 && pressBeganOn(PressSurface::Panel)) {
        // The drag word and the owner are set together; the owner makes later calls return early,
        // and closeSkillWindow checks it to end the drag.
        s_draggedSkill = slot;
        s_hoverOwner = kSkillDragHoverOwner;
    }
}

void updateGridScroll() {
    if (!viewIsGrid() || !hoverOwnerAllows(kSkillScrollHoverOwner)) return;
    // Taken before the wheel and the bar are handled, so movement by either one rebuilds the
    // buttons below.
    const int before = s_panelScrollA.m_iPosition;
    const bool inBox = s_mousePos.x >= kWheelBox[0] && s_mousePos.x <= kWheelBox[2] && s_mousePos.y >= kWheelBox[1] &&
                       s_mousePos.y <= kWheelBox[3];
    // Moves one row per update however large the wheel value is: from row 3, a negative value
    // gives 4 and a positive one 2.
    if (inBox && s_wheel) s_panelScrollA.SetScroll(before + (s_wheel < 0 ? 1 : -1));
    if (s_panelScrollA.Process(s_mousePos.x, s_mousePos.y, s_keyPressed, s_leftPressed, s_leftDown))
        s_hoverOwner = kSkillScrollHoverOwner;
    else releaseHoverOwner(kSkillScrollHoverOwner);
    if (s_panelScrollA.m_iPosition != before) resetSkillButtons();
}

}  // namespace

// ---- Rules ----

int isSkillListedOnPage(const SkillRef& ref, int job) {
    // Checked before the lookup, so an id outside the range is never passed to getSkillRecord.
    if (ref.id >= kSkillIdLimit) return 0;
    const SkillRecord* r = getSkillRecord(ref.id);
    return r && SkillRecord::matchesWeapon(*r, job) ? 1 : 0;
}

// The position in out is the position on screen, which is why placement and hit testing must both
// use this listing. The caller provides room for 52 entries, since each slot may qualify.
int collectListedSkillSlots(int job, uint16_t out[52]) {
    int n = 0;
    for (int s = 0; s < kHeroSkillSlots; ++s)
        if (isSkillListedOnPage(s_hero.m_skills[s], job)) out[n++] = static_cast<uint16_t>(s);
    return n;
}

// Ctrl is tested first, so holding both keys gives 50.
int skillRaiseAmount(int ctrlDown, int shiftDown) { return ctrlDown ? 50 : shiftDown ? 10 : 1; }

int takeSkillRaiseGap(uint32_t* lastRaiseTime, uint32_t now) {
    // The unsigned difference survives a wrap of the tick count: from 0xFFFFFF00 to 0x100 is 512
    // ms, which passes. Exactly 500 is refused and 501 passes. A refusal leaves the stored time
    // alone, so repeated clicks do not lengthen the wait.
    if (now - *lastRaiseTime <= kSkillRaiseGapMs) return 0;
    *lastRaiseTime = now;
    return 1;
}

// ---- Entry points ----

int isSkillWindowOpen() { return s_currentPanel == kPanelSkillWindow ? 1 : 0; }

// Acts as a toggle: a call while the window is open closes it. If openPanel refuses, the window's
// state is left untouched.
void openSkillWindow() {
    if (s_currentPanel == kPanelSkillWindow) {
        closeCurrentPanel();
        return;
    }
    if (!openPanel(kPanelSkillWindow)) return;
    startPanelOpen();
    SkillWindow& w = W();
    // Opens on the hero's own job. Page and position come before buildTabs, which reads them; job
    // 7 gives tabs for 6 and 7 with the second one selected.
    w.page = s_hero.m_job;
    w.w = s_interfaceSprite.getFrameWidth(kSkillWindowFrame);
    w.h = s_interfaceSprite.getFrameHeight(kSkillWindowFrame);
    // Puts the right edge of the window on the right edge of the screen.
    w.x = s_screenWidth - w.w;
    w.y = s_layoutOffsetY / 2;
    setPanelRect(w.x, w.y, s_screenWidth, w.y + w.h);
    s_panelScrollA.SetPosition(w.x + w.w - 16, w.y + 44, kScrollLength);
    s_panelScrollA.SetScroll(0);
    buildTabs();
    refreshTabFrames();
    s_panelButtons.Reset();
    s_panelButtons.AddButton("", kSkillViewButton, s_screenWidth - 36, w.y, kViewFrames[0], kViewFrames[1],
                             kViewFrames[2], kNoFrame, kViewFrames[0], nullptr);
    resetSkillButtons();
    // Unchecking the group first leaves this window's button as the one checked.
    s_hudButtons.UncheckAll();
    s_hudButtons.SetCheck(kSkillHudButton, 1);
    buildPanelCloseButton();
}

void closeSkillWindow() {
    SkillWindow& w = W();
    s_hoveredSkillSlot = kNoSkillSlot;
    s_hudButtons.SetCheck(kSkillHudButton, 0);
    // A drag out of the window ends with it.
    if (s_hoverOwner == kSkillDragHoverOwner) {
        s_hoverOwner = kHoverNone;
        // Clears a drag that came from a window slot (0 to 51); a value of 1000 + n names a HUD
        // source and is kept.
        if (s_draggedSkill < kHeroSkillSlots) s_draggedSkill = kNoSkillSlot;
    }
    s_panelListButtons.Reset();
    w.m_pinButtons.Reset();
    w.m_pageTabs.Reset();
    closeSkillRequirements();
}

// Can run repeatedly, so each group is released before it is made again. The requirement list's
// raise group is made here too. The capacity of 100 covers the 52 slots, and 3 covers the two
// tabs.
void initSkillWindowButtons() {
    SkillWindow& w = W();
    w.m_pinButtons.Release();
    w.m_pinButtons.Init(&s_interfaceSprite, kGroupCapacity, 0, 0, 0);
    w.m_pageTabs.Release();
    w.m_pageTabs.Init(&s_interfaceSprite, kTabCapacity, 0, 0, 0);
    s_skillRequirements.m_raiseButtons.Release();
    s_skillRequirements.m_raiseButtons.Init(&s_interfaceSprite, kGroupCapacity, 0, 0, 0);
    w.page = -1;
}

// Adds the entries in slot order with the slot as id, so the result of Process can be used
// directly as a slot. They sit hidden at 0,0 until placeSkillButtons positions the ones in use.
void resetSkillButtons() {
    SkillWindow& w = W();
    w.m_pinButtons.Reset();
    s_panelListButtons.Reset();
    for (int s = 0; s < kHeroSkillSlots; ++s) {
        s_panelListButtons.AddButton("", s, 0, 0, kRaiseFrames[0], kRaiseFrames[1], kRaiseFrames[2], kNoFrame,
                                     kRaiseFrames[3], nullptr);
        s_panelListButtons.HideButton(s);
        w.m_pinButtons.AddButton("", s, 0, 0, kPinnedFrame, kPinnedFrame, kPinnedFrame, kNoFrame, kPinnedFrame,
                                 nullptr);
        w.m_pinButtons.HideButton(s);
    }
    w.m_pinButtons.SetPressOffset(1, 1);
}

// Hides the buttons of every slot before showing those that apply, so a slot that scrolled away or
// can no longer be raised loses its button.
void placeSkillButtons() {
    SkillWindow& w = W();
    for (int s = 0; s < kHeroSkillSlots; ++s) {
        s_panelListButtons.HideButton(s);
        w.m_pinButtons.HideButton(s);
    }
    uint16_t listed[kHeroSkillSlots];
    const int count = collectListedSkillSlots(w.page, listed);
    if (viewIsGrid()) {
        // A scroll step is one row of two cells: position 3 starts at listed entry 6 and reaches
        // entry 25 at most.
        const int first = 2 * s_panelScrollA.m_iPosition;
        for (int i = 0; i < kSkillGridCells && first + i < count; ++i) {
            const uint16_t s = listed[first + i];
            // Two cells share a row, so cells 4 and 5 both give i / 2 = 2, the third row.
            const int column = skillGridColumnX(i), top = w.y + 74 + kSkillGridPitchY * (i / 2);
            if (s_hero.canRaiseSkill(s)) {
                s_panelListButtons.SetButtonPos(s, w.x + column + 97, top);
                s_panelListButtons.ShowButton(s);
            }
            if (s_hero.isActiveSkillSlot(s) && s_hero.m_skills[s].level > 0) {
                w.m_pinButtons.SetButtonPos(s, w.x + column + 108, top);
                w.m_pinButtons.ShowButton(s);
            }
        }
        return;
    }
    // The text list ignores the scroll position and shows the first 25 entries at most.
    for (int j = 0; j < kSkillListRows && j < count; ++j) {
        const uint16_t s = listed[j];
        const int row = w.y + 49 + kSkillListPitchY * j;
        char text[160];
        skillListMeasureText(s, text, sizeof text);
        // The buttons follow the measured text, so their x differs from row to row.
        const int right = w.x + 32 + panelMainText().GetWidth(text);
        const bool raisable = s_hero.canRaiseSkill(s) != 0;
        if (raisable) {
            s_panelListButtons.SetButtonPos(s, right, row);
            s_panelListButtons.ShowButton(s);
        }
        const SkillRecord* r = getSkillRecord(s_hero.m_skills[s].id);
        // A pin here needs a learned, active skill that fits the hero's own job, so one that fits
        // just the other job of the pair gets none in this view.
        if (r && s_hero.isActiveSkillSlot(s) && fitsOwnJob(*r) && s_hero.m_skills[s].level > 0) {
            // The pin moves 14 pixels right to make room for a raise button. With text 120 wide,
            // the raise button is at w.x + 152 and the pin at w.x + 166; without a raise button
            // the pin takes w.x + 152.
            w.m_pinButtons.SetButtonPos(s, right + (raisable ? 14 : 0), row);
            w.m_pinButtons.ShowButton(s);
        }
    }
}

void processSkillWindowButtons() {
    // Skipped while another owner, such as a skill drag or the scroll bar, holds the mouse;
    // placement is skipped with it.
    if (s_hoverOwner != kHoverNone && s_hoverOwner != kSkillButtonsHoverOwner) return;
    SkillWindow& w = W();
    // Must come before Process, so that clicks are tested against the current positions.
    placeSkillButtons();
    const int mx = s_mousePos.x, my = s_mousePos.y;
    const int raised = s_panelListButtons.Process(mx, my, s_keyPressed, s_leftPressed, s_leftDown, 1);
    if (raised >= 0 && raised < kHeroSkillSlots) raise(static_cast<uint16_t>(raised));
    const int pin = w.m_pinButtons.Process(mx, my, s_keyPressed, s_leftPressed, s_leftDown, 1);
    if (pin >= 0 && pin < kHeroSkillSlots) {
        const uint16_t s = static_cast<uint16_t>(pin);
        // Asks for the opposite of the present state; the pin itself is not changed here.
        s_agent.sendSkillSelect(s, s_hero.isPinnedSkill(s) ? 0 : 1);
    }
    const int tab = w.m_pageTabs.Process(mx, my, s_keyPressed, s_leftPressed, s_leftDown, 1);
    // A click on the selected tab does nothing. Otherwise page 5 goes to 4 through tab 0, and page
    // 4 to 5 through tab 1.
    if (tab == 0 && (w.page & 1)) turnPage(w.page - 1);
    else if (tab == 1 && !(w.page & 1)) turnPage(w.page + 1);
    if (s_panelButtons.Process(mx, my, s_keyPressed, s_leftPressed, s_leftDown, 1) == kSkillViewButton) {
        s_clientConfig.skillPanelOption = static_cast<uint16_t>(1 - s_clientConfig.skillPanelOption);
        // The buttons were laid out for the other view, so they are made again and hidden until
        // the next placement.
        resetSkillButtons();
    }
    // Claiming the mouse during a press keeps updateHover from starting a drag and the scroll bar
    // from reacting.
    if (anyGroupHeld()) s_hoverOwner = kSkillButtonsHoverOwner;
    else releaseHoverOwner(kSkillButtonsHoverOwner);
}

void updateSkillWindow() {
    if (s_currentPanel != kPanelSkillWindow) return;
    updateSkillRequirements();
    // The hovered slot is the one left by the previous update, since updateHover runs later. The
    // limit of 999 rejects kNoSkillSlot.
    if (hoverOwnerAllows(kHoverPopupMenu) && s_rightPressed && s_hoveredSkillSlot <= 999)
        openSkillRequirements(s_hoveredSkillSlot);
    uint16_t listed[kHeroSkillSlots];
    const int count = collectListedSkillSlots(W().page, listed);
    // Rounds up so an odd last skill gets its own row: 21 skills make 11 rows, of which 10 are
    // visible. Set before scrolling is handled, so that works with the current count.
    s_panelScrollA.SetRange((count + 1) / 2, kVisibleRows);
    processSkillWindowButtons();
    updateGridScroll();
    // Handled before updateHover, which then sees the drag state this leaves.
    dropDraggedSkill();
    updateHover();
    refreshPinFrames();
}

// Uses the same listing and scroll offset as placeSkillButtons, so both must change together. The
// anchor is written on a hit; a miss keeps the previous one.
uint16_t hitTestSkillSlot() {
    const SkillWindow& w = W();
    uint16_t listed[kHeroSkillSlots];
    const int count = collectListedSkillSlots(w.page, listed);
    const int mx = s_mousePos.x, my = s_mousePos.y;
    if (viewIsGrid()) {
        const int first = 2 * s_panelScrollA.m_iPosition;
        for (int i = 0; i < kSkillGridCells && first + i < count; ++i) {
            const int left = w.x + 9 + skillGridColumnX(i), top = w.y + 48 + kSkillGridPitchY * (i / 2);
            // Both edges count, so the area is 39 by 38 pixels.
            if (mx < left || mx > left + 38 || my < top || my > top + 37) continue;
            s_tooltipAnchor[0] = left - 2;
            s_tooltipAnchor[1] = top - 4;
            s_tooltipAnchor[2] = left + 36;
            s_tooltipAnchor[3] = top + 33;
            return listed[first + i];
        }
        return kNoSkillSlot;
    }
    for (int j = 0; j < kSkillListRows && j < count; ++j) {
        const SkillRecord* r = getSkillRecord(s_hero.m_skills[listed[j]].id);
        const int nameWidth = r ? panelMainText().GetWidth(r->name()) : 0;
        const int top = w.y + 47 + kSkillListPitchY * j;
        // The clickable width follows the skill's name: a name 80 wide reaches from w.x + 9 to w.x
        // + 109.
        if (mx < w.x + 9 || mx > w.x + 29 + nameWidth || my < top || my > top + 16) continue;
        s_tooltipAnchor[0] = w.x + 7;
        s_tooltipAnchor[1] = top - 4;
        s_tooltipAnchor[2] = w.x + nameWidth + 27;
        s_tooltipAnchor[3] = top + 12;
        return listed[j];
    }
    return kNoSkillSlot;
}

void installSkillWindow() {
    // The requirement list draws over the window's own draw.
    registerPanel(kPanelSkillWindow, {openSkillWindow, closeSkillWindow,
                                      [] {
                                          drawSkillWindow();
                                          drawSkillRequirements();
                                      },
                                      updateSkillWindow, isSkillWindowOpen});
}

// Releases the groups without making them again, so initSkillWindowButtons has to run before the
// window is used once more.
void resetSkillWindow() {
    SkillWindow& w = W();
    w.m_pinButtons.Release();
    w.m_pageTabs.Release();
    w.x = w.y = w.w = w.h = 0;
    w.page = -1;
    w.lastRaiseTime = 0;
    s_draggedSkill = kNoSkillSlot;
    s_hoveredSkillSlot = kNoSkillSlot;
    resetSkillRequirements();
}
