/*
 * Draws what the mouse carries and reports whether it carries something. The drag and grab marks
 * belong to the inventory, skill, trade and panel code; here they are only read, so the owners
 * must clear them when a drag ends. drawHeldItem picks one of the inventory, trade and skill
 * drags, in that order, and then adds what the open panel has picked up. A panel's mark counts
 * only while that panel is the current one.
 */
#include "client/app/held_item.h"

#include "client/data/skill_table.h"
#include "client/data/sprite_registry.h"
#include "client/field/open_panel.h"
#include "client/panels/guild_storage_panel.h"
#include "client/panels/inventory_panel.h"
#include "client/panels/item_icon.h"
#include "client/panels/panel_manager.h"
#include "client/panels/personal_shop.h"
#include "client/panels/skill_window.h"
#include "client/panels/skill_window_layout.h"
#include "client/panels/storage2_panel.h"
#include "client/panels/trade_data.h"
#include "client/panels/trade_window.h"
#include "client/panels/upgrade_shop.h"
#include "client/panels/warehouse.h"
#include "client/state/guild_info.h"
#include "client/state/hero.h"
#include "engine/display/input_device.h"
#include "engine/sprite/image_set.h"
#include "engine/sprite/sprite.h"

namespace {

// Pictures of the interface set: the skill frame a carried skill sits in, and the gold.
constexpr int kSkillFrame = 71, kGoldFrame = 227;
// A carried item or skill has its top left this far up and left of the mouse; the smaller
// gold picture this far.
constexpr int kCarriedOffset = 17, kGoldOffset = 14;

// The current-panel test comes first, so a mark left behind by a closed panel is ignored. As there
// is one current panel, at most one branch of drawPanelItem applies.
bool panelHolds(int panel) {
    if (s_currentPanel != panel) return false;
    switch (panel) {
    case kPanelPersonalShop: return s_personalShop.grabbedRow != kPersonalShopNoRow;
    case kPanelStorage: return s_storagePanel.grabbed != kStorageGrabNone;
    case kPanelStorage2: return s_storage2Panel.grabbed != kStorage2None;
    case kPanelUpgradeShop: return s_upgradeShop.draggedCell != kUpgradeShopEmpty;
    case kPanelGuildStorage: return s_guildStoragePanel.dragged != kGuildStorageNothing;
    default: return false;
    }
}

void drawGold() {
    s_interfaceSprite.Put(s_mousePos.x - kGoldOffset, s_mousePos.y - kGoldOffset, kGoldFrame);
}

// An empty slot's null draws nothing. With the mouse at (100, 80) the icon's top left is at (83,
// 63).
void drawItem(ItemInstance* item) {
    if (item) drawItemIcon(item, s_mousePos.x - kCarriedOffset, s_mousePos.y - kCarriedOffset, kItemCountAboveOne, 0,
                           kNoNewItemCounter, 0);
}

void drawCarriedSkill() {
    const uint16_t slot = draggedSkillSlot(s_draggedSkill);
    // Must come before the lookup below, which uses slot as an index into the hero's skills.
    if (slot == kNoSkillSlot) return;
    const SkillRecord* r = getSkillRecord(s_hero.m_skills[slot].id);
    if (!r) return;
    const int x = s_mousePos.x - kCarriedOffset, y = s_mousePos.y - kCarriedOffset;
    // The frame goes first so that the icon lies on top. The two picture sets take their arguments
    // in different orders: here the picture number is last, in the next call it is first.
    s_interfaceSprite.Put(x, y, kSkillFrame);
    s_skillIcons.Put(r->u16(kSkillIconAt), x, y);
}

// The picked-up item of the open panel beside the inventory.
void drawPanelItem() {
    ItemInstance copy;
    if (panelHolds(kPanelPersonalShop)) {
        drawItem(const_cast<ItemInstance*>(personalShopRowItem(s_personalShop.grabbedRow)));
    } else if (panelHolds(kPanelStorage)) {
        // The gold mark is no storage slot, so it is sorted out before the value is used to look
        // up an item.
        if (s_storagePanel.grabbed == kStorageGoldSpot) drawGold();
        else drawItem(s_warehouse.storageItem(s_storagePanel.grabbed));
    } else if (panelHolds(kPanelStorage2)) {
        // The entry is built in the local copy, which outlives the draw call; when that fails,
        // nothing is drawn.
        if (s_exchangeList.applyToItem(copy, s_storage2Panel.grabbed)) drawItem(&copy);
    } else if (panelHolds(kPanelUpgradeShop)) {
        drawItem(s_hero.getItem(s_upgradeShop.draggedCell, 1, 0));
    } else if (panelHolds(kPanelGuildStorage)) {
        const uint16_t dragged = s_guildStoragePanel.dragged;
        if (dragged == kGuildStorageGold) drawGold();
        else if (dragged < kGuildStorageSlots) drawItem(&g_guild.m_storage[dragged]);
    }
}

}  // namespace

// Upgrade-shop and guild-storage grabs do not count here, although drawPanelItem draws them.
int isItemOrSkillHeld() {
    if (s_draggedItemSlot != kInventoryNoSlot || s_draggedSkill != kNoSkillSlot) return 1;
    if (s_tradeWindow.grabbed != kTradeNoEntry) return 1;
    return panelHolds(kPanelPersonalShop) || panelHolds(kPanelStorage) || panelHolds(kPanelStorage2) ? 1 : 0;
}

void drawHeldItem() {
    // Tested first because the gold slot also differs from kInventoryNoSlot and would otherwise be
    // looked up as an item.
    if (s_draggedItemSlot == kInventoryGoldSlot) {
        drawGold();
    } else if (s_draggedItemSlot != kInventoryNoSlot) {
        drawItem(s_hero.getItem(s_draggedItemSlot, 1, 0));
    } else if (s_tradeWindow.grabbed < kTradeSides) {
        // The own offer shows its offered count, as the trade grid draws it.
        ItemInstance offered;
        if (s_tradeData.getOfferedItem(s_tradeData.own[s_tradeWindow.grabbed].templateIndex(), offered))
            drawItem(&offered);
    } else if (s_draggedSkill != kNoSkillSlot) {
        drawCarriedSkill();
    }
    // Outside the chain above, so a panel's item is drawn last and over any other carried thing.
    drawPanelItem();
}
