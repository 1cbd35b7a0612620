#include "client/field/view_globals.h"

int s_halfScaleView = 0;
int s_imageScale = 100;
uint16_t s_hoveredActor = 0xffff;

void resetViewGlobals() {
    s_halfScaleView = 0;
    s_imageScale = 100;
    s_hoveredActor = 0xffff;
}
