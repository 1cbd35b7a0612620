#pragma once
// The bottom bar of the in-game screen: the four ability slots, ten quick slots on
// Q W E R T A S D F G with ten pages, five belt slots on 1-5, the HP, MP and experience
// gauges, the four pinned skills, the drop-clean switch, the toolbar that opens panels 1-8,
// the notice strip above the bar and the trigger gauge.
//
// The in-game scene drives it: buildHudButtons at every map entry, updateHudInput first in
// the panel update list, drawHudBar in the interface draw. The bar keeps no game state of
// its own apart from the page shown (in the hero's user record), the drop-clean switch and
// the quick-slot throttle (CHero::nextQuickSlotTime); everything else it reads from the hero
// and asks the hero to do. Positions are those of the 800 x 600 layout, shifted by
// s_hudOrigin on the large screen. Main thread only.
#include <cstdint>

#include "client/state/hud_flags.h"
#include "engine/ui/button_group.h"

class cSPRITE;

// The bar's origin: (screen width - 800, screen height - 600), set with the screen layout.
struct HudOrigin {
    int& x;
    int& y;
};
extern const HudOrigin s_hudOrigin;

// "data/interface/game/bottom.sd": the bar, its gauges and the toolbar buttons.
extern cSPRITE& s_hudSprites;

// The bar's buttons (capacity 40, toggles). Ids:
enum HudButtonId : int {
    kHudWalk = 0,
    kHudRun = 1,
    kHudFormSwitch = 2,
    kHudFirstQuickSlot = 3,   // 3..12, keys Q W E R T A S D F G
    kHudNextPage = 13,
    kHudPreviousPage = 14,
    kHudFirstAbility = 15,    // 15 left, 16 right, 17 sub, 18 support
    kHudSubAbility = 17,
    kHudFirstBeltSlot = 19,   // 19..23, keys 1..5
    kHudBeltRefill = 24,
    kHudFirstPanelButton = 25,  // 25..32 open panels 2, 1, 3, 5, 4, 6, 7, 8
    kHudPartyButton = 28,
    kHudLastPanelButton = 32,
    kHudRest = 33,
    kHudRestEnd = 34,
};
constexpr int kHudButtonCapacity = 40;
extern cBUTTONGROUP s_hudButtons;

// Hit rectangles, inclusive design coordinates (shifted by the origin once per run).
struct HudRect {
    int x0, y0, x1, y1;
    bool contains(int x, int y) const { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }
};
constexpr int kHudQuickSlots = 10, kHudBeltSlots = 5, kHudAbilities = 4;
// The rectangles in screen coordinates once buildHudButtons has run.
struct HudRects {
    HudRect pageWheel;
    HudRect abilities[kHudAbilities];  // left, right, sub, support
    HudRect quickSlots[kHudQuickSlots];
    HudRect beltSlots[kHudBeltSlots];
    int noticeLineY;                   // the notice strip's text line
};
const HudRects& hudRects();

// The bar's own state beside the hero: what the input keeps between frames. (The drop-clean
// switch shows and flips the ground-item list's filter.)
struct HudState {
    int rectsShifted = 0;
    int dropCleanPressed = 0;  // the left button went down inside the switch and is held
};
extern HudState s_hudState;

// What the bar asks of parts above it or beside it that fill these at start-up; an empty
// entry answers "closed", "none" or does nothing.
struct HudBarHooks {
    int (*chatInputOpen)() = nullptr;
    // The current panel (0 none) and its toggle; the panels' selected toolbar button.
    int (*currentPanel)() = nullptr;
    void (*openPanel)(int panel) = nullptr;
    // A full-screen panel (the world map, a chapter scene's card, a book) is open.
    int (*fullScreenOpen)() = nullptr;
    int (*dropCleanFocus)() = nullptr;
    // A trade is under way.
    int (*tradeActive)() = nullptr;
    // The party has a join application the party window has not shown yet.
    int (*partyPending)() = nullptr;
    // The inventory's item handling of the belt slot under the pointer.
    void (*handBeltSlot)(int slot) = nullptr;
};
extern HudBarHooks s_hudBarHooks;

// The quick-slot throttle: a use that did something blocks the next for this long.
constexpr uint32_t kQuickSlotThrottleMs = 500;

void buildHudButtons();
int updateHudInput();
int buildHudTooltip();
void drawHudBar();
// The drop-clean switch: right edge at 720, bottom at 517, the size of its sprite frame.
void getDropCleanRect(HudRect* rect);
// 0..5 from MP in hundredths.
int getMpTier(int mp);
// The seven hover and selection globals of the in-game screen to 0xFFFF.
void resetHudSelection();
// The belt slot the bar named in the field's hover word taken back (the word too while it
// still names that slot).
void forgetBeltHover();
// The steps every panel's opening starts with: the hero's pending act-on-target is dropped
// (walking to a clicked target stops wanting it), nobody holds the mouse, and the hover and
// selection words above are cleared.
void startPanelOpen();
// The hero's two view effects over the finished world: grey and white noise.
void applyHeroScreenEffects();
// The quick-slot page turned by one step, wrapping 9 -> 0 and 0 -> 9.
void turnQuickSlotPage(int step);

// Tests and the scene's leave step: the button group released, the state to its start.
void releaseHudButtons();
void resetHud();
// What one character's play left in the bar (its state, the hidden and busy flags, the hover
// and selection words); the hooks installed at start-up and the laid-out rectangles stay.
void resetHudWords();

// The in-game screen's hover and selection words the panels read (0xFFFF none), beside the
// field's s_hoveredInventorySlot.
extern uint16_t s_selectedInventorySlot;
extern uint16_t s_hoveredEquipSlot;
extern uint16_t s_hoveredSkillSlot;
extern uint16_t s_selectedSkillSlot;
// Set when a drag starts on an item of a quick slot (s_selectedInventorySlot then names the
// item's slot); the panels' item handling ends the drag and clears it.
extern int s_dragFromQuickSlot;
