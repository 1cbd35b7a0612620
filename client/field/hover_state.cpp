/*
 * Keeps the hover slots and the mouse-owner word that the field's handlers share, and answers
 * their questions about the pointer and the keys. Opening the caption menu takes the owner word,
 * which keeps handlers that ask hoverOwnerAllows out until it is given back.
 */
#include "client/field/hover_state.h"

#include "client/field/minimap_state.h"
#include "client/field/open_panel.h"
#include "client/field/view_globals.h"
#include "client/state/scene_context.h"
#include "engine/display/input_device.h"
#include "engine/ui/tooltip.h"
#include "platform/input.h"

int s_hoverOwner = kHoverNone;
uint16_t s_hoveredMapObject = 0xffff;
uint16_t s_hoveredInventorySlot = 0xffff;
uint16_t s_hoveredGroundItem = 0xffff;
uint16_t s_hoveredTrap = 0xffff;

void openCaptionMenu(int x, int y, int id, const char* caption) {
    s_popupMenu.Open(x, y);
    s_popupMenu.AddItem(id, caption);
    // Taken without asking hoverOwnerAllows, so the menu replaces whichever owner held the mouse.
    s_hoverOwner = kHoverPopupMenu;
}

int isAnythingHovered() {
    return s_hoveredActor != 0xffff || s_hoveredMapObject != 0xffff || s_hoveredInventorySlot != 0xffff ||
                   s_hoveredGroundItem != 0xffff || s_hoveredTrap != 0xffff
               ? 1
               : 0;
}

int isCtrlHeld() { return s_worldCtrlHeld; }

int isLeftShiftHeld() { return s_keyDown[plat::kKeyLeftShift] ? 1 : 0; }

int isFieldCoveredAt(int x, int y) { return minimapCoversPoint(x, y) || isPointInPanel(x, y) ? 1 : 0; }

// All four edges count as inside: a box {10, 10, 20, 20} holds x 10 and x 20, 11 columns.
int isMouseInBox(const int32_t box[4]) {
    return s_mousePos.x >= box[0] && s_mousePos.x <= box[2] && s_mousePos.y >= box[1] && s_mousePos.y <= box[3] ? 1
                                                                                                              : 0;
}

void resetHoverState() {
    s_hoverOwner = kHoverNone;
    s_hoveredActor = 0xffff;
    s_hoveredMapObject = s_hoveredInventorySlot = 0xffff;
    s_hoveredGroundItem = s_hoveredTrap = 0xffff;
}
