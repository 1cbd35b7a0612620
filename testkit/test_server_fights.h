#pragma once
// The demo world's fights, traps and duels, as the game server scripts them: when the hero
// attacks a unit (0x1025) the server answers with the hero's cast on it (0x1125), what the
// hits did (0x1150: a miss, a parry, a block and a landed hit), the unit's cast back on the
// hero, a trap placed beside the hero and triggered on the unit (0x1234, 0x1236), and a duel
// notice and announcement (0x128d, 0x128c); and the placed traps that stand beside the hero
// after the entry (0x1237).
#include <cstdint>

#include "testkit/demo_combat.h"
#include "testkit/demo_placed_traps.h"
#include "testkit/test_server.h"

namespace testkit {

// The skill the demo fight uses: the demo data's first fighting skill, whose hits show
// their numbers.
constexpr uint16_t kDemoFightSkill = kDemoCombatSkills[0].id;
constexpr uint16_t kDemoTrapId = 1;

// The demo placed traps (demo_placed_traps.h) beside the hero's entry point, on the hero's
// side so that the hero sees them: one 0x1237.
Frame makeDemoPlacedTraps(const DemoWorld& world);
// Sends them once the hero stands in the world (after its 0x10a2), whatever else answers it.
void serveDemoPlacedTraps(TestServer& server, const DemoWorld& world);

// Registers the 0x1025 answer on a server that serves the demo world.
void serveDemoFights(TestServer& server, const DemoWorld& world);
// The whole script on a connection that entered, against one of the world's others; false
// when the connection has not entered or the unit is not one of the others.
bool sendDemoFight(TestServer& server, int connection, const DemoWorld& world, uint16_t target);

}  // namespace testkit
