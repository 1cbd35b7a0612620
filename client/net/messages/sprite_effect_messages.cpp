/*
 * Reads four little-endian words behind the six-byte packet head and registers the handler that
 * ties this decoder to the combat services' placeSpriteEffect entry.
 */
#include "client/net/messages/sprite_effect_messages.h"

#include "client/net/agent.h"
#include "client/net/messages/combat_services.h"
#include "client/net/messages/frame_reading.h"
#include "engine/core/byte_order.h"

bool decodeSpriteEffectPlacement(const uint8_t* frame, SpriteEffectPlacement& out) {
    // The last word ends at byte 14, so a shorter frame is turned away before any read.
    if (!frameHolds(frame, kPlaceSpriteEffectSize, "placed sprite effect")) return false;
    out.x = readU16LE(frame + 6);
    out.y = readU16LE(frame + 8);
    out.effect = readU16LE(frame + 10);
    out.scale = readU16LE(frame + 12);
    return true;
}

void registerSpriteEffectMessageHandlers() {
    setPacketHandler(kPlaceSpriteEffectOpcode, decodeAndHandOn<SpriteEffectPlacement, decodeSpriteEffectPlacement,
                                                               &CombatServices::placeSpriteEffect>);
}
