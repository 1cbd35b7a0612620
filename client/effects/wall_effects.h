#pragma once
// Walls: a line of map cells under a blocking effect, kept as a live type-54 effect keyed by
// the line's two end cells, so that the server creates, re-keys and removes walls by naming
// the same cells. A looping sprite stands on every cell, owned by the wall's slot.
#include <cstdint>

#include "client/effects/skill_effect.h"
#include "engine/core/fixed_math.h"

namespace wall_words {
enum : int { zero = 1, x0 = 2, y0 = 3, x1 = 4, y1 = 5 };
}
// A wall holds at most this many cells.
constexpr int kWallCells = 99;
constexpr uint16_t kWallUnkeyed = 0xFFFF;

// The cells of the line from (x0, y0) to (x1, y1) (a straight line leaves out its end cell,
// a slanted one keeps both), or -1 when they are more than a wall holds or a key or a cell
// lies off the map.
int wallCells(int x0, int y0, int x1, int y1, IntPoint* cells);
// 1 when all four keys are the unkeyed mark.
int isUnkeyedWall(const SkillEffect& e);

// The wall operations on one effect; each returns 1.
int blockWallCells(SkillEffect& e, int x0, int y0, int x1, int y1);
int placeWallSprites(SkillEffect& e, int x0, int y0, int x1, int y1);
int clearWall(SkillEffect& e);

// The first live wall with these keys, in slot order (the skill id does not take part: the
// server names a wall by its cells).
SkillEffect* findKeyedEffect(uint16_t skillId, int x0, int y0, int x1, int y1);

int startWall(SkillEffect& e);
int updateWall(SkillEffect& e);
