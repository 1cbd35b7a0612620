#pragma once
// What lies under the mouse this frame and which part of the world holds the mouse for the
// current press. The actor under the cursor is s_hoveredActor (view_globals.h); the mouse in
// map pixels is s_worldMouseX / s_worldMouseY (play_frame.h).
#include <cstdint>

#include "client/state/game_mode_state.h"

// The part that holds the mouse: each handler acts only while the word is kHoverNone or its
// own value, takes it when it starts acting and gives it back when it stops.
enum : int {
    kHoverNone = -1,
    kHoverMapObject = 1,
    kHoverActorAction = 2,
    kHoverGroundWalk = 3,
    kHoverGroundItem = 5,
    kHoverMessageBox = 6,
    kHoverPopupMenu = 7,
    kHoverHudBar = 8,  // the HUD bar: the pointer is on it or a toolbar button holds the press
    kHoverPanelPick = 24,  // a panel mode in which actor picking still runs
    kHoverTrap = 36,
};
extern int s_hoverOwner;

// 0xffff = nothing.
extern uint16_t s_hoveredMapObject;
extern uint16_t s_hoveredInventorySlot;  // set by the panels
extern uint16_t s_hoveredGroundItem;
extern uint16_t s_hoveredTrap;

// 1 when any of the five hover slots (the actor's included) is set.
int isAnythingHovered();
// 1 while the owner word is free or holds `owner`.
inline int hoverOwnerAllows(int owner) { return s_hoverOwner == kHoverNone || s_hoverOwner == owner; }
// 1 while the message box (from the first step of every frame it took the input) or the popup
// menu holds the mouse: no window under them takes a press then.
inline int overlayHoldsMouse() {
    return s_boxWasActive || s_hoverOwner == kHoverMessageBox || s_hoverOwner == kHoverPopupMenu;
}
// Gives the word back when `owner` holds it.
inline void releaseHoverOwner(int owner) {
    if (s_hoverOwner == owner) s_hoverOwner = kHoverNone;
}

// Opens the shared popup menu at (x, y) with one entry, its caption copied, and gives it the
// mouse: the door's and the chest's menus and the app's one-entry menus.
void openCaptionMenu(int x, int y, int id, const char* caption);

// Ctrl as the game keys saw it in their last step (s_worldCtrlHeld), and left Shift this frame.
int isCtrlHeld();
int isLeftShiftHeld();
// 1 while the minimap or the open panel stands over the screen point: the field drawn under
// them takes neither the pointer nor a press there.
int isFieldCoveredAt(int x, int y);
// 1 while the cursor (screen pixels) lies inside the box {left, top, right, bottom}.
int isMouseInBox(const int32_t box[4]);

// Nothing hovered, nobody holds the mouse (the map reset and tests).
void resetHoverState();
