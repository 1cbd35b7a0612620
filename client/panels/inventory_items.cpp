#include "client/panels/inventory_items.h"
#include "client/panels/npc_shop.h"

#include <cstdio>

#include "client/data/equip_slot.h"
#include "client/data/item_model.h"
#include "client/data/item_names.h"
#include "client/data/text_table.h"
#include "client/field/actor.h"
#include "client/field/hover_state.h"
#include "client/field/open_panel.h"
#include "client/data/sprite_registry.h"
#include "client/hero/quick_slots.h"
#include "client/hud/count_popup.h"
#include "client/hud/costume_bag.h"
#include "client/hud/hud_bar.h"
#include "client/hud/hud_bar_draw.h"
#include "client/net/agent.h"
#include "client/panels/hover_check.h"
#include "client/panels/item_context_menu.h"
#include "client/panels/item_fusion.h"
#include "client/panels/mini_pet_tab.h"
#include "client/panels/upgrade_shop.h"
#include "client/panels/panel_manager.h"
#include "client/panels/skill_window_slots.h"
#include "client/panels/trade_data.h"
#include "client/panels/trade_window.h"
#include "client/panels/warehouse.h"
// the guild storage's and the guild level tracks' drops (panels 25, 22)
#include "client/panels/guild_storage_panel.h"
#include "client/panels/guild_track_panel.h"
#include "client/panels/panel_texts.h"
// The personal shop (panel 11)
#include "client/panels/personal_shop.h"
#include "client/state/config_record.h"
#include "client/state/hero.h"
#include "client/state/login_session.h"
#include "client/state/message_box.h"
#include "engine/display/input_device.h"
#include "engine/ui/tooltip.h"
#include "platform/input.h"

uint16_t& s_hoveredBagSlot = s_hoveredInventorySlot;
int32_t s_tooltipAnchor[4] = {};

const EquipSlotOffset kEquipSlotOffsets[kEquipViewSlots] = {
    {19, 25}, {61, 10}, {139, 48}, {100, 48}, {139, 10}, {178, 10}, {100, 10}, {61, 48},  {178, 48},
    {20, 88}, {48, 88}, {76, 88},  {104, 88}, {144, 88}, {172, 88}, {200, 88}, {228, 88}, {220, 25},
};

