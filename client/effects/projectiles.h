#pragma once
// Missiles flown from the caster to one or more targets, delivering pending hits where they
// arrive: the arc shot (97) rising and falling on a sine arc, the volley (96) releasing one arc
// shot per target at a fixed interval, the chain shot (95) hopping from target to target and
// its cast (94), and the boomerang (28) that flies out, hits, turns and homes back.
#include <cstdint>

#include "client/effects/skill_effect.h"

// The words each type keeps in m_data (u16 indexes). Target lists of 94, 95 and 96 are the
// creating calls' id list: ids from word 0, the count in word 12.
namespace arc_words {
enum : int { updates = 1, arcHeight = 2, largestDistSq = 3 };  // largestDistSq: u32
}
namespace volley96_words {
enum : int { started = 13, nextShotMs = 14, nextIndex = 16 };  // nextShotMs: u32
}
namespace chain_words {
enum : int { hopX = 13, hopY = 15, halfHeight = 17, updates = 18, index = 19 };  // hopX, hopY: i32
}
namespace boomerang_words {
enum : int { updates = 0, speed = 2, phase = 3, turnAllowance = 4, sprite = 5 };
}
enum : uint16_t { kBoomerangOut = 0, kBoomerangTurning = 1, kBoomerangHoming = 2 };
constexpr int kBoomerangLastUpdate = 191;

// The arc's lift at squared distance d of the largest seen: 0 at the launch and at the
// arrival, the full height half-way in the ratio; 0 when there is no distance to measure.
int arcHeightAt(int64_t d, int64_t largest, int height);
// A boomerang's heading turned toward h by at most rate (1/1024 turns), the shorter way.
int turnHeading(int heading, int h, int rate);

// Registers the projectile types with the effect dispatch (each file its own types).
void installProjectileTypes();
void installArcShotTypes();
void installChainShotTypes();
void installBoomerangType();
