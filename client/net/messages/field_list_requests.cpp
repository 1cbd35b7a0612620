// Requests of the field's server-fed lists: a floating label's text, a visit to a labelled
// field object and the information of field objects the client does not know yet.
#include <algorithm>

#include "client/net/agent.h"
#include "client/net/packet.h"
#include "engine/core/byte_order.h"

int CAgent::sendFieldRecordId(uint16_t id) {
    uint8_t f[8] = {};
    writePacketHead(f, sizeof(f), 0x10bd);
    writeU16LE(f + 6, id);
    return sendPacket(f, sizeof(f));
}

int CAgent::sendFieldObjectVisit(uint16_t index) {
    uint8_t f[8] = {};
    writePacketHead(f, sizeof(f), 0x1093);
    writeU16LE(f + 6, index);
    return sendPacket(f, sizeof(f));
}

int CAgent::requestFieldObjectInfo(const uint16_t* indexes, int n) {
    // Always the full 28 bytes; the places after the count stay 0.
    uint8_t f[28] = {};
    n = std::clamp(n, 0, 10);
    writePacketHead(f, sizeof(f), 0x1097);
    writeU16LE(f + 6, static_cast<uint16_t>(n));
    for (int i = 0; i < n; ++i) writeU16LE(f + 8 + 2 * i, indexes[i]);
    return sendPacket(f, sizeof(f));
}
