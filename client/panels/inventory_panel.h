#pragma once
// Panel 1, the inventory: the hero's equipment, bag, extra bag, gold and main values, its
// buttons, and the host of the costume and mini-pet tabs beside it. The item panels that open
// beside it (shops, storages, trade, ...) draw it with drawInventory too; the per-frame item
// handling (drags, drops, the context menu) is the inventory items module's. Main thread only.
#include <cstdint>

#include "client/data/item_model.h"
#include "engine/ui/button_group.h"

constexpr int kInventoryPanel = 1;

// ---- Layout, relative to the panel origin (x, y) ----
constexpr int kInventoryBagColumns = 6, kInventoryBagRows = 7;
constexpr int kInventoryBagCells = kInventoryBagColumns * kInventoryBagRows;  // 42
constexpr int kInventoryBagX = 19, kInventoryBagY = 214;
constexpr int kInventoryCellPitchX = 40, kInventoryCellPitchY = 37;
constexpr int kInventoryExtraBagCells = 16;
constexpr int kInventoryExtraBagFirstSlot = 42;
constexpr int kInventoryExtraBagColumnX[2] = {-83, -43};
constexpr int kInventoryExtraBagY = 175;
// How much further left the panel's rectangle reaches with an extra bag.
constexpr int kInventoryExtraBagWidth = 102;
constexpr int kInventoryEquipShown = 18;  // slots 100..117; 118..122 are the HUD's
constexpr int kInventoryEquipOffsets[kInventoryEquipShown][2] = {
    {19, 25},  {61, 10},  {139, 48}, {100, 48}, {139, 10}, {178, 10}, {100, 10}, {61, 48},  {178, 48},
    {20, 88},  {48, 88},  {76, 88},  {104, 88}, {144, 88}, {172, 88}, {200, 88}, {228, 88}, {220, 25},
};
constexpr int kInventoryFirstSmallEquip = 9, kInventoryLastSmallEquip = 16;
// The gold icon's rectangle (inclusive), the slot kInventoryGoldSlot.
constexpr int kInventoryGoldRect[4] = {17, 187, 44, 214};
constexpr int kInventoryButtonRowY = 172;  // from the top of the title strip (ey)

// Slot numbers shared by every item panel.
constexpr uint16_t kInventoryNoSlot = 0xFFFF;
constexpr uint16_t kInventoryGoldSlot = 0xFFFE;
constexpr int kInventoryFirstEquipSlot = 100;

// ---- Buttons (ids as the groups return them) ----
enum : int {
    kInventoryButtonTrade = 0,          // ask the character clicked next to trade
    kInventoryButtonDropClean = 1,      // the drop-clean window
    kInventoryButtonPersonalShop = 2,   // open a personal shop
    kInventoryButtonCarrotCheck = 3,    // the carrot shop's list check (extra group)
    kInventoryButtonMiniPetTab = 4,     // show the mini-pet tab beside the inventory
    kInventoryButtonCostumeTab = 5,     // the costume tab (text item)
    kInventoryButtonServiceMenu = 100,  // the service pop-up menu
    kInventoryButtonMenuCommand = 987324,
};
// s_hoverOwner word of the panel's own buttons.
constexpr int kInventoryHoverOwner = 10;
constexpr int kInventoryHudButton = 26;  // the toolbar button of the inventory
// The item use's mode 8 of s_itemTargetMode: an item waits for a target item, and the bag
// item under the mouse is named.
constexpr uint32_t kItemTargetItemPick = 0x8;
// Bits of CHero::kServiceFlags.
constexpr uint32_t kServiceMenuButton = 0x1, kServiceMenuCommand = 0x2;
// CHero::m_pendingFlags bits that make equipment slots 0 and 17 show their placeholders.
constexpr uint32_t kPendingWeaponSlot0 = 0x2, kPendingWeaponSlot17 = 0x4;

struct InventoryPanel {
    int x = 0, y = 0;  // the panel origin (below the title strip)
    // What the panel shows: the hero's own, or the warehouse's mirrored copies while the
    // storage is open.
    ItemInstance* equipView = nullptr;  // 23 slots
    ItemInstance* bagView = nullptr;    // 42 slots
    uint32_t* goldView = nullptr;
    int extraButtons = 1;  // the extra button group is shown (not on a kind-3 server)
    int dropCleanGroupMade = 0;
    int dropCleanTooltipLoaded = 0;
    char dropCleanTooltip[256] = "";
};
extern InventoryPanel s_inventory;

