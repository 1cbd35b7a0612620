// The requirement list beside the skill window: the prerequisite walk, its rows drawn with
// their levels and the raise buttons that bring a row up to what it needs.
#include "client/panels/skill_window_requirements.h"

#include <algorithm>
#include <cstdio>

#include "client/data/sprite_registry.h"
#include "client/data/text_table.h"
#include "client/field/hover_state.h"
#include "client/field/open_panel.h"
#include "client/hud/hud_bar_draw.h"
#include "client/net/agent.h"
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
#include "platform/clock.h"
#include "platform/input.h"

SkillRequirementWindow s_skillRequirements;

namespace {

constexpr int kRaiseFrames[4] = {135, 136, 137, 138};
constexpr int kSideFrame = 7, kTopFrame = 26, kHeaderFrame = 18, kSeparatorFrame = 9, kCellFrame = 71;
constexpr int kScrollLength = 404, kRowPitch = 40;
constexpr int kFooterText = 1003;
constexpr uint32_t kWhite = 0xFFFFFF, kLevelColour = 0x64C0DB, kBlack = 0;
// Tiers outside 1..5 are placed after tier 5.
constexpr int kUnknownTier = 6;

SkillRequirementWindow& L() { return s_skillRequirements; }

// A slot out of range or without a record reads as tier 0, which like any other value outside 1 to
// 5 becomes 6 and sorts last.
int tierOf(const CHero& hero, uint16_t slot) {
    const SkillRecord* r = slot < kHeroSkillSlots ? getSkillRecord(hero.m_skills[slot].id) : nullptr;
    const int tier = r ? r->u16(kSkillTierAt) : 0;
    return tier >= 1 && tier <= 5 ? tier : kUnknownTier;
}

// State of one prerequisite walk. The rows belong to the caller, who must provide
// kSkillRequirementRows of them; seen marks the slots already walked, the explained one included.
struct Walk {
    const CHero& hero;
    SkillRequirementRow* rows;
    int count = 0;
    bool seen[kHeroSkillSlots] = {};

    // Each slot's prerequisites are walked once: its subtree asks the same levels whichever
    // path reaches it, and a cycle in the table ends at a slot already walked.
    void walk(uint16_t slot) {
        // Marked before the prerequisites are followed: if A needs B and B needs A, the walk
        // returns to A, finds it marked and goes no deeper. Marked afterwards, the recursion would
        // not end.
        seen[slot] = true;
        const SkillRecord* r = getSkillRecord(hero.m_skills[slot].id);
        if (!r) return;
        for (int k = 0; k < kSkillPrerequisiteCount; ++k) {
            // Each entry takes 4 bytes, the id first and the level 2 bytes on: for k = 2 the id is
            // at 1316 and the level at 1318.
            const uint16_t id = r->u16(kSkillPrerequisitesAt + 4 * k);
            if (id == 0xFFFF) break;
            const uint16_t level = r->u16(kSkillPrerequisitesAt + 4 * k + 2);
            const uint16_t at = hero.findSkillSlot(id);
            // A prerequisite none of the hero's slots holds cannot be raised here: skipped.
            if (at >= kHeroSkillSlots) continue;
            // The row is added before the descent because walk marks the slot, and add refuses a
            // marked slot that has no row yet. It is also called for slots already walked, so that
            // a later path can still raise the level asked.
            add(at, level);
            if (!seen[at]) walk(at);
        }
    }
    // A slot keeps a single row with the highest level asked: 3 from one path and 5 from another
    // give 5. When the rows are full a new slot is dropped, but the levels of existing rows can
    // still rise.
    void add(uint16_t slot, uint16_t level) {
        for (int i = 0; i < count; ++i) {
            if (rows[i].slot != slot) continue;
            rows[i].level = std::max(rows[i].level, level);
            return;
        }
        // The explained slot, reached again through a cycle, is not a row of its own list.
        if (seen[slot] || count >= kSkillRequirementRows) return;
        rows[count++] = SkillRequirementRow{slot, level};
    }
};

const char* text(int n) {
    const char* t = messageText(n);
    return t ? t : "";
}

int explainedLevel() {
    const int s = L().explainedSlot;
    return s >= 0 && s < kHeroSkillSlots ? s_hero.m_skills[s].level : 0;
}

void drawIconCell(int x, int y, const SkillRecord& r) {
    s_interfaceSprite.Put(x, y, kCellFrame);
    s_skillIcons.Put(r.u16(kSkillIconAt), x + 2, y + 2);
}

// Measures the row's level text without its colour tags. It must match the format that
// drawSkillRequirements prints, since the raise button is placed right after that text.
int levelTextWidth(int current, int required) {
    char t[64];
    std::snprintf(t, sizeof t, "Lv %d[%d]", current, required);
    return panelMainText().GetWidth(t);
}

}  // namespace

