// The bar's tooltips: at most one a frame, by what lies under the pointer. The texts are
// made by hudTooltipText so that each can be read without the box.
#include <cstdio>
#include <cstring>

#include "client/data/item_model.h"
#include "client/data/item_names.h"
#include "client/data/sprite_registry.h"
#include "client/data/text_table.h"
#include "client/field/actor.h"
#include "client/field/hover_state.h"
#include "client/field/press_origin.h"
#include "client/hero/quick_slots.h"
#include "client/hud/hud_bar.h"
#include "client/hud/hud_bar_draw.h"
#include "client/hud/hud_bar_tooltip.h"
#include "client/hud/hud_gauges.h"
#include "client/hud/hud_keys.h"
#include "client/hud/skill_tooltip_hero.h"
#include "client/hud/status_window_character.h"
#include "client/state/hero.h"
#include "engine/core/text_bytes.h"
#include "engine/display/input_device.h"
#include "engine/ui/text.h"
#include "engine/ui/tooltip.h"

namespace {

constexpr int kTextDropClean = 10005;
constexpr int kTextEmptyAbility[kHudAbilities] = {307, 308, 309, 310};
constexpr int kTextEmptyQuickSlot = 311, kTextEmptyBelt = 196;
constexpr int kTextOwnForm = 61, kTextOtherForm = 62;
constexpr int kTextSwitchRefused[6] = {0, 109, 110, 189, 190, 191};
constexpr int kTextExp = 103, kTextExpUnit = 2123, kTextSkillPoints = 91, kTextSkillPointsWarning = 453;
constexpr int kTextHpUpgrades = 1840, kTextHpUpgradesNone = 1841, kTextMpUpgrades = 1842, kTextMpUpgradesNone = 1843;
constexpr int kDragItem = 12, kDragSkill = 18;
constexpr int kSubAbility = 2;  // the ability rectangles: left, right, sub, support
constexpr int kCompanionTextSlot = 17, kTextSkillHeading = 92, kTextAbout = 86;
constexpr int kCompanionNameEntry = 23, kCompanionValueEntryA = 20, kCompanionValueEntryB = 21;
constexpr int kCompanionCountdownEntry = 22, kCompanionAboutEntry = 30;
constexpr int kEquipSlotBase = 100;  // inventory slots from here are worn
constexpr uint32_t kRed = 255;

const char* message(int n) {
    const char* t = messageText(n);
    return t ? t : "";
}

const char* jobName(int job) {
    if (job < 0 || job >= s_loadTextData.m_counts[kJobNameSlot] || !g_textTables[kJobNameSlot]) return "";
    const char* t = g_textTables[kJobNameSlot][job];
    return t ? t : "";
}

bool chatInputOpen() { return s_hudBarHooks.chatInputOpen && s_hudBarHooks.chatInputOpen(); }

const char* companionText(int entry) {
    const char* t = tableText(kCompanionTextSlot, entry);
    return t ? t : "";
}

HudRect design(int x0, int y0, int x1, int y1) {
    return {x0 + s_hudOrigin.x, y0 + s_hudOrigin.y, x1 + s_hudOrigin.x, y1 + s_hudOrigin.y};
}

constexpr int kSkillIconAt = 2;     // the skill record's icon number
constexpr int kTemplateIconAt = 146;  // the item template's icon number

// The pinned skill's line; the skill's icon goes into the box.
void pinnedTip(char* out, size_t size, int pin, HudTip& tip) {
    const uint16_t slot = s_hero.m_userData.m_wPinnedSkills[s_hero.form()][pin];
    const SkillRef& ref = s_hero.m_skills[slot];
    const SkillRecord* rec = ref.getRecord();
    if (!rec) return;
    tip.image = s_skillIcons.GetImage16(rec->u16(kSkillIconAt));
    char name[33];
    copyTextDbcs(name, rec->name(), sizeof name);
    if (pinnedSkillUsable(ref))
        std::snprintf(out, size, "<c:LTYELLOW>%s<n><Lv %d>", name, ref.level + s_hero.getSkillLevelBonus(ref));
    else std::snprintf(out, size, "<c:GRAY>%s<n><Lv %d>", name, ref.level);
}

// The companion the hero has out (1-7), 0 while none is shown on the bar.
int shownCompanionKind() {
    const int kind = s_hero.eventKind();
    return s_hero.joinU16(kJoinCountdownAt) == 0 ? 0 : kind;
}

void appendf(char* out, size_t size, const char* format, const char* value) {
    const size_t used = std::strlen(out);
    if (used + 1 < size) std::snprintf(out + used, size - used, format, value);
}

// The companion's name, what it does, its two table values, the minutes it has left and
// what it is about. Entry texts are formats filled only when they ask for what is given.
void companionTip(char* out, size_t size, int kind) {
    char line[512];
    out[0] = '\0';
    appendf(out, size, "<c:LTYELLOW>%s<n>\n\n", companionText(kind + kCompanionNameEntry));
    appendf(out, size, "<<c:LTCYAN>%s<n>>\n", message(kTextSkillHeading));
    const char* description = companionText(kind - 1);
    appendf(out, size, "- %s\n", description);
    formatText(line, sizeof line, companionText(kCompanionValueEntryA), "d", getCompanionTableValue(kind, 1));
    appendf(out, size, "- %s\n", line);
    formatText(line, sizeof line, companionText(kCompanionValueEntryB), "d", getCompanionTableValue(kind, 4));
    appendf(out, size, "- %s\n", line);
    formatText(line, sizeof line, companionText(kCompanionCountdownEntry), "d",
               static_cast<int>(s_hero.joinU16(kJoinCountdownAt)));
    appendf(out, size, "> %s\n\n", line);
    appendf(out, size, "<c:LTCYAN>%s<n>\n", message(kTextAbout));
    formatText(line, sizeof line, companionText(kCompanionAboutEntry), "s", description);
    appendf(out, size, "- %s", line);
}

void formSwitchTip(char* out, size_t size) {
    const int code = s_hero.canSwitchForm();
    if (code == 0) {
        const int job = s_hero.m_job;
        const bool own = (job >= 1 && job <= 4) || (job >= 11 && job <= 14);
        if (own) copyTextDbcs(out, message(kTextOwnForm), size);
        else formatMessage(out, size, kTextOtherForm, "s", jobName(s_hero.otherFormJob()));
        return;
    }
    if (code >= 1 && code <= 3) copyTextDbcs(out, message(kTextSwitchRefused[code]), size);
    else if (code == 4) formatMessage(out, size, kTextSwitchRefused[4], "d", 15);
    else if (code == 5) formatMessage(out, size, kTextSwitchRefused[5], "s", jobName(s_hero.otherFormJob()));
}

// The upgrade line of the HP (nibble 2, spent nibble 0) or MP (nibble 3, spent nibble 1) tip.
void appendUpgrades(char* out, size_t size, int levelNibble, int spentNibble, int text, int textNone) {
    const int levels = (s_hero.m_upgradeLevels >> (4 * levelNibble)) & 0xF;
    if (levels == 0) return;
    const int spent = static_cast<int>((s_hero.m_upgradesSpent >> (4 * spentNibble)) & 0xF);
    char line[256];
    if (spent) formatMessage(line, sizeof line, text, "ddd", levels, spent, (levels - spent) * 10);
    else formatMessage(line, sizeof line, textNone, "dd", levels, levels * 10);
    const size_t used = std::strlen(out);
    copyTextDbcs(out + used, line, size - used);
}

void hpTip(char* out, size_t size) {
    const int maxHp = s_pPlayerActor ? s_pPlayerActor->m_iMaxHP : s_hero.getMaxHP();
    std::snprintf(out, size, "HP <c:LTGREEN>%d<n>/<c:LTYELLOW>%d<n>", hudShownHp(s_hero.m_hp), maxHp / 100);
    // No message gives the hero's actor extra HP, so the line always has its plain form.
    appendUpgrades(out, size, 2, 0, kTextHpUpgrades, kTextHpUpgradesNone);
}

void expTip(char* out, size_t size) {
    const uint32_t levelExp = s_hero.getNextLevelExp();
    const float reached =
        levelExp ? 100.0f - static_cast<float>(s_hero.getExpToNextLevel()) / static_cast<float>(levelExp) * 100.0f : 0.0f;
    std::snprintf(out, size, "%s <c:LTYELLOW>%.4f%s<n> (%u/%u)", message(kTextExp), static_cast<double>(reached),
                  message(kTextExpUnit), s_hero.m_exp, levelExp);
}

void skillPointTip(char* out, size_t size, uint32_t* colour) {
    if (s_hero.computeSkillPointTotal() < s_hero.getSkillPointsHeld()) {
        copyTextDbcs(out, message(kTextSkillPointsWarning), size);
        *colour = kRed;
    } else {
        std::snprintf(out, size, "%s <c:LTYELLOW>%u<n>", message(kTextSkillPoints), s_hero.m_skillPoints);
    }
}

// An item's description, followed by what wearing it would change when asked.
void itemTip(char* out, size_t size, const ItemInstance& item, bool compare) {
    if (item.templateIndex() == kNoItem) return;
    const char* description = getItemDescriptionText(item, -1, 0, 0);
    if (!description) description = "";
    copyTextDbcs(out, compare ? s_hero.buildEquipCompare(description, item) : description, size);
}

// The item's picture for the box beside its description.
const uint16_t* itemPicture(const ItemInstance& item) {
    const ItemTemplate* t = item.templateIndex() == kNoItem ? nullptr : getItemTemplate(item, 1);
    return t ? s_itemIcons.GetImage16(t->u16(kTemplateIconAt)) : nullptr;
}

// A press begun on the cell and moved with the left button held, no drag running: the cell's
// content leaves with the pointer. A press begun elsewhere (a walk on the world, a panel's
// grab, another cell) that crosses the cell picks nothing up.
bool dragStarts(const HudRect& cell) {
    return pressBeganInside(cell.x0, cell.y0, cell.x1, cell.y1) && s_mouseMoved && !s_leftPressed &&
           hoverOwnerAllows(kHoverHudBar);
}

// Drag words number the drop targets in the bar's order: the four abilities, then the quick
// slots.
void startSkillDrag(int target) {
    s_selectedSkillSlot = static_cast<uint16_t>(1000 + target);
    s_hoverOwner = kDragSkill;
}

// A quick slot's tip; a press dragged over a filled slot starts a drag.
void quickSlotTip(char* out, size_t size, int n, HudTip& tip) {
    const HudRect& cell = hudRects().quickSlots[n];
    const int page = shownQuickSlotPage();
    const uint16_t value = s_hero.m_userData.m_wQuickSlots[page][n][s_hero.form()];
    const int itemSlot = quickSlotItemSlot(value);
    const bool item = itemSlot >= 0;
    const bool skill = value < kHeroSkillSlots && s_hero.m_skills[value].getRecord();
    if (!item && !skill) {
        formatMessage(out, size, kTextEmptyQuickSlot, "d", static_cast<int>(kQuickSlotLetters[n]));
        return;
    }
    if (skill) heroSkillTooltip(s_hero.m_skills[value], out, size);
    if (item) {
        // A worn item compares with nothing but itself, and shows without its picture: only
        // what the bag holds is compared and pictured.
        if (const ItemInstance* held = s_hero.getItem(itemSlot)) {
            itemTip(out, size, *held, itemSlot < kEquipSlotBase);
            if (itemSlot < kEquipSlotBase) tip.image = itemPicture(*held);
        }
    }
    if (dragStarts(cell)) {
        if (item) {
            s_selectedInventorySlot = static_cast<uint16_t>(itemSlot);
            s_dragFromQuickSlot = 1;
            s_hoverOwner = kDragItem;
        } else {
            startSkillDrag(kHudAbilities + n);
        }
    }
}

}  // namespace

