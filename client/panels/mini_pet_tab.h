#pragma once
// The mini-pet tab beside the open inventory: the hero's 16 pet places as two rows of eight,
// the selected pet's details and skills, and the commands that summon, dismiss, rename, move,
// raise, switch, feed and serve the pets. It has no panel id: the inventory opens, updates
// and draws it, and the server's pet update rebuilds it. Main thread only.
#include <cstdint>

struct MiniPetRecord;

constexpr int kMiniPetPlaces = 16;
constexpr int kNoSelectedPet = 16;
constexpr int kMiniPetGridColumns = 8;
// Command buttons of s_itemPanelButtons, then the eleven skill switches 10..20.
enum MiniPetTabButton : int {
    kPetButtonSummon = 1,
    kPetButtonDismiss = 2,
    kPetButtonRename = 3,
    kPetButtonItemService = 4,
    kPetButtonPetService = 5,
    kPetButtonLeft = 6,
    kPetButtonRight = 7,
    kPetButtonUp = 8,
    kPetButtonDown = 9,
    kPetFirstSkillSwitch = 10,
};
// The pet commands of request 0x10bf.
enum : uint16_t {
    kPetCommandSummon = 35,
    kPetCommandFeed = 36,
    kPetCommandRaiseSkill = 37,
    kPetCommandItemService = 39,
    kPetCommandMove = 42,
    kPetCommandSwitchSkill = 56,
    kPetCommandAttribute = 61,
};
// The message-box answers the tab asks with; the answer switch sends their requests with
// the pet, feed slot and attribute the tab leaves in the scene context.
enum : int {
    kAnswerPetService = 1081,
    kAnswerPetItemService = 1083,
    kAnswerPetFeed = 1114,
    kAnswerPetAttribute = 1124,
};

struct MiniPetTabState {
    int hoveredPet = -1;
    int selectedPet = kNoSelectedPet;  // 0..15, 16 none, -1 when the selection emptied
    int hoveredSkillRow = -1;
    int feedSlot = 0;
    int attributeIndex = 0;
    int rebuild = 0;       // set by the hero's pet swap: the next update rebuilds the skill buttons
    int raisePending = 0;  // a skill raise is out; the server's update with code 3 clears it
    MiniPetRecord* selected = nullptr;
    int x = 0, y = 0, x1 = 0, y1 = 0;
    int termRect[4] = {};
    int petSkillRect[4] = {};
};
// The selection list itself is the hero's s_miniPetSelection, which the item use reads.
extern MiniPetTabState s_miniPetTab;

// Built when the inventory opens and by the pet update when the hero had no pets: 0 without
// a pet, else the selection starts at the first active pet, places and buttons are laid out.
int buildMiniPetTab();
// The raise buttons and rows of the selected pet's skill words.
void buildMiniPetSkillButtons();
// Without add the selection is emptied first; a pet in the list leaves it (the last one
// stays), another joins it and becomes the selected pet.
void selectMiniPet(int pet, int add);
// Whether the selection holds an active pet is the hero's item use's question
// (containsActiveMiniPet, client/hero/item_use.h).
// The item dragged from inventory slot `slot` released over the tab: the feed question.
void feedSelectedMiniPet(int slot);
void drawMiniPetTab();
void updateMiniPetTab();
// The tab's rectangle while it is shown beside the open inventory; 0 when it is not.
int miniPetTabRect(int* x0, int* y0, int* x1, int* y1);
// The server's pet update (0x1286) reached the tab: code 3 ends a pending raise; the skill
// buttons are rebuilt when the hero had pets before it, else the whole tab.
void onMiniPetTabUpdate(int code, int hadPetsBefore);
// Start-up: the tab's hooks into the inventory and the hero.
void installMiniPetTab();
// The tab back to program start, for the way back to the title after a lost connection or a
// leave: no raise waiting for its answer, no pet selected, the selection list empty.
void resetMiniPetTab();
