#pragma once
// Writers of the single-actor messages the field applies whole: a unit's move (0x1123,
// also sent as 0x125a) and stop (0x1124), the look change (0x1152) and the local player's
// speed and hit points (0x1129), its pace alone (0x112d) and the fix of its place
// (0x118a). Each field is written at its own offset here, so a test reads them back
// through the client's code independently.
#include <cstdint>

#include "testkit/net_frames.h"

namespace testkit {

struct UnitMoveMessage {
    uint16_t actorId = 0;
    uint16_t fromX = 0, fromY = 0;  // where the server has the walk begin
    uint16_t toX = 0, toY = 0;
    bool run = false;
    bool keepFacing = false;  // small turns keep the facing
    uint16_t speed = 0;       // 14 bits: pixels per 64 steps; 0 takes the body's own
};
Frame makeUnitMoveMessage(const UnitMoveMessage& m, uint16_t opcode = 0x1123);  // 18 bytes

struct UnitStopMessage {
    uint16_t actorId = 0;     // 11 bits
    bool noActor = false;     // bit 11: the stop names no unit
    uint8_t direction = 0;    // 0..7
    bool snap = false;
    uint16_t x = 0, y = 0;
};
Frame makeUnitStopMessage(const UnitStopMessage& m);  // 0x1124, 12 bytes

struct LookChangeMessage {
    uint16_t actorId = 0;
    uint16_t job = 0;             // 8 bits
    bool skipChangeOut = false;
    uint16_t heroWord = 0;        // stored for the local player only
    uint16_t x = 0, y = 0;
    uint8_t lookCodes[3] = {0xFF, 0xFF, 0xFF};  // slots 0, 1, 2; 0xFF none
    uint8_t lookEffect = 0xFF;
    uint16_t frameSpeed = 0;      // 6 bits, 0 keeps the action's own
};
Frame makeLookChangeMessage(const LookChangeMessage& m);  // 0x1152, 22 bytes

struct HeroSpeedMessage {
    bool run = false;
    uint16_t walkSpeed = 0;       // 15 bits
    uint16_t hitPointShare = 0;   // 14 bits, ten-thousandths of the maximum
    bool stateBit14 = false, stateBit15 = false;
    int16_t mp = 0;               // MP / 100
};
Frame makeHeroSpeedMessage(const HeroSpeedMessage& m);  // 0x1129, 12 bytes

// The hero's pace alone (0x112d) and the server's fix of its place (0x118a).
struct HeroSpeedModeMessage {
    bool run = false;
    uint16_t walkSpeed = 0;       // 15 bits
};
Frame makeHeroSpeedModeMessage(const HeroSpeedModeMessage& m);  // 0x112d, 8 bytes

struct HeroPositionFixMessage {
    uint16_t kind = 0;            // 5 bits
    bool run = false;
    uint16_t walkSpeed = 0;       // 10 bits
    uint16_t x = 0, y = 0;
};
Frame makeHeroPositionFixMessage(const HeroPositionFixMessage& m);  // 0x118a, 12 bytes

}  // namespace testkit
