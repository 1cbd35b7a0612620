/*
 * Turns raw server frames for multi-hit and effect attacks into records by reading little-endian
 * fields at fixed offsets and splitting packed words with bitsOf and countOf. Each decoder clears
 * its record, or at least its count, and then checks the frame's length before it reads a field
 * past the head. registerMultiHitMessageHandlers pairs each opcode with a decoder and the
 * CombatServices entry that takes the record. Where opcodes with different layouts share a
 * decoder, the decoder picks the layout by the opcode in the frame.
 */
#include "client/net/messages/multi_hit_messages.h"

#include "client/net/agent.h"
#include "client/net/messages/combat_services.h"
#include "client/net/messages/frame_reading.h"
#include "client/net/packet.h"
#include "engine/core/byte_order.h"

namespace {

// Takes `count` bits starting at bit `first`, bit 0 being the lowest: bitsOf(0xb5, 4, 3) is 3. The
// result has 16 bits, so a wider field would lose its top, and a count of 32 would make the shift
// undefined.
uint16_t bitsOf(uint32_t word, int first, int count) {
    return static_cast<uint16_t>((word >> first) & ((1u << count) - 1));
}
// The second narrowing, to 8 bits, loses nothing while the field is at most 8 bits wide; the calls
// here ask for 5 at most.
uint8_t countOf(uint32_t word, int first, int count) { return static_cast<uint8_t>(bitsOf(word, first, count)); }

// The word of the block's level, hit count, kind-3 and kind-4 counts and skill id.
void readSkillWord(uint32_t w, MultiHitRecord& out) {
    // The fields lie back to back except for bit 20, which is not read. 0x01412185 gives level 5,
    // 3 hits, 2 criticals, 1 heavy and skill id 10.
    out.level = bitsOf(w, 0, 7);
    out.counts.hits = bitsOf(w, 7, 5);
    out.counts.criticals = countOf(w, 12, 4);
    out.counts.heavies = countOf(w, 16, 4);
    out.skillId = bitsOf(w, 21, 11);
}

// The block's tail: the floors and the word of the kind-5..8 counts and the all-hits flag.
void readTail(const uint8_t* frame, MultiHitCounts& c) {
    // The reads go up to byte 47, so the caller must have checked for 48 bytes first.
    c.floorA = readU16LE(frame + 40);
    c.floorB = readU16LE(frame + 42);
    const uint32_t w = readU32LE(frame + 44);
    // The counts are not in kind order, and bit 12 is passed over. The triples take bits 14 to 17,
    // across the middle of the word, so it cannot be read as two 16-bit halves.
    c.kind7 = countOf(w, 0, 4);
    c.kind8 = countOf(w, 4, 4);
    c.kind6 = countOf(w, 8, 4);
    c.allHits = countOf(w, 13, 1);
    c.triples = countOf(w, 14, 4);
}

}  // namespace

bool decodeMultiHit(const uint8_t* frame, MultiHitRecord& out) {
    out = MultiHitRecord{};
    // Set before the length check, so a refused frame leaves a record with its opcode and zeros
    // elsewhere.
    out.opcode = packetOpcode(frame);
    if (!frameHolds(frame, 48, "multi-hit skill")) return false;
    MultiHitCounts& c = out.counts;
    // 0x11ae puts the totals first and the two packed words at 32 and 36; the other layout has the
    // words at 8 and 12 and the totals at 24 and 32. Both share the tail at 40. Every opcode but
    // 0x11ae is read the second way, so a new opcode with another layout needs its own branch.
    if (out.opcode == 0x11ae) {
        out.casterX = readU16LE(frame + 6);
        out.casterY = readU16LE(frame + 8);
        out.value = readU16LE(frame + 10);
        c.totalA = readI64LE(frame + 16);
        c.totalB = readI64LE(frame + 24);
        const uint32_t ids = readU32LE(frame + 32);
        out.caster = bitsOf(ids, 0, 11);
        out.target = bitsOf(ids, 11, 11);
        c.misses = countOf(ids, 28, 4);
        readSkillWord(readU32LE(frame + 36), out);
    } else {
        const uint32_t ids = readU32LE(frame + 8);
        out.caster = bitsOf(ids, 0, 11);
        out.target = bitsOf(ids, 11, 11);
        // Six bits, so at most 63 here, where 0x11ae has a full 16-bit field.
        out.value = bitsOf(ids, 22, 6);
        c.misses = countOf(ids, 28, 4);
        readSkillWord(readU32LE(frame + 12), out);
        out.casterX = readU16LE(frame + 16);
        out.casterY = readU16LE(frame + 18);
        c.totalA = readI64LE(frame + 24);
        c.totalB = readI64LE(frame + 32);
    }
    readTail(frame, c);
    return true;
}

