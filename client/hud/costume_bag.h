#pragma once
// The client's copy of the hero's costume bag (30 slots of kind-59 item templates, a main
// and an appearance costume worn), the look it gives the hero's actor, and the inventory's
// costume tab. The game server fills and changes the bag; main thread only.
#include <cstdint>

#include "client/hud/click_tracker.h"
#include "client/net/messages/costume_messages.h"

constexpr uint8_t kCostumeItemClass = 59;
constexpr int kCostumeWornMain = 0, kCostumeWornAppearance = 1;
constexpr uint8_t kCostumeTakeOff = 255;

class CCostumeBag {
public:
    void clear();
    void fill(const CostumeBagMessage& m);
    void setWorn(int index, uint16_t item, uint8_t slotByte);
    uint16_t getWornItem(int index) const;
    uint16_t getItem(int slot) const;
    bool isEmpty(int slot) const;
    uint16_t getShownCostumeId() const;
    uint16_t getShownSlot() const;

    uint16_t items[kCostumeBagSlots] = {};
    uint8_t firstBytes[kCostumeBagSlots] = {};
    uint8_t secondBytes[kCostumeBagSlots] = {};
    uint16_t worn[2] = {kNoCostumeItem, kNoCostumeItem};
    uint8_t wornSlot[2] = {};
    uint16_t count = 0;
};
extern CCostumeBag s_costumeBag;

// The costume index of a kind-59 template, else 0xffff.
uint16_t costumeIdOfItem(uint16_t item);
// The hero's costume words from the bag, copied to its actor; the actor's animation set is
// rebuilt for the new look and its current action goes on.
void refreshHeroCostume();

// 0x12a2 and 0x12a3.
void onCostumeBag(const uint8_t* frame);
void onCostumeWear(const uint8_t* frame);

// ---- The inventory's costume tab ----
constexpr int kCostumeTabColumns = 6, kCostumeTabRows = 5;
constexpr int kCostumeTabSlotWidth = 40, kCostumeTabSlotHeight = 37;
constexpr int kCostumeTabWidth = kCostumeTabColumns * kCostumeTabSlotWidth + 24;
constexpr int kCostumeTabHeight = 420;

struct CostumeTabButton {
    int id = 0;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool contains(int x, int y) const { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }
};
struct CostumeTab {
    int shown = 0;
    int selected = -1;
    int x = 0, y = 0, height = kCostumeTabHeight;  // the width is always kCostumeTabWidth
    int gridTop = 0;  // from the tab's top: the grid starts below the host's tab caption
    CostumeTabButton buttons[2];  // ids 1 and 2: take off the main and the appearance costume
    int buttonCount = 0;
    // The presses on a slot or a take-off button that a release over it clicks.
    ClickTracker leftClicks, rightClicks;
};
extern CostumeTab s_costumeTab;

// Where the inventory window stands, what it shows and whether it is the open panel: its
// host (the inventory, a panel of a later floor) fills this before it calls the tab.
struct CostumeTabHost {
    int inventoryOpen = 0;
    int x = 0, y = 0;              // the inventory window's top-left corner
    int extraBagColumn = 0;        // the inventory shows its extra-bag column
    int miniPetColumn = 0;         // the hero has mini-pets and the option shows their column
    int miniPetColumnWidth = 0;    // the mini-pet tab's width (the inventory background's)
    // The inventory's caption that opens and closes the tab (inclusive; all 0 when none): it
    // stands over the tab, and a press on it belongs to it.
    int captionX0 = 0, captionY0 = 0, captionX1 = 0, captionY1 = 0;
};
// The inventory's extra-bag column pushes the tab this far left.
constexpr int kCostumeTabExtraBagShift = 102;
extern CostumeTabHost s_costumeTabHost;

void resetCostumeTab();
void openCostumeTab();
int isCostumeTabOpen();
void drawCostumeTab();
void updateCostumeTab();
// The grid slot under a screen point, -1 outside.
int costumeTabSlotAt(int x, int y);
