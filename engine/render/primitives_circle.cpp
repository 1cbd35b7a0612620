// Circles and flattened arcs: polygons through points every `step` degrees.
#include <algorithm>

#include "engine/core/fixed_math.h"
#include "engine/render/primitives.h"

namespace {

// C++ lets % keep the sign of the dividend, so -30 stays -30 and needs the added turn to become
// 330.
int wrap360(int a) {
    a %= 360;
    return a < 0 ? a + 360 : a;
}

IntPoint pointAt(int cx, int cy, int radius, int degrees, bool iso) {
    IntPoint p{cx, cy};
    if (iso) moveByDirectionIso(&p, wrap360(degrees), radius);
    else moveByDirection(&p, wrap360(degrees), radius);
    return p;
}

// The last side is shorter when step does not divide 360: step 100 gives points at 0, 100, 200 and
// 300, then joins 300 to 0. A step of 360 or more skips the loop and leaves one segment from the
// first point to itself.
template <class Segment>
void closedPolygon(int cx, int cy, int radius, int step, bool iso, Segment segment) {
    if (step < 1) return;
    const IntPoint first = pointAt(cx, cy, radius, 0, iso);
    IntPoint prev = first;
    for (int a = step; a < 360; a += step) {
        const IntPoint p = pointAt(cx, cy, radius, a, iso);
        segment(prev, p);
        prev = p;
    }
    segment(prev, first);
}

// From start + arc back to start: segment(from, to, closing) for each piece.
template <class Segment>
void arcBackwards(int cx, int cy, int radius, int start, int arc, int step, Segment segment) {
    if (step < 1) return;
    IntPoint prev = pointAt(cx, cy, radius, start + arc, true);
    // With start 0, arc 100 and step 30 the points fall at 100, 70, 40 and 10, so the short piece
    // is the closing one, from 10 to 0. An arc no longer than step is a single closing piece.
    for (long long a = static_cast<long long>(start) + arc - step; a > start; a -= step) {
        const IntPoint p = pointAt(cx, cy, radius, static_cast<int>(a % 360), true);
        segment(prev, p, false);
        prev = p;
    }
    segment(prev, pointAt(cx, cy, radius, start, true), true);
}

}  // namespace

void drawCircle(uint32_t color, int cx, int cy, int radius, int step) {
    closedPolygon(cx, cy, radius, step, false,
                  [color](IntPoint a, IntPoint b) { drawLine(color, a.x, a.y, b.x, b.y); });
}

void blendCircleIso(uint32_t color, int cx, int cy, int radius, int step) {
    closedPolygon(cx, cy, radius, step, true,
                  [color](IntPoint a, IntPoint b) { blendLine(color, 24, a.x, a.y, b.x, b.y); });
}

void drawArcIso(uint32_t color, int cx, int cy, int radius, int start, int arc, int step) {
    arcBackwards(cx, cy, radius, start, arc, step,
                 [color](IntPoint a, IntPoint b, bool) { drawLine(color, a.x, a.y, b.x, b.y); });
}

// With fullSegments 2 and fade 8 the pieces are drawn at levels 32, 32, 24, 16 and so on. The
// closing piece takes one more fade than the level then held, so it would follow the 16 at 8. A
// fullSegments below 1 acts like 1, since the level drops only after a piece is drawn.
void drawFadingArcIso(uint32_t color, int cx, int cy, int radius, int start, int arc, int fade, int fullSegments,
                      int step) {
    int level = 32, drawn = 0;
    arcBackwards(cx, cy, radius, start, arc, step, [&](IntPoint a, IntPoint b, bool closing) {
        if (closing) {
            blendLine(color, std::max(level - fade, 0), a.x, a.y, b.x, b.y);
            return;
        }
        blendLine(color, level, a.x, a.y, b.x, b.y);
        if (++drawn >= fullSegments) level = std::max(level - fade, 0);
    });
}
