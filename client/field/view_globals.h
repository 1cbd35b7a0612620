#pragma once
// How the field is shown, as the drawing code reads it: the half-size view, the scale of
// object images and the actor under the cursor. The camera and the map's view set them; the
// view origin itself belongs to the map (s_field).
#include <cstdint>

extern int s_halfScaleView;      // 1 while the field is drawn at half size
extern int s_imageScale;         // object images at 100 or 50 percent
extern uint16_t s_hoveredActor;  // actor under the cursor, 0xffff = none

// Tests: back to the start values (full size, 100 %, no actor hovered).
void resetViewGlobals();
