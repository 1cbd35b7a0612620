#pragma once
// Hands a whole server frame to the handler registered for its opcode, as the agent does once
// a frame is in: the tests that feed handlers directly, without a socket, all go this way.
#include <gtest/gtest.h>

#include "client/net/agent.h"
#include "engine/core/byte_order.h"
#include "testkit/net_frames.h"

namespace nettest {

inline void deliverFrame(const testkit::Frame& f) {
    ASSERT_GE(f.size(), 4u);
    const uint16_t opcode = readU16LE(f.data() + 2);
    PacketHandler handler = packetHandler(opcode);
    ASSERT_NE(handler, nullptr) << "no handler for opcode 0x" << std::hex << opcode;
    handler(f.data());
}

}  // namespace nettest
