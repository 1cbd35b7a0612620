/*
 * Builds the server's combat and sprite frames from decoded records, so that a decoder can be
 * checked against separately written bytes. The builders start from makeFrame, which sets length
 * and opcode and zeroes the rest, then write fields at fixed offsets; bytes left unwritten stay
 * zero. Counts and ids narrower than a word are packed through one masking helper, so an oversized
 * value loses its high bits instead of spilling into its neighbour. The sample list at the end
 * runs the builders with ordinary and extreme values and returns the frames in call order.
 */
#include "testkit/multi_hit_writers.h"

#include "engine/core/byte_order.h"

namespace testkit {

namespace {

// Keeps the low count bits of value and moves them up to bit first: field(3, 12, 2) gives 0x3000,
// while field(64, 0, 6) gives 0. count must stay below 32, since shifting a 32-bit one by 32 is
// undefined.
uint32_t field(uint32_t value, int first, int count) { return (value & ((1u << count) - 1)) << first; }

void putI64(uint8_t* at, int64_t v) { writeU64LE(at, static_cast<uint64_t>(v)); }

// Bit 20 stays zero between the heavies and the skill id. Level 1 with 5 hits, 1 critical and 1
// heavy gives 0x11281 before the skill id is added from bit 21.
uint32_t skillWord(const MultiHitRecord& r) {
    const MultiHitCounts& c = r.counts;
    return field(r.level, 0, 7) | field(c.hits, 7, 5) | field(c.criticals, 12, 4) | field(c.heavies, 16, 4) |
           field(r.skillId, 21, 11);
}

// Bit 12 and the bits from 18 up stay zero. The kinds are packed in the order 7, 8, 6, not by
// number.
uint32_t tailWord(const MultiHitCounts& c) {
    return field(c.kind7, 0, 4) | field(c.kind8, 4, 4) | field(c.kind6, 8, 4) | field(c.allHits, 13, 1) |
           field(c.triples, 14, 4);
}

// A negative announced means the true count: (-1, 3) gives 3 and (40, 3) gives 40. The result is
// cut to 16 bits, and callers may pack it narrower still.
uint16_t countField(int announced, size_t written) {
    return static_cast<uint16_t>(announced >= 0 ? announced : static_cast<int>(written));
}

}  // namespace

Frame makeMultiHit(const MultiHitRecord& r) {
    Frame f = makeFrame(r.opcode, 48);
    uint8_t* p = f.data();
    const MultiHitCounts& c = r.counts;
    // This opcode has its own order up to offset 40: position and a full 16-bit value come first,
    // the totals sit 8 bytes earlier, and the actor word follows them. Any other opcode takes the
    // second layout.
    if (r.opcode == 0x11ae) {
        writeU16LE(p + 6, r.casterX);
        writeU16LE(p + 8, r.casterY);
        writeU16LE(p + 10, r.value);
        putI64(p + 16, c.totalA);
        putI64(p + 24, c.totalB);
        writeU32LE(p + 32, field(r.caster, 0, 11) | field(r.target, 11, 11) | field(c.misses, 28, 4));
        writeU32LE(p + 36, skillWord(r));
    } else {
        // Here the value shares the actor word and has only 6 bits, so 63 is the largest that
        // survives; 300 would arrive as 44.
        writeU32LE(p + 8, field(r.caster, 0, 11) | field(r.target, 11, 11) | field(r.value, 22, 6) |
                              field(c.misses, 28, 4));
        writeU32LE(p + 12, skillWord(r));
        writeU16LE(p + 16, r.casterX);
        writeU16LE(p + 18, r.casterY);
        putI64(p + 24, c.totalA);
        putI64(p + 32, c.totalB);
    }
    // Both layouts meet again at offset 40, so the last 8 bytes are written once for either.
    writeU16LE(p + 40, c.floorA);
    writeU16LE(p + 42, c.floorB);
    writeU32LE(p + 44, tailWord(c));
    return f;
}

// Carries the same counts as makeMultiHit under a different packing, so skillWord and tailWord
// cannot be reused: most counts are 5 bits wide here, and kind6 and triples move out of the first
// word.
Frame makeQueuedAttack(const QueuedAttackRecord& r) {
    Frame f = makeFrame(0x1271, 46);
    uint8_t* p = f.data();
    const MultiHitCounts& c = r.counts;
    writeU32LE(p + 8, field(c.hits, 0, 5) | field(c.misses, 5, 5) | field(c.criticals, 10, 5) |
                          field(c.heavies, 15, 5) | field(c.kind7, 20, 5) | field(c.kind8, 25, 4) |
                          field(c.allHits, 30, 1));
    writeU32LE(p + 12, field(r.attacker, 0, 11) | field(c.kind6, 11, 5) | field(r.delay, 16, 5) |
                           field(r.hitActor, 21, 11));
    writeU16LE(p + 16, static_cast<uint16_t>(field(c.triples, 0, 5)));
    putI64(p + 24, c.totalA);
    putI64(p + 32, c.totalB);
    writeU16LE(p + 40, c.floorA);
    writeU16LE(p + 42, c.floorB);
    writeU16LE(p + 44, r.value);
    return f;
}

Frame makeGuardianPost(const GuardianPostHead& h, const std::vector<CastHitEntry>& entries, int announced) {
    // The length follows the entries really written, not announced: three entries give 24 + 32 * 3
    // = 120 bytes even when the count field says 40. It must fit 16 bits, which allows at most
    // 2047 entries.
    Frame f = makeFrame(0x1201, static_cast<uint16_t>(24 + 32 * entries.size()));
    uint8_t* p = f.data();
    writeU32LE(p + 8, field(h.owner, 0, 11) | field(h.noOwner, 11, 1) | field(h.skillId, 12, 12) |
                          field(h.level, 24, 8));
    writeU16LE(p + 12, h.key);
    writeU16LE(p + 14, h.x);
    writeU16LE(p + 16, h.y);
    writeU16LE(p + 18, h.kind);
    writeU16LE(p + 20, countField(announced, entries.size()));
    writeU16LE(p + 22, static_cast<uint16_t>(h.heroMp));
    for (size_t k = 0; k < entries.size(); ++k) {
        // Entries are 32 bytes apart. Bytes 2 to 7 and 28 to 31 of each stay zero, which puts the
        // 64-bit amounts at offsets 8 and 16 of the entry.
        uint8_t* e = p + 24 + 32 * k;
        writeU16LE(e, entries[k].target);
        putI64(e + 8, entries[k].first);
        putI64(e + 16, entries[k].second);
        writeU32LE(e + 24, entries[k].flags);
    }
    return f;
}

Frame makeLinkedHit(const LinkedHitRecord& r) {
    Frame f = makeFrame(0x116d, 36);
    uint8_t* p = f.data();
    writeU16LE(p + 6, r.caster);
    writeU16LE(p + 8, r.entry.target);
    // Skill 300 with mode 3 gives 0x312c: the id in the low 12 bits, the mode in bits 12 and 13.
    writeU16LE(p + 10, static_cast<uint16_t>(field(r.skillId, 0, 12) | field(r.mode, 12, 2)));
    putI64(p + 16, r.entry.first);
    putI64(p + 24, r.entry.second);
    writeU32LE(p + 32, r.entry.flags);
    return f;
}

Frame makeAmountEffect(const AmountEffectRecord& r) {
    Frame f = makeFrame(0x11b5, 32);
    uint8_t* p = f.data();
    writeU16LE(p + 6, r.actor);
    writeU16LE(p + 12, r.skillId);
    writeU16LE(p + 14, r.value);
    putI64(p + 16, r.first);
    putI64(p + 24, r.second);
    return f;
}

Frame makeEffectHit(const EffectHitRecord& r) {
    // Only 0x126d carries 64-bit amounts; any other opcode gets the 24-byte form.
    const bool wide = r.opcode == 0x126d;
    Frame f = makeFrame(r.opcode, wide ? 48 : 24);
    uint8_t* p = f.data();
    writeU16LE(p + 6, r.skillId);
    writeU16LE(p + 8, r.owner);
    writeU16LE(p + 10, r.target);
    if (wide) {
        putI64(p + 16, r.first);
        putI64(p + 24, r.second);
        writeU32LE(p + 44, r.value);
    } else {
        // The short form keeps the low 32 bits of each amount, so -1 becomes 0xffffffff and larger
        // amounts lose their upper half.
        writeU32LE(p + 12, static_cast<uint32_t>(r.first));
        writeU32LE(p + 16, static_cast<uint32_t>(r.second));
        writeU32LE(p + 20, r.value);
    }
    return f;
}

Frame makePairEffect(const PairEffectRecord& r) {
    Frame f = makeFrame(0x116e, 32);
    uint8_t* p = f.data();
    writeU16LE(p + 6, r.skillId);
    writeU16LE(p + 8, r.caster);
    writeU16LE(p + 10, r.target);
    putI64(p + 16, r.amount);
    writeU16LE(p + 24, r.count);
    writeU16LE(p + 26, r.step);
    writeU16LE(p + 28, r.percent);
    writeU16LE(p + 30, static_cast<uint16_t>(r.heroMp));
    return f;
}

Frame makeDrainTo(const DrainToRecord& r) {
    // The odd length comes from the single flag byte at offset 22, which ends the frame.
    Frame f = makeFrame(0x1165, 23);
    uint8_t* p = f.data();
    putI64(p + 8, r.amount);
    writeU16LE(p + 16, r.loser);
    writeU16LE(p + 18, static_cast<uint16_t>(r.second));
    writeU16LE(p + 20, r.receiver);
    p[22] = r.big;
    return f;
}

Frame makeSkillSprites(uint16_t caster, uint16_t skillId, int16_t heroMp, const std::vector<uint16_t>& targets,
                       int announced) {
    Frame f = makeFrame(0x1272, static_cast<uint16_t>(14 + 2 * targets.size()));
    uint8_t* p = f.data();
    // The count has only 6 bits, so 63 is the most it can state; 64 targets would be written in
    // full but counted as 0.
    writeU32LE(p + 8, field(countField(announced, targets.size()), 0, 6) | field(skillId, 6, 12) |
                          field(caster, 18, 12));
    writeU16LE(p + 12, static_cast<uint16_t>(heroMp));
    for (size_t k = 0; k < targets.size(); ++k) writeU16LE(p + 14 + 2 * k, targets[k]);
    return f;
}

Frame makeCastSprites(uint16_t skillId, uint16_t selector, uint16_t caster, const std::vector<uint16_t>& targets,
                      int announced) {
    Frame f = makeFrame(0x118c, static_cast<uint16_t>(14 + 2 * targets.size()));
    uint8_t* p = f.data();
    writeU16LE(p + 6, skillId);
    // Count and selector share one 16-bit word: one target with selector 63 gives 0xfc01. Bytes 12
    // and 13 stay zero before the list.
    writeU16LE(p + 8, static_cast<uint16_t>(field(countField(announced, targets.size()), 0, 10) |
                                            field(selector, 10, 6)));
    writeU16LE(p + 10, caster);
    for (size_t k = 0; k < targets.size(); ++k) writeU16LE(p + 14 + 2 * k, targets[k]);
    return f;
}

std::vector<Frame> sampleMultiHitMessages() {
    std::vector<Frame> out;
    MultiHitRecord m;
    m.caster = 6, m.target = 5, m.value = 3, m.level = 1, m.skillId = 300, m.casterX = 1200, m.casterY = 650;
    m.counts = {5, 1, 1, 1, 0, 1, 0, 0, 1, 1000, 50, 1, 1};
    for (uint16_t op : {0x112f, 0x11ad, 0x1188, 0x11ae}) {
        m.opcode = op;
        out.push_back(makeMultiHit(m));
    }
    // The loop left the opcode at 0x11ae, so it is set back here. The counts then fill their 5-bit
    // and 4-bit fields with ones, and the totals sit at both ends of the 64-bit range.
    m.opcode = 0x112f, m.caster = 1;
    m.counts = {31, 15, 15, 15, 15, 15, 15, 15, 1, INT64_MAX, INT64_MIN, 0xffff, 0xffff};
    out.push_back(makeMultiHit(m));
    QueuedAttackRecord q;
    q.attacker = 6, q.hitActor = 5, q.delay = 2, q.value = 300, q.counts = {4, 1, 1, 0, 0, 0, 0, 0, 1, 400, 0, 1, 0};
    out.push_back(makeQueuedAttack(q));
    q.counts = {31, 31, 31, 31, 31, 31, 31, 15, 1, INT64_MAX, INT64_MAX, 0xffff, 0xffff};
    out.push_back(makeQueuedAttack(q));
    GuardianPostHead post{1, 0, 300, 1, 7, 1300, 660, 2, 40};
    // Announces 40 entries but holds three, so a reader that trusts the count would run past the
    // frame's 120 bytes. Target 2047 is the largest 11-bit id.
    out.push_back(makeGuardianPost(post, {{5, 10, 20, 1, 0}, {2047, 1, 1, 1, 0}, {6, 0, 0, 0, 0}}, 40));
    post.kind = 0xffff;
    out.push_back(makeGuardianPost(post, {{5, 10, 20, 1, 0}}));
    out.push_back(makeLinkedHit({6, 300, 3, {5, 70, 5, 1, 0}}));
    out.push_back(makeAmountEffect({5, 300, 9, INT64_MAX, -1}));
    out.push_back(makeEffectHit({0x126d, 300, 6, 5, 100, 200, 7}));
    // Takes the short layout, where -1 is stored as 0xffffffff.
    out.push_back(makeEffectHit({0x129a, 300, 0xffff, 5, -1, 2, 7}));
    out.push_back(makePairEffect({300, 1, 5, 900, 3, 4, 50, 12}));
    out.push_back(makeDrainTo({INT64_MAX, 5, -3, 6, 1}));
    // 63 is the largest count the 6-bit field can state, against four ids written; 6 | 0x1000 sets
    // the variant bit on actor 6.
    out.push_back(makeSkillSprites(1, 300, 33, {5, 6 | 0x1000, 2047, 0xffff}, 63));
    out.push_back(makeCastSprites(300, 1, 6, {5, 6, 4000}, 1023));
    out.push_back(makeCastSprites(300, 63, 6, {5}));
    return out;
}

}  // namespace testkit
