#pragma once
// Panel 8, the game menu: the commands that leave the game or the field (back to the server
// selection, quit, and while the hero is dead the revive choices) above three tabs of the
// player's settings (check boxes, a four-way choice, the two volume sliders). It also owns the
// leave procedure, which the message-box answers and the server's countdown end call as well.
// Main thread only.
#include <cstdint>

#include "client/panels/panel_widgets.h"

class cBUTTONGROUP;

struct GameMenu {
    int32_t m_x = 0, m_y = 0;
    int32_t m_radioCaptionY = 0;
};
extern GameMenu s_gameMenu;
// The settings tab shown (0..2); it survives closing and reopening the menu.
extern int s_gameMenuTab;

// The command and volume buttons of the menu.
extern cBUTTONGROUP s_menuButtons;

// The menu's button ids.
enum : int {
    kMenuRevive = 0,
    kMenuServerSelect = 1,
    kMenuUseRevivalItem = 3,
    kMenuUseHealItem = 4,
    kMenuQuit = 5,
    kMenuMusicDown = 15,
    kMenuMusicUp = 16,
    kMenuSoundDown = 17,
    kMenuSoundUp = 18,
    kMenuSpecialRevive = 28,
};

// Leave kinds: back to the server selection, or quit.
constexpr int kLeaveToServerSelect = 0, kLeaveQuit = 2;

// What the menu asks of the application above the panels; filled at start-up (tests fill
// their own). An empty entry does nothing.
struct GameMenuHooks {
    void (*requestGameMode)(int mode, int nextPhase, int fade) = nullptr;
    // The last music again, as the settings now say (on, off, its volume).
    void (*replayMusic)() = nullptr;
};
extern GameMenuHooks s_gameMenuHooks;

void openGameMenu();
void closeGameMenu();
void buildGameMenu();
void drawGameMenu();
void updateGameMenu();
// kind 0 (server selection) or 2 (quit); confirmed: the player said yes; immediate: leave now
// whatever the map asks.
void requestLeaveGame(int kind, int confirmed, int immediate);
// The escape flag: the join result's map flags bit 1, or bit 17 of the map's own header flags
// (the two event flags the join works out).
int gameMenuEscapeAllowed();

void installGameMenu();
// Tests: the menu's record, tab and groups back to program start.
void resetGameMenu();
