// One item in a panel cell, drawn the same way by every item panel.
#include "client/panels/item_icon.h"
#include "client/panels/panel_texts.h"

#include <cstdio>

#include "client/data/item_model.h"
#include "client/data/item_sets.h"
#include "client/data/sprite_registry.h"
#include "client/hud/hud_bar_draw.h"
#include "client/state/game_mode_state.h"
#include "client/state/hero.h"
#include "engine/render/primitives.h"
#include "engine/render/render_target.h"
#include "engine/sprite/animation.h"
#include "engine/sprite/image_set.h"
#include "engine/sprite/sprite.h"
#include "engine/ui/text.h"

namespace {

constexpr int kTemplateIconAt = 146;
constexpr int kNewMarkFrame = 70;
constexpr uint32_t kNewMarkBit = 0x1;
// Templates of fixed quality keep their count in the byte after the stack count.
constexpr uint32_t kTemplateFlagFixedQuality = 0x2;
constexpr uint32_t kTemplateFlag27 = 0x8000000;   // never shows a count
constexpr uint32_t kFlags2TopGrade = 0x10000000;
constexpr uint16_t kNoBadgeKind = 50;
constexpr int kBadgeRolledQuality = 19, kBadgeVariableQuality = 4;
constexpr int kBadgeTopGrades[3] = {3, 2, 1};
constexpr int kBadgeOptioned = 0, kBadgePlainEquipment = 18, kBadgeOptionRowBase = 5;
constexpr int kLastEquipmentSlotKind = 9;
constexpr int kCountRight = 31, kCountTop = 22, kCountBoxLeft = 30, kCountBoxEnd = 32;

uint32_t pixel(int r, int g, int b) { return static_cast<uint32_t>(s_packPixel(r, g, b)) & 0xFFFF; }
// The two cover colours the cells use: red for what the hero cannot wear, white for the pulse
// of a new item.
uint32_t unusableItemColour() { return pixel(255, 0, 0); }
uint32_t newItemColour() { return pixel(255, 255, 255); }

// Containers keep their new mark until opened; everything else loses it once seen.
bool isContainer(const ItemInstance& item) { return isWrapperItem(item, 0) != 0; }

// A badge of the item-type animation, stepped by the frame counter at the action's own speed
// so every cell's badge turns together.
void drawBadge(int action, int x, int y) {
    const cANM_ACTION* a = s_itemTypeAnim.action(action);
    if (!a || a->m_iSteps <= 0) return;
    const uint64_t ticks = static_cast<uint64_t>(static_cast<uint32_t>(s_frameCounter)) *
                           static_cast<uint32_t>(a->m_iSpeed) / 64;
    s_itemTypeAnim.PutAction(x, y, action, 0, static_cast<int>(ticks % static_cast<uint32_t>(a->m_iSteps)), 100, 100);
}

bool isEquipmentClass(const ItemTemplate& tpl) {
    return !tpl.noExtendedData() && getSlotKindForClass(tpl.itemClass()) <= kLastEquipmentSlotKind;
}

}  // namespace

int itemQualityBadge(const ItemInstance& item) {
    if (hasRandomQuality(item)) return kBadgeRolledQuality;
    if (hasVariableQuality(item)) return kBadgeVariableQuality;
    return -1;
}

int itemGradeBadge(const ItemInstance& item, const ItemTemplate& tpl) {
    if (tpl.kind() == kNoBadgeKind) return -1;
    if (tpl.flags2() & kFlags2TopGrade) return kBadgeTopGrades[0];
    if (isEquipmentWithPrefixes(item)) return kBadgeTopGrades[1];
    if (isEquipmentItem(item)) return kBadgeTopGrades[2];
    if (isSetMemberItem(item) || countItemOptions(item) > 0) return kBadgeOptioned;
    if (isPlainOptionedItem(item)) return kBadgeOptionRowBase + tpl.b[kTplGrade];
    if (isEquipmentClass(tpl)) return kBadgePlainEquipment;
    return -1;
}

int itemIconCount(const ItemInstance& item, const ItemTemplate& tpl, int countMode) {
    if ((tpl.flags() & kTemplateFlag27) || item.hasNoExtendedData() || isContainer(item)) return -1;
    const int count = (tpl.flags() & kTemplateFlagFixedQuality) ? item.quality() : item.count();
    if (countMode == kItemCountHidden) return -1;
    if (countMode == kItemCountAboveOne && count <= 1) return -1;
    return count;
}

int newItemPulseLevel(int counter) {
    const int c = ((counter % 64) + 64) % 64;
    return c > kNewItemPulseMax ? 63 - c : c;
}

const ItemTemplate* drawItemIcon(ItemInstance* item, int x, int y, int countMode, int small, int newItemCounter,
                                 int dim) {
    if (!item) return nullptr;
    const uint16_t index = item->templateIndex();
    if (index >= g_itemTemplateCount || index >= kItemTemplateCapacity) return nullptr;
    const ItemTemplate& tpl = itemTemplateTable()[index];
    const int icon = tpl.u16(kTemplateIconAt);
    if (icon >= s_itemIcons.m_iCount) return nullptr;

    const int cell = small ? kSmallItemCellSize : kItemCellSize;
    if (small) s_itemIcons.PutScaled(icon, x, y, kSmallItemIconPercent);
    else s_itemIcons.Put(icon, x, y);
    if (item->flags() & kNewMarkBit) {
        if (small) s_interfaceSprite.Put(x, y, kNewMarkFrame, kSmallItemIconPercent, kSmallItemIconPercent);
        else s_interfaceSprite.Put(x, y, kNewMarkFrame);
        if (!isContainer(*item)) item->setFlags(item->flags() & ~kNewMarkBit);
    }
    // Asked after the new mark is gone: the wear test refuses an item whose bit 0 is set.
    if (dim || !s_hero.canEquip(item, 0, 0)) blendFillRect(unusableItemColour(), x, y, x + cell - 1, y + cell - 1, kUnusableItemLevel);
    if (const int badge = itemQualityBadge(*item); badge >= 0) {
        if (small) drawBadge(badge, x + 8, y + 12);
        else drawBadge(badge, x + 18, y + 24);
    }
    if (!small && newItemCounter != kNoNewItemCounter)
        blendFillRect(newItemColour(), x, y, x + cell - 1, y + cell - 1, newItemPulseLevel(newItemCounter));
    if (const int grade = itemGradeBadge(*item, tpl); grade >= 0) drawBadge(grade, x, y);

    if (const int count = itemIconCount(*item, tpl, countMode); count >= 0) {
        cTEXT& t = panelMainText();
        char text[16];
        std::snprintf(text, sizeof text, "%d", count);
        const int width = t.GetWidth(text);
        fillRect(pixel(0, 0, 0), x + kCountBoxLeft - width, y + kCountTop, x + kCountBoxEnd, y + kCountBoxEnd);
        t.PrintRight(x + kCountRight, y + kCountTop, 0xFFFFFF, "%s", text);
    }
    return &tpl;
}
