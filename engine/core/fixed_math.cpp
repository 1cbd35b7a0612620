/*
 * Gives a 2D world its whole-number geometry: directions between points, moves along them, points
 * on ellipses and lines, eased speeds and small range and rectangle helpers. The direction and
 * step functions read one shared Tables object through tables(). calcDirection1024 turns two
 * points into a direction, calcDirection360 rescales that to degrees, and the move functions look
 * up a step vector for the degrees and scale it by the distance. Both line builders run walkLine
 * with their own filter. EaseMotion keeps its own state and needs start before step.
 */
#include "engine/core/fixed_math.h"

#include <cmath>
#include <cstdlib>

namespace {

struct Tables {
    int sine[1024];
    int cosine[1024];
    int arctan[2049];  // index + 1024
    int stepX[360];
    int stepY[360];

    Tables() {
        const double turn = 2.0 * 3.14159265358979323846;
        for (int i = 0; i < 1024; ++i) {
            sine[i] = static_cast<int>(std::trunc(std::sin(turn * i / 1024.0) * 65536.0));
            cosine[i] = static_cast<int>(std::trunc(std::cos(turn * i / 1024.0) * 65536.0));
        }
        sine[512] = 0;  // the quarter turns are exact
        cosine[256] = 0;
        cosine[768] = 0;
        // Scaled a little above 1024 / 2 pi and truncated, which puts every entry within
        // one unit of the angle and keeps the reference directions (40 at 256, 128 at
        // the diagonal, 15 at 100).
        for (int i = 0; i <= 1024; ++i) {
            const int a = static_cast<int>(std::atan(i / 1024.0) * 164.0);
            arctan[1024 + i] = a;
            arctan[1024 - i] = -a;
        }
        for (int d = 0; d < 360; ++d) {
            const double r = turn * d / 360.0;
            stepX[d] = static_cast<int>(std::lround(std::cos(r) * 256.0));
            // y is negated because screen y grows downwards: 90 degrees gives -256, one whole unit
            // up.
            stepY[d] = static_cast<int>(std::lround(-std::sin(r) * 256.0));
        }
    }
};

// The local static is built on the first call, so code running in another file's static
// initialisers can use the tables too.
const Tables& tables() {
    static const Tables t;
    return t;
}

// Signs of a move in each quarter turn, indexed by degrees / 90; y is negative in the first two
// because up is negative. splitMove uses them to hand out remainders.
const int kQuadrantSignX[4] = {1, -1, -1, 1};
const int kQuadrantSignY[4] = {-1, -1, 1, 1};

// A C++ remainder keeps the sign of its dividend: -30 % 360 is -30, which becomes 330 here.
int wrapDegrees(int d) {
    d %= 360;
    return d < 0 ? d + 360 : d;
}

// The shift rounds towards minus infinity, not zero, so mirrored moves can differ by one: 384 >> 8
// is 1, but -384 >> 8 is -2.
int shiftDown(int64_t v, int bits) { return static_cast<int>(v >> bits); }

// sin x for x in 0..pi/2 by its series; the last term is far below a double's precision.
constexpr double sineOfQuarter(double x) {
    double term = x, sum = x;
    for (int n = 1; n < 15; ++n) {
        // Each term is made from the one before, so no power or factorial is computed and the sum
        // can be evaluated at compile time.
        term *= -x * x / ((2.0 * n) * (2.0 * n + 1.0));
        sum += term;
    }
    return sum;
}

// Every entry comes from the first quadrant through the symmetries, so the halves and quarter
// turns mirror each other exactly.
constexpr double sineOfDegrees(int d) {
    // Folds the angle into 0..90 and puts the sign back at the end: 210 gives half = 30, sine 0.5,
    // result -0.5. d has to be within 0..359.
    const int half = d % 180;
    const double s = sineOfQuarter((half <= 90 ? half : 180 - half) * (3.14159265358979323846 / 180.0));
    return d < 180 ? s : -s;
}

// The exact values (0.5 at 30 degrees, 1 at 90) come out a hair short in floating point,
// which truncation would turn into the unit below. Every other entry lies more than 0.003
// from a whole number, so the nudge changes nothing else.
constexpr std::array<int, 360> degreeTable256(int phase) {
    std::array<int, 360> t{};
    for (int d = 0; d < 360; ++d) {
        // A phase of 90 makes the cosine table, since cos d = sin(d + 90): entry 0 is then 256.
        const double v = sineOfDegrees((d + phase) % 360) * 256.0;
        t[d] = static_cast<int>(v + (v < 0 ? -1e-9 : 1e-9));
    }
    return t;
}

}  // namespace

