#pragma once
// Writers of the unit event (0x125d, 0x125f): the sub-code at 6 and the six arguments from
// 8, each written at its own offset.
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "client/net/messages/unit_event_messages.h"
#include "testkit/net_frames.h"

namespace testkit {

// The whole frame of the record (its opcode: 0x125d when not set).
Frame makeUnitEvent(const UnitEventRecord& r);
// Sub-code and up to six arguments (the rest 0) as 0x125d.
Frame makeUnitEvent(uint16_t subCode, std::initializer_list<uint32_t> args);

// One frame of each sub-code from 0 to 255 with small arguments that name actor 1, and a
// few beyond (sub-code 256, unit id 2048, a short frame): the fuzz seeds and the test
// server's sample run.
std::vector<Frame> sampleUnitEvents();

}  // namespace testkit