extern cBUTTONGROUP s_inventoryButtons;       // capacity 20, the second interface set
extern cBUTTONGROUP s_dropCleanButtons;       // capacity 4, the drop-clean set
extern cBUTTONGROUP s_inventoryExtraButtons;  // capacity 20, the Japanese interface set
extern cBUTTONGROUP s_inventoryTabItems;      // capacity 10, the costume tab's text item

// The item handling's drag and hover ids (kInventoryNoSlot = none). The dragged slot and the
// hovered bag and equipment slots are the in-game screen's selection words; the HUD's
// equipment slot under the mouse is the inventory's own.
extern uint16_t& s_draggedItemSlot;
extern uint16_t s_hoveredHudEquipSlot;

// ---- Entry points ----
// Toggles panel 1 (sends 0x10CC when it opens).
void openInventory();
// The inventory's part of any close (its callers set s_currentPanel).
void closeInventory();
void drawInventory();
// Every frame, open or not: the count popup's result and the hot key always.
void updateInventory();
void layoutInventory();
// 1 for a panel that stands beside the bag and shows it (the side panels' rectangle).
int standsBesideInventory(int panel);
int isInventoryOpen();
// The three views back at the hero's own equipment, bag and gold.
void pointInventoryViewsAtHero();
// The panel's own button groups bound to their sprite sets (the first join; an open makes
// them when the join has not).
void initInventoryWidgets();
// Button 3: the CRC-32 of the carrot shop's saved list block (taken last byte first) as 0x10BA.
void sendCarrotShopCheck();
// Start-up: panel 1 in the panel manager's tables, the hero's open-the-inventory service.
void installInventoryPanel();
// Tests: the panel's state and groups back to program start.
void resetInventoryPanel();
// What one character's play left in the panel: its place, its views of the hero's items, the
// extra buttons' switch, the drop-clean tip read for it and the HUD equipment slot under the
// mouse, as the start-up left them. The button groups and the hooks the start-up gave stay.
void resetInventoryWords();

// What the inventory asks of the play screen's pop-up menu (filled by the start-up).
struct InventoryHooks {
    int (*isPopupMenuOpen)() = nullptr;
    void (*closePopupMenu)() = nullptr;
    // Opens the menu at a point with one entry (id, message-table text).
    void (*openSingleEntryMenu)(int x, int y, int id, int textNumber) = nullptr;
};
extern InventoryHooks s_inventoryHooks;

// ---- What the drawing and the item handling share ----
// The bag cells drawn: the hero's bag size held to the 42 cells.
int inventoryBagSize();
// The extra-bag cells: the hero's count held to the 16 cells.
int inventoryExtraBagCount();
// Top-left corners of a bag cell (0..41), an extra-bag cell (0..15) and an equipment cell
// (0..17), from the panel origin.
void inventoryBagCell(int cell, int* x, int* y);
void inventoryExtraBagCell(int cell, int* x, int* y);
void inventoryEquipCell(int index, int* x, int* y);
// The bag item shown in a cell: the bag view while the storage is open, else the hero's.
ItemInstance* inventoryBagItem(int cell);
ItemInstance* inventoryEquipItem(int index);
// The count a bag item shows: its stack less what the open trade offers of it; 0 for an item
// listed in the open personal shop. An item without a shown count is drawn as an empty cell.
int inventoryShownCount(int slot, const ItemInstance& item);
// Equipment slot 0 (odd jobs) or 17 (even jobs) is dimmed: the hand the job does not use.
int isInventoryEquipDimmed(int index, int job);
// The placeholder of an empty equipment slot: 0 for none, else 1 with the sprite set
// (1 the interface set, 2 the second) and the frame.
int inventoryEquipPlaceholder(int index, int job, int* set, int* frame);
// The HP the panel shows for a stored HP in hundredths: a hero barely alive shows 1.
int inventoryShownHp(int storedHp);
// The left edge of the panel's rectangle while panel 1 is open.
int inventoryPanelLeft();
// The mini-pet tab stands beside the inventory (the option is on and the hero has a pet).
int isMiniPetTabShown();