namespace {

constexpr int kFirstSmallSlot = 9, kLastSmallSlot = 16;
constexpr int kWeaponIndex = 0, kOffHandIndex = 17;
constexpr int kFirstBeltIndex = 18, kFirstBeltSlot = 118, kLastEquipSlot = 122;
constexpr int kExtraBagEnd = kFirstExtraBagSlot + kExtraBagSlots;
constexpr uint32_t kPendingWeaponBusy = 0x2, kPendingOffHandBusy = 0x4;
constexpr uint16_t kKindLockedWorn = 24;  // worn pieces that ask before they are taken off
constexpr uint16_t kKindRing = 9;         // goes into the first free small slot
constexpr uint16_t kKindNoDoubleClickUse[2] = {203, 244};
constexpr int kSplitCountKind = 13;
constexpr int kSplitMaximum = 100;
constexpr uint8_t kTplByteBeltable = 0x80;  // byte at 316: the item may ride the belt
constexpr uint16_t kTplWordQuickSlotItem = 0x800;  // word at 374
// A notice answers no row: its button answers its place, which the answer switch leaves alone.
constexpr int kAnswerNothing = -1;
constexpr int kTextUnequipAsk = 596, kTextLockedSale = 3084, kTextNotBeltable = 203, kTextNoBelt = 202;
constexpr int kWorldBottom = 498;
constexpr int kTextLevelUnit = 966;
constexpr uint32_t kWhite = 0xFFFFFF;

bool isBagSlot(int slot) { return slot >= 0 && slot < kExtraBagEnd; }
// The HUD keeps its belt slot in the field's hovered-slot word too; only bag, extra-bag and
// gold slots there are the inventory's own.
bool isInventorySource(int slot) { return isBagSlot(slot) || slot == kGoldSlot; }
bool isEquipmentSlot(int slot) { return slot >= kFirstEquipSlot && slot <= kLastEquipSlot; }
bool panelOpen(int id) { return s_currentPanel == id; }
bool serverKind3() { return s_serverKind3 != 0; }

const ItemTemplate* templateOf(const ItemInstance& item) { return getItemTemplate(item, 1); }
uint16_t kindOf(const ItemInstance& item) {
    const ItemTemplate* t = templateOf(item);
    return t ? t->kind() : 0xFFFF;
}

// The inventory's origin (panel origin of the inventory's layout).
struct Origin {
    int x, y;
};
Origin inventoryOrigin() { return {s_inventory.x, s_inventory.y}; }

int extraBagCount() { return inventoryExtraBagCount(); }
int bagCount() { return inventoryBagSize(); }

void anchorOn(const ItemRect& r) {
    s_tooltipAnchor[0] = r.x0;
    s_tooltipAnchor[1] = r.y0;
    s_tooltipAnchor[2] = r.x1;
    s_tooltipAnchor[3] = r.y1;
}

ItemRect moved(ItemRect r, int dx) {
    r.x0 += dx;
    r.x1 += dx;
    return r;
}

// The cell under the point among `count` cells of a grid, -1 when none.
template <typename RectOf>
int cellAt(int count, int x, int y, RectOf rectOf) {
    for (int i = 0; i < count; ++i)
        if (rectOf(i).contains(x, y)) return i;
    return -1;
}

// A bag or equipment slot whose item the trade offers counts as a source only while part of
// the stack is left; one in the personal shop never does.
bool isPickableSlot(int slot) {
    if (s_tradeData.active && s_tradeData.hasOwnSlot(static_cast<uint16_t>(slot))) {
        const ItemInstance* item = s_hero.getItem(slot);
        if (!item || offeredCountOfSlot(static_cast<uint16_t>(slot)) >= item->count()) return false;
    }
    if (panelOpen(kPanelPersonalShop) && isItemOffered(slot)) return false;
    return true;
}

// The upgrade shop's chosen cells are no source either.
bool isPickableBagSlot(int slot) { return !isUpgradeShopSlotChosen(slot) && isPickableSlot(slot); }

// The item of a slot as the panel shows it: during a storage visit the bag and equipment
// are the storage's copies, which the moves change before the hero's own do.
const ItemInstance* heldItem(int slot) {
    const ItemInstance* item = nullptr;
    if (slot >= 0 && slot < kInventoryBagCells) item = inventoryBagItem(slot);
    else if (isEquipmentSlot(slot)) item = inventoryEquipItem(slot - kFirstEquipSlot);
    else item = s_hero.getItem(slot, 1, 0);
    return item && item->templateIndex() != kNoItem ? item : nullptr;
}

// The slot the drag carries is still there to act on: the server may have emptied it meanwhile.
bool draggedSlotHolds(int slot) {
    if (slot == kGoldSlot) return (s_inventory.goldView ? *s_inventory.goldView : s_hero.m_gold) != 0;
    return heldItem(slot) != nullptr;
}

void heroNotice(int text) {
    if (s_pPlayerActor) s_pPlayerActor->showNotice(messageText(text) ? messageText(text) : "");
}

void noticeBox(int text) {
    const char* t = messageText(text);
    openNoticeBox("", t ? t : "", kAnswerNothing);
}

void clearHoverAndDrag() {
    s_draggedItemSlot = s_hoveredBagSlot = s_hoveredEquipSlot = kNoItemSlot;
    s_hoveredHudEquipSlot = kNoItemSlot;
}

// The quick slots that show either cell are made to show the other, each change told to the
// relay as the quick slots' own changes are.
void swapQuickSlotsOf(int a, int b) {
    const uint16_t va = static_cast<uint16_t>(a + kQuickSlotItemBase), vb = static_cast<uint16_t>(b + kQuickSlotItemBase);
    bool changed = false;
    for (int page = 0; page < kQuickSlotPages; ++page)
        for (int slot = 0; slot < kQuickSlotsPerPage; ++slot)
            for (int form = 0; form < 2; ++form) {
                const uint16_t v = s_hero.m_userData.m_wQuickSlots[page][slot][form];
                if (v != va && v != vb) continue;
                storeQuickSlot(s_hero, quickSlotIndex(page, slot, form), v == va ? vb : va);
                changed = true;
            }
    if (changed) s_hero.rebuildQuickSlotViews();
}

// Wears a bag item where its class belongs (the hero's equip from the inventory window).
void equipFromBag(int slot) { s_hero.useQuickSlotItem(slot, kNoItemSlot, 0); }

void doubleClickEquipment(int index) {
    if (index == kWeaponIndex) index = weaponIndexOfJob(s_hero.m_job);
    const int slot = kFirstEquipSlot + index;
    const ItemInstance* item = heldItem(slot);
    if (item && (kindOf(*item) != kKindLockedWorn || serverKind3())) s_hero.unequipFollowingQuickSlot(slot);
}

void doubleClickBag(int slot) {
    const ItemInstance* item = heldItem(slot);
    if (!item) return;
    const uint16_t kind = kindOf(*item);
    if (kind == kKindRing) {
        for (int i = kFirstSmallSlot; i <= kLastSmallSlot; ++i)
            if (s_hero.m_equip[i].templateIndex() == kNoItem) {
                s_agent.sendUseItem(static_cast<uint16_t>(slot), static_cast<uint16_t>(i));
                return;
            }
        return;
    }
    if (!s_hero.isItemUsable(slot)) {
        equipFromBag(slot);
        return;
    }
    if (kind != kKindNoDoubleClickUse[0] && kind != kKindNoDoubleClickUse[1]) s_hero.useItem(slot);
}

void dropOnBag(int dragged, bool swapOnly) {
    if (isEquipmentSlot(dragged)) {
        if (s_hero.findFreeSlot()) s_hero.unequipFollowingQuickSlot(dragged);
        return;
    }
    if (!isBagSlot(dragged)) return;
    const uint16_t target = hitTestBagSlot();
    if (target == kNoItemSlot || target == dragged) return;
    if (swapOnly) {
        s_agent.sendItemMove(static_cast<uint16_t>(dragged), target);
        return;
    }
    if (s_keyDown[plat::kKeyLeftShift]) {
        const ItemInstance* item = heldItem(dragged);
        const ItemInstance* cell = s_hero.getItem(target, 1, 1);
        // An item with extended data keeps no stack to split.
        if (item && item->count() > 1 && cell && cell->templateIndex() == kNoItem && !item->hasNoExtendedData()) {
            s_countPopup.m_iMaximum = kSplitMaximum;
            s_countPopup.open(s_mousePos.x, s_mousePos.y, dragged, nullptr, kSplitCountKind, 0, target, nullptr);
        }
        return;
    }
    // The quick slots follow a move that went out; one the item gate kept back leaves both
    // items where they are, and the slots showing them with them.
    if (s_agent.sendItemMove(static_cast<uint16_t>(dragged), target)) swapQuickSlotsOf(dragged, target);
}

void dropOnBelt(int dragged) {
    if (!isBagSlot(dragged)) return;
    const ItemInstance* item = heldItem(dragged);
    const ItemTemplate* t = item ? templateOf(*item) : nullptr;
    if (!t) return;
    if (!(t->b[kTplFlags] & kTplByteBeltable)) {
        heroNotice(kTextNotBeltable);
        return;
    }
    // The belt is ready while something carried gives it a stack size (the belt maximum);
    // a separate HUD word that nothing sets would refuse every belt drop.
    if (s_hero.m_optionWord2 == 0) {
        heroNotice(kTextNoBelt);
        return;
    }
    for (int i = 0; i < kHudBeltSlots; ++i)
        if (hudRects().beltSlots[i].contains(s_mousePos.x, s_mousePos.y)) {
            s_hero.requestEquip(dragged, kFirstBeltIndex + i, 1);
            return;
        }
}

void dropOnQuickSlotBar(int dragged) {
    if (isBagSlot(dragged)) {
        const ItemInstance* item = heldItem(dragged);
        const ItemTemplate* t = item ? templateOf(*item) : nullptr;
        const uint16_t position = t ? getEquipSlotOfItemClass(t->itemClass()) : 0xFFFF;
        const bool wearable = position <= 8 || position == 17;
        if (t && (wearable || (t->u16(kTplLevelCapBits) & kTplWordQuickSlotItem))) {
            const uint16_t target = hitTestHudDropTarget();
            if (target >= kFirstQuickSlotDropTarget && target < kHudDropTargetCount)
                s_hero.putItemInQuickSlot(dragged, target - kFirstQuickSlotDropTarget);
        }
    }
    s_selectedSkillSlot = kNoItemSlot;  // the skill drag word
    s_hoverOwner = kHoverNone;
}

// Carries out the drop of `dragged` on `area`; 1 when the quick slots showing it are to be
// emptied afterwards (the item went to another place).
bool carryOutDrop(DropArea area, int dragged) {
    const bool fromQuickSlot = s_dragFromQuickSlot != 0;
    switch (area) {
    case kDropWorld:
        if (fromQuickSlot) return true;
        askDiscardItem(dragged);
        return false;
    case kDropEquipment:
        if (!fromQuickSlot && isBagSlot(dragged)) equipFromBag(dragged);
        return false;
    case kDropNpcShopList: {
        const ItemInstance* item = heldItem(dragged);
        // The refusal is this area's answer as much as the sale is: the quick slots let go
        // of the slot either way.
        if (item && item->lock())
            noticeBox(kTextLockedSale);
        else
            sellToNpcShop(dragged);
        return true;
    }
    case kDropBag:
    case kDropExtraBag: dropOnBag(dragged, false); return false;
    case kDropHudBelt: dropOnBelt(dragged); return false;
    case kDropTradeGrid: offerTradeItem(static_cast<uint16_t>(dragged)); return true;
    case kDropStorageGrid: dropOnStorage(static_cast<uint16_t>(dragged)); return true;
    case kDropGuildStorage: putItemIntoGuildStorage(static_cast<uint16_t>(dragged)); return true;
    case kDropBagBesideGuildStorage: dropOnBag(dragged, true); return false;
    case kDropBagBesideStorage: swapBagInStorage(static_cast<uint16_t>(dragged)); return false;
    case kDropBagBesideStorage2: return false;  // the second storage takes its own drops
    case kDropPersonalShopList: dropOnPersonalShop(dragged); return true;
    case kDropItemFusion: dropItemOnItemFusion(dragged); return true;
    case kDropGuildTrack: offerItemToTrack(static_cast<uint16_t>(dragged)); return true;
    case kDropMiniPetTab:
        // The item stays in the bag until the server answers the feed question, but the quick
        // slots let go of it as after every panel's drop.
        feedSelectedMiniPet(dragged);
        return true;
    case kDropUpgradeShop: dropItemOnUpgradeShop(dragged); return true;
    case kDropQuickSlotBar: dropOnQuickSlotBar(dragged); return false;
    case kDropNone: return false;
    }
    return false;
}

void release() {
    const int dragged = s_draggedItemSlot;
    const ItemInstance* worn = isEquipmentSlot(dragged) ? heldItem(dragged) : nullptr;
    if (worn && kindOf(*worn) == kKindLockedWorn && !serverKind3()) {
        noticeBox(kTextUnequipAsk);
        return;  // the box drops the drag, so the piece stays where it is worn
    }
    // Every release gives the mouse back, also one that carried nothing (no gold, or a slot
    // the server emptied meanwhile): the world and the HUD would get no press after it.
    s_hoverOwner = kHoverNone;
    if (draggedSlotHolds(dragged) && carryOutDrop(classifyDropArea(), dragged)) s_hero.clearItemQuickSlot(dragged);
    s_dragFromQuickSlot = 0;
    s_draggedItemSlot = s_hoveredBagSlot = s_hoveredEquipSlot = kNoItemSlot;
}

bool dragStartedThisFrame() { return s_leftDown && s_dragDone; }

bool otherHoverTargetSet(bool bag) {
    if (s_hoveredHudEquipSlot != kNoItemSlot || s_hoveredSkillSlot != kNoItemSlot) return true;
    return bag ? s_hoveredEquipSlot != kNoItemSlot : s_hoveredBagSlot != kNoItemSlot;
}

void itemTooltip(const ItemInstance& item, bool compare) {
    const char* description = itemDescriptionFor(item);
    const char* text = compare ? s_hero.buildEquipCompare(description, item) : description;
    const TextRect anchor{s_tooltipAnchor[0], s_tooltipAnchor[1], s_tooltipAnchor[2], s_tooltipAnchor[3]};
    s_frameBox.popupTip(&anchor, -1, -1, &panelMainText(), kWhite, text, 1, -1);
    // A wrapper's tip shows no picture of what it holds: it keeps only 16 bytes of content,
    // and no table turns them into an item.
}

}  // namespace

