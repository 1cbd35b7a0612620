/*
 * Decodes two opcodes' frames with one decoder, registered for both and paired with the combat
 * services' unitEvent entry.
 */
#include "client/net/messages/unit_event_messages.h"

#include "client/net/agent.h"
#include "client/net/messages/combat_services.h"
#include "client/net/messages/frame_reading.h"
#include "client/net/packet.h"
#include "engine/core/byte_order.h"

bool decodeUnitEvent(const uint8_t* frame, UnitEventRecord& out) {
    // Cleared before the size check, so a refused frame leaves zeros in out.
    out = UnitEventRecord{};
    if (!frameHolds(frame, kUnitEventFrameSize, "unit event")) return false;
    out.opcode = packetOpcode(frame);
    out.subCode = readU16LE(frame + 6);
    // The last argument, i = 5, takes bytes 28 to 31, the end of the 32 checked above.
    for (int i = 0; i < kUnitEventArgs; ++i) out.p[i] = readU32LE(frame + 8 + 4 * i);
    return true;
}

void registerUnitEventHandlers() {
    setPacketHandler(0x125d, decodeAndHandOn<UnitEventRecord, decodeUnitEvent, &CombatServices::unitEvent>);
    setPacketHandler(0x125f, decodeAndHandOn<UnitEventRecord, decodeUnitEvent, &CombatServices::unitEvent>);
}