constinit const std::array<int, 360> s_sinTable256 = degreeTable256(0);
constinit const std::array<int, 360> s_cosTable256 = degreeTable256(90);

// ---- directions ----

int wrapDirection1024(int d) {
    // Corrects by a single turn: -1 becomes 1023, but 2048 becomes 1024 and is still out of range.
    if (d < 0) return d + 1024;
    if (d >= 1024) return d - 1024;
    return d;
}

// Gives 1 or -1 for the shorter way round, 0 when already there. From 10 to 1000 the plain
// difference is 990, at least half a turn, so the answer is -1, across zero. Exactly 512 apart
// also takes the way across zero. Both directions must already be within 0..1023.
int turnSign(int current, int target) {
    if (current == target) return 0;
    const int toward = target > current ? 1 : -1;
    return std::abs(current - target) < 512 ? toward : -toward;
}

// The mask folds the sum back into one turn: 700 + 512 = 1212 becomes 188.
int oppositeDirection1024(int d) { return (wrapDirection1024(d) + 512) & 1023; }
int quarterTurn1024(int d) { return (wrapDirection1024(d) + 256) & 1023; }

// Any int selects an entry: directions are taken modulo one turn.
int cos1024(int d) { return tables().cosine[d & 1023]; }
int sin1024(int d) { return tables().sine[d & 1023]; }

// The index is a slope times 1024, so the table covers up to 45 degrees either way; steeper slopes
// are clamped to the diagonal. calcDirection1024 avoids that by dividing the smaller difference by
// the larger.
int arctan1024(int index) {
    if (index < -1024) index = -1024;
    if (index > 1024) index = 1024;
    return tables().arctan[index + 1024];
}

IntPoint stepVector360(int degrees) {
    const int d = wrapDegrees(degrees);
    return {tables().stepX[d], tables().stepY[d]};
}

// The vertical difference is multiplied by verticalWeight first; 2 undoes a picture whose heights
// are halved. The sign tests on e and dx pick one of four sectors centred on the axes, and the
// arctangent of the smaller over the larger difference gives the offset from that axis. Identical
// points give 0.
int calcDirection1024(int x0, int y0, int x1, int y1, int verticalWeight) {
    const int64_t dx = static_cast<int64_t>(x1) - x0;
    const int64_t e = static_cast<int64_t>(verticalWeight) * (static_cast<int64_t>(y1) - y0);
    if (dx == 0) {
        if (e > 0) return 768;
        if (e < 0) return 256;
        return 0;
    }
    if (e == 0) return dx > 0 ? 0 : 512;
    int f;
    if (e < dx) {
        f = (-e < dx) ? arctan1024(static_cast<int>(e * 1024 / dx)) : 768 - arctan1024(static_cast<int>(dx * 1024 / e));
    } else {
        f = (-e < dx) ? 256 - arctan1024(static_cast<int>(dx * 1024 / e))
                      : arctan1024(static_cast<int>(e * 1024 / dx)) + 512;
    }
    // f runs clockwise because y points down, so it is mirrored here. From (0,0) to (10,-10) with
    // weight 1, f = 768 + 128 = 896 and the result is 128, up and to the right. A zero or negative
    // f makes g 1024 or more, and -f is then the direction itself.
    const int g = 1024 - f;
    if (g < 0) return 2048 - f;
    if (g < 1024) return g;
    return -f;
}

