#pragma once
// The demo world's multi-hit attacks, as the game server scripts them: the hero strikes a
// unit three times with one cast (0x112f, the demo's "Triple Strike": a miss, a critical and
// a plain hit, landing at the hero's hit frame), and the unit's answer is queued on the hero
// to land hit by hit a little later (0x1271, three hits eight frames apart).
#include <cstdint>

#include "testkit/demo_combat.h"
#include "testkit/test_server.h"

namespace testkit {

constexpr uint16_t kDemoMultiHitSkill = kDemoCombatSkills[1].id;

// The script on a connection that entered, against one of the world's others; false when the
// connection has not entered or the unit is not one of the others.
bool sendDemoMultiHit(TestServer& server, int connection, const DemoWorld& world, uint16_t target);

}  // namespace testkit
