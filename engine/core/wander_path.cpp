#include "engine/core/wander_path.h"

#include "engine/core/random.h"
#include "engine/core/random_table.h"

int WanderPath::draw(int n) {
    if (row == kWanderNoRow) return randomInt(n);
    return s_randomTable.lookup(n, row, column++);
}

WanderPoint WanderPath::drawPoint() {
    WanderPoint p;
    p.x = static_cast<float>(left + draw(right - left));
    p.y = static_cast<float>(top + draw(bottom - top));
    return p;
}

int WanderPath::init(int l, int tp, int r, int b, float s) {
    left = l;
    top = tp;
    right = r;
    bottom = b;
    speed = s;
    t = 1.0f;
    for (auto& p : points) p = drawPoint();
    return kWanderNoRow;
}

int WanderPath::setRow(uint16_t r) {
    row = r;
    column = 0;
    return 0;
}

int WanderPath::step() {
    if (t < 0.0f) {
        points[0] = points[1];
        points[1] = points[2];
        points[2] = points[3];
        t = 1.0f;
        points[3] = drawPoint();
    }
    // Uniform cubic B-spline weights at s = 1 - u: u = 1 starts the segment, u = 0 ends it.
    const float u = t;
    const float u2 = u * u;
    const float u3 = u2 * u;
    const float w0 = u3 / 6.0f;
    const float w1 = (3.0f * u2 - 3.0f * u3 + 3.0f * u + 1.0f) / 6.0f;
    const float w2 = (3.0f * u3 - 6.0f * u2 + 4.0f) / 6.0f;
    const float w3 = (1.0f - u) * (1.0f - u) * (1.0f - u) / 6.0f;
    t -= speed;
    // Summed as offsets from the area's corner: the weights do not sum to exactly 1 in
    // single precision, and a path whose points all sit on the corner's line must stay on
    // it rather than drift to the pixel before it. The point itself is then truncated
    // toward zero like the plain sum, also left of or above the origin.
    const float ox = static_cast<float>(left), oy = static_cast<float>(top);
    x = static_cast<int>(ox + (w0 * (points[0].x - ox) + w1 * (points[1].x - ox) + w2 * (points[2].x - ox) +
                               w3 * (points[3].x - ox)));
    y = static_cast<int>(oy + (w0 * (points[0].y - oy) + w1 * (points[1].y - oy) + w2 * (points[2].y - oy) +
                               w3 * (points[3].y - oy)));
    return y;
}

void WanderPath::clearArea() {
    left = top = right = bottom = 0;
    speed = 0.0f;
}
