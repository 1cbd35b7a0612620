/*
 * Handles sixteen kinds of server message about the hero by decoding the little-endian frame into
 * a plain record and passing it to the matching function in s_netServices.hero. All sixteen
 * opcodes are registered to one handler, which picks the decoder by the opcode in the frame. The
 * length is checked before a field is read, and a frame that is too short is logged, refused and
 * not passed on. The records live on the handler's stack, so a linked function must copy what it
 * wants to keep.
 */
#include "client/net/messages/hero_messages.h"


#include "client/net/agent.h"
#include "client/net/messages/frame_reading.h"
#include "client/net/net_services.h"
#include "engine/core/byte_order.h"
#include "engine/core/text_log.h"

namespace {

// Returned by reference, so a link set after the handlers were registered is seen by the next
// message.
const HeroMessageLinks& links() { return s_netServices.hero; }

// The level-up's stat order into record order: Strength, Health, Agility, Knowledge,
// Wisdom, Charisma, Luck as sent, Strength, Agility, Health, Wisdom, Knowledge, Charisma,
// Luck as stored.
constexpr int kLevelUpToRecord[7] = {0, 2, 1, 4, 3, 5, 6};

// The need is a lower bound: a longer frame passes and its extra bytes are ignored. The decoders
// call this before their first write, which is what leaves the caller's record untouched on false.
bool fits(const uint8_t* frame, uint16_t need) {
    if (packetLength(frame) >= need) return true;
    writeLog("hero message 0x%04x: frame of %u bytes is shorter than %u", packetOpcode(frame), packetLength(frame), need);
    refuseFrame();
    return false;
}

}  // namespace

bool decodeHeroLevelUp(const uint8_t* frame, HeroLevelUp& out) {
    if (!fits(frame, kHeroLevelUpLength)) return false;
    out.level = readU16LE(frame + 6);
    out.exp = readU32LE(frame + 8);
    out.skillPoints = readU32LE(frame + 12);
    // Seven signed words fill bytes 16 to 29. With i = 1, Health at offset 18 goes to stats[2];
    // with i = 3, Knowledge at offset 22 goes to stats[4].
    for (int i = 0; i < 7; ++i) out.stats[kLevelUpToRecord[i]] = readI16LE(frame + 16 + 2 * i);
    out.freePoints = readU16LE(frame + 30);
    return true;
}

bool decodeHeroExperience(const uint8_t* frame, HeroExperience& out) {
    if (!fits(frame, kHeroExperienceLength)) return false;
    out.exp = readU32LE(frame + 8);
    out.skillPoints = readU16LE(frame + 12);
    // One word carries two fields: 0x4005 gives level 5 and kind 1. Bit 15 is dropped.
    const uint16_t word = readU16LE(frame + 14);
    out.level = word & 0x3fff;
    out.kind = (word >> 14) & 1;
    return true;
}

bool decodeHeroRevival(const uint8_t* frame, HeroRevival& out) {
    if (!fits(frame, kHeroRevivalLength)) return false;
    out.kind = readU16LE(frame + 6);
    out.hpRatio = readU16LE(frame + 8);
    // MP is signed here and in decodeHeroSkillMp, but unsigned in decodeHeroMpNotice, as the
    // record fields are.
    out.mp = readI16LE(frame + 10);
    out.action = readU16LE(frame + 12);
    return true;
}

bool decodeHeroMpNotice(const uint8_t* frame, HeroMpNotice& out) {
    if (!fits(frame, kHeroMpNoticeLength)) return false;
    out.code = readU16LE(frame + 6);
    out.mp = readU16LE(frame + 8);
    return true;
}

bool decodeHeroSkillMp(const uint8_t* frame, HeroSkillMp& out) {
    if (!fits(frame, kHeroSkillMpLength)) return false;
    out.mp = readI16LE(frame + 6);
    out.skill = readU16LE(frame + 8);
    return true;
}

bool decodeHeroSkillLevel(const uint8_t* frame, HeroSkillLevel& out) {
    if (!fits(frame, kHeroSkillLevelLength)) return false;
    out.slot = readU16LE(frame + 6);
    out.level = readU16LE(frame + 8);
    // Bytes 10 and 11 are skipped; the four-byte total starts at 12, which makes the least length
    // 16.
    out.skillPoints = readU32LE(frame + 12);
    return true;
}

bool decodeHeroTimedBonus(const uint8_t* frame, HeroTimedBonus& out) {
    if (!fits(frame, kHeroTimedBonusLength)) return false;
    out.value = readU16LE(frame + 6);
    // The flags share the word with the time, so seconds can't exceed 16383. For example 0xc258
    // gives 600 seconds with both announce and extended set.
    const uint16_t word = readU16LE(frame + 8);
    out.seconds = word & 0x3fff;
    out.announce = (word >> 14) & 1;
    out.extended = (word >> 15) & 1;
    return true;
}