bool decodeQueuedAttack(const uint8_t* frame, QueuedAttackRecord& out) {
    out = QueuedAttackRecord{};
    // The counts are packed differently from decodeMultiHit, mostly 5 bits wide instead of 4.
    // readTail does not fit this frame: bytes 44 and 45 hold the value, and the frame may end
    // there.
    if (!frameHolds(frame, 46, "queued multi-hit attack")) return false;
    MultiHitCounts& c = out.counts;
    const uint32_t a = readU32LE(frame + 8);
    c.hits = bitsOf(a, 0, 5);
    c.misses = countOf(a, 5, 5);
    c.criticals = countOf(a, 10, 5);
    c.heavies = countOf(a, 15, 5);
    c.kind7 = countOf(a, 20, 5);
    // One bit narrower than its neighbours; bit 29 is then passed over before the flag.
    c.kind8 = countOf(a, 25, 4);
    c.allHits = countOf(a, 30, 1);
    const uint32_t b = readU32LE(frame + 12);
    out.attacker = bitsOf(b, 0, 11);
    c.kind6 = countOf(b, 11, 5);
    // Left in the sent unit of four frames: 3 stands for 12 frames, and the largest value, 31, for
    // 124.
    out.delay = bitsOf(b, 16, 5);
    out.hitActor = bitsOf(b, 21, 11);
    c.triples = countOf(readU16LE(frame + 16), 0, 5);
    c.totalA = readI64LE(frame + 24);
    c.totalB = readI64LE(frame + 32);
    c.floorA = readU16LE(frame + 40);
    c.floorB = readU16LE(frame + 42);
    out.value = readU16LE(frame + 44);
    return true;
}

bool decodeGuardianPost(const uint8_t* frame, GuardianPostRecord& out) {
    // Clearing only the count spares rewriting up to 2047 entries. After a refusal the other
    // fields still hold what the record held before, and entries from count on are stale at any
    // time.
    out.count = 0;
    if (!frameHolds(frame, 24, "guardian post")) return false;
    const uint32_t a = readU32LE(frame + 8);
    out.owner = bitsOf(a, 0, 11);
    out.noOwner = countOf(a, 11, 1);
    out.skillId = bitsOf(a, 12, 12);
    out.level = bitsOf(a, 24, 8);
    out.key = readU16LE(frame + 12);
    out.x = readU16LE(frame + 14);
    out.y = readU16LE(frame + 16);
    out.kind = readU16LE(frame + 18);
    out.announced = readU16LE(frame + 20);
    out.heroMp = readI16LE(frame + 22);
    // A frame of 100 bytes that announces 5 entries has room for (100 - 24) / 32 = 2 whole ones,
    // so count is 2 while announced stays 5.
    out.count = static_cast<uint16_t>(
        entriesInFrame(frame, 24, 32, out.announced, kGuardianPostMax, "guardian post"));
    for (int k = 0; k < out.count; ++k) {
        const uint8_t* e = frame + 24 + 32 * k;
        CastHitEntry& h = out.entries[k];
        h.target = readU16LE(e);
        h.first = readI64LE(e + 8);
        h.second = readI64LE(e + 16);
        h.flags = readU32LE(e + 24);
        // The frame has no field for this, and the entry was not reset above, so it must be set by
        // hand.
        h.extra = 0;
    }
    return true;
}

bool decodeLinkedHit(const uint8_t* frame, LinkedHitRecord& out) {
    out = LinkedHitRecord{};
    if (!frameHolds(frame, 36, "hit on a linked skill")) return false;
    out.caster = readU16LE(frame + 6);
    out.entry.target = readU16LE(frame + 8);
    // The top two bits are dropped: 0x2064 gives skill id 100 and mode 2.
    const uint16_t w = readU16LE(frame + 10);
    out.skillId = bitsOf(w, 0, 12);
    out.mode = bitsOf(w, 12, 2);
    out.entry.first = readI64LE(frame + 16);
    out.entry.second = readI64LE(frame + 24);
    out.entry.flags = readU32LE(frame + 32);
    return true;
}

bool decodeAmountEffect(const uint8_t* frame, AmountEffectRecord& out) {
    out = AmountEffectRecord{};
    if (!frameHolds(frame, 32, "effect amounts")) return false;
    out.actor = readU16LE(frame + 6);
    out.skillId = readU16LE(frame + 12);
    out.value = readU16LE(frame + 14);
    out.first = readI64LE(frame + 16);
    out.second = readI64LE(frame + 24);
    return true;
}

bool decodeEffectHit(const uint8_t* frame, EffectHitRecord& out) {
    out = EffectHitRecord{};
    out.opcode = packetOpcode(frame);
    // The opcode settles both the length to demand and the layout, so it has to be read before the
    // check.
    const bool wide = out.opcode == 0x126d;
    if (!frameHolds(frame, wide ? 48 : 24, "hit for a running effect")) return false;
    out.skillId = readU16LE(frame + 6);
    out.owner = readU16LE(frame + 8);
    out.target = readU16LE(frame + 10);
    if (wide) {
        out.first = readI64LE(frame + 16);
        out.second = readI64LE(frame + 24);
        out.value = readU32LE(frame + 44);
    } else {
        // The 32-bit amounts are signed and widen with their sign, so -5 stays -5 in the 64-bit
        // field.
        out.first = readI32LE(frame + 12);
        out.second = readI32LE(frame + 16);
        out.value = readU32LE(frame + 20);
    }
    return true;
}

