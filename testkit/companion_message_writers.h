#pragma once
// Writers of the server's companion, summon, ride, unit-release and title-skill messages,
// each field at its own offset from the layouts, so the decoders are checked against a
// second reading of them.
#include <cstdint>
#include <vector>

#include "testkit/net_frames.h"

namespace testkit {

// 0x1226: the 24 bytes laid over the slot's head (null: zeros), the actor, two values and
// the 32-bit value; notice asks for the spawn line.
Frame makeCompanionSpawn(uint16_t row, bool notice, uint16_t actor, const uint8_t* head24, uint16_t valueA,
                         uint16_t valueB, uint32_t valueC);
// The 24-byte head of a spawn: the 10 name bytes (cut, not terminated when they fill it)
// and the flags word at 14.
std::vector<uint8_t> makeCompanionHead(const char* name, uint32_t flags);
Frame makeCompanionState(uint16_t row, uint16_t state, uint16_t owner, uint16_t valueA, uint16_t valueB);  // 0x1227
// 0x1228: HP percent (hundredths of a percent), maximum HP, five values and a 32-bit value.
Frame makeUnitStatus(uint16_t row, bool isSummon, uint16_t hpPercent, uint32_t maxHp, const uint16_t values[5],
                     uint32_t valueC);
Frame makeCompanionFollow(uint16_t row);                                       // 0x1229
Frame makeCompanionGone(uint16_t row);                                         // 0x122b
Frame makeCompanionValues(uint16_t row, uint16_t value, uint32_t valueC);      // 0x122d
// 0x1230: the name's bytes as given (up to 10, not terminated when they fill the field);
// itemSlot -1 uses no item.
Frame makeCompanionName(uint16_t row, bool forPet, const char* name, int32_t itemSlot);
Frame makeSummonSlot(uint16_t row, uint16_t actor, uint16_t flags, uint16_t grade, uint16_t kind);  // 0x1231
Frame makeCompanionRelease(uint16_t row, bool isPet, bool announce);           // 0x1232
Frame makeRide(bool mount, uint16_t rideMode, uint16_t x, uint16_t y);         // 0x1233
Frame makeUnitRelease(uint16_t flags);                                         // 0x1239
// 0x1287: the title and its actors; `announced` (when not negative) writes another count.
Frame makeTitleSkillShow(uint16_t title, const std::vector<uint16_t>& actors, int announced = -1);

// One frame of every message above with values near their edges: the fuzz target's seeds
// and the demo scene's companion.
std::vector<Frame> sampleCompanionMessages();

// What the demo world sends for a hero's hired companion once the hero stands in the
// world: the spawn (with its line), its state with the hero as owner, its status at the given
// HP percent of maxHp, and its name. The companion's actor itself (a creature record) is
// the scene's to send first.
std::vector<Frame> demoCompanionFrames(uint16_t row, uint16_t actor, uint16_t heroActor, const char* name,
                                       uint32_t maxHp, uint16_t hpPercent);

}  // namespace testkit
