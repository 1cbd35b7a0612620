/*
 * Answers from where the left press began, not where the mouse is now.
 */
#include "client/field/press_origin.h"

#include "client/field/open_panel.h"
#include "client/state/config_record.h"
#include "engine/display/input_device.h"

PressSurface pressSurface() {
    // Tested first, so a panel reaching over the HUD bar wins there.
    if (isPointInPanel(s_pressPos.x, s_pressPos.y)) return PressSurface::Panel;
    if (s_pressPos.y >= s_playfieldHeight) return PressSurface::Hud;
    return PressSurface::World;
}

int pressBeganOn(PressSurface surface) { return s_leftDown && pressSurface() == surface ? 1 : 0; }

int pressBeganInside(int x0, int y0, int x1, int y1) {
    // With both edges inclusive, x0 = 10 and x1 = 19 accept ten columns.
    return s_leftDown && s_pressPos.x >= x0 && s_pressPos.x <= x1 && s_pressPos.y >= y0 && s_pressPos.y <= y1 ? 1 : 0;
}
