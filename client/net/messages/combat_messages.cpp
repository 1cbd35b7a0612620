/*
 * Decodes the server's skill and hit messages into records and passes them to the callbacks in
 * s_combatServices. registerCombatMessageHandlers ties the opcodes to decoders and callbacks; two
 * short messages have handlers of their own that pass plain values. A decoder clears the record
 * and checks the frame's length before it reads the body at fixed offsets, using bits where
 * several values share a word. Variants of one message share a record, and the opcode selects the
 * layout. Hits share one entry type, so 32-bit and 64-bit amounts end up in the same fields.
 */
#include "client/net/messages/combat_messages.h"

#include "client/net/agent.h"
#include "client/net/messages/combat_services.h"
#include "client/net/messages/frame_reading.h"
#include "client/net/packet.h"
#include "engine/core/byte_order.h"

CombatServices s_combatServices;

void resetCombatServices() { s_combatServices = CombatServices{}; }

namespace {

// Takes count bits starting at bit first: for the word 0x1805, bits(word, 0, 11) is 5 and
// bits(word, 11, 11) is 3. The result is 16 bits wide, so a field of more than 16 bits would lose
// its top.
uint16_t bits(uint32_t word, int first, int count) {
    return static_cast<uint16_t>((word >> first) & ((1u << count) - 1));
}

// The 32-byte entry of the hit results and the trap hits: target, 64-bit amounts, flags.
CastHitEntry readEntry32(const uint8_t* e) {
    CastHitEntry out;
    // Bytes 2-7 and 28-31 of the entry are not read, so the offsets do not follow from the field
    // sizes.
    out.target = readU16LE(e);
    out.first = readI64LE(e + 8);
    out.second = readI64LE(e + 16);
    out.flags = readU32LE(e + 24);
    return out;
}

}  // namespace

bool decodeSkillOnTarget(const uint8_t* frame, SkillOnTargetRecord& out) {
    out = SkillOnTargetRecord{};
    // Read before the length check because the length needed depends on it: 28 bytes for 0x1130,
    // 32 otherwise.
    out.opcode = packetOpcode(frame);
    if (out.opcode == 0x1130) {
        if (!frameHolds(frame, 28, "skill on a target")) return false;
        out.casterX = readU16LE(frame + 6);
        out.casterY = readU16LE(frame + 8);
        const uint16_t w = readU16LE(frame + 10);
        const uint32_t ids = readU32LE(frame + 12);
        out.frameDelay = bits(w, 0, 6);
        out.level = bits(w, 6, 7);
        out.caster = bits(ids, 0, 11);
        out.target = bits(ids, 11, 11);
        // The id has 10 bits here, and bit 13 of the other word adds 1024: 5 with that bit set is
        // skill 1029, and 2047 is the highest id.
        out.skillId = static_cast<uint16_t>(bits(ids, 22, 10) + (((w >> 13) & 1) ? 1024 : 0));
        out.hasFollowUp = 1;
        out.followUpV = (w >> 14) & 1;
        out.followUpB = (w >> 15) & 1;
        // This form sends second before first; the other branch reads them the other way round.
        out.entry.second = readI32LE(frame + 16);
        out.entry.first = readI32LE(frame + 20);
        out.entry.flags = readU32LE(frame + 24);
    } else {
        // Everything but 0x1130 lands here, so a further opcode registered for this decoder would
        // be read in the 0x1125 layout.
        if (!frameHolds(frame, 32, "skill on a target")) return false;
        const uint32_t ids = readU32LE(frame + 8);
        const uint16_t w = readU16LE(frame + 12);
        out.caster = bits(ids, 0, 11);
        out.target = bits(ids, 11, 11);
        out.level = bits(ids, 22, 7);
        out.skillId = bits(w, 0, 12);
        // Four bits of one word, plus 16 when bit 29 of the other is set: 3 with that bit is a
        // delay of 19, and 31 is the most.
        out.frameDelay = static_cast<uint16_t>(bits(w, 12, 4) + (((ids >> 29) & 1) ? 16 : 0));
        out.castParam = readU16LE(frame + 14);
        out.casterX = readU16LE(frame + 16);
        out.casterY = readU16LE(frame + 18);
        out.entry.first = readI32LE(frame + 20);
        out.entry.second = readI32LE(frame + 24);
        out.entry.flags = readU32LE(frame + 28);
    }
    out.entry.target = out.target;
    return true;
}