void inventoryItemsOrigin(int& x, int& y) {
    const Origin o = inventoryOrigin();
    x = o.x;
    y = o.y;
}

ItemRect bagCellRect(int ox, int oy, int cell) {
    const int c = cell % kBagColumns, r = cell / kBagColumns;
    return {ox + 16 + 40 * c, oy + 213 + 37 * r, ox + 55 + 40 * c, oy + 249 + 37 * r};
}

ItemRect bagCellTooltipRect(int ox, int oy, int cell) { return moved(bagCellRect(ox, oy, cell), -4); }

ItemRect extraBagCellRect(int ox, int oy, int cell) {
    const int c = cell % kExtraBagColumns, r = cell / kExtraBagColumns;
    return {ox - 86 + 40 * c, oy + 174 + 37 * r, ox - 47 + 40 * c, oy + 210 + 37 * r};
}

ItemRect equipSlotRect(int ox, int oy, int index) {
    const EquipSlotOffset o = kEquipSlotOffsets[index];
    const bool small = index >= kFirstSmallSlot && index <= kLastSmallSlot;
    return {ox + o.x, oy + o.y, ox + o.x + (small ? 24 : 34), oy + o.y + (small ? 24 : 34)};
}

ItemRect goldSlotRect(int ox, int oy) { return {ox + 17, oy + 187, ox + 44, oy + 214}; }

