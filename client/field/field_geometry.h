#pragma once
// Straight-line tests over the map's blocking layer (range checks of attacks and skills),
// the cell trace of a line, and the walls that skill effects raise and remove.
#include "engine/core/fixed_math.h"

struct SkillRecord;

constexpr int kTraceStep = 4;
constexpr int kTraceLimit = 100;
constexpr int kWallLimit = 100;

// 1 when the line from (x1, y1) to (x2, y2), in map pixels, meets a blocked cell or leaves
// the map; a negative coordinate counts as blocked.
int isSegmentBlocked(int x1, int y1, int x2, int y2);
// The cells the line passes, looking at every step-th pixel: the start cell first, each new
// cell once, the end cell last. At limit cells it stops and end is the pixel reached;
// otherwise end is the line's end point. Returns the number of cells.
int traceCells(int x1, int y1, int x2, int y2, int step, int limit, IntPoint* output, IntPoint* end);
// Marks the cells of the line from the first cell up to, not including, the last blocked (1)
// or free (0). A line of more than kWallLimit cells is refused.
void blockLine(int cx1, int cy1, int cx2, int cy2);
void unblockLine(int cx1, int cy1, int cx2, int cy2);

// The record's sound file name of kind 0..5, or null for another kind.
const char* getSoundName(const SkillRecord& record, int kind);