// The walk writes straight into out and the sort then reorders it in place. Rows found with tiers
// 3, 1, 3, 0 end as 1, 3, 3, 0, the two of tier 3 in the order they were found. A slot out of
// range gives 0 and leaves out untouched.
int collectSkillRequirements(const CHero& hero, uint16_t slot, SkillRequirementRow out[kSkillRequirementRows]) {
    if (slot >= kHeroSkillSlots) return 0;
    Walk w{hero, out};
    w.walk(slot);
    std::stable_sort(out, out + w.count, [&](const SkillRequirementRow& a, const SkillRequirementRow& b) {
        return tierOf(hero, a.slot) < tierOf(hero, b.slot);
    });
    return w.count;
}

// With 3 of 5 levels reached, a modifier of 10 gives 2 and a modifier of 1 gives 1; a row at or
// above its level gives 0.
int skillRequirementRaiseAmount(int modifierAmount, int current, int required) {
    const int need = required - current;
    return need < 1 ? 0 : std::min(modifierAmount, need);
}

void openSkillRequirements(int slot) {
    if (s_currentPanel != kPanelSkillWindow) return;
    SkillRequirementWindow& l = L();
    // -1 asks for the default slot; no step chooses another default than the first.
    constexpr int kDefaultRequirementSlot = 0;
    if (slot == -1) slot = kDefaultRequirementSlot;
    if (slot < 0 || slot >= kHeroSkillSlots) return;
    l.explainedSlot = slot;
    const int sideWidth = s_interfaceSprite.getFrameWidth(kSideFrame);
    // Placed one side frame's width to the left of the skill window, whose own frame is taken to
    // end at the right edge of the screen.
    l.x = s_screenWidth - s_interfaceSprite.getFrameWidth(kSkillWindowFrame) - sideWidth;
    l.y = s_layoutOffsetY / 2 + s_interfaceSprite.getFrameHeight(kHeaderFrame);
    // Moves the panel's left edge out to the list, so that the panel's area covers both windows;
    // top and bottom stay.
    setPanelRect(l.x, s_panelRect[1], s_screenWidth, s_panelRect[3]);
    for (SkillRequirementRow& r : l.rows) r = SkillRequirementRow{};
    l.rowCount = collectSkillRequirements(s_hero, static_cast<uint16_t>(slot), l.rows);
    l.m_raiseButtons.Reset();
    // The button id is the hero slot, which is unique because a slot has one row. All start at 0,
    // 0; updateSkillRequirements places and shows them once it knows which rows are scrolled into
    // view.
    for (int i = 0; i < l.rowCount; ++i)
        l.m_raiseButtons.AddButton("", l.rows[i].slot, 0, 0, kRaiseFrames[0], kRaiseFrames[1], kRaiseFrames[2], kNoFrame,
                                   kRaiseFrames[3], nullptr);
    s_panelScrollB.SetPosition(l.x + sideWidth - 16, l.y + 50, kScrollLength);
    s_panelScrollB.SetRange(l.rowCount, kSkillRequirementShownRows);
    s_panelScrollB.SetScroll(0);
}

void closeSkillRequirements() {
    SkillRequirementWindow& l = L();
    // A count of 0 is what closes the list: drawing and update both return on it. The stale row
    // contents are not read after that, and the next open clears them.
    l.rowCount = 0;
    l.explainedSlot = 0xFFFF;
    l.m_raiseButtons.Reset();
}

void drawSkillRequirements() {
    const SkillRequirementWindow& l = L();
    // The slot test also guards the m_skills index below, as a closed list holds 0xFFFF here.
    if (!l.rowCount || l.explainedSlot >= kHeroSkillSlots) return;
    const int x = l.x, y = l.y;
    if (s_clientConfig.translucentPanels) halfFillRect(kBlack, x + 8, y + 6, x + 262, y + 474);
    else fillRect(kBlack, x + 8, y + 6, x + 262, y + 474);
    s_interfaceSprite.Put(x, s_layoutOffsetY / 2, kTopFrame);
    s_interfaceSprite.Put(x, y, kSideFrame);
    const SkillRef& explained = s_hero.m_skills[l.explainedSlot];
    if (const SkillRecord* r = getSkillRecord(explained.id)) {
        drawIconCell(x + 12, y + 8, *r);
        panelMainText().Print(x + 50, y + 10, kWhite, "%s", r->name());
        // Red marks only a skill that is neither learned nor open to being raised now; a level 0
        // that can be raised is shown in green.
        const bool fine = explained.level > 0 || s_hero.canRaiseSkill(static_cast<uint16_t>(l.explainedSlot));
        if (fine) panelMainText().Print(x + 50, y + 28, kLevelColour, "Lv <c:LTGREEN>%d<n>", explainedLevel());
        else panelMainText().Print(x + 50, y + 28, kLevelColour, "Lv <c:LTRED>%d<n>", explainedLevel());
    }
    // The footer line and its separator sit at the bottom of the window frame; measured from
    // the thin separator's own height they landed over the explained skill at the top.
    const int windowH = s_interfaceSprite.getFrameHeight(kSideFrame);
    s_interfaceSprite.Put(x + 7, y + 44, kSeparatorFrame);
    s_interfaceSprite.Put(x + 7, y + windowH - 30, kSeparatorFrame);
    const int first = s_panelScrollB.m_iPosition;
    for (int i = 0; i < kSkillRequirementShownRows && first + i < l.rowCount; ++i) {
        const SkillRequirementRow& row = l.rows[first + i];
        const SkillRef& ref = s_hero.m_skills[row.slot];
        const SkillRecord* r = getSkillRecord(ref.id);
        if (!r) break;
        const int top = y + 56 + kRowPitch * i;
        drawIconCell(x + 12, top, *r);
        panelMainText().Print(x + 50, top + 2, kWhite, "%s", r->name());
        // Red until the required level is reached, green from then on: level 2 of a needed 5 shows
        // a red 2 and then [5].
        if (ref.level < row.level)
            panelMainText().Print(x + 50, top + 20, kWhite, "Lv <c:LTRED>%d<n>[<c:LTYELLOW>%d<n>]", ref.level, row.level);
        else
            panelMainText().Print(x + 50, top + 20, kWhite, "Lv <c:LTGREEN>%d<n>[<c:LTYELLOW>%d<n>]", ref.level, row.level);
    }
    panelMainText().Print(x + 18, y + windowH - 21, kWhite, "%s", text(kFooterText));
    s_skillRequirements.m_raiseButtons.Draw();
    s_panelScrollB.Draw();
}

