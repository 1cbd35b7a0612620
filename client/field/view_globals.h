#pragma once
// How the field is shown, as the drawing code and the camera read it: the half-size view,
// the scale of object images, the actor under the cursor, the view modes of events and the
// map box in which things are collected and drawn. The view origin itself belongs to the
// map (s_field); the play area's height is the layout's (s_playfieldHeight).
#include <cstdint>

#include "engine/core/fixed_math.h"

extern int s_halfScaleView;      // 1 while the field is drawn at half size
extern int s_imageScale;         // object images at 100 or 50 percent
extern uint16_t s_hoveredActor;  // actor under the cursor, 0xffff = none
extern int s_panActive;          // a scripted pan owns the view
extern int s_fullViewHeight;     // the view uses the whole screen height, not the play area
extern int s_observerView;       // an event's observer view: no world picking or clicks
extern int s_operatorView;       // an event's operator view: new characters asked for at once
extern IntRect s_worldViewRect;  // map box inside which things are collected and drawn

// Back to the start values (full size, 100 %, no actor hovered, no pan, no event or
// spectator view, an empty view box): the way back, before the next character, and the
// tests. A field battle's view is the battle's own flag (s_battle.active).
void resetViewGlobals();
