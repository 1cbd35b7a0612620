#pragma once
// The panel manager: the numbered windows the player opens during play share one open id
// (s_currentPanel, on the field floor), one rectangle, one close button, one close chain and
// a few widgets. Each panel registers its five entry points here; the in-game scene drives them
// all through updatePanels (a fixed visiting order) and drawCurrentPanel (a switch on the open
// id). Main thread only.
#include "client/field/open_panel.h"
#include "client/field/panel_ids.h"
#include "client/panels/panel_widgets.h"

// The entry points of one panel. `open` is the opener without arguments (the one the toolbar
// and the server's open-by-type use); panels that only open with arguments leave it null.
// `close` also becomes the panel's step in the close chain.
struct PanelEntryPoints {
    void (*open)() = nullptr;
    void (*close)() = nullptr;
    void (*draw)() = nullptr;
    void (*update)() = nullptr;
    int (*isOpen)() = nullptr;
};
// Registers (or, with an empty record, unregisters) panel `id`'s entry points.
void registerPanel(int id, const PanelEntryPoints& entry);
const PanelEntryPoints& panelEntryPoints(int id);

// The steps of the frame that belong to no single panel's entry points; the part that brings one
// fills it when it is installed (null: nothing runs).
struct PanelSharedSteps {
    // The HUD's input, first in the update list (the HUD's updateHudInput by default).
    int (*hudInput)() = nullptr;
    // With no panel open the inventory's item views point back at the hero's own equipment and bag.
    void (*itemViewsToHero)() = nullptr;
    // The item handling shared by the inventory and the panels beside it, last in the update list.
    void (*updateInventoryItems)(int active) = nullptr;
    // The NPC dialogue box: 1 while it shows an NPC; kept over the panel at the camera; drawn.
    int (*npcDialogueShowsNpc)() = nullptr;
    void (*keepNpcDialogueOnTop)() = nullptr;
    void (*drawNpcDialogue)() = nullptr;
    // The trade window draws itself outside the draw switch.
    void (*drawTradeWindow)() = nullptr;
    // The pending click-on-character action of the in-game scene (its bits, target_action.h):
    // read, and replaced, by the windows that offer such an action.
    int (*targetAction)() = nullptr;
    void (*setTargetAction)(int bits) = nullptr;
};
extern PanelSharedSteps s_panelSteps;

// Set while a full-screen panel (27, 37, 38, 39) is open: the in-game draw then draws only that
// panel instead of the world, the HUD and every other window.
extern int s_fullScreenPanel;

// The unit event's open-by-type: the NPC dialogue is kept over the panel, then `close` closes the
// open panel, else the lock is stored and types 1..8 open panels 1..8 unless already open; an
// opening the open panel refused leaves the lock as it was.
void openPanelByType(int type, int close, int lock);

// Once per play frame: the HUD input, every panel's update in the fixed order, the close
// button, the upgrade shop and the shared item handling.
void updatePanels();
// The draw function of the open id (nothing when none is open).
void drawCurrentPanel();
// What the in-game draw puts over the open panel and the system log: the NPC dialogue, the
// trade window and the close button (nothing while a boss event scene plays).
void drawPanelsOverCurrent();
// The full-screen panel of the open id, drawn alone; 0 when none is set.
int drawFullScreenPanel();

// Every map reset: no panel open, no rectangle, no lock, no full-screen panel, nobody holds the
// mouse, and the data of the warehouse, exchange list, personal shop and trade cleared.
void resetPanelsForMap();

// Start-up: the close chain's hooks into the HUD and the effects, the HUD's open-panel hook,
// and the panels that exist registered.
void installPanelManager();

// Tests: the panel table, the widgets and the globals back to program start.
void resetPanelManager();
