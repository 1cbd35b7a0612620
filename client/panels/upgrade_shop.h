#pragma once
// Panel 42, the upgrade shop: a short window beside the inventory with a main item, up to two
// materials, the best charm the hero carries and the item the upgrade would make; its button
// asks the server for the upgrade (command 67 with the main item's grade). Items come in by a
// drag from the inventory and go back by a drag onto it. Main thread only.
#include <cstdint>

#include "client/data/item_model.h"

constexpr int kUpgradeShopHoverOwner = 37;
constexpr int kUpgradeShopCommand = 67;
constexpr int kUpgradeShopEmpty = 0xFFFF;
constexpr int kUpgradeMaterialOneClass = 50;

enum UpgradeCell : int { kUpgradeMain = 0, kUpgradeMaterial1, kUpgradeMaterial2, kUpgradeCharm, kUpgradePreview, kUpgradeCells };

class CGamePlay {
public:
    virtual ~CGamePlay() = default;
};

class CUpgradeShop : public CGamePlay {
public:
    int mainSlot = kUpgradeShopEmpty, material1Slot = kUpgradeShopEmpty, material2Slot = kUpgradeShopEmpty;
    int cells[kUpgradeCells][4] = {};  // relative to the window's corner: x0, y0, x1, y1
    int x = 0, y = 0, x1 = 0, y1 = 0;
    int charmTemplate = kUpgradeShopEmpty;
    int draggedCell = kUpgradeShopEmpty;  // the slot being dragged out of a cell
};
extern CUpgradeShop s_upgradeShop;

// Roles by template: the main item (grade 1..9), a material, a charm and its rank.
int isUpgradeMainItem(const ItemInstance& item);
int isUpgradeMaterial(const ItemInstance& item);
int upgradeCharmRank(const ItemInstance& item);  // -1: not a charm
int upgradeGrade(const ItemInstance& item);
// 1 while the slot is one of the three chosen cells' (the inventory draws them empty and does
// not let them be picked up).
int isUpgradeShopSlotChosen(int slot);
// The cell whose screen rectangle holds (mx, my), -1 none.
int upgradeShopCellAt(int mx, int my);
// The screen rectangle of the three item cells together (the drop area).
void upgradeShopDropRect(int* x0, int* y0, int* x1, int* y1);

void openUpgradeShop();
void layoutUpgradeShop();
void closeUpgradeShop();
void drawUpgradeShop();
void updateUpgradeShop();
int isUpgradeShopOpen();
// The inventory's release over the shop with `slot` dragged; 1 when a cell took it.
int dropItemOnUpgradeShop(int slot);
// Button 0: command 67 with the main item's grade; 0 without a main item.
int requestUpgrade();
void installUpgradeShop();
void resetUpgradeShop();