// The division truncates, so the largest direction, 1023, gives 359 and the result never reaches
// 360.
int calcDirection360(int x0, int y0, int x1, int y1, int verticalWeight) {
    return calcDirection1024(x0, y0, x1, y1, verticalWeight) * 360 / 1024;
}

// ---- movement ----

void moveByDirection(IntPoint* point, int degrees, int distance) {
    // Ten units at 30 degrees use the vector (222, -128): x gains 2220 >> 8 = 8 and y gains -1280
    // >> 8 = -5.
    const IntPoint s = stepVector360(degrees);
    point->x += shiftDown(static_cast<int64_t>(distance) * s.x, 8);
    point->y += shiftDown(static_cast<int64_t>(distance) * s.y, 8);
}

void moveByDirectionIso(IntPoint* point, int degrees, int distance) {
    const IntPoint s = stepVector360(degrees);
    point->x += shiftDown(static_cast<int64_t>(distance) * s.x, 8);
    point->y += shiftDown(static_cast<int64_t>(distance) * s.y, 9);
}

// The target gives only the direction: the whole distance is travelled, even past the target. A
// point already on its target gets direction 0 and moves right. Returns the new y.
int moveTowardPoint(IntPoint* point, int targetX, int targetY, int distance) {
    moveByDirection(point, calcDirection360(point->x, point->y, targetX, targetY, 1), distance);
    return point->y;
}

// Weight 2 in the direction matches the halved vertical step, so the path still points at the
// target. For a target 10 right and 5 down the direction is 315 degrees, and a distance of 14
// moves by (9, 4).
int moveTowardPointIso(IntPoint* point, int targetX, int targetY, int distance) {
    moveByDirectionIso(point, calcDirection360(point->x, point->y, targetX, targetY, 2), distance);
    return point->y;
}

// The weight changes only the direction; the vertical step is not halved as it is in
// moveTowardPointIso.
void moveTowardPointScaled(IntPoint* point, const IntPoint& target, int distance, int verticalWeight) {
    moveByDirection(point, calcDirection360(point->x, point->y, target.x, target.y, verticalWeight), distance);
}

void splitMove(IntPoint* steps, int distance, int degrees, int n) {
    if (steps == nullptr || n <= 0) return;
    const int q = wrapDegrees(degrees);
    const IntPoint s = stepVector360(q);
    const int X = shiftDown(static_cast<int64_t>(distance) * s.x, 8);
    const int Y = shiftDown(static_cast<int64_t>(distance) * s.y, 9);
    // Integer division drops a remainder on each axis, which the loops below give back one unit at
    // a time.
    for (int i = 0; i < n; ++i) steps[i] = {X / n, Y / n};
    const int rx = std::abs(X % n);
    const int ry = std::abs(Y % n);
    // Spreads the rx extra units evenly over the n steps. Distance 10 at 0 degrees in 4 steps
    // gives 2 each and rx = 2, added at steps 0 and 2: 3, 2, 3, 2. rx is below n, so no step is
    // hit twice. The sign comes from the angle alone, so distance must not be negative.
    for (int i = 0; i < rx; ++i) steps[static_cast<int64_t>(i) * n / rx].x += kQuadrantSignX[q / 90];
    for (int i = 0; i < ry; ++i) steps[static_cast<int64_t>(i) * n / ry].y += kQuadrantSignY[q / 90];
}

// The sine is subtracted so that d = 256 gives the top of the ellipse, (cx, cy - ry).
IntPoint ellipsePoint(int cx, int cy, int rx, int ry, int d) {
    return {cx + shiftDown(static_cast<int64_t>(rx) * cos1024(d), 16),
            cy - shiftDown(static_cast<int64_t>(ry) * sin1024(d), 16)};
}

