// The skill window's drawing: the frame, the help and event spots, the points line, the icon
// grid or the text list, then the buttons.
#include <cstdio>

#include "client/data/sprite_registry.h"
#include "client/data/text_table.h"
#include "client/field/open_panel.h"
#include "client/hud/hud_bar.h"
#include "client/hud/hud_bar_draw.h"
#include "client/panels/panel_manager.h"
#include "client/panels/panel_texts.h"
#include "client/panels/skill_window.h"
#include "client/panels/skill_window_layout.h"
#include "client/state/config_record.h"
#include "client/state/hero.h"
#include "engine/display/input_device.h"
#include "engine/render/primitives.h"
#include "engine/sprite/image_set.h"
#include "engine/sprite/sprite.h"
#include "engine/ui/scroll_bar.h"
#include "engine/ui/text.h"
#include "engine/ui/tooltip.h"

namespace {

// First of four consecutive cell frames; the low two bits of a skill's use kind choose among 79 to
// 82.
constexpr int kGridCellFrame = 79;
constexpr int kHelpText = 2142, kEventText = 1837, kPointsText = 91, kFooterText = 1002;
// Colours here carry red in the lowest byte and blue in the third, so 0x00FFFF is red plus green,
// which is yellow.
constexpr uint32_t kWhite = 0xFFFFFF, kGrey = 0x808080, kYellow = 0x00FFFF, kDimYellow = 0x00BCBC;
constexpr uint32_t kLevelColour = 0x64C0DB;  // RGB (219, 192, 100)
constexpr int kDarkenLevel = 20, kListIconScale = 45;
constexpr uint32_t kBlack = 0;  // black in every pixel format

// A message number without a text gives an empty string, so the "%s" prints below never receive
// null.
const char* text(int n) {
    const char* t = messageText(n);
    return t ? t : "";
}

// Both edges count as inside, so a spot from 240 to 256 is 17 pixels wide.
bool mouseIn(int x0, int y0, int x1, int y1) {
    return s_mousePos.x >= x0 && s_mousePos.x <= x1 && s_mousePos.y >= y0 && s_mousePos.y <= y1;
}

void tip(int x0, int y0, int x1, int y1, const char* t) {
    const TextRect anchor{x0, y0, x1, y1};
    s_frameBox.popupTip(&anchor, -1, -1, &panelMainText(), kWhite, t, 0, -1);
}

// The backing goes down before the frame sprite, which is drawn over its edges; in the other order
// the fill would cover the frame.
void drawBacking(const SkillWindow& w) {
    if (s_clientConfig.translucentPanels) halfFillRect(kBlack, w.x + 8, w.y + 42, w.x + w.w - 4, w.y + w.h - 8);
    else fillRect(kBlack, w.x + 8, w.y + 42, w.x + w.w - 4, w.y + w.h - 8);
    s_interfaceSprite.Put(w.x, w.y, kSkillWindowFrame);
}

void drawSpots(const SkillWindow& w) {
    if (mouseIn(w.x + 240, w.y, w.x + 256, w.y + 16)) tip(w.x + 240, w.y, w.x + 256, w.y + 16, text(kHelpText));
    // The event number is bits 4 to 7 of the word, so 0 to 15, and 0 means no event tip. With 0x35
    // it is 3, and the tip is given 3 and 300.
    const int n = (s_hero.m_eventWord >> 4) & 0xF;
    if (n > 0 && mouseIn(w.x + 10, w.y + w.h - 20, w.x + w.w - 20, w.y + w.h - 4)) {
        // Static, so the text's storage outlives this call.
        static char line[256];
        formatMessage(line, sizeof line, kEventText, "dd", n, n * 100);
        tip(w.x + 10, w.y + w.h - 20, w.x + w.w - 20, w.y + w.h - 4, line);
    }
    panelMainText().Print(w.x + 10, w.y + w.h - 20, kWhite, "%s <c:LTYELLOW>%u<n>", text(kPointsText), s_hero.m_skillPoints);
    panelMainText().PrintRight(w.x + w.w - 6, w.y + w.h - 20, kWhite, "%s", text(kFooterText));
}

// Here i is the cell's place on the visible grid, not in the whole list; slot is the hero's skill
// slot. Even cells stand in the left column and odd ones in the right: cell 3 is column 1, row 1,
// so it starts at w.x + 134, w.y + 88.
void drawGridCell(const SkillWindow& w, int i, uint16_t slot) {
    const SkillRef& ref = s_hero.m_skills[slot];
    const SkillRecord* r = getSkillRecord(ref.id);
    if (!r) return;
    const int cx = w.x + 9 + skillGridColumnX(i), cy = w.y + 45 + kSkillGridPitchY * (i / 2);
    s_interfaceSprite.Put(cx, cy, kGridCellFrame + (r->useKind() & 3));
    s_skillIcons.Put(r->u16(kSkillIconAt), cx + 2, cy + 5);
    const bool learned = ref.level > 0;
    // The darkening is blended over the icon, so it has to follow the icon's Put.
    if (!learned) blendFillRect(kBlack, cx + 2, cy + 5, cx + 35, cy + 38, kDarkenLevel);
    panelMainText().PrintClip(cx + 44, cy + 7, 82, 42, 0, learned ? kWhite : kGrey, "%s", r->name());
    // With a bonus the total comes first and the hero's own level second: level 5 with bonus 2
    // reads "Lv 7/5".
    const int bonus = skillShownBonus(slot);
    if (bonus) panelMainText().Print(cx + 44, cy + 30, kLevelColour, "Lv <c:LTGREEN>%d<n>/%d", ref.level + bonus, ref.level);
    else panelMainText().Print(cx + 44, cy + 30, kLevelColour, "Lv <c:WHITE>%d<n>", ref.level);
}

void drawGrid(const SkillWindow& w, const uint16_t* listed, int count) {
    // The scroll position counts rows of two cells, so position 3 starts at listed[6].
    const int first = 2 * s_panelScrollA.m_iPosition;
    // The division comes before the doubling, so that only whole rows count: a window 500 high
    // leaves 433, which is 10 rows and 20 cells. The loop also stops at kSkillGridCells and at the
    // end of the list.
    const int cells = (w.h - 67) / kSkillGridPitchY * 2;
    for (int i = 0; i < cells && i < kSkillGridCells && first + i < count; ++i) drawGridCell(w, i, listed[first + i]);
}

void drawList(const SkillWindow& w, const uint16_t* listed, int count) {
    // The text list takes no scroll position: it starts at the first listed slot, and entries past
    // kSkillListRows are not drawn.
    for (int j = 0; j < kSkillListRows && j < count; ++j) {
        const uint16_t slot = listed[j];
        const SkillRef& ref = s_hero.m_skills[slot];
        const SkillRecord* r = getSkillRecord(ref.id);
        // A slot without a record leaves its row blank; the rows after it keep their places,
        // because j still advances.
        if (!r) continue;
        const int row = w.y + 49 + kSkillListPitchY * j;
        s_skillIcons.PutScaled(r->u16(kSkillIconAt), w.x + 11, row - 2, kListIconScale);
        const bool learned = ref.level > 0, hovered = s_hoveredSkillSlot == slot;
        const uint32_t colour = learned ? (hovered ? kYellow : kWhite) : (hovered ? kDimYellow : kGrey);
        const int bonus = skillShownBonus(slot);
        // These three forms must stay equal to those in skillListMeasureText, apart from the
        // colour tags, or the measured width no longer fits the drawn row.
        if (!learned) panelMainText().Print(w.x + 29, row, colour, "%s", r->name());
        else if (bonus) panelMainText().Print(w.x + 29, row, colour, "%s(Lv <c:LTGREEN>%d<n>/%d)", r->name(), ref.level + bonus, ref.level);
        else panelMainText().Print(w.x + 29, row, colour, "%s(Lv %d)", r->name(), ref.level);
    }
}

}  // namespace

