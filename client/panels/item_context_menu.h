#pragma once
// The right-click menu on an item of the inventory: which entries an item offers (by its
// template's bits, the hero and the map), opening the shared popup menu with them, and the
// slot it was opened for. The in-game popup handler carries the chosen entry out with that
// slot (s_sceneContext.menuSlot). Main thread.
#include <cstdint>

struct ItemInstance;

constexpr int kItemMenuMaxEntries = 32;
constexpr int kItemMenuTextSize = 160;

// One entry: its id and the message it shows; the saved-location entries carry their text
// formatted.
struct ItemMenuEntry {
    int id;
    int message;
    char text[kItemMenuTextSize];  // empty: the message as it stands
};
struct ItemMenuEntries {
    int count = 0;
    ItemMenuEntry entries[kItemMenuMaxEntries];
    void add(int id, int message, const char* text = nullptr);
};

// What the entries depend on beside the item, taken from the game once per opening.
struct ItemMenuFacts {
    int serverKind4 = 0;        // the server group is of kind 4
    int mapTypeLow4 = 0;        // low four bits of the current map's type value
    int heroMap = 0;
    int summonsOut = 0;         // the hero's summon word
    int usable = 0;             // CHero::isItemUsable of the slot
    uint32_t savedLocations[3] = {};  // the hero's saved locations 0, 1 and 8
    const char* heroName = "";
};

// The entries of a bag item (the gold never has lock entries); `isGold` for the gold slot.
void collectBagItemMenu(const ItemInstance& item, int isGold, const ItemMenuFacts& facts, ItemMenuEntries& out);
// The entries of a worn item.
void collectEquipItemMenu(const ItemInstance& item, const ItemMenuFacts& facts, ItemMenuEntries& out);
ItemMenuFacts currentItemMenuFacts(int slot);

// 1 when the item carries an owner name (a wrapper's 16 content bytes) other than `heroName`,
// compared without case and never beyond the 16 bytes.
int itemOwnerDiffers(const ItemInstance& item, const char* heroName);
// No rule narrows which items may be locked, so every held item may.
int isItemLockable(const ItemInstance& item);

// The right-click handling (see the inventory's hover): cancels an item target mode, or opens
// the menu on the equipment or bag slot under the mouse.
void openItemContextMenu();
int isItemContextMenuShown();
void resetItemContextMenu();
