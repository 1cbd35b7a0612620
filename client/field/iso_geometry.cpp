/*
 * Measures distances on the map, converts between map and screen pixels, and turns angles into
 * direction indexes. The converters read the view origin from s_field at each call, so a converted
 * point is out of date once the view moves or changes scale.
 */
#include "client/field/iso_geometry.h"

#include <cmath>

#include "client/field/field_map.h"
#include "client/field/view_globals.h"

// Coordinates are widened before subtracting so that they cannot wrap. The limit applies to the
// doubled dy, so a vertical gap of 16384 is already far; within it the sum stays below 2^31.
int32_t getIsoDistanceSq(int x0, int y0, int x1, int y1) {
    const int64_t dx = static_cast<int64_t>(x0) - x1;
    const int64_t dy = 2 * (static_cast<int64_t>(y0) - y1);
    if (dx < -32766 || dx > 32766 || dy < -32766 || dy > 32766) return kIsoDistanceFar;
    return static_cast<int32_t>(dx * dx + dy * dy);
}

int32_t getStraightDistanceSq(int x0, int y0, int x1, int y1) {
    const int64_t dx = static_cast<int64_t>(x0) - x1;
    const int64_t dy = static_cast<int64_t>(y0) - y1;
    if (dx < -32766 || dx > 32766 || dy < -32766 || dy > 32766) return kIsoDistanceFar;
    return static_cast<int32_t>(dx * dx + dy * dy);
}

int getIsoDistance(int x0, int y0, int x1, int y1) {
    return static_cast<int>(std::sqrt(static_cast<double>(getIsoDistanceSq(x0, y0, x1, y1))));
}

// The half-size view keeps its own origin in half-size pixels.
int worldToScreenX(int x) { return s_halfScaleView ? (x - 2 * s_field.viewHalfX) / 2 : x - s_field.viewX; }
int worldToScreenY(int y) { return s_halfScaleView ? (y - 2 * s_field.viewHalfY) / 2 : y - s_field.viewY; }
// In the half-size view a trip to the screen and back drops the odd pixel: with origin 0, 101
// becomes 50, then 100.
int screenToWorldX(int x) { return s_halfScaleView ? 2 * (s_field.viewHalfX + x) : s_field.viewX + x; }
int screenToWorldY(int y) { return s_halfScaleView ? 2 * (s_field.viewHalfY + y) : s_field.viewY + y; }

// Half a sector is added so that each index is centred on its angle. With n 8, angle 90 gives a
// 112, s 2, q 2 and index 0; angle 180 gives a 202, s 4 and index 2 - 4 + 8 = 6.
int angleToDirection(int angle, int n) {
    if (n <= 0) return 0;
    angle = ((angle % 360) + 360) % 360;
    int a = angle + (360 / n) / 2;
    if (a >= 360) a -= 360;
    const int s = n * a / 360;
    const int q = n / 4;
    return s > q ? q - s + n : q - s;
}