int skillShownBonus(uint16_t slot) {
    // The range test has to come before m_skills is indexed, since callers may pass a slot number
    // that names no skill.
    if (slot >= kHeroSkillSlots) return 0;
    const SkillRef& ref = s_hero.m_skills[slot];
    const SkillRecord* r = getSkillRecord(ref.id);
    if (!r || ref.level == 0 || !SkillRecord::matchesWeapon(*r, s_hero.m_job)) return 0;
    return s_hero.getSkillLevelBonus(ref);
}

void skillListMeasureText(uint16_t slot, char* out, size_t size) {
    // Ended first, so that both early returns leave an empty string; the buffer therefore needs
    // room for at least one character.
    out[0] = 0;
    if (slot >= kHeroSkillSlots) return;
    const SkillRef& ref = s_hero.m_skills[slot];
    const SkillRecord* r = getSkillRecord(ref.id);
    if (!r) return;
    const int bonus = skillShownBonus(slot);
    if (ref.level == 0) std::snprintf(out, size, "%s", r->name());
    else if (bonus) std::snprintf(out, size, "%s(Lv %d/%d)", r->name(), ref.level + bonus, ref.level);
    else std::snprintf(out, size, "%s(Lv %d)", r->name(), ref.level);
}

void drawSkillWindow() {
    if (s_currentPanel != kPanelSkillWindow) return;
    const SkillWindow& w = s_skillWindow;
    drawBacking(w);
    drawSpots(w);
    // One place for each hero slot. The entries are slot numbers, not skill ids, and both layouts
    // read the skills through them.
    uint16_t listed[kHeroSkillSlots];
    const int count = collectListedSkillSlots(w.page, listed);
    if (s_clientConfig.skillPanelOption) drawGrid(w, listed, count);
    else drawList(w, listed, count);
    s_panelListButtons.Draw();
    s_skillWindow.m_pinButtons.Draw();
    s_skillWindow.m_pageTabs.Draw();
    s_panelButtons.Draw();
    // Only the grid reads this bar's position, so the bar is drawn only with the grid.
    if (s_clientConfig.skillPanelOption) s_panelScrollA.Draw();
}