int isItemOffered(int slot) {
    // Offered in the active trade, whole stack or part of it.
    if (s_tradeData.active && slot >= 0 && slot <= 0xffff && s_tradeData.hasOwnSlot(static_cast<uint16_t>(slot)))
        return 1;
    // Listed in the personal shop while panel 11 is open.
    if (s_currentPanel == kPanelPersonalShop && isSlotListedInShop(slot)) return 1;
    return 0;
}

uint16_t hitTestBagSlot() {
    if (isItemContextMenuShown()) return kNoItemSlot;
    const Origin o = inventoryOrigin();
    const int mx = s_mousePos.x, my = s_mousePos.y;
    const int cell = cellAt(bagCount(), mx, my, [&](int i) { return bagCellRect(o.x, o.y, i); });
    if (cell >= 0) return isItemOffered(cell) ? kNoItemSlot : static_cast<uint16_t>(cell);
    if (!panelOpen(kPanelInventory)) return kNoItemSlot;
    const int extra = cellAt(extraBagCount(), mx, my, [&](int i) { return extraBagCellRect(o.x, o.y, i); });
    if (extra < 0) return kNoItemSlot;
    const int slot = kFirstExtraBagSlot + extra;
    return isItemOffered(slot) ? kNoItemSlot : static_cast<uint16_t>(slot);
}