// d + 512 may pass 1023; the table lookups mask it back into the turn.
IntPoint ellipsePointOpposite(int cx, int cy, int rx, int ry, int d) { return ellipsePoint(cx, cy, rx, ry, d + 512); }

int offsetByCos(int a, int b, int d) { return a + shiftDown(static_cast<int64_t>(b) * cos1024(d), 16); }
int offsetByCosOpposite(int a, int b, int d) { return offsetByCos(a, b, d + 512); }
int offsetBySinNeg(int a, int b, int d) { return a - shiftDown(static_cast<int64_t>(b) * sin1024(d), 16); }
int offsetBySinOpposite(int a, int b, int d) { return offsetBySinNeg(a, b, d + 512); }

// ---- lines ----

namespace {

// Walks the line and offers each point to keep(); stores the kept ones. -1 as soon as
// the capacity-th point is stored.
template <class Keep>
int walkLine(int x0, int y0, int x1, int y1, IntPoint* points, int capacity, Keep keep) {
    int stored = 0;
    auto store = [&](int x, int y) {
        if (stored >= capacity) return false;
        points[stored++] = {x, y};
        // False as soon as the array is full, even if that was the line's last point. From (0,0)
        // to (3,0) there are 3 points: a capacity of 3 gives -1, 4 gives 3. Callers need one slot
        // more than the line has points.
        return stored < capacity;
    };
    const int64_t dx = static_cast<int64_t>(x1) - x0;
    const int64_t dy = static_cast<int64_t>(y1) - y0;
    // Comes before the buffer check, so a line without length gives 0 even with no array.
    if (dx == 0 && dy == 0) return 0;
    if (capacity <= 0 || points == nullptr) return -1;
    if (dx == 0 || dy == 0) {
        // Straight lines stop short of the end point.
        const int64_t length = dx == 0 ? std::llabs(dy) : std::llabs(dx);
        const int sx = dx > 0 ? 1 : dx < 0 ? -1 : 0;
        const int sy = dy > 0 ? 1 : dy < 0 ? -1 : 0;
        for (int64_t i = 0; i < length; ++i) {
            if (!keep(i, length - i, true)) continue;
            if (!store(static_cast<int>(x0 + sx * i), static_cast<int>(y0 + sy * i))) return -1;
        }
        return stored;
    }
    const bool xMajor = std::llabs(dx) >= std::llabs(dy);
    const int64_t major = xMajor ? std::llabs(dx) : std::llabs(dy);
    const int64_t minor = xMajor ? std::llabs(dy) : std::llabs(dx);
    const int sx = dx > 0 ? 1 : -1;
    const int sy = dy > 0 ? 1 : -1;
    int64_t x = x0;
    int64_t y = y0;
    // Twice the distance from the ideal line, kept in whole numbers. When it turns positive the
    // minor axis takes a step. From (0,0) to (4,2) the points are (0,0), (1,0), (2,1), (3,1),
    // (4,2).
    int64_t err = 2 * minor - major;
    // Unlike the straight case, a sloped line includes its end point.
    for (int64_t i = 0; i <= major; ++i) {
        if (keep(i, major - i, false)) {
            if (!store(static_cast<int>(x), static_cast<int>(y))) return -1;
        }
        if (err >= 1) {
            if (xMajor) {
                y += sy;
            } else {
                x += sx;
            }
            err += 2 * (minor - major);
        } else {
            err += 2 * minor;
        }
        if (xMajor) {
            x += sx;
        } else {
            y += sy;
        }
    }
    return stored;
}

}  // namespace

int buildLinePoints(int x0, int y0, int x1, int y1, IntPoint* points, int capacity) {
    return walkLine(x0, y0, x1, y1, points, capacity, [](int64_t, int64_t, bool) { return true; });
}

