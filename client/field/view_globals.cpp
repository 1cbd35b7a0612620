/*
 * Defines the shared view state once; the reset repeats each initial value by hand, so the two
 * sets must be changed together.
 */
#include "client/field/view_globals.h"

int s_halfScaleView = 0;
int s_imageScale = 100;
uint16_t s_hoveredActor = 0xffff;
int s_panActive = 0;
int s_fullViewHeight = 0;
int s_observerView = 0;
int s_operatorView = 0;
IntRect s_worldViewRect = {0, 0, 0, 0};

void resetViewGlobals() {
    s_halfScaleView = 0;
    s_imageScale = 100;
    s_hoveredActor = 0xffff;
    s_panActive = 0;
    s_fullViewHeight = 0;
    s_observerView = 0;
    s_operatorView = 0;
    s_worldViewRect = {0, 0, 0, 0};
}