uint16_t hitTestInventorySlot() {
    const Origin o = inventoryOrigin();
    const int mx = s_mousePos.x, my = s_mousePos.y;
    const int cell = cellAt(bagCount(), mx, my, [&](int i) { return bagCellRect(o.x, o.y, i); });
    const ItemInstance* shown = cell >= 0 ? inventoryBagItem(cell) : nullptr;
    if (shown && shown->templateIndex() != kNoItem && isPickableBagSlot(cell)) {
        anchorOn(bagCellTooltipRect(o.x, o.y, cell));
        return static_cast<uint16_t>(cell);
    }
    if (panelOpen(kPanelInventory)) {
        const int extra = cellAt(extraBagCount(), mx, my, [&](int i) { return extraBagCellRect(o.x, o.y, i); });
        const int slot = kFirstExtraBagSlot + extra;
        if (extra >= 0 && heldItem(slot) && isPickableBagSlot(slot)) {
            anchorOn(extraBagCellRect(o.x, o.y, extra));
            return static_cast<uint16_t>(slot);
        }
    }
    const ItemRect gold = goldSlotRect(o.x, o.y);
    if (!gold.contains(mx, my)) return kNoItemSlot;
    anchorOn(gold);
    return kGoldSlot;
}

uint16_t hitTestEquipSlot(int occupiedOnly) {
    const Origin o = inventoryOrigin();
    for (int i = 0; i < kEquipViewSlots; ++i) {
        const ItemRect r = equipSlotRect(o.x, o.y, i);
        if (!r.contains(s_mousePos.x, s_mousePos.y)) continue;
        if (i == kWeaponIndex && (s_hero.m_pendingFlags & kPendingWeaponBusy)) return kNoItemSlot;
        if (i == kOffHandIndex && (s_hero.m_pendingFlags & kPendingOffHandBusy)) return kNoItemSlot;
        const int slot = kFirstEquipSlot + i;
        if (!isPickableSlot(slot)) return kNoItemSlot;
        if (occupiedOnly && !heldItem(slot)) return kNoItemSlot;
        anchorOn(moved(r, -4));
        return static_cast<uint16_t>(i);
    }
    return kNoItemSlot;
}