// The order matters: the scroll bar moves first, then the buttons are placed for the new position,
// and only then are clicks read. Reading clicks earlier would test them against the previous
// positions.
void updateSkillRequirements() {
    SkillRequirementWindow& l = L();
    if (!l.rowCount || s_currentPanel != kPanelSkillWindow) return;
    if (hoverOwnerAllows(kSkillRequirementScrollHoverOwner)) {
        if (s_panelScrollB.Process(s_mousePos.x, s_mousePos.y, s_keyPressed, s_leftPressed, s_leftDown))
            s_hoverOwner = kSkillRequirementScrollHoverOwner;
        else releaseHoverOwner(kSkillRequirementScrollHoverOwner);
    }
    // All buttons are hidden first, because the next loop visits only the rows in view. Without
    // this, a row scrolled away or already satisfied would keep a button that still takes clicks.
    for (int i = 0; i < l.rowCount; ++i) l.m_raiseButtons.HideButton(l.rows[i].slot);
    const int first = s_panelScrollB.m_iPosition;
    for (int i = 0; i < kSkillRequirementShownRows && first + i < l.rowCount; ++i) {
        const SkillRequirementRow& row = l.rows[first + i];
        const int current = s_hero.m_skills[row.slot].level;
        if (!s_hero.canRaiseSkill(row.slot) || current >= row.level) continue;
        // The level text starts at x + 50, so 52 leaves a gap of 2 after it; 76 is the first row's
        // top at 56 plus the 20 down to its level line.
        l.m_raiseButtons.SetButtonPos(row.slot, l.x + levelTextWidth(current, row.level) + 52, l.y + 76 + kRowPitch * i);
        l.m_raiseButtons.ShowButton(row.slot);
    }
    if (!hoverOwnerAllows(kSkillButtonsHoverOwner)) return;
    const int id = l.m_raiseButtons.Process(s_mousePos.x, s_mousePos.y, s_keyPressed, s_leftPressed, s_leftDown, 1);
    // The id returned is a hero slot; a value outside the slot range counts as no click.
    if (id < 0 || id >= kHeroSkillSlots) return;
    // Stays 0 if no row has this slot, which makes the amount 0 and sends nothing.
    uint16_t required = 0;
    for (int i = 0; i < l.rowCount; ++i)
        if (l.rows[i].slot == id) required = l.rows[i].level;
    const int modifier = skillRaiseAmount(s_keyDown[plat::kKeyLeftControl], s_keyDown[plat::kKeyLeftShift]);
    const int amount = skillRequirementRaiseAmount(modifier, s_hero.m_skills[id].level, required);
    // The amount is tested first, so a click with nothing to ask for never reaches the check on
    // the time between raises.
    if (amount < 1 || !takeSkillRaiseGap(&l.lastRaiseTime, plat::tickCount())) return;
    // The amount held to what the row still needs, and the level the row asks for.
    s_agent.sendSkillPointUse(static_cast<uint16_t>(id), static_cast<uint16_t>(amount), required);
}

// Goes further than closing: it also clears the rows, the position and the time of the last raise.
// Closing and reopening keep that time, so the gap between raises still holds across them.
void resetSkillRequirements() {
    SkillRequirementWindow& l = L();
    l.m_raiseButtons.Release();
    l.explainedSlot = 0xFFFF;
    l.x = l.y = 0;
    l.lastRaiseTime = 0;
    l.rowCount = 0;
    for (SkillRequirementRow& r : l.rows) r = SkillRequirementRow{};
}
