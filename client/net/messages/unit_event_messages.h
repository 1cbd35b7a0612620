#pragma once
// The unit event (0x125d, 0x125f): one small field event under a sub-code with up to six
// arguments, decoded into a plain record (values as sent). What each sub-code does is the
// field's (onUnitEvent, client/field/unit_event.h), reached through s_combatServices.
#include <cstdint>

constexpr int kUnitEventArgs = 6;
// Header, the sub-code at 6, the six arguments from 8.
constexpr uint32_t kUnitEventFrameSize = 8 + 4 * kUnitEventArgs;

struct UnitEventRecord {
    uint16_t opcode = 0;
    uint16_t subCode = 0;
    uint32_t p[kUnitEventArgs] = {};
};

// False (and a log line) for a frame shorter than kUnitEventFrameSize.
bool decodeUnitEvent(const uint8_t* frame, UnitEventRecord& out);
void registerUnitEventHandlers();