HudTip hudTooltipText(char* out, size_t size) {
    HudTip tip{};
    if (!out || size == 0) return tip;
    out[0] = '\0';
    tip.colour = 0xFFFFFF;
    const int x = s_mousePos.x, y = s_mousePos.y;
    const HudRects& rects = hudRects();
    HudRect r;
    getDropCleanRect(&r);
    auto done = [&](const HudRect& at) {
        tip.rect = at;
        tip.shown = out[0] != '\0';
        return tip;
    };
    if (r.contains(x, y)) {
        copyTextDbcs(out, message(kTextDropClean), size);
        return done(r);
    }
    if (const int pin = pinnedSkillAt(x, y); pin >= 0) {
        pinnedTip(out, size, pin, tip);
        // The tip stands beside the pin's cell and lasts while the pointer stays inside it.
        HudRect cell{};
        pinnedSkillCell(pin, &cell);
        return done(cell);
    }
    if (const int kind = shownCompanionKind(); kind && design(120, 497, 137, 514).contains(x, y)) {
        companionTip(out, size, kind);
        tip.image = s_gggIcons.GetImage16(kind - 1);
        return done(design(120, 497, 137, 514));
    }
    for (int n = 0; n < kHudAbilities; ++n) {
        if (!rects.abilities[n].contains(x, y)) continue;
        const uint16_t slot = shownAbilitySlot(n);
        if (slot == 0xFFFF) {
            copyTextDbcs(out, message(kTextEmptyAbility[n]), size);
        } else {
            heroSkillTooltip(s_hero.m_skills[slot], out, size);
            // The sub ability stays where it is: it is switched, not moved.
            if (n != kSubAbility && dragStarts(rects.abilities[n])) startSkillDrag(n);
        }
        return done(rects.abilities[n]);
    }
    for (int n = 0; n < kHudQuickSlots; ++n) {
        if (!rects.quickSlots[n].contains(x, y)) continue;
        quickSlotTip(out, size, n, tip);
        return done(rects.quickSlots[n]);
    }
    for (int n = 0; n < kHudBeltSlots; ++n) {
        if (!rects.beltSlots[n].contains(x, y)) continue;
        const bool empty = s_hero.m_equip[18 + n].templateIndex() == 0xFFFF;
        if (empty && !s_leftDown) copyTextDbcs(out, message(kTextEmptyBelt), size);
        if (!empty) itemTip(out, size, s_hero.m_equip[18 + n], true);
        if (!empty && s_hudBarHooks.handBeltSlot) s_hudBarHooks.handBeltSlot(118 + n);
        return done(rects.beltSlots[n]);
    }
    if (s_hero.itemEffectTime() != 0 && !s_leftDown && !s_rightDown && !chatInputOpen() &&
        x >= s_hudOrigin.x + 84 && x <= s_hudOrigin.x + 110 && y >= rects.noticeLineY - 4 && y <= s_hudOrigin.y + 512) {
        copyTextDbcs(out, buildPrefixSummary(s_hero.m_itemEffectItem, s_hero.itemEffectTime()), size);
        return done({s_hudOrigin.x + 84, rects.noticeLineY - 50, s_hudOrigin.x + 110, s_hudOrigin.y + 466});
    }
    if (const ButtonEntry* e = s_hudButtons.GetHoverEntry(); e && e->m_bHover) {
        if (e->m_iId == kHudFormSwitch) formSwitchTip(out, size);
        else if (e->m_pTooltip) copyTextDbcs(out, e->m_pTooltip, size);
        return done({e->m_iLeft, e->m_iTop, e->m_iRight, e->m_iBottom});
    }
    if (design(329, 543, 477, 579).contains(x, y)) {
        hpTip(out, size);
        return done(design(329, 543, 477, 579));
    }
    if (design(329, 583, 514, 598).contains(x, y)) {
        appendUpgrades(out, size, 3, 1, kTextMpUpgrades, kTextMpUpgradesNone);
        return done(design(329, 583, 514, 598));
    }
    if (design(328, 534, 400, 542).contains(x, y)) {
        expTip(out, size);
        return done(design(328, 534, 400, 542));
    }
    if (design(406, 534, 478, 542).contains(x, y)) {
        skillPointTip(out, size, &tip.colour);
        return done(design(406, 534, 478, 542));
    }
    return tip;
}

int buildHudTooltip() {
    char text[4096];  // room for a skill's whole tooltip
    const HudTip tip = hudTooltipText(text, sizeof text);
    if (!tip.shown) return 0;
    const TextRect anchor{tip.rect.x0, tip.rect.y0, tip.rect.x1, tip.rect.y1};
    s_frameBox.popupTip(&anchor, -1, -1, &hudText(), tip.colour, text, 1, -1);
    if (tip.image) s_frameBox.setImage(tip.image);
    return 1;
}