DropArea classifyDropArea(const DropAreaContext& c, int x, int y) {
    const int ox = c.originX, oy = c.originY;
    const ItemRect equipment{ox + 12, oy + 8, ox + 260, oy + 122};
    const ItemRect bag{ox + 18, oy + 206, ox + 252, oy + 468};
    const ItemRect sideGrid{c.extraWidth + 280, c.extraHeight / 2 + 32, c.extraWidth + 516, c.extraHeight / 2 + 450};
    if (c.panel == kPanelNpcShop && c.npcShopMode == 0) {
        if (c.npcShopList.contains(x, y)) return kDropNpcShopList;
        if (equipment.contains(x, y)) return kDropEquipment;
        // The shop's bag area stands where the standard layout puts it, whatever the layout.
        if (ItemRect{298, 238, 769, 918}.contains(x, y)) return kDropBag;
        return kDropNone;
    }
    if (c.guildStorageOpen) {
        const ItemRect grid{c.extraWidth + 280, c.extraHeight / 2 + c.frame20Height, c.extraWidth + 516,
                            c.extraHeight / 2 + c.frame7Height};
        if (grid.contains(x, y)) return kDropGuildStorage;
        return bag.contains(x, y) ? kDropBagBesideGuildStorage : kDropNone;
    }
    switch (c.panel) {
    case kPanelGuildTrackPanel: return c.guildTrackPanel.contains(x, y) ? kDropGuildTrack : kDropNone;
    case kPanelItemFusion: return c.itemFusionPanel.contains(x, y) ? kDropItemFusion : kDropNone;
    case kPanelPersonalShop: return c.personalShopList.contains(x, y) ? kDropPersonalShopList : kDropNone;
    case kPanelTradeWindow: {
        // The window and its cells stand half the extra height down, and so does the grid.
        const int top = c.extraHeight / 2;
        const ItemRect grid{c.tradeWindowX + 139, top + 129, c.tradeWindowX + 254, top + 393};
        return grid.contains(x, y) ? kDropTradeGrid : kDropNone;
    }
    case kPanelStorage:
        if (sideGrid.contains(x, y)) return kDropStorageGrid;
        return bag.contains(x, y) ? kDropBagBesideStorage : kDropNone;
    case kPanelStorage2: return ItemRect{ox + 18, oy, ox + 252, oy + 468}.contains(x, y) ? kDropBagBesideStorage2 : kDropNone;
    default: break;
    }
    const bool ownBag = c.panel == kPanelInventory || (c.panel == kPanelNpcShop && c.npcShopMode == 1);
    if (ownBag || c.fromQuickSlot) {
        // A quick slot's item may go to another quick slot over any panel, but only a bag on
        // screen takes it: where no bag is shown, the place is the world's or the open window's.
        if (ownBag || c.besideBag) {
            if (bag.contains(x, y)) return kDropBag;
            if (equipment.contains(x, y)) return kDropEquipment;
            if (c.hasExtraBag && ItemRect{ox - 102, oy + 162, ox, oy + 496}.contains(x, y)) return kDropExtraBag;
        }
        if (c.panel == kPanelInventory && c.miniPetTabShown && c.miniPetTab.contains(x, y)) return kDropMiniPetTab;
        if (ItemRect{c.screenWidth - 714, c.screenHeight - 76, c.screenWidth - 536, c.screenHeight - 3}.contains(x, y))
            return kDropQuickSlotBar;
    }
    if (c.panel == kPanelUpgradeShop && c.upgradeShopSlots.contains(x, y)) return kDropUpgradeShop;
    if (c.panel == kPanelInventory && c.costumeTabOpen && c.costumeTab.contains(x, y)) return kDropNone;
    if (ItemRect{0, 0, c.screenWidth - c.panelRectWidth, kWorldBottom}.contains(x, y)) return kDropWorld;
    if (ItemRect{c.screenWidth - 266, c.screenHeight - 76, c.screenWidth - 88, c.screenHeight - 42}.contains(x, y))
        return kDropHudBelt;
    return kDropNone;
}

