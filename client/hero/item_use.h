#pragma once
// What the hero's item use keeps between the use and its answer, and what it asks of the
// floors above: the select list's rows (the list itself is a panel), the mini-pet
// selection the inventory window makes, and the chat input and world map the HUD and the
// panels open. The pending slot of a question or a target mode is the scene context's
// targetUseSlot, which the answer handler reads.
#include <cstdint>

// The answers the item-use questions give the in-game scene.
enum : int {
    kAnswerItemMessage = 1054,
    kAnswerUseOnSelf = 1066,
    kAnswerPetCard = 1067,
    kAnswerSelectedPets = 1068,
    kAnswerPetStat = 1069,
    kAnswerItemKind247 = 1070,
    kAnswerItemKind248 = 1071,
    kAnswerItemOnItem = 1072,
    kAnswerSpecialItem = 1116,
    kAnswerPetKind283 = 1118,
    kAnswerPetKind284 = 1119,
    kAnswerPetExperience = 1134,
    kAnswerPetReset = 1135,
    kAnswerPetStats = 1136,
    kAnswerIgnored = 1019,
};

// The s_hoverOwner word while an item waits for its target.
constexpr int kHoverItemTarget = 24;
// The bits of s_itemTargetMode an item's use sets while it waits for the character or bag
// item it is used on (0x08 a bag item, 0x10/0x80/0x200 a character). They are the scene's
// pending target action for that item: the scene reads and clears them there, never a copy.
constexpr uint32_t kItemUseTargetBits = 0x08 | 0x10 | 0x80 | 0x200;

// The inventory window's mini-pet tab: the pets chosen (in the order chosen) and the one
// under the cursor. The tab fills it; the item use reads it.
struct MiniPetSelection {
    int count;               // 0..16
    uint8_t indexes[16];
    int hovered;             // 0..15, -1 none
};
extern MiniPetSelection s_miniPetSelection;
// 1 when the chosen pets hold either of the hero's active pets.
int containsActiveMiniPet();

// One row of the select list: its text and up to four values (the list's kind tells the
// panel what they mean).
constexpr int kSelectRowText = 128;
constexpr int kSelectRows = 256;
struct SelectListRow {
    char text[kSelectRowText];
    int32_t values[4];
};
// The rows, titles and context a use builds; openSelectList (kind, a, b) shows them.
struct ItemSelectList {
    char title[64];
    char subtitle[64];
    char description[256];
    int32_t context[3];
    int rowCount;
    SelectListRow rows[kSelectRows];
    int kind, argA, argB;    // the arguments of the last openSelectList
};
extern ItemSelectList s_itemSelectList;

// The floors above fill these at start-up; an entry not filled does nothing.
struct ItemUseHooks {
    // The chat input opened for the item message, preset with text and all of it selected.
    void (*openItemMessageInput)(const char* preset) = nullptr;
    // The list a use built, shown in the select list window: title = its OK caption,
    // subtitle = the counter format, description = the title; context 0 the value sent
    // with a choice, 1 kind 0's point limit, 2 kind 0's first word; a row's values are its
    // id, second value, icon flag and option record; kind, argA (counted), argB (pickable).
    void (*showSelectList)(const ItemSelectList& list) = nullptr;
    // The inventory's mini-pet tab: its skill buttons follow a pet swap; the pet update
    // (0x1286) with its event code and whether the hero had pets before it.
    void (*miniPetTabRefresh)() = nullptr;
    void (*miniPetTabUpdated)(int code, int hadPetsBefore) = nullptr;
};
extern ItemUseHooks s_itemUseHooks;

// The level-cost table of the level stones: the cost in units of 10000 gold and the second
// value, which the question shows on its own line when it is not 0. Levels outside 0..29
// give {0, 0}.
struct LevelStoneCost {
    int cost;
    int second;
};
LevelStoneCost levelStoneCost(int level);

// Tests and the map reset: no selection, an empty list.
void resetItemUseState();
