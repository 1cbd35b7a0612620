#pragma once
// The frame every message travels in: a 6-byte header (total length, opcode, check word)
// and the body. Integers are little-endian.
#include <cstdint>

#include "engine/core/byte_order.h"

constexpr uint32_t kPacketHeaderSize = 6;
constexpr uint32_t kPacketSlotSize = 7180;   // the longest frame the receive queue holds
constexpr int kPacketQueueSlots = 256;

constexpr uint16_t kOpKeepAlive = 0x1000;
constexpr uint16_t kOpServerListRequest = 0x1007;
constexpr uint16_t kOpEnterGame = 0x1021;
constexpr uint16_t kOpBundle = 0x1128;
constexpr uint16_t kOpSecureAnswer = 0x1ffe;
constexpr uint16_t kOpRelayLogin = 0x7001;
constexpr uint16_t kFirstHandledOpcode = 0x1101;
constexpr uint16_t kLastHandledOpcode = 0x1540;
constexpr int kHandlerCount = kLastHandledOpcode - kFirstHandledOpcode + 1;  // 1088
static_assert(kHandlerCount == 1088);

inline uint16_t packetLength(const uint8_t* frame) { return readU16LE(frame); }
inline uint16_t packetOpcode(const uint8_t* frame) { return readU16LE(frame + 2); }

// Writes the header of a request being built: length and opcode as one u32, check 0.
inline void writePacketHead(uint8_t* frame, uint16_t length, uint16_t opcode) {
    writeU32LE(frame, uint32_t{length} | (uint32_t{opcode} << 16));
    writeU16LE(frame + 4, 0);
}

// A handler of server messages, given the whole frame.
using PacketHandler = void (*)(const uint8_t* frame);