bool decodeSkillAtPoint(const uint8_t* frame, SkillAtPointRecord& out) {
    out = SkillAtPointRecord{};
    if (!frameHolds(frame, 24, "skill at a point")) return false;
    out.caster = readU16LE(frame + 6);
    out.casterX = readU16LE(frame + 8);
    out.casterY = readU16LE(frame + 10);
    out.pointX = readU16LE(frame + 12);
    out.pointY = readU16LE(frame + 14);
    out.level = readU16LE(frame + 16);
    out.frameDelay = readU16LE(frame + 18);
    out.castParam = readU16LE(frame + 20);
    const uint16_t w = readU16LE(frame + 22);
    // The id is the low 12 bits; bits 12 and 13 are flags, and leaving them in would turn skill 5
    // with the first flag set into 4101.
    out.skillId = bits(w, 0, 12);
    out.followUpV = (w >> 12) & 1;
    out.followUpB = (w >> 13) & 1;
    return true;
}

bool decodeSelfSkill(const uint8_t* frame, SelfSkillRecord& out) {
    out = SelfSkillRecord{};
    if (!frameHolds(frame, 18, "skill on oneself")) return false;
    const uint32_t a = readU32LE(frame + 8);
    const uint16_t w = readU16LE(frame + 12);
    // One word carries four fields: 11 + 7 + 4 + 6 bits fill bits 0-27, and the top four are not
    // read. A changed width moves the start of the fields after it.
    out.actor = bits(a, 0, 11);
    out.level = bits(a, 11, 7);
    out.direction = bits(a, 18, 4);
    out.frameDelay = bits(a, 22, 6);
    out.skillId = bits(w, 0, 12);
    out.followUpV = (w >> 12) & 1;
    out.followUpB = (w >> 13) & 1;
    out.x = readU16LE(frame + 14);
    out.y = readU16LE(frame + 16);
    return true;
}

bool decodeTargetListCast(const uint8_t* frame, TargetListCastRecord& out) {
    out = TargetListCastRecord{};
    out.opcode = packetOpcode(frame);
    const bool wide = out.opcode == 0x129d;
    // Head and entry size change together with the opcode: entry 2 starts at 20 + 2 * 20 = 60 in
    // the wide form and at 24 + 2 * 16 = 56 in the other.
    const uint32_t head = wide ? 20 : 24;
    const uint32_t entrySize = wide ? 20 : 16;
    if (!frameHolds(frame, head, "skill on a target list")) return false;
    const uint32_t a = readU32LE(frame + 8);
    out.caster = bits(a, 0, 11);
    out.skillId = bits(a, 11, 11);
    out.frameDelay = bits(a, 22, 6);
    out.announced = bits(a, 28, 4);
    if (wide) {
        out.level = bits(readU16LE(frame + 12), 0, 7);
        out.casterX = readU16LE(frame + 14);
        out.casterY = readU16LE(frame + 16);
        out.castParam = readU16LE(frame + 18);
    } else {
        const uint32_t p = readU32LE(frame + 12);
        // Four 7-bit values lie end to end, params[2] in bits 14-20. The fifth does not fit beside
        // the two flags above them and comes from the next word.
        for (int i = 0; i < 4; ++i) out.params[i] = bits(p, 7 * i, 7);
        out.followUpV = (p >> 28) & 1;
        out.followUpB = (p >> 29) & 1;
        const uint16_t w = readU16LE(frame + 16);
        out.level = bits(w, 0, 7);
        out.params[4] = bits(w, 7, 7);
        out.casterX = readU16LE(frame + 18);
        out.casterY = readU16LE(frame + 20);
        out.castParam = readU16LE(frame + 22);
    }
    // announced keeps the number as sent, while count is the one to loop over: it comes from the
    // check that is given the frame, the entry size and the limit kCastListMax.
    out.count = static_cast<uint16_t>(
        entriesInFrame(frame, head, entrySize, out.announced, kCastListMax, "skill on a target list"));
    for (int k = 0; k < out.count; ++k) {
        const uint8_t* e = frame + head + entrySize * k;
        CastHitEntry& h = out.entries[k];
        h.target = readU16LE(e);
        // These amounts are signed 32-bit values, so a negative one keeps its sign in the wider
        // field.
        h.first = readI32LE(e + 4);
        h.second = readI32LE(e + 8);
        h.flags = readU32LE(e + 12);
        // The top two bits are masked off. The narrow entry has no such word, and extra keeps its
        // default there.
        if (wide) h.extra = readU32LE(e + 16) & 0x3fffffff;
    }
    return true;
}