DropAreaContext currentDropAreaContext() {
    DropAreaContext c;
    c.panel = s_currentPanel;
    c.fromQuickSlot = s_dragFromQuickSlot;
    c.besideBag = standsBesideInventory(s_currentPanel);
    c.guildStorageOpen = isGuildStorageOpen();
    const Origin o = inventoryOrigin();
    c.originX = o.x;
    c.originY = o.y;
    c.hasExtraBag = extraBagCount() > 0;
    c.screenWidth = s_screenWidth;
    c.screenHeight = s_screenHeight;
    c.extraWidth = s_layoutOffsetX;
    c.extraHeight = s_layoutOffsetY;
    c.panelRectWidth = s_panelRect[2] - s_panelRect[0];
    c.frame20Height = s_interfaceSprite.getFrameHeight(20);
    c.frame7Height = s_interfaceSprite.getFrameHeight(7);
    c.miniPetTabShown = isMiniPetTabShown();
    c.costumeTabOpen = isCostumeTabOpen();
    c.costumeTab = {s_costumeTab.x, s_costumeTab.y, s_costumeTab.x + kCostumeTabWidth, s_costumeTab.y + s_costumeTab.height};
    // The NPC shop's mode and list (10).
    c.npcShopMode = npcShopMode();
    c.npcShopList = {s_npcShop.x0, s_npcShop.y0, s_npcShop.x1, s_npcShop.y1};
    // The item fusion panel (36) and the upgrade shop's item cells (42)
    c.itemFusionPanel = {s_itemFusion.x0, s_itemFusion.y0, s_itemFusion.x1, s_itemFusion.y1};
    upgradeShopDropRect(&c.upgradeShopSlots.x0, &c.upgradeShopSlots.y0, &c.upgradeShopSlots.x1, &c.upgradeShopSlots.y1);
    // The mini-pet tab's rectangle while it stands beside the inventory.
    miniPetTabRect(&c.miniPetTab.x0, &c.miniPetTab.y0, &c.miniPetTab.x1, &c.miniPetTab.y1);
    // The trade window's left edge (14).
    c.tradeWindowX = s_tradeWindow.x0;
    // The personal shop's list (11).
    c.personalShopList = {s_personalShop.x0, s_personalShop.y0, s_personalShop.x1, s_personalShop.y1};
    // The guild level tracks (22).
    c.guildTrackPanel = {s_guildTrackPanel.x, s_guildTrackPanel.top, s_guildTrackPanel.right, s_guildTrackPanel.bottom};
    return c;
}

DropArea classifyDropArea() { return classifyDropArea(currentDropAreaContext(), s_mousePos.x, s_mousePos.y); }

