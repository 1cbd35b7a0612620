#pragma once
// Hands a whole server frame to the handler registered for its opcode, as the dispatch does
// once a frame is in (a refused frame is no answer): the tests that feed handlers directly, without a socket, all go this way.
#include <gtest/gtest.h>

#include "client/net/agent.h"
#include "client/net/messages/frame_reading.h"
#include "engine/core/byte_order.h"
#include "testkit/net_frames.h"

namespace nettest {

inline void deliverFrame(const testkit::Frame& f) {
    ASSERT_GE(f.size(), 4u);
    const uint16_t opcode = readU16LE(f.data() + 2);
    ASSERT_NE(packetHandler(opcode), nullptr) << "no handler for opcode 0x" << std::hex << opcode;
    applyHandledFrame(f.data());
}

}  // namespace nettest