bool decodeHitResults(const uint8_t* frame, HitResultsRecord& out) {
    out = HitResultsRecord{};
    if (!frameHolds(frame, 16, "hit results")) return false;
    const uint16_t w = readU16LE(frame + 6);
    const uint32_t a = readU32LE(frame + 8);
    out.announced = bits(w, 0, 6);
    out.plain = (w >> 6) & 1;
    out.frameDelay = bits(w, 7, 7);
    out.caster = bits(a, 0, 11);
    // Bit 11 lies between the caster and the skill id, so the id starts at bit 12; 11 + 1 + 12 + 8
    // bits use the whole word.
    out.noCaster = (a >> 11) & 1;
    out.skillId = bits(a, 12, 12);
    out.level = bits(a, 24, 8);
    out.heroMp = readI16LE(frame + 12);
    out.count = static_cast<uint16_t>(entriesInFrame(frame, 16, 32, out.announced, kHitResultsMax, "hit results"));
    for (int k = 0; k < out.count; ++k) out.entries[k] = readEntry32(frame + 16 + 32 * k);
    return true;
}

bool decodeImmediateHit(const uint8_t* frame, ImmediateHitRecord& out) {
    out = ImmediateHitRecord{};
    if (!frameHolds(frame, 50, "immediate skill hit")) return false;
    out.skillId = readU16LE(frame + 6);
    out.level = readU16LE(frame + 8);
    // The frame is not packed: bytes 10-15 and, after the flags, 36-39 are not read.
    out.entry.first = readI64LE(frame + 16);
    out.entry.second = readI64LE(frame + 24);
    out.entry.flags = readU32LE(frame + 32);
    out.caster = readU16LE(frame + 40);
    out.entry.target = readU16LE(frame + 42);
    out.heroMp = readI16LE(frame + 44);
    out.casterX = readU16LE(frame + 46);
    out.casterY = readU16LE(frame + 48);
    return true;
}

bool decodeTargetCast64(const uint8_t* frame, TargetCast64Record& out) {
    out = TargetCast64Record{};
    if (!frameHolds(frame, 42, "skill with 64-bit amounts")) return false;
    out.caster = readU16LE(frame + 6);
    out.entry.target = readU16LE(frame + 8);
    out.heroMp = readI16LE(frame + 10);
    out.casterX = readU16LE(frame + 12);
    out.casterY = readU16LE(frame + 14);
    out.entry.first = readI64LE(frame + 16);
    out.entry.second = readI64LE(frame + 24);
    out.entry.flags = readU32LE(frame + 32);
    // The skill id comes last, at 40, past four bytes that are not read; the required 42 bytes end
    // with it.
    out.skillId = readU16LE(frame + 40);
    return true;
}

