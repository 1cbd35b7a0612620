/*
 * Tests straight lines against the map's blocking layer and writes walls into that same layer. A
 * line in map pixels is cut by traceCells into a list of cells, and traceIsBlocked judges the
 * list; a long line is handled piece by piece. Walls take cell coordinates and write
 * s_field.blockLayer directly, so a raised wall counts from the next test on.
 */
#include "client/field/field_geometry.h"

#include <cstdlib>

#include "client/data/skill_table.h"
#include "client/field/field_map.h"
#include "client/state/login_session.h"
#include "engine/core/text_log.h"
#include "engine/sound/sound_fx.h"

namespace {

constexpr int kSkillSoundNames = 1328;

IntPoint cellOf(int x, int y) { return {x / kCellWidth, y / kCellHeight}; }

bool sameCell(const IntPoint& a, const IntPoint& b) { return a.x == b.x && a.y == b.y; }

// The listed cells after the first, from the last back to the second: each inside the map
// (the last column and row count as outside) and free, and each diagonal step neither a jump
// nor squeezed past a blocked corner.
bool traceIsBlocked(const IntPoint* cells, int count) {
    // A line that stays within one cell has no later cell to test, so that cell itself decides.
    if (count == 1) return s_field.isCellBlocked(cells[0].x, cells[0].y);
    for (int i = count - 1; i >= 1; --i) {
        const IntPoint& c = cells[i];
        const IntPoint& p = cells[i - 1];
        if (c.x < 0 || c.y < 0 || c.x >= s_field.width - 1 || c.y >= s_field.height - 1) return true;
        if (s_field.isCellBlocked(c.x, c.y)) return true;
        const int dx = c.x - p.x, dy = c.y - p.y;
        if (dx == 0 || dy == 0) continue;
        if (std::abs(dx) + std::abs(dy) > 2) return true;
        // For a step from (3,3) to (4,4) the corners are (3,4) and (4,3). With s_serverKind12 both
        // must be blocked to stop the line; otherwise one is enough.
        const bool sideA = s_field.isCellBlocked(p.x, c.y);
        const bool sideB = s_field.isCellBlocked(c.x, p.y);
        if (s_serverKind12 ? (sideA && sideB) : (sideA || sideB)) return true;
    }
    return false;
}

// Writes value over whatever the cell held and keeps no earlier byte, so unblockLine leaves each
// marked cell free.
void markLine(int cx1, int cy1, int cx2, int cy2, uint8_t value) {
    IntPoint points[kWallLimit + 1];
    const int count = buildLinePoints(cx1, cy1, cx2, cy2, points, kWallLimit + 1);
    if (count < 0) {
        writeLog("wall line (%d,%d)-(%d,%d) longer than %d cells refused", cx1, cy1, cx2, cy2, kWallLimit);
        return;
    }
    for (int i = 0; i < count; ++i) {
        const IntPoint& c = points[i];
        // A wall that reaches past the map edge only marks the cells inside it.
        if (c.x < 0 || c.y < 0 || c.x >= s_field.width || c.y >= s_field.height) continue;
        s_field.blockLayer[c.y * s_field.width + c.x] = value;
    }
}

}  // namespace

// Rounding can lead the two directions through different cells, and a trace of several cells skips
// its first, so the pair covers both end cells.
int cFIELD::isLineBlocked(int x1, int y1, int x2, int y2) {
    if (isSegmentBlocked(x2, y2, x1, y1)) return 1;
    return isSegmentBlocked(x1, y1, x2, y2);
}

int isSegmentBlocked(int x1, int y1, int x2, int y2) {
    if (x1 < 0 || y1 < 0 || x2 < 0 || y2 < 0) return 1;
    const IntPoint endCell = cellOf(x2, y2);
    IntPoint cells[kTraceLimit];
    IntPoint from{x1, y1};
    for (;;) {
        IntPoint reached{};
        const int count = traceCells(from.x, from.y, x2, y2, kTraceStep, kTraceLimit, cells, &reached);
        if (count <= 0) return 0;
        if (traceIsBlocked(cells, count)) return 1;
        if (sameCell(cells[count - 1], endCell)) return 0;
        if (reached.x == from.x && reached.y == from.y) return 0;  // no progress: nothing more to trace
        // The next piece starts in the last cell of this one, already tested, so skipping its
        // first cell leaves no gap.
        from = reached;
    }
}

int traceCells(int x1, int y1, int x2, int y2, int step, int limit, IntPoint* output, IntPoint* end) {
    if (limit <= 0 || output == nullptr) return 0;
    if (step < 1) step = 1;
    int count = 0;
    output[count++] = cellOf(x1, y1);
    const int64_t dx = static_cast<int64_t>(x2) - x1, dy = static_cast<int64_t>(y2) - y1;
    const int sx = dx > 0 ? 1 : dx < 0 ? -1 : 0, sy = dy > 0 ? 1 : dy < 0 ? -1 : 0;
    const int64_t ax = std::llabs(dx), ay = std::llabs(dy);
    const int64_t major = ax >= ay ? ax : ay, minor = ax >= ay ? ay : ax;
    // The longer axis moves every round, the shorter one only when err is not negative: from (0,0)
    // to (5,2) err starts at -1 and y rises at i = 2 and 4.
    int64_t x = x1, y = y1, err = 2 * minor - major;
    for (int64_t i = 1; i <= major && count < limit; ++i) {
        if (ax == 0) {
            y += sy;
        } else if (ay == 0) {
            x += sx;
        } else {
            if (err >= 0) {
                if (ax >= ay) y += sy; else x += sx;
                err -= 2 * major;
            }
            if (ax >= ay) x += sx; else y += sy;
            err += 2 * minor;
        }
        if (i % step != 0) continue;
        const IntPoint c = cellOf(static_cast<int>(x), static_cast<int>(y));
        if (sameCell(c, output[count - 1])) continue;
        output[count++] = c;
        if (count == limit) {
            if (end) *end = {static_cast<int>(x), static_cast<int>(y)};
            return count;
        }
    }
    if (count == limit) {
        if (end) *end = {static_cast<int>(x), static_cast<int>(y)};
        return count;
    }
    const IntPoint last = cellOf(x2, y2);
    // The last sample can fall short of the end: from x 1 to 64 with step 4 it is x 61, still
    // column 0, so column 1 is added here.
    if (!sameCell(last, output[count - 1])) output[count++] = last;
    if (end) *end = {x2, y2};
    return count;
}

void blockLine(int cx1, int cy1, int cx2, int cy2) { markLine(cx1, cy1, cx2, cy2, 1); }
void unblockLine(int cx1, int cy1, int cx2, int cy2) { markLine(cx1, cy1, cx2, cy2, 0); }

// Only shifts the number: b = 5 asks for 1333. The kind is passed on unchecked.
const char* getSoundName(const SkillRecord& record, int kind) { return getSoundName(record.b + kSkillSoundNames, kind); }
