#pragma once
// The mouse's handling of items in the inventory and in the item panels that stand beside it:
// which slot lies under the mouse, the hover tooltips, double-click use, and the drag that
// carries an item from the bag, the extra bag, the equipment, the gold or a HUD slot to any
// place on the screen, where the area under the mouse decides what the drop does. The
// right-click menu is item_context_menu.h. Main thread, once per frame.
#include <cstdint>

#include "client/panels/inventory_panel.h"

struct ItemInstance;

// ---- Drag and hover ids (0xFFFF none). Slot numbers are CHero::getItem's: 0-41 bag, 42-57
// extra bag, 100-122 equipment, 0xFFFE the gold. ----
constexpr uint16_t kNoItemSlot = 0xFFFF;
// The slot being dragged is the inventory's s_draggedItemSlot (inventory_panel.h), the word in
// which the HUD also starts a drag out of a quick slot; the HUD belt slot under the mouse
// (0-4 for slots 118-122) is its s_hoveredHudEquipSlot, set while the HUD hands its belt slot
// over. The equipment index 0-17 under the mouse is the HUD's s_hoveredEquipSlot (hud_bar.h).
// The bag, extra-bag or gold slot under the mouse; the field's item targeting reads it too.
extern uint16_t& s_hoveredBagSlot;
// The rectangle of the slot last found under the mouse (x0, y0, x1, y1); tooltips anchor on it.
extern int32_t s_tooltipAnchor[4];

// The mouse owner numbers of this handling.
constexpr int kHoverItemDrag = 12;
constexpr int kHoverItemMenu = 7;
constexpr int kHoverInventoryButtons = 10;

// ---- Geometry (inventory origin x, y; every bound inclusive) ----
constexpr int kBagColumns = 6;
constexpr int kExtraBagColumns = 2;
constexpr int kEquipViewSlots = 18;  // equipment indexes 0-17 sit in the panel
struct EquipSlotOffset {
    int x, y;
};
extern const EquipSlotOffset kEquipSlotOffsets[kEquipViewSlots];
// A rectangle, inclusive on all four sides.
struct ItemRect {
    int32_t x0 = 0, y0 = 0, x1 = -1, y1 = -1;
    bool contains(int x, int y) const { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }
};
ItemRect bagCellRect(int ox, int oy, int cell);
ItemRect bagCellTooltipRect(int ox, int oy, int cell);
ItemRect extraBagCellRect(int ox, int oy, int cell);
ItemRect equipSlotRect(int ox, int oy, int index);
ItemRect goldSlotRect(int ox, int oy);

// The inventory's origin the hit tests measure from.
void inventoryItemsOrigin(int& x, int& y);

// ---- Hit tests at the mouse ----
// Any usable bag cell or (panel 1) extra-bag cell under the mouse that is not offered in the
// open trade or personal shop; 0xFFFF while the context menu is shown. The drop target.
uint16_t hitTestBagSlot();
// The occupied bag cell under the mouse (see isShownInBag), then with panel 1 an occupied
// extra-bag cell, then the gold (0xFFFE); sets s_tooltipAnchor. The drag source.
uint16_t hitTestInventorySlot();
// The equipment index 0-17 under the mouse, skipping offered slots, and with occupiedOnly the
// empty ones; index 0 never while bit 1 of the pending flags is set, 17 never with bit 2.
// Sets s_tooltipAnchor.
uint16_t hitTestEquipSlot(int occupiedOnly);

// 1 when the slot is offered in the active trade or in the open personal shop; the hero's
// item getters then treat it as locked.
int isItemOffered(int slot);

// ---- Drop areas ----
enum DropArea : int {
    kDropNone = 0,
    kDropWorld = 1,
    kDropEquipment = 2,
    kDropNpcShopList = 3,
    kDropBag = 4,
    kDropHudBelt = 5,
    kDropTradeGrid = 6,
    kDropStorageGrid = 7,
    kDropGuildStorage = 8,
    kDropBagBesideGuildStorage = 9,
    kDropBagBesideStorage = 10,
    kDropBagBesideStorage2 = 11,
    kDropPersonalShopList = 12,
    kDropExtraBag = 13,
    kDropItemFusion = 14,
    kDropGuildTrack = 15,
    kDropMiniPetTab = 16,
    kDropUpgradeShop = 17,
    kDropQuickSlotBar = 18,
};
// What the classification reads, taken once per release so that it can be asked of any state.
struct DropAreaContext {
    int panel = 0;           // s_currentPanel
    int guildStorageOpen = 0;  // the guild storage's own answer, which routes its drops
    int npcShopMode = 0;     // mode of panel 10
    int fromQuickSlot = 0;   // s_dragFromQuickSlot
    int besideBag = 0;       // the open panel stands beside the shown bag (standsBesideInventory)
    int originX = 0, originY = 0;  // the inventory's origin
    int hasExtraBag = 0;
    int miniPetTabShown = 0;
    int costumeTabOpen = 0;
    int screenWidth = 800, screenHeight = 600;
    int extraWidth = 0, extraHeight = 0;
    int panelRectWidth = 0;  // width of s_panelRect
    int frame20Height = 0, frame7Height = 0;  // of the interface sprite set
    int tradeWindowX = 0;
    ItemRect npcShopList, guildTrackPanel, itemFusionPanel, personalShopList, miniPetTab, costumeTab, upgradeShopSlots;
};
DropArea classifyDropArea(const DropAreaContext& context, int x, int y);
DropAreaContext currentDropAreaContext();
// The area under the mouse now.
DropArea classifyDropArea();

// ---- Per frame ----
// The drag and drop; `onlyWhenOwner` 1 (the panel update list) does nothing while another
// part than the drag holds the mouse.
void updateInventoryItems(int onlyWhenOwner);
// The context menu, then the hover ids and tooltips.
void updateInventoryHover();
// The HUD hands its belt slot under the pointer (118-122) to the item handling.
void handHudBeltSlot(int slot);
// While an item waits for a target item: the slot under the mouse becomes the hovered bag
// slot and its name is shown.
void hoverTargetItem();

// The item's description for its tooltip (the data tables' text, in their static buffer).
const char* itemDescriptionFor(const ItemInstance& item);

// The handling's ids back to none (closes of the inventory and the side panels, tests).
void dropItemHandling();
// 1 while the item drag began on the HUD (a quick slot's item or a belt slot), not in a panel.
int isHudItemDrag();
// Start-up: the HUD's belt hook.
void installInventoryItems();
// Tests: every id and the handling's own state to program start.
void resetInventoryItems();