bool decodeParamCast(const uint8_t* frame, ParamCastRecord& out) {
    out = ParamCastRecord{};
    out.opcode = packetOpcode(frame);
    const bool atPoint = out.opcode == 0x11b4;
    if (!frameHolds(frame, atPoint ? 22 : 18, "skill with two parameters")) return false;
    out.actor = readU16LE(frame + 6);
    out.actorX = readU16LE(frame + 8);
    out.actorY = readU16LE(frame + 10);
    if (atPoint) {
        out.pointX = readU16LE(frame + 12);
        out.pointY = readU16LE(frame + 14);
        out.skillId = readU16LE(frame + 16);
        out.level = readU16LE(frame + 18);
        // The two parameter bytes are swapped against the other form: B comes first here, A comes
        // first there.
        out.paramB = frame[20];
        out.paramA = frame[21];
    } else {
        out.skillId = readU16LE(frame + 12);
        out.level = readU16LE(frame + 14);
        out.paramA = frame[16];
        out.paramB = frame[17];
    }
    return true;
}

bool decodeSkillMove(const uint8_t* frame, SkillMoveRecord& out) {
    out = SkillMoveRecord{};
    if (!frameHolds(frame, 20, "skill movement")) return false;
    // The order of the pointers is the order of the words in the frame: skillId has index 3 and is
    // read from 6 + 2 * 3 = 12. A new field needs its place here, a larger loop bound and a longer
    // frame check.
    uint16_t* f[] = {&out.actor, &out.x, &out.y, &out.skillId, &out.level, &out.movement, &out.frame};
    for (int i = 0; i < 7; ++i) *f[i] = readU16LE(frame + 6 + 2 * i);
    return true;
}

bool decodeObjectSkill(const uint8_t* frame, ObjectSkillRecord& out) {
    out = ObjectSkillRecord{};
    if (!frameHolds(frame, 38, "skill on an object")) return false;
    const uint32_t a = readU32LE(frame + 8);
    out.actor = bits(a, 0, 11);
    out.objectKind = bits(a, 11, 4);
    out.entry.flags = bits(a, 15, 8);
    out.frameDelay = bits(a, 23, 6);
    out.objectId = readU16LE(frame + 12);
    // The entry's target holds an object id in this message, so a receiver has to read it together
    // with objectKind.
    out.entry.target = out.objectId;
    out.entry.first = readI64LE(frame + 16);
    out.entry.second = readI64LE(frame + 24);
    out.skillId = readU16LE(frame + 32);
    out.actorX = readU16LE(frame + 34);
    out.actorY = readU16LE(frame + 36);
    return true;
}

bool decodeSkillSprite(const uint8_t* frame, SkillSpriteRecord& out) {
    out = SkillSpriteRecord{};
    if (!frameHolds(frame, 16, "skill sprite")) return false;
    out.actor = readU16LE(frame + 6);
    out.skillId = readU16LE(frame + 8);
    out.x = readU16LE(frame + 10);
    out.y = readU16LE(frame + 12);
    // Passed on as sent; a nonzero value does not fail the decoding.
    out.mustBeZero = readU16LE(frame + 14);
    return true;
}

bool decodeCasterEffectHit(const uint8_t* frame, CasterEffectHitRecord& out) {
    out = CasterEffectHitRecord{};
    if (!frameHolds(frame, 32, "caster effect and hit")) return false;
    out.caster = readU16LE(frame + 6);
    out.entry.target = readU16LE(frame + 8);
    out.skillId = readU16LE(frame + 10);
    out.heroMp = readI16LE(frame + 12);
    out.entry.first = readI64LE(frame + 16);
    // No flags are read for this message, so entry.flags stays as the fresh record has it.
    out.entry.second = readI64LE(frame + 24);
    return true;
}

bool decodeRatioHit(const uint8_t* frame, RatioHitRecord& out) {
    out = RatioHitRecord{};
    if (!frameHolds(frame, 40, "hit with HP ratio")) return false;
    out.entry.target = readU16LE(frame + 6);
    out.attacker = readU16LE(frame + 8);
    out.entry.first = readI64LE(frame + 16);
    out.entry.second = readI64LE(frame + 24);
    out.entry.flags = readU32LE(frame + 32);
    out.ratio = readU16LE(frame + 36);
    // Only the low 11 bits are the id: a word of 0x0805 gives skill 5.
    out.skillId = bits(readU16LE(frame + 38), 0, 11);
    return true;
}

