#pragma once
// The shared popup menu in play: its look (set up by the start-up loader), the menu on
// another player, and what each chosen entry does.

#include "platform/input.h"

struct ItemInstance;

// The keys the open menu takes: Up and Down move the highlight, Return or keypad Enter picks it,
// Escape closes.
// While the menu is open they are its own for the whole play frame.
inline constexpr int kPopupMenuKeys[] = {plat::kKeyUp, plat::kKeyDown, plat::kKeyReturn, plat::kKeyPadEnter,
                                         plat::kKeyEscape};

// The popup menu's look: the interface set's frame, the main text, white text. 1 when set.
int setUpPopupMenu();
// Opens the menu on another player at the mouse with the entries 22-27; the name becomes
// the target name and the menu holds the mouse.
void openPlayerMenu(int x, int y, const char* name);
// Opens the menu at the mouse with a single entry (the door and the chest menus).
void openSingleEntryMenu(int x, int y, int id, int textNumber);
// Once per play frame: lets the menu take the mouse and keys and acts on the chosen id.
void handlePopupMenuChoice();
// Acts on one chosen id (the step handlePopupMenuChoice ends with).
void runPopupMenuChoice(int id);
// The menu, when open, drawn over the HUD.
void drawPopupMenu();
int isPopupMenuOpen();
void closePopupMenu();
// The item's template forbids dropping it (flag bit 0): notice 1039 shown, answers 1. The menu's
// drop and the drop question's answer both ask it.
int refuseDropByTemplate(const ItemInstance& item);
// The bag, extra-bag or equipment slot of the hero's item whose template is the title id the
// title page remembered for its menu and its box (66, 1107); -1 when the hero owns none.
int rememberedTitleItemSlot();