bool decodePairEffect(const uint8_t* frame, PairEffectRecord& out) {
    out = PairEffectRecord{};
    if (!frameHolds(frame, 32, "effect between two actors")) return false;
    out.skillId = readU16LE(frame + 6);
    out.caster = readU16LE(frame + 8);
    out.target = readU16LE(frame + 10);
    out.amount = readI64LE(frame + 16);
    // This is not the length of a list in the frame, so it is passed on without a bound, 0
    // included.
    out.count = readU16LE(frame + 24);
    out.step = readU16LE(frame + 26);
    out.percent = readU16LE(frame + 28);
    out.heroMp = readI16LE(frame + 30);
    return true;
}

bool decodeDrainTo(const uint8_t* frame, DrainToRecord& out) {
    out = DrainToRecord{};
    // The last field is the single byte at 22, hence the odd length.
    if (!frameHolds(frame, 23, "HP loss toward an actor")) return false;
    out.amount = readI64LE(frame + 8);
    out.loser = readU16LE(frame + 16);
    out.second = readI16LE(frame + 18);
    out.receiver = readU16LE(frame + 20);
    out.big = frame[22];
    return true;
}

bool decodeSkillSprites(const uint8_t* frame, SkillSpritesRecord& out) {
    out.count = 0;
    if (!frameHolds(frame, 14, "skill sprites")) return false;
    const uint32_t a = readU32LE(frame + 8);
    // Six bits cannot exceed 63, the size of the targets array. Bits 30 and 31 of the word are not
    // read.
    out.announced = bitsOf(a, 0, 6);
    out.skillId = bitsOf(a, 6, 12);
    out.caster = bitsOf(a, 18, 12);
    out.heroMp = readI16LE(frame + 12);
    // An odd byte at the end is no target: 19 bytes leave (19 - 14) / 2 = 2 targets.
    out.count = static_cast<uint16_t>(entriesInFrame(frame, 14, 2, out.announced, kSpriteTargetsMax, "skill sprites"));
    for (int k = 0; k < out.count; ++k) out.targets[k] = readU16LE(frame + 14 + 2 * k);
    return true;
}

bool decodeCastSprites(const uint8_t* frame, CastSpritesRecord& out) {
    out.count = 0;
    if (!frameHolds(frame, 14, "skill sprites with cast sprite")) return false;
    out.skillId = readU16LE(frame + 6);
    const uint16_t w = readU16LE(frame + 8);
    // Ten bits match the 1023 places in targets; widening this field means enlarging the array
    // too.
    out.announced = bitsOf(w, 0, 10);
    out.selector = bitsOf(w, 10, 6);
    out.caster = readU16LE(frame + 10);
    out.count = static_cast<uint16_t>(
        entriesInFrame(frame, 14, 2, out.announced, kCastSpriteTargetsMax, "skill sprites with cast sprite"));
    for (int k = 0; k < out.count; ++k) out.targets[k] = readU16LE(frame + 14 + 2 * k);
    return true;
}

void registerMultiHitMessageHandlers() {
    using C = CombatServices;
    const auto onMultiHit = decodeAndHandOn<MultiHitRecord, decodeMultiHit, &C::multiHit>;
    // These opcodes can share one handler because decodeMultiHit reads the opcode from the frame
    // itself. The same holds for the two opcodes of onEffectHit below.
    for (uint16_t op : {0x112f, 0x11ad, 0x1188, 0x11ae}) setPacketHandler(op, onMultiHit);
    setPacketHandler(0x1271, decodeAndHandOn<QueuedAttackRecord, decodeQueuedAttack, &C::queuedAttack>);
    setPacketHandler(0x1201, decodeAndHandOn<GuardianPostRecord, decodeGuardianPost, &C::guardianPost>);
    setPacketHandler(0x116d, decodeAndHandOn<LinkedHitRecord, decodeLinkedHit, &C::linkedHit>);
    setPacketHandler(0x11b5, decodeAndHandOn<AmountEffectRecord, decodeAmountEffect, &C::amountEffect>);
    const auto onEffectHit = decodeAndHandOn<EffectHitRecord, decodeEffectHit, &C::effectHit>;
    setPacketHandler(0x126d, onEffectHit);
    setPacketHandler(0x129a, onEffectHit);
    setPacketHandler(0x116e, decodeAndHandOn<PairEffectRecord, decodePairEffect, &C::pairEffect>);
    setPacketHandler(0x1165, decodeAndHandOn<DrainToRecord, decodeDrainTo, &C::drainTo>);
    setPacketHandler(0x1272, decodeAndHandOn<SkillSpritesRecord, decodeSkillSprites, &C::skillSprites>);
    setPacketHandler(0x118c, decodeAndHandOn<CastSpritesRecord, decodeCastSprites, &C::castSprites>);
}
