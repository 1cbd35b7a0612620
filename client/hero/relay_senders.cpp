#include "client/hero/relay_senders.h"

#include "client/net/agent.h"
#include "client/net/packet.h"
#include "engine/core/byte_order.h"

void sendRelaySlotChange(uint16_t kind, uint16_t p1, uint16_t p2, uint16_t p3, uint16_t p4) {
    uint8_t frame[kRelaySlotChangeLength];
    writePacketHead(frame, kRelaySlotChangeLength, 0x7003);
    writeU16LE(frame + 6, kind);
    writeU16LE(frame + 8, p1);
    writeU16LE(frame + 10, p2);
    writeU16LE(frame + 12, p3);
    writeU16LE(frame + 14, p4);
    s_agent.sendRelay(frame);
}
