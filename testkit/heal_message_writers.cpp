/*
 * Builds server messages about healing and skills as raw frames. A writer asks makeFrame for a
 * frame of a given opcode and total length, then stores the record's fields little-endian from
 * offset 6 on, either one by one where widths differ or there are gaps, or through a shared helper
 * for runs of u16 words. The sample list at the end calls the writers with ordinary and extreme
 * values.
 */
#include "testkit/heal_message_writers.h"

#include <cstdint>
#include <initializer_list>

#include "engine/core/byte_order.h"

namespace testkit {

namespace {

// Zero means "not set", so a list with entries cannot be made to announce zero.
uint16_t listCount(uint16_t announced, uint16_t count) { return announced ? announced : count; }

// The frames whose fields are all u16 words from offset 6 on.
Frame words(uint16_t opcode, uint16_t length, std::initializer_list<uint16_t> values) {
    // The caller's length must cover 6 bytes plus two for each value, as the loop does not check
    // it. A longer length leaves room for the caller to add fields after the words.
    Frame f = makeFrame(opcode, length);
    int at = 6;
    for (uint16_t v : values) {
        writeU16LE(f.data() + at, v);
        at += 2;
    }
    return f;
}

}  // namespace

Frame makeHpGain(const HpGainRecord& r) {
    Frame f = makeFrame(0x119d, 12);
    writeU16LE(f.data() + 6, r.actor);
    writeU32LE(f.data() + 8, static_cast<uint32_t>(r.amount));
    return f;
}

Frame makeSkillHeal(const SkillHealRecord& r) {
    Frame f = makeFrame(0x1169, 16);
    writeU16LE(f.data() + 6, r.skillId);
    writeU16LE(f.data() + 8, r.actor);
    // The amount starts at 12, not straight after the actor: bytes 10 and 11 are not written here.
    // The cast keeps a negative amount's bit pattern.
    writeU32LE(f.data() + 12, static_cast<uint32_t>(r.amount));
    return f;
}

Frame makeMultiHeal(uint16_t skillId, const std::vector<MultiHealEntry>& entries, uint16_t announced) {
    // The length follows the entries really given, whatever count is announced: four entries make
    // 10 + 4 * 4 = 26 bytes.
    Frame f = makeFrame(0x126c, static_cast<uint16_t>(10 + 4 * entries.size()));
    writeU16LE(f.data() + 6, listCount(announced, static_cast<uint16_t>(entries.size())));
    writeU16LE(f.data() + 8, skillId);
    for (size_t i = 0; i < entries.size(); ++i) {
        writeU16LE(f.data() + 10 + 4 * i, entries[i].actor);
        writeU16LE(f.data() + 12 + 4 * i, entries[i].amount);
    }
    return f;
}

Frame makeHealWithHp(const HealWithHpRecord& r) {
    Frame f = makeFrame(0x121c, 18);
    writeU16LE(f.data() + 6, r.actor);
    writeU16LE(f.data() + 8, r.skillId);
    // As in makeSkillHeal, bytes 10 and 11 are skipped before the 32-bit value.
    writeU32LE(f.data() + 12, static_cast<uint32_t>(r.hp));
    writeU16LE(f.data() + 16, r.heal);
    return f;
}

Frame makeHpRatio(const HpRatioRecord& r) { return words(0x11bc, 12, {r.actor, r.ratio, r.number}); }

Frame makeHpRatioPopup(const HpRatioPopupRecord& r) {
    Frame f = makeFrame(0x11bb, 28);
    writeU16LE(f.data() + 6, r.actor);
    writeU64LE(f.data() + 8, static_cast<uint64_t>(r.first));
    writeU64LE(f.data() + 16, static_cast<uint64_t>(r.second));
    writeU16LE(f.data() + 24, r.ratio);
    writeU16LE(f.data() + 26, r.popupKind);
    return f;
}

Frame makeSkillSpriteFrom(const SkillSpriteFromRecord& r) {
    return words(0x11aa, 14, {r.source, r.actor, r.heroMp, r.skillId});
}

// Two zero words come first, which puts the actor at 10 and the skill at 12.
Frame makeSkillSpriteSound(const ActorSkillRecord& r) { return words(0x1186, 14, {0, 0, r.actor, r.skillId}); }

Frame makeSkillHitSprite(const ActorSkillRecord& r) { return words(0x121b, 10, {r.actor, r.skillId}); }

Frame makeChosenSkillSprite(const ChosenSkillSpriteRecord& r) {
    Frame f = words(0x1238, 12, {r.actor, r.skillId});
    // The kind is a single byte at the frame's end; the words stop at byte 9 and byte 10 is left
    // as makeFrame gave it.
    f[11] = r.kind;
    return f;
}

Frame makeSkillSound(const SkillSoundRecord& r) { return words(0x123c, 10, {r.skillId, r.kind}); }

Frame makeSkillResultList(const SkillResultListRecord& r) {
    // Three words fill bytes 6 to 11 and the entries follow at 12. With a count of 3 the frame is
    // 18 bytes long, even if 200 entries are announced.
    Frame f = words(0x121d, static_cast<uint16_t>(12 + 2 * r.count), {listCount(r.announced, r.count), r.value, r.skillId});
    for (int i = 0; i < r.count; ++i) writeU16LE(f.data() + 12 + 2 * i, r.entries[i]);
    return f;
}

Frame makePendingSkill(const PendingSkillRecord& r) { return words(0x116b, 10, {r.actor, r.value}); }

Frame makePendingSkillCleared(uint16_t actor) { return words(0x116c, 8, {actor}); }

Frame makeSkillEnd(const SkillEndRecord& r) {
    // The signed heroMp goes out as its two's complement word, so -5 becomes 0xfffb.
    return words(0x11af, 16, {r.actor, r.kind, r.skillId, r.level, static_cast<uint16_t>(r.heroMp)});
}

std::vector<Frame> sampleHealMessages() {
    std::vector<Frame> out;
    out.push_back(makeHpGain({5, 2500}));
    out.push_back(makeHpGain({1, INT32_MAX}));
    out.push_back(makeSkillHeal({300, 5, 1500}));
    out.push_back(makeSkillHeal({300, 1, INT32_MIN}));
    out.push_back(makeMultiHeal(300, {{5, 20}, {6, 0xffff}, {1, 3}, {2047, 1}}));
    // A 14-byte frame with one entry that claims 65535 of them.
    out.push_back(makeMultiHeal(300, {{5, 20}}, 0xffff));
    out.push_back(makeHealWithHp({1, 300, 50000, 40}));
    out.push_back(makeHealWithHp({5, 300, INT32_MAX, 0xffff}));
    out.push_back(makeHpRatio({5, 0, 12}));
    out.push_back(makeHpRatio({6, 0xffff, 0xffff}));
    out.push_back(makeHpRatioPopup({5, INT64_MAX, INT64_MIN, 0x7fff, 3}));
    out.push_back(makeHpRatioPopup({6, 10, 20, 5000, 0x7f}));
    out.push_back(makeSkillSpriteFrom({1, 5, 40, 300}));
    out.push_back(makeSkillSpriteSound({5, 300}));
    out.push_back(makeSkillHitSprite({6, 300}));
    for (uint8_t kind = 0; kind <= 8; ++kind) out.push_back(makeChosenSkillSprite({5, 300, kind}));
    for (uint16_t kind = 0; kind <= 8; ++kind) out.push_back(makeSkillSound({300, kind}));
    SkillResultListRecord list;
    // The announced 200 against three real entries makes a reader's bounds check matter.
    list.value = 7, list.skillId = 300, list.count = 3, list.announced = 200;
    list.entries[0] = 1, list.entries[1] = 2, list.entries[2] = 0xffff;
    out.push_back(makeSkillResultList(list));
    out.push_back(makePendingSkill({5, 300}));
    out.push_back(makePendingSkillCleared(5));
    for (uint16_t kind = 0; kind <= 4; ++kind) out.push_back(makeSkillEnd({1, kind, 300, 2, -5}));
    return out;
}

}  // namespace testkit