bool decodeDrain(const uint8_t* frame, DrainRecord& out) {
    out = DrainRecord{};
    if (!frameHolds(frame, 24, "drain")) return false;
    out.drained = readU16LE(frame + 6);
    out.receiver = readU16LE(frame + 8);
    out.shownAmount = readU16LE(frame + 10);
    out.skillId = readU16LE(frame + 12);
    out.heroMp = readI16LE(frame + 14);
    out.second = readI64LE(frame + 16);
    return true;
}

bool decodeActorMark(const uint8_t* frame, ActorMarkRecord& out) {
    out = ActorMarkRecord{};
    if (!frameHolds(frame, 18, "actor marks")) return false;
    // Six words in frame order fill bytes 6 to 17, hence the 18 bytes required above.
    uint16_t* f[] = {&out.flags, &out.actorA, &out.valueA, &out.actorB, &out.valueB, &out.effect};
    for (int i = 0; i < 6; ++i) *f[i] = readU16LE(frame + 6 + 2 * i);
    return true;
}

namespace {

void onHeroLink(const uint8_t* frame) {
    if (!frameHolds(frame, 10, "hero link")) return;
    if (s_combatServices.heroLink) s_combatServices.heroLink(readU16LE(frame + 6), readU16LE(frame + 8));
}

void onActorStateWord(const uint8_t* frame) {
    if (!frameHolds(frame, 12, "actor state word")) return;
    if (s_combatServices.actorStateWord)
        s_combatServices.actorStateWord(readU16LE(frame + 6), readU32LE(frame + 8));
}

}  // namespace

void registerCombatMessageHandlers() {
    using C = CombatServices;
    // One handler can serve both opcodes because the decoder reads the opcode from the frame and
    // picks the layout itself.
    const auto onTarget = decodeAndHandOn<SkillOnTargetRecord, decodeSkillOnTarget, &C::skillOnTarget>;
    setPacketHandler(0x1125, onTarget);
    setPacketHandler(0x1130, onTarget);
    setPacketHandler(0x1126, decodeAndHandOn<SkillAtPointRecord, decodeSkillAtPoint, &C::skillAtPoint>);
    setPacketHandler(0x1151, decodeAndHandOn<SelfSkillRecord, decodeSelfSkill, &C::selfSkill>);
    const auto onList = decodeAndHandOn<TargetListCastRecord, decodeTargetListCast, &C::targetListCast>;
    setPacketHandler(0x1259, onList);
    setPacketHandler(0x129d, onList);
    setPacketHandler(0x1150, decodeAndHandOn<HitResultsRecord, decodeHitResults, &C::hitResults>);
    setPacketHandler(0x1170, decodeAndHandOn<ImmediateHitRecord, decodeImmediateHit, &C::immediateHit>);
    setPacketHandler(0x1172, decodeAndHandOn<TargetCast64Record, decodeTargetCast64, &C::targetCast64>);
    const auto onParam = decodeAndHandOn<ParamCastRecord, decodeParamCast, &C::paramCast>;
    setPacketHandler(0x11b4, onParam);
    setPacketHandler(0x11b6, onParam);
    setPacketHandler(0x11a9, decodeAndHandOn<SkillMoveRecord, decodeSkillMove, &C::skillMove>);
    setPacketHandler(0x1251, decodeAndHandOn<ObjectSkillRecord, decodeObjectSkill, &C::objectSkill>);
    setPacketHandler(0x11b1, decodeAndHandOn<SkillSpriteRecord, decodeSkillSprite, &C::skillSprite>);
    setPacketHandler(0x11b3, decodeAndHandOn<CasterEffectHitRecord, decodeCasterEffectHit, &C::casterEffectHit>);
    setPacketHandler(0x1213, decodeAndHandOn<RatioHitRecord, decodeRatioHit, &C::ratioHit>);
    setPacketHandler(0x1222, decodeAndHandOn<DrainRecord, decodeDrain, &C::drain>);
    setPacketHandler(0x1297, decodeAndHandOn<ActorMarkRecord, decodeActorMark, &C::actorMark>);
    setPacketHandler(0x119f, onHeroLink);
    setPacketHandler(0x122c, onActorStateWord);
}
