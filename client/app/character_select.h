#pragma once
// Game mode 6: the account's characters on the chosen server, each with an animated
// preview, and the way on to world entry (start), character create, deletion or back to
// the title. The list itself is s_characterList, filled by the login server's messages;
// while s_awaitCharacterList is set the list is stale and being refreshed.
#include <cstdint>

constexpr int kCharacterNameSize = 18;
constexpr int kNoSlot = 0xFFFF;

// Buttons and box answers of the mode.
enum : int {
    kSelectCreate = 1000,
    kSelectDelete = 1001,
    kSelectBack = 1010,
    kSelectStart = 2001,
    kAnswerDeleteConfirmed = 1001,
    kAnswerSelectBack = 1010,
    kAnswerSelectToTitle = 1093,
};

// Name of the character being played, and the name to preselect (the account's last
// played character; "0" when there is none).
extern char s_characterName[kCharacterNameSize];
extern char s_lastPlayedName[kCharacterNameSize];

// Layout of the list: the selected row is 90 pixels high, the others 20, from y 100.
constexpr int kListTopY = 100;
constexpr int kRowHeight = 20;
constexpr int kSelectedRowHeight = 90;
// The list's left edge: HUD x * 9/10 (less the slide-in offset while fading).
int characterListX();
// Top y of a slot's row with the current selection; the used slots' rows follow each other
// in list order, and an empty slot has none (-1), as the create button below them counts.
int characterRowY(int slot);
int slotIsUsed(int slot);
// The location shown for a used slot ("" until the list has been refreshed).
const char* characterSlotLocation(int slot);

int updateCharacterSelect();
void drawCharacterSelect();
// Slot texts, previews and selection; with preselect, the slot named s_characterName is
// chosen first.
void refreshCharacterList(int preselect);
void drawCharacterList(int offset);

void resetCharacterSelect();
