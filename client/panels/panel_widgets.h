#pragma once
// The widgets every panel borrows: the close button in the open panel's corner, the shared
// button groups and the two shared scroll bars, all drawn from the interface sprite set. The
// groups are built at the first join from the front end and given back when the player leaves
// for the title; the scroll bars are made once.
#include <cstdint>

class cBUTTONGROUP;
class cSCROLLBAR;

// The close button in the open panel's top-right corner: one invisible button (id 0) that shows
// its hover and pressed frames only; the panel's own artwork shows the cross.
extern cBUTTONGROUP s_panelCloseButton;
// The shared button groups the panels borrow (capacities 20, 25, 100, 10, 10).
extern cBUTTONGROUP s_panelButtons;      // own buttons of the dialog-like panels
extern cBUTTONGROUP s_itemPanelButtons;  // buttons of the item panels and the NPC dialogue
extern cBUTTONGROUP s_panelListButtons;  // list rows of panels 2, 3, 6 and the mini-pet tab
extern cBUTTONGROUP s_panelTabGroup;     // tab rows (radio)
extern cBUTTONGROUP s_checkButtons;      // check boxes (toggles)
// The three-entry radio group shared by the game menu's tabs and the quest journal's view
// buttons; initTabButtons makes it once the interface sprite set is loaded.
extern cBUTTONGROUP s_tabButtons;
void initTabButtons();
// The two shared vertical scroll bars.
extern cSCROLLBAR s_panelScrollA, s_panelScrollB;
// The one colour the list panels half-blend behind a selected or hovered line, a pixel of the
// back buffer's format.
uint32_t listHighlightColour();

// The button belongs to the open panel that built it: a panel that builds none (the full-screen
// ones, the windows with their own close, the lists ended by their own buttons) shows none, and
// the corner where the last panel's button stood takes no click.
void buildPanelCloseButton();
void drawPanelCloseButton();
// Runs the close button while nobody holds the mouse; a click closes the open panel.
void processPanelCloseButton();

// The first join from the front end: the shared button groups built.
void initPanelWidgets();
// Leaving for the title: the shared panel buttons and list buttons given back.
void releasePanelWidgets();
// The shared scroll bars, made once (every map reset asks; only the first makes them), and the
// NPC talk's own bar, made at every asking.
void initPanelScrollBars();
// Tests: every widget back to program start.
void resetPanelWidgets();