int buildSparseLinePoints(int x0, int y0, int x1, int y1, IntPoint* points, int every, int capacity) {
    const int64_t n = every > 0 ? every : 1;
    return walkLine(x0, y0, x1, y1, points, capacity, [n](int64_t fromStart, int64_t toEnd, bool straight) {
        // Sloped lines count from the end, so the end point is always among those kept: with n = 2
        // and a major length of 5, steps 1, 3 and 5 are kept. Straight lines count from the start
        // and keep 0, 2 and 4.
        return straight ? fromStart % n == 0 : toEnd % n == 0;
    });
}

// ---- eased motion ----

void EaseMotion::startSpeed(int mode, int topSpeed, int duration, int strength) {
    m_iMode = mode;
    m_iTopSpeed = topSpeed;
    m_iDuration = duration;
    m_iElapsed = 0;
    m_iSpeed = 0;
    if (strength < 0) strength = 0;
    if (strength > 1000) strength = 1000;
    m_iStrength = strength * 255 / 1000;
    // The curve is 1 - cos from 0 up to the strength index; dividing by its value at that index
    // makes it end exactly at the top speed. Strengths 0 to 3 give index 0 and a normaliser of 0,
    // which updateSpeed must not divide by.
    m_iNormaliser = 65536 - tables().cosine[m_iStrength];
}

void EaseMotion::start(int startValue, int endValue, int duration, int topSpeed, int mode, int strength) {
    startSpeed(mode, topSpeed, duration, strength);
    m_iStart = startValue;
    m_iCurrent = startValue;
    m_iEnd = endValue;
    // Cleared here, so a hold has to be set after start.
    m_iHold = 0;
}

void EaseMotion::updateSpeed(int ticks) {
    if (m_iElapsed > m_iDuration) return;
    m_iElapsed += ticks;
    if (m_iElapsed > m_iDuration || m_iDuration <= 0) {
        m_iElapsed = m_iDuration;
        // Time is up. A falling speed ends at 1 rather than 0, so that step still creeps to the
        // end value. A duration of 0 comes here too, before the divisions below.
        m_iSpeed = m_iMode == 1 ? m_iTopSpeed : 1;
        return;
    }
    int64_t r;
    if (m_iNormaliser == 0) {
        // Strength 0 has no curve: the speed changes in a straight line.
        r = static_cast<int64_t>(m_iTopSpeed) * m_iElapsed / m_iDuration;
    } else {
        // At half time with strength 1000 and top speed 10 the index is 127 and r is 2, where a
        // straight line would give 5. Mode 1 then moves at 2, the other modes at 8.
        const int index = m_iElapsed * m_iStrength / m_iDuration;
        r = static_cast<int64_t>(65536 - tables().cosine[index & 1023]) * m_iTopSpeed / m_iNormaliser;
    }
    m_iSpeed = static_cast<int>(m_iMode == 1 ? r : m_iTopSpeed - r);
}

// ticks only advance the speed curve; the value moves by m_iSpeed once per call, however many
// ticks are passed.
int EaseMotion::step(int ticks) {
    if (m_iHold == 0) {
        updateSpeed(ticks);
    } else if ((m_iEnd > m_iStart && m_iCurrent > m_iHold) || (m_iEnd < m_iStart && m_iCurrent < m_iHold)) {
        // Passing the hold value only releases it; the speed starts to change again with the next
        // call.
        m_iHold = 0;
    }
    if (m_iEnd >= m_iStart) {
        // Less than two steps away, the value jumps to the end instead of overshooting or leaving
        // a tiny last step. At 90 with speed 6 and end 100, 100 < 102 lands it on 100.
        if (static_cast<int64_t>(m_iEnd) < static_cast<int64_t>(m_iCurrent) + 2 * static_cast<int64_t>(m_iSpeed)) {
            m_iCurrent = m_iEnd;
            return 1;
        }
        m_iCurrent += m_iSpeed;
        return 0;
    }
    if (static_cast<int64_t>(m_iCurrent) - 2 * static_cast<int64_t>(m_iSpeed) < m_iEnd) {
        m_iCurrent = m_iEnd;
        return 1;
    }
    m_iCurrent -= m_iSpeed;
    return 0;
}

