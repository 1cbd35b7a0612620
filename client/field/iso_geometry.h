#pragma once
// The three small measures of the 2:1 isometric field: the squared distance with vertical
// differences counted twice, map pixels to screen pixels, and a 360-step angle to the
// direction index of an animation.
#include <cstdint>

constexpr int32_t kIsoDistanceFar = 0x7FFFFFF;

int32_t getIsoDistanceSq(int x0, int y0, int x1, int y1);
// dx² + dy² without the vertical doubling; far as above.
int32_t getStraightDistanceSq(int x0, int y0, int x1, int y1);
// Its square root, truncated.
int getIsoDistance(int x0, int y0, int x1, int y1);
int worldToScreenX(int x);
int worldToScreenY(int y);
// Screen pixels back to map pixels (the mouse's map point is made so).
int screenToWorldX(int x);
int screenToWorldY(int y);
// Index 0 is the sector centred on 90 degrees; indexes grow as the angle falls. 0 for n 0.
int angleToDirection(int angle, int n);
