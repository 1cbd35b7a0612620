/*
 * Decodes the two messages that correct the hero's pace and position and passes them to
 * s_netServices.hero. Each opcode has its own small handler, which calls the linked function only
 * if the frame was long enough and a link is set.
 */
#include "client/net/messages/hero_speed_messages.h"

#include "client/net/agent.h"
#include "client/net/messages/frame_reading.h"
#include "client/net/net_services.h"
#include "engine/core/byte_order.h"
#include "engine/core/text_log.h"

namespace {

bool fits(const uint8_t* frame, uint16_t need) {
    if (packetLength(frame) >= need) return true;
    writeLog("hero message 0x%04x: frame of %u bytes is shorter than %u", packetOpcode(frame), packetLength(frame),
             need);
    refuseFrame();
    return false;
}

void onSpeedMode(const uint8_t* frame) {
    uint16_t word;
    // The word is uninitialised until the decoder succeeds, so the decoder has to be tested first.
    if (decodeHeroSpeedMode(frame, word) && s_netServices.hero.speedMode) s_netServices.hero.speedMode(word);
}

void onPositionFix(const uint8_t* frame) {
    HeroPositionFix fix;
    if (decodeHeroPositionFix(frame, fix) && s_netServices.hero.positionFix) s_netServices.hero.positionFix(fix);
}

}  // namespace

bool decodeHeroSpeedMode(const uint8_t* frame, uint16_t& speedWord) {
    if (!fits(frame, kHeroSpeedModeLength)) return false;
    speedWord = readU16LE(frame + 6);
    return true;
}

bool decodeHeroPositionFix(const uint8_t* frame, HeroPositionFix& out) {
    if (!fits(frame, kHeroPositionFixLength)) return false;
    // Kind and speed word are split at bit 11: 0x1015 gives kind 2 and speed word 0x15, which is
    // speed 10 with the run bit set.
    const uint16_t word = readU16LE(frame + 6);
    out.kind = word >> 11;
    out.speedWord = word & 0x7ff;
    out.x = readU16LE(frame + 8);
    out.y = readU16LE(frame + 10);
    return true;
}

void registerHeroSpeedHandlers() {
    setPacketHandler(0x112d, onSpeedMode);
    setPacketHandler(0x118a, onPositionFix);
}