void updateInventoryItems(int onlyWhenOwner) {
    if (isNothingHovered()) return;
    if (onlyWhenOwner && !hoverOwnerAllows(kHoverItemDrag)) return;
    if (dragStartedThisFrame() && s_draggedItemSlot == kNoItemSlot) {
        if (isInventorySource(s_hoveredBagSlot)) s_draggedItemSlot = s_hoveredBagSlot;
        else if (s_hoveredEquipSlot != kNoItemSlot) s_draggedItemSlot = static_cast<uint16_t>(s_hoveredEquipSlot + kFirstEquipSlot);
        else if (s_hoveredHudEquipSlot != kNoItemSlot) s_draggedItemSlot = static_cast<uint16_t>(s_hoveredHudEquipSlot + kFirstBeltSlot);
        else return;
        s_hoverOwner = kHoverItemDrag;
        return;
    }
    const bool doubleClick = s_leftDoubleClick != 0;
    if (doubleClick && (panelOpen(kPanelInventory) || panelOpen(kPanelNpcShop))) {
        s_leftDoubleClick = 0;
        if (s_hoveredEquipSlot != kNoItemSlot) doubleClickEquipment(s_hoveredEquipSlot);
        else if (isInventorySource(s_hoveredBagSlot)) doubleClickBag(s_hoveredBagSlot);
        clearHoverAndDrag();
        return;
    }
    if (s_leftDown || s_leftPressed || doubleClick || s_draggedItemSlot == kNoItemSlot) return;
    release();
}

void updateInventoryHover() {
    openItemContextMenu();
    if (s_hoverOwner != kHoverNone || s_draggedItemSlot != kNoItemSlot) return;
    if (!s_leftDown) {
        s_hoveredBagSlot = kNoItemSlot;
        if (!otherHoverTargetSet(true)) s_hoveredBagSlot = hitTestInventorySlot();
        if (s_hoveredBagSlot != kNoItemSlot && s_hoveredBagSlot != kGoldSlot)
            if (const ItemInstance* item = heldItem(s_hoveredBagSlot)) itemTooltip(*item, true);
    }
    s_hoveredEquipSlot = kNoItemSlot;
    if (otherHoverTargetSet(false)) return;
    s_hoveredEquipSlot = hitTestEquipSlot(1);
    if (s_hoveredEquipSlot != kNoItemSlot && !s_leftDown)
        if (const ItemInstance* item = heldItem(kFirstEquipSlot + s_hoveredEquipSlot)) itemTooltip(*item, false);
}

void handHudBeltSlot(int slot) {
    if (slot < kFirstBeltSlot || slot > kLastEquipSlot) return;
    s_hoveredHudEquipSlot = static_cast<uint16_t>(slot - kFirstBeltSlot);
    updateInventoryItems(0);
    // The HUD names its slot afresh every frame the pointer is on it.
    s_hoveredHudEquipSlot = kNoItemSlot;
}

const char* itemDescriptionFor(const ItemInstance& item) {
    const char* d = getItemDescriptionText(item, -1, -1, 1);
    return d ? d : "";
}

int isHudItemDrag() {
    const int dragged = s_draggedItemSlot;
    return s_dragFromQuickSlot || (dragged >= kFirstBeltSlot && dragged <= kLastEquipSlot) ? 1 : 0;
}

void dropItemHandling() {
    s_dragFromQuickSlot = 0;
    clearHoverAndDrag();
}

void hoverTargetItem() {
    uint16_t slot = hitTestInventorySlot();
    if (slot == kNoItemSlot) {
        const uint16_t equip = hitTestEquipSlot(1);
        if (equip != kNoItemSlot) slot = static_cast<uint16_t>(kFirstEquipSlot + equip);
    }
    s_hoveredBagSlot = slot;
    const ItemInstance* item = slot == kNoItemSlot ? nullptr : heldItem(slot);
    if (!item) return;
    const char* name = buildItemName(*item, 1);
    char text[256];
    const int level = getItemLevel(*item);
    if (level) {
        const char* unit = messageText(kTextLevelUnit);
        std::snprintf(text, sizeof text, "%s [<c:LTYELLOW>%d%s<n>]", name ? name : "", level, unit ? unit : "");
    } else {
        std::snprintf(text, sizeof text, "%s", name ? name : "");
    }
    const TextRect anchor{s_tooltipAnchor[0], s_tooltipAnchor[1], s_tooltipAnchor[2], s_tooltipAnchor[3]};
    s_frameBox.popupTip(&anchor, -1, -1, &panelMainText(), kWhite, text, 1, -1);
}

void installInventoryItems() {
    s_hudBarHooks.handBeltSlot = handHudBeltSlot;
    s_panelSteps.updateInventoryItems = updateInventoryItems;
}

void resetInventoryItems() {
    dropItemHandling();
    for (int32_t& v : s_tooltipAnchor) v = 0;
    resetItemContextMenu();
}