// ---- small helpers ----

IntPoint* IntPoint::assignPoint(IntPoint* dest, const IntPoint& source) {
    *this = source;
    if (dest) *dest = source;
    return dest;
}

// dest receives the amount added, not the sum: (3,4) plus (1,2) leaves (4,6) here and (1,2) in
// dest.
IntPoint* IntPoint::addPoint(IntPoint* dest, const IntPoint& source) {
    x += source.x;
    y += source.y;
    if (dest) *dest = source;
    return dest;
}

IntPoint* IntPoint::subtractPoint(IntPoint* dest, const IntPoint& source) {
    x -= source.x;
    y -= source.y;
    if (dest) *dest = source;
    return dest;
}

void clampInt(int* value, int low, int high) {
    if (*value < low) {
        *value = low;
        return;
    }
    // If the limits are crossed, low wins: limits 5 and 2 turn 9 into 5.
    const int top = high > low ? high : low;
    if (*value > top) *value = top;
}

int isPointInRect(const IntRect& rect, int x, int y) {
    return rect.left <= x && x <= rect.right && rect.top <= y && y <= rect.bottom;
}

int inRange(int value, int low, int high) { return low <= value && value <= high; }

// Returns the value from before the reset, so the caller can still see what exceeded the limit.
int resetIfAbove(int* value, int limit) {
    const int old = *value;
    if (*value > limit) *value = 0;
    return old;
}

int pointDistanceSqToRect(const IntRect& rect, int x, int y, int verticalDoubled) {
    const bool inX = rect.left <= x && x <= rect.right;
    const bool inY = rect.top <= y && y <= rect.bottom;
    if (inX && inY) return 0;
    // Valid only for a v outside lo..hi; the inX and inY tests make sure of that.
    auto gap = [](int v, int lo, int hi) -> int64_t {
        return v < lo ? static_cast<int64_t>(lo) - v : static_cast<int64_t>(v) - hi;
    };
    auto clamp = [](int64_t v) { return static_cast<int>(v > 0x7FFFFFFF ? 0x7FFFFFFF : v); };
    if (inX) {
        int64_t dy = gap(y, rect.top, rect.bottom);
        if (verticalDoubled) dy *= 2;
        return clamp(dy * dy);
    }
    if (inY) {
        const int64_t dx = gap(x, rect.left, rect.right);
        return clamp(dx * dx);
    }
    const int64_t dx = gap(x, rect.left, rect.right);
    int64_t dy = gap(y, rect.top, rect.bottom);
    // For a rectangle ending at (10,10) and the point (13,14), the gaps are 3 and 4; doubled, the
    // result is 9 + 64 = 73.
    if (verticalDoubled) dy *= 2;
    if (dx > 32766 || dy > 32766) return 0x7FFFFFF;
    return clamp(dx * dx + dy * dy);
}

int compareInts(const void* a, const void* b) {
    // The sign of a - b without its overflow.
    const int x = *static_cast<const int*>(a);
    const int y = *static_cast<const int*>(b);
    return (x > y) - (x < y);
}

// count is in 16-bit words and may be odd. The return value is the word repeated in both halves,
// 0x1234 giving 0x12341234, even when nothing is written.
uint32_t fillWords16(uint16_t* dest, uint16_t value, int count) {
    const uint32_t doubled = static_cast<uint32_t>(value) | (static_cast<uint32_t>(value) << 16);
    if (dest == nullptr || count <= 0) return doubled;
    int i = 0;
    for (; i + 1 < count; i += 2) {
        dest[i] = value;
        dest[i + 1] = value;
    }
    if (i < count) dest[i] = value;
    return doubled;
}
