// The requests that name one actor or map object: talking to an actor and what the hero asks
// of the door, chest and object it has walked to. None is gated here; the callers throttle.
#include "client/net/agent.h"
#include "client/net/packet.h"
#include "engine/core/byte_order.h"

namespace {

int sendWords(CAgent& agent, uint16_t opcode, const uint16_t* words, int count, uint16_t length) {
    uint8_t f[12] = {};
    writePacketHead(f, length, opcode);
    for (int i = 0; i < count; ++i) writeU16LE(f + 6 + 2 * i, words[i]);
    return agent.sendPacket(f, length);
}

}  // namespace

int CAgent::sendTargetValue(uint16_t value) {
    const uint16_t w[1] = {value};
    return sendWords(*this, 0x103f, w, 1, 8);
}

int CAgent::sendNpcAnswer(uint16_t id, uint16_t answer) {
    const uint16_t w[2] = {id, answer};
    return sendWords(*this, 0x10aa, w, 2, 10);
}

int CAgent::sendTargetReached(uint16_t targetId) {
    const uint16_t w[1] = {targetId};
    return sendWords(*this, 0x10ae, w, 1, 8);
}

// Bytes 10-11 travel as zero: the server reads only the option and the id.
int CAgent::sendNpcOption(uint16_t id, uint16_t option) {
    const uint16_t w[2] = {option, id};
    return sendWords(*this, 0x10af, w, 2, 12);
}

int CAgent::sendTargetUse(uint16_t targetId) {
    const uint16_t w[1] = {targetId};
    return sendWords(*this, 0x10b2, w, 1, 8);
}
