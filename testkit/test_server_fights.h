#pragma once
// The demo world's fights, traps and duels, as the game server scripts them: when the hero
// attacks a unit (0x1025) the server answers with the hero's cast on it (0x1125), what the
// hits did (0x1150: a miss, a parry, a block and a landed hit), the unit's cast back on the
// hero, a trap placed beside the hero and triggered on the unit (0x1234, 0x1236), and a duel
// notice and announcement (0x128d, 0x128c).
#include <cstdint>

#include "testkit/demo_combat.h"
#include "testkit/test_server.h"

namespace testkit {

// The skill the demo fight uses: the demo data's first fighting skill, whose hits show
// their numbers.
constexpr uint16_t kDemoFightSkill = kDemoCombatSkills[0].id;
constexpr uint16_t kDemoTrapId = 1;

// Registers the 0x1025 answer on a server that serves the demo world.
void serveDemoFights(TestServer& server, const DemoWorld& world);
// The whole script on a connection that entered, against one of the world's others; false
// when the connection has not entered or the unit is not one of the others.
bool sendDemoFight(TestServer& server, int connection, const DemoWorld& world, uint16_t target);

}  // namespace testkit
