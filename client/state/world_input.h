#pragma once
// The world's input state the whole client reads: the input block, the mouse in the world
// and whether a window holds the player's input. The in-game scene (client/app/) writes them.

// Set and cleared by the server's field control, cleared by the map reset: while it is set,
// input edges are dropped at the start of every play frame and the HUD bar takes no input and
// shows no notice strip.
extern int s_inputBlocked;
// The mouse in the world, rewritten every play frame, and its cell.
extern int s_worldMouseX, s_worldMouseY;
extern int s_worldMouseCellX, s_worldMouseCellY;
// The server ordered a move to another world; world input stands back until the next join.
extern int s_worldChangePending;

// Nonzero while a window that takes the player's input is open (a count).
int isAnyWindowOpen();
// The windows above this floor that isAnyWindowOpen counts, filled at start-up by their
// floor (and by tests); an entry not filled answers 0.
struct WindowOpenHooks {
    int (*countPopupOpen)() = nullptr;
    int (*costumeShopOpen)() = nullptr;  // panel 45
    // A boss event scene plays (the effects' BossEventPlayer).
    int (*bossEventPlaying)() = nullptr;
    // the guide window (panel 28)
    int (*guideWindowOpen)() = nullptr;
    // the personal shop (panel 11)
    int (*personalShopOpen)() = nullptr;
    // the NPC dialogue box shows a speaker
    int (*npcDialogueShown)() = nullptr;
    // the NPC shop (panel 10) and the trade window (panel 14)
    int (*npcShopOpen)() = nullptr;
    int (*tradeWindowOpen)() = nullptr;
    // How many of the other panels that take the player's input are open (their open tests
    // summed), filled by the panel manager.
    int (*panelsOpen)() = nullptr;
};
extern WindowOpenHooks s_windowOpenHooks;

// Tests: all of the above to their start (resetPlayFrame does this and more).
void resetWorldInput();