bool decodeHeroBonusOffer(const uint8_t* frame, HeroBonusOffer& out) {
    if (!fits(frame, kHeroBonusOfferLength)) return false;
    out.seconds = readU16LE(frame + 6);
    out.price = readU32LE(frame + 8);
    return true;
}

bool decodeHeroWeaponBlock(const uint8_t* frame, HeroWeaponBlock& out) {
    if (!fits(frame, kHeroWeaponBlockLength)) return false;
    out.subCode = readU16LE(frame + 6);
    out.value = readU16LE(frame + 8);
    return true;
}

bool decodeHeroEventCounters(const uint8_t* frame, uint16_t (&out)[3]) {
    // The opcode decides the layout before the length check, because the two need different
    // lengths: counters at 6, 8 and 10 end at 12, those at 12, 14 and 16 end at 18. An opcode
    // other than 0x1298 is read with the earlier layout.
    const bool later = packetOpcode(frame) == 0x1298;
    if (!fits(frame, later ? kHeroCountersLaterLength : kHeroCountersLength)) return false;
    const uint32_t at = later ? 12 : 6;
    for (int i = 0; i < 3; ++i) out[i] = readU16LE(frame + at + 2 * i);
    return true;
}

void onHeroMessage(const uint8_t* frame) {
    const HeroMessageLinks& l = links();
    switch (packetOpcode(frame)) {
    case 0x1148: {
        HeroLevelUp m;
        // The decoder stands first in the condition, here and in the cases below: a short frame is
        // logged even when no link is set, and the record, which has no initial values, is never
        // handed on unfilled.
        if (decodeHeroLevelUp(frame, m) && l.levelUp) l.levelUp(m);
        break;
    }
    case 0x1146: {
        HeroExperience m;
        if (decodeHeroExperience(frame, m) && l.experience) l.experience(m);
        break;
    }
    case 0x1157: {
        HeroRevival m;
        if (decodeHeroRevival(frame, m) && l.revival) l.revival(m);
        break;
    }
    case 0x115b: {
        HeroMpNotice m;
        if (decodeHeroMpNotice(frame, m) && l.mpNotice) l.mpNotice(m);
        break;
    }
    case 0x1187: {
        HeroSkillMp m;
        if (decodeHeroSkillMp(frame, m) && l.skillMp) l.skillMp(m);
        break;
    }
    case 0x114b: {
        HeroSkillLevel m;
        if (decodeHeroSkillLevel(frame, m) && l.skillLevel) l.skillLevel(m);
        break;
    }
    case 0x1211: {
        HeroTimedBonus m;
        if (decodeHeroTimedBonus(frame, m) && l.timedBonus) l.timedBonus(m);
        break;
    }
    case 0x1223:
        if (fits(frame, kHeroResetLength) && l.reset) l.reset(readU16LE(frame + 6));
        break;
    case 0x1225: {
        HeroBonusOffer m;
        if (decodeHeroBonusOffer(frame, m) && l.bonusOffer) l.bonusOffer(m);
        break;
    }
    case 0x122f:
        if (fits(frame, kHeroPackedPartsLength) && l.packedParts) l.packedParts(readU16LE(frame + 6));
        break;
    case 0x1291:
    case 0x1298: {
        uint16_t counters[3];
        if (decodeHeroEventCounters(frame, counters) && l.setEventCounters) l.setEventCounters(counters);
        break;
    }
    case 0x1294:
        // Nothing beyond the opcode is used, so there is no length check; 0x1296 is handled the
        // same way.
        if (l.clearEventCounters) l.clearEventCounters();
        break;
    case 0x1295:
        // The mask keeps bits 0-2, so a word of 0x000b arrives as kind 3.
        if (fits(frame, kHeroEventKindLength) && l.eventKind) l.eventKind(readU16LE(frame + 6) & 7);
        break;
    case 0x1296:
        if (l.eventEnd) l.eventEnd();
        break;
    case 0x11ab: {
        HeroWeaponBlock m;
        if (decodeHeroWeaponBlock(frame, m) && l.weaponBlock) l.weaponBlock(m);
        break;
    }
    default:
        break;
    }
}

void registerHeroMessageHandlers() {
    // This list must agree with the switch in onHeroMessage: an opcode registered here without a
    // case there is dropped silently by the default branch.
    for (uint16_t op : {0x1146, 0x1148, 0x114b, 0x1157, 0x115b, 0x1187, 0x11ab, 0x1211, 0x1223, 0x1225, 0x122f, 0x1291, 0x1294,
                        0x1295, 0x1296, 0x1298})
        setPacketHandler(op, onHeroMessage);
}
