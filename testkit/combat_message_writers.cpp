/*
 * Builds combat messages as frames: skill casts, hit lists, duels, traps, effects and sounds. Each
 * builder takes a record or plain values, sizes the frame from its opcode and entry count, and
 * writes fields at fixed offsets, packing small numbers into shared words. Several lists can
 * announce a count other than the number of entries they hold, which gives frames that contradict
 * themselves. Field order differs between messages that look alike, so an offset should not be
 * carried over from one builder to another. The samples at the end run the builders on ordinary
 * and extreme values.
 */
#include "testkit/combat_message_writers.h"

#include <algorithm>
#include <cstring>

#include "engine/core/byte_order.h"

namespace testkit {

namespace {

// Keeps the low `count` bits and moves them to bit `first`, so a value that is too large loses its
// top bits but never touches its neighbours: field(1325, 22, 10) keeps 301. The count must stay
// below 32, or the shift is undefined.
uint32_t field(uint32_t value, int first, int count) { return (value & ((1u << count) - 1)) << first; }

// Zero means "not announced", so these lists cannot claim to be empty while holding entries. The
// builders that take a signed `announced` can, as they test for >= 0.
uint16_t listCount(uint16_t announced, uint16_t count) { return announced ? announced : count; }

void putText(Frame& f, size_t at, const std::string& text, size_t room) {
    std::memcpy(f.data() + at, text.data(), std::min(text.size(), room));
}

// The 32-byte entry of the hit results and the trap hits.
void putEntry32(uint8_t* e, uint16_t target, int64_t first, int64_t second, uint32_t flags) {
    writeU16LE(e, target);
    writeU64LE(e + 8, static_cast<uint64_t>(first));
    writeU64LE(e + 16, static_cast<uint64_t>(second));
    writeU32LE(e + 24, flags);
}

}  // namespace

// Two layouts share one record. 0x1130 is the short form with the follow-up bits and no castParam;
// any other opcode gives 0x1125, which has castParam but no follow-up bits. Both take the target
// from the record, not from its entry, and keep only the low 32 bits of the amounts.
Frame makeSkillOnTarget(const SkillOnTargetRecord& r) {
    if (r.opcode == 0x1130) {
        Frame f = makeFrame(0x1130, 28);
        writeU16LE(f.data() + 6, r.casterX);
        writeU16LE(f.data() + 8, r.casterY);
        // The skill id needs 11 bits but has 10 in the next word, so the eleventh goes here: skill
        // 1325 is stored as 301 with bit 13 set. The comparison only works for ids below 2048.
        writeU16LE(f.data() + 10, static_cast<uint16_t>(field(r.frameDelay, 0, 6) | field(r.level, 6, 7) |
                                                         field(r.skillId >= 1024, 13, 1) | field(r.followUpV, 14, 1) |
                                                         field(r.followUpB, 15, 1)));
        writeU32LE(f.data() + 12, field(r.caster, 0, 11) | field(r.target, 11, 11) | field(r.skillId, 22, 10));
        // The second amount comes before the first in this form; 0x1125 has them the other way
        // round.
        writeU32LE(f.data() + 16, static_cast<uint32_t>(r.entry.second));
        writeU32LE(f.data() + 20, static_cast<uint32_t>(r.entry.first));
        writeU32LE(f.data() + 24, r.entry.flags);
        return f;
    }
    Frame f = makeFrame(0x1125, 32);
    // The delay has five bits in two places: the lowest four go with the skill id and the fifth is
    // bit 29 here. A delay of 17 stores 1 there and sets this bit; above 31 the value is no longer
    // kept.
    writeU32LE(f.data() + 8, field(r.caster, 0, 11) | field(r.target, 11, 11) | field(r.level, 22, 7) |
                                 field(r.frameDelay >= 16, 29, 1));
    writeU16LE(f.data() + 12, static_cast<uint16_t>(field(r.skillId, 0, 12) | field(r.frameDelay, 12, 4)));
    writeU16LE(f.data() + 14, r.castParam);
    writeU16LE(f.data() + 16, r.casterX);
    writeU16LE(f.data() + 18, r.casterY);
    writeU32LE(f.data() + 20, static_cast<uint32_t>(r.entry.first));
    writeU32LE(f.data() + 24, static_cast<uint32_t>(r.entry.second));
    writeU32LE(f.data() + 28, r.entry.flags);
    return f;
}

Frame makeSkillAtPoint(const SkillAtPointRecord& r) {
    Frame f = makeFrame(0x1126, 24);
    // The array order is the order in the frame, eight words from 6 to 21. Level and delay get a
    // full word each here, unlike in the packed casts.
    const uint16_t v[] = {r.caster, r.casterX, r.casterY, r.pointX, r.pointY, r.level, r.frameDelay, r.castParam};
    for (int i = 0; i < 8; ++i) writeU16LE(f.data() + 6 + 2 * i, v[i]);
    writeU16LE(f.data() + 22,
               static_cast<uint16_t>(field(r.skillId, 0, 12) | field(r.followUpV, 12, 1) | field(r.followUpB, 13, 1)));
    return f;
}

Frame makeSelfSkill(const SelfSkillRecord& r) {
    Frame f = makeFrame(0x1151, 18);
    // Actor 1, level 2, direction 5 and delay 6 pack to 1 + 0x1000 + 0x140000 + 0x1800000 =
    // 0x01941001.
    writeU32LE(f.data() + 8, field(r.actor, 0, 11) | field(r.level, 11, 7) | field(r.direction, 18, 4) |
                                 field(r.frameDelay, 22, 6));
    writeU16LE(f.data() + 12,
               static_cast<uint16_t>(field(r.skillId, 0, 12) | field(r.followUpV, 12, 1) | field(r.followUpB, 13, 1)));
    writeU16LE(f.data() + 14, r.x);
    writeU16LE(f.data() + 16, r.y);
    return f;
}

// 0x129d has a 20-byte head and 20-byte entries with an extra word; any other opcode gives 0x1259,
// with a 24-byte head that holds the params and 16-byte entries. Three entries make 80 or 72
// bytes. The entries array must hold at least `count` elements, as the loop trusts that number.
Frame makeTargetListCast(const TargetListCastRecord& r) {
    const bool wide = r.opcode == 0x129d;
    const uint32_t head = wide ? 20 : 24, size = wide ? 20 : 16;
    Frame f = makeFrame(wide ? 0x129d : 0x1259, static_cast<uint16_t>(head + size * r.count));
    // The count has only four bits, so 16 entries would be announced as 0.
    writeU32LE(f.data() + 8, field(r.caster, 0, 11) | field(r.skillId, 11, 11) | field(r.frameDelay, 22, 6) |
                                 field(listCount(r.announced, r.count), 28, 4));
    if (wide) {
        writeU16LE(f.data() + 12, static_cast<uint16_t>(field(r.level, 0, 7)));
        writeU16LE(f.data() + 14, r.casterX);
        writeU16LE(f.data() + 16, r.casterY);
        writeU16LE(f.data() + 18, r.castParam);
    } else {
        uint32_t p = field(r.followUpV, 28, 1) | field(r.followUpB, 29, 1);
        // Four params of 7 bits fill bits 0 to 27, just below the follow-up bits. The fifth has no
        // room left and goes beside the level in the next word.
        for (int i = 0; i < 4; ++i) p |= field(r.params[i], 7 * i, 7);
        writeU32LE(f.data() + 12, p);
        writeU16LE(f.data() + 16, static_cast<uint16_t>(field(r.level, 0, 7) | field(r.params[4], 7, 7)));
        writeU16LE(f.data() + 18, r.casterX);
        writeU16LE(f.data() + 20, r.casterY);
        writeU16LE(f.data() + 22, r.castParam);
    }
    for (int k = 0; k < r.count; ++k) {
        uint8_t* e = f.data() + head + size * k;
        writeU16LE(e, r.entries[k].target);
        writeU32LE(e + 4, static_cast<uint32_t>(r.entries[k].first));
        writeU32LE(e + 8, static_cast<uint32_t>(r.entries[k].second));
        writeU32LE(e + 12, r.entries[k].flags);
        if (wide) writeU32LE(e + 16, r.entries[k].extra);
    }
    return f;
}

Frame makeHitResults(const HitResultsRecord& r) {
    Frame f = makeFrame(0x1150, static_cast<uint16_t>(16 + 32 * r.count));
    // Count 63 and delay 127 fill their fields and give 0x3FBF when `plain` is 0. A list of more
    // than 63 entries would have its count cut.
    writeU16LE(f.data() + 6, static_cast<uint16_t>(field(listCount(r.announced, r.count), 0, 6) | field(r.plain, 6, 1) |
                                                    field(r.frameDelay, 7, 7)));
    // These four fields use all 32 bits: 11 for the caster, 1, 12 for the skill and 8 for the
    // level.
    writeU32LE(f.data() + 8, field(r.caster, 0, 11) | field(r.noCaster, 11, 1) | field(r.skillId, 12, 12) |
                                 field(r.level, 24, 8));
    writeU16LE(f.data() + 12, static_cast<uint16_t>(r.heroMp));
    for (int k = 0; k < r.count; ++k) {
        const CastHitEntry& e = r.entries[k];
        putEntry32(f.data() + 16 + 32 * k, e.target, e.first, e.second, e.flags);
    }
    return f;
}

// The amounts and flags lie at the same offsets as in makeTargetCast64, but the fields around them
// do not: here the skill and level lead and the actors follow at 40, while there the actors lead,
// the skill comes last and the level is absent.
Frame makeImmediateHit(const ImmediateHitRecord& r) {
    Frame f = makeFrame(0x1170, 50);
    writeU16LE(f.data() + 6, r.skillId);
    writeU16LE(f.data() + 8, r.level);
    writeU64LE(f.data() + 16, static_cast<uint64_t>(r.entry.first));
    writeU64LE(f.data() + 24, static_cast<uint64_t>(r.entry.second));
    writeU32LE(f.data() + 32, r.entry.flags);
    writeU16LE(f.data() + 40, r.caster);
    writeU16LE(f.data() + 42, r.entry.target);
    writeU16LE(f.data() + 44, static_cast<uint16_t>(r.heroMp));
    writeU16LE(f.data() + 46, r.casterX);
    writeU16LE(f.data() + 48, r.casterY);
    return f;
}

Frame makeTargetCast64(const TargetCast64Record& r) {
    Frame f = makeFrame(0x1172, 42);
    writeU16LE(f.data() + 6, r.caster);
    writeU16LE(f.data() + 8, r.entry.target);
    writeU16LE(f.data() + 10, static_cast<uint16_t>(r.heroMp));
    writeU16LE(f.data() + 12, r.casterX);
    writeU16LE(f.data() + 14, r.casterY);
    writeU64LE(f.data() + 16, static_cast<uint64_t>(r.entry.first));
    writeU64LE(f.data() + 24, static_cast<uint64_t>(r.entry.second));
    writeU32LE(f.data() + 32, r.entry.flags);
    writeU16LE(f.data() + 40, r.skillId);
    return f;
}

// 0x11b4 carries a target point, which moves the skill and level back by four bytes. For any other
// opcode the frame is 0x11b6 and the point in the record is ignored.
Frame makeParamCast(const ParamCastRecord& r) {
    const bool atPoint = r.opcode == 0x11b4;
    Frame f = makeFrame(atPoint ? 0x11b4 : 0x11b6, atPoint ? 22 : 18);
    writeU16LE(f.data() + 6, r.actor);
    writeU16LE(f.data() + 8, r.actorX);
    writeU16LE(f.data() + 10, r.actorY);
    if (atPoint) {
        writeU16LE(f.data() + 12, r.pointX);
        writeU16LE(f.data() + 14, r.pointY);
        writeU16LE(f.data() + 16, r.skillId);
        writeU16LE(f.data() + 18, r.level);
        // The two params are swapped between the forms: B comes first here, A in the other branch.
        f[20] = r.paramB;
        f[21] = r.paramA;
    } else {
        writeU16LE(f.data() + 12, r.skillId);
        writeU16LE(f.data() + 14, r.level);
        f[16] = r.paramA;
        f[17] = r.paramB;
    }
    return f;
}

Frame makeSkillMove(const SkillMoveRecord& r) {
    Frame f = makeFrame(0x11a9, 20);
    const uint16_t v[] = {r.actor, r.x, r.y, r.skillId, r.level, r.movement, r.frame};
    for (int i = 0; i < 7; ++i) writeU16LE(f.data() + 6 + 2 * i, v[i]);
    return f;
}

Frame makeObjectSkill(const ObjectSkillRecord& r) {
    Frame f = makeFrame(0x1251, 38);
    // Only the low 8 bits of the entry's flags fit, so a flag such as 0x4001 arrives as 0x01. The
    // entry's target is not written; the object is named by its kind here and its id at 12.
    writeU32LE(f.data() + 8, field(r.actor, 0, 11) | field(r.objectKind, 11, 4) | field(r.entry.flags, 15, 8) |
                                 field(r.frameDelay, 23, 6));
    writeU16LE(f.data() + 12, r.objectId);
    writeU64LE(f.data() + 16, static_cast<uint64_t>(r.entry.first));
    writeU64LE(f.data() + 24, static_cast<uint64_t>(r.entry.second));
    writeU16LE(f.data() + 32, r.skillId);
    writeU16LE(f.data() + 34, r.actorX);
    writeU16LE(f.data() + 36, r.actorY);
    return f;
}

Frame makeSkillSprite(const SkillSpriteRecord& r) {
    Frame f = makeFrame(0x11b1, 16);
    // The last word is written as given, so a caller can also produce a frame in which it is not
    // zero.
    const uint16_t v[] = {r.actor, r.skillId, r.x, r.y, r.mustBeZero};
    for (int i = 0; i < 5; ++i) writeU16LE(f.data() + 6 + 2 * i, v[i]);
    return f;
}

// This layout has no place for flags, so whatever the entry holds in them is dropped.
Frame makeCasterEffectHit(const CasterEffectHitRecord& r) {
    Frame f = makeFrame(0x11b3, 32);
    writeU16LE(f.data() + 6, r.caster);
    writeU16LE(f.data() + 8, r.entry.target);
    writeU16LE(f.data() + 10, r.skillId);
    writeU16LE(f.data() + 12, static_cast<uint16_t>(r.heroMp));
    writeU64LE(f.data() + 16, static_cast<uint64_t>(r.entry.first));
    writeU64LE(f.data() + 24, static_cast<uint64_t>(r.entry.second));
    return f;
}

Frame makeRatioHit(const RatioHitRecord& r) {
    Frame f = makeFrame(0x1213, 40);
    // The target comes before the attacker, the reverse of the caster and target order in
    // makeCasterEffectHit.
    writeU16LE(f.data() + 6, r.entry.target);
    writeU16LE(f.data() + 8, r.attacker);
    writeU64LE(f.data() + 16, static_cast<uint64_t>(r.entry.first));
    writeU64LE(f.data() + 24, static_cast<uint64_t>(r.entry.second));
    writeU32LE(f.data() + 32, r.entry.flags);
    writeU16LE(f.data() + 36, r.ratio);
    writeU16LE(f.data() + 38, r.skillId);
    return f;
}

// The shown amount is a 16-bit field of its own and is not derived from the 64-bit value at 16, so
// the two may differ.
Frame makeDrain(const DrainRecord& r) {
    Frame f = makeFrame(0x1222, 24);
    writeU16LE(f.data() + 6, r.drained);
    writeU16LE(f.data() + 8, r.receiver);
    writeU16LE(f.data() + 10, r.shownAmount);
    writeU16LE(f.data() + 12, r.skillId);
    writeU16LE(f.data() + 14, static_cast<uint16_t>(r.heroMp));
    writeU64LE(f.data() + 16, static_cast<uint64_t>(r.second));
    return f;
}

Frame makeActorMark(const ActorMarkRecord& r) {
    Frame f = makeFrame(0x1297, 18);
    const uint16_t v[] = {r.flags, r.actorA, r.valueA, r.actorB, r.valueB, r.effect};
    for (int i = 0; i < 6; ++i) writeU16LE(f.data() + 6 + 2 * i, v[i]);
    return f;
}

Frame makeHeroLink(uint16_t actorA, uint16_t actorB) {
    Frame f = makeFrame(0x119f, 10);
    writeU16LE(f.data() + 6, actorA);
    writeU16LE(f.data() + 8, actorB);
    return f;
}

Frame makeActorStateWord(uint16_t actor, uint32_t value) {
    Frame f = makeFrame(0x122c, 12);
    writeU16LE(f.data() + 6, actor);
    writeU32LE(f.data() + 8, value);
    return f;
}

Frame makeDuelNotice(uint16_t kind, uint16_t mode, const std::string& name) {
    // The 11 is the 10 bytes before the name plus its terminator: "Bram" gives 15.
    // makeDuelAnnounce below has a fixed 64-byte field instead, which a name of 64 bytes fills
    // without a terminator.
    Frame f = makeFrame(0x128d, static_cast<uint16_t>(11 + name.size()));
    writeU16LE(f.data() + 6, kind);
    writeU16LE(f.data() + 8, mode);
    putText(f, 10, name, name.size());
    return f;
}

Frame makeDuelAnnounce(uint16_t value, uint16_t mode, const std::string& name) {
    Frame f = makeFrame(0x128c, 74);
    writeU16LE(f.data() + 6, value);
    writeU16LE(f.data() + 8, mode);
    putText(f, 10, name, 64);
    return f;
}

Frame makeDuelRanking(const DuelRankingRecord& r) {
    Frame f = makeFrame(0x128b, static_cast<uint16_t>(40 + 32 * r.count));
    writeU16LE(f.data() + 6, static_cast<uint16_t>(field(listCount(r.announced, r.count), 0, 10) | field(r.list, 10, 2)));
    // At most 31 bytes are copied, which leaves byte 39 as the terminator before the entries at
    // 40.
    putText(f, 8, r.name, 31);
    // The entries are copied as they lie in memory, so their struct must be exactly 32 bytes, with
    // its fields in frame order. List 1 with two entries gives a count word of 0x0402 and a frame
    // of 104 bytes.
    std::memcpy(f.data() + 40, r.entries, size_t{r.count} * 32);
    return f;
}

Frame makeTeamDuelResult(const TeamDuelResultRecord& r) {
    const std::string event = r.eventName;
    // The event name starts at 398 and needs a terminator, hence 399 plus its length: "Vale Cup"
    // gives 407. An empty name still gives 400.
    Frame f = makeFrame(0x128a, static_cast<uint16_t>(std::max<size_t>(400, 399 + event.size())));
    for (int k = 0; k < kTeamDuelRows; ++k) {
        // Rows of 36 bytes from 8 on may run up to modeA at 368, which leaves room for exactly
        // ten.
        uint8_t* row = f.data() + 8 + 36 * k;
        std::memcpy(row, r.rows[k].name, std::min<size_t>(std::strlen(r.rows[k].name), 20));
        writeU32LE(row + 20, static_cast<uint32_t>(r.rows[k].scoreA));
        writeU32LE(row + 24, static_cast<uint32_t>(r.rows[k].scoreB));
        writeU32LE(row + 28, static_cast<uint32_t>(r.rows[k].scoreC));
        writeU16LE(row + 32, r.rows[k].count1);
        writeU16LE(row + 34, r.rows[k].count2);
    }
    writeU32LE(f.data() + 368, r.modeA);
    // This order is the frame's order from 372 on, and it puts loseFirstB before loseFirstA.
    // Sorting the names would change the message.
    const int32_t v[] = {r.winFirstB, r.winSecond, r.loseFirstB, r.loseFirstA, r.loseSecond};
    for (int i = 0; i < 5; ++i) writeU32LE(f.data() + 372 + 4 * i, static_cast<uint32_t>(v[i]));
    writeU16LE(f.data() + 392, r.winner);
    putText(f, 398, event, event.size());
    return f;
}

Frame makeTrapPlaced(const TrapPlacement& t) {
    Frame f = makeFrame(0x1234, 18);
    // The skill id leads here, while in the list form below it comes fifth, after the value. The
    // two arrays cannot be shared.
    const uint16_t v[] = {t.skillId, t.trapId, t.x, t.y, t.value, t.sideWord};
    for (int i = 0; i < 6; ++i) writeU16LE(f.data() + 6 + 2 * i, v[i]);
    return f;
}

Frame makeTrapsPlaced(const std::vector<TrapPlacement>& traps, int announced) {
    Frame f = makeFrame(0x1237, static_cast<uint16_t>(8 + 12 * traps.size()));
    // A negative `announced` writes the true count. Two traps announced as 3 make a 32-byte frame
    // that ends before the third entry.
    writeU16LE(f.data() + 6, static_cast<uint16_t>(announced >= 0 ? announced : static_cast<int>(traps.size())));
    for (size_t k = 0; k < traps.size(); ++k) {
        const TrapPlacement& t = traps[k];
        const uint16_t v[] = {t.trapId, t.x, t.y, t.value, t.skillId, t.sideWord};
        for (int i = 0; i < 6; ++i) writeU16LE(f.data() + 8 + 12 * k + 2 * i, v[i]);
    }
    return f;
}

Frame makeTrapRemoved(uint16_t trapId) {
    Frame f = makeFrame(0x1235, 8);
    writeU16LE(f.data() + 6, trapId);
    return f;
}

Frame makeTrapSkillHits(const TrapSkillHitsRecord& r) {
    Frame f = makeFrame(0x1236, static_cast<uint16_t>(16 + 32 * r.count));
    // 6 bits of count, 12 of skill, 8 of level and the effect bit take up bits 0 to 26; the rest
    // stay 0.
    writeU32LE(f.data() + 8, field(listCount(r.announced, r.count), 0, 6) | field(r.skillId, 6, 12) |
                                 field(r.level, 18, 8) | field(r.showEffect, 26, 1));
    writeU16LE(f.data() + 12, r.x);
    writeU16LE(f.data() + 14, r.y);
    for (int k = 0; k < r.count; ++k) {
        const TrapHitEntry& e = r.entries[k];
        putEntry32(f.data() + 16 + 32 * k, e.target, e.first, e.second, e.flags);
    }
    return f;
}

Frame makeTrapNumbers(const TrapNumbersRecord& r) {
    // Entries are 24 bytes, not 32, because they have no flags after the amounts. One entry with
    // trapSkill 3 packs its head word to 1 + (3 << 6) = 0xC1.
    Frame f = makeFrame(0x1254, static_cast<uint16_t>(16 + 24 * r.count));
    writeU32LE(f.data() + 8, field(listCount(r.announced, r.count), 0, 6) | field(r.trapSkill, 6, 11));
    for (int k = 0; k < r.count; ++k) {
        uint8_t* e = f.data() + 16 + 24 * k;
        writeU16LE(e, r.entries[k].target);
        writeU64LE(e + 8, static_cast<uint64_t>(r.entries[k].first));
        writeU64LE(e + 16, static_cast<uint64_t>(r.entries[k].second));
    }
    return f;
}

Frame makeKeyedEffects(const std::vector<KeyedEffectEntry>& entries) {
    // An entry is the owner and four keys, 10 bytes in all. The count is the real one, with no way
    // to announce another.
    Frame f = makeFrame(0x1276, static_cast<uint16_t>(8 + 10 * entries.size()));
    writeU16LE(f.data() + 6, static_cast<uint16_t>(entries.size()));
    for (size_t k = 0; k < entries.size(); ++k) {
        writeU16LE(f.data() + 8 + 10 * k, entries[k].owner);
        for (int i = 0; i < 4; ++i) writeU16LE(f.data() + 10 + 10 * k + 2 * i, entries[k].keys[i]);
    }
    return f;
}

Frame makeMapObjectsMarked(const std::vector<uint16_t>& indexes, int announced) {
    Frame f = makeFrame(0x1257, static_cast<uint16_t>(8 + 2 * indexes.size()));
    writeU16LE(f.data() + 6, static_cast<uint16_t>(announced >= 0 ? announced : static_cast<int>(indexes.size())));
    for (size_t k = 0; k < indexes.size(); ++k) writeU16LE(f.data() + 8 + 2 * k, indexes[k]);
    return f;
}

Frame makeSoundByName(const std::string& name) {
    Frame f = makeFrame(0x125e, static_cast<uint16_t>(7 + name.size()));
    putText(f, 6, name, name.size());
    return f;
}

// Some records are changed and used again, so the order of statements matters: a field keeps its
// value from the previous frame unless it is set anew.
std::vector<Frame> sampleCombatMessages() {
    std::vector<Frame> out;
    SkillOnTargetRecord t;
    // A delay of 17 needs the fifth delay bit, so the 0x1125 frame uses both halves of the split
    // field.
    t.opcode = 0x1125, t.caster = 6, t.target = 5, t.skillId = 300, t.level = 1, t.frameDelay = 17;
    t.casterX = 1200, t.casterY = 650, t.entry = {5, 150, 0, 0x1, 0};
    out.push_back(makeSkillOnTarget(t));
    t.opcode = 0x1130, t.entry.flags = 0x8000, t.followUpV = 1, t.hasFollowUp = 1;
    out.push_back(makeSkillOnTarget(t));
    out.push_back(makeSkillAtPoint({1, 1300, 660, 1320, 680, 2, 3, 4, 300, 1, 1}));
    out.push_back(makeSelfSkill({1, 2, 5, 6, 300, 1, 0, 1300, 660}));
    TargetListCastRecord list;
    // Announces 15 entries, the most four bits can hold, over a list of three. The last entry
    // names target 2047, the largest 11-bit index.
    list.opcode = 0x1259, list.caster = 6, list.skillId = 300, list.level = 1, list.count = 3, list.announced = 15;
    for (int k = 0; k < 3; ++k) list.entries[k] = {static_cast<uint16_t>(k == 2 ? 2047 : 5), 10 * k, 1, 0x1, 0x3};
    out.push_back(makeTargetListCast(list));
    list.opcode = 0x129d;
    out.push_back(makeTargetListCast(list));
    HitResultsRecord hits;
    hits.caster = 1, hits.skillId = 300, hits.level = 1, hits.heroMp = 0x7fff, hits.count = 3;
    hits.entries[0] = {5, 0, 0, 0x0, 0};
    hits.entries[1] = {5, 20, 0, 0x4001, 0};
    hits.entries[2] = {5, 30, 0, 0x9, 0};
    out.push_back(makeHitResults(hits));
    // The same three hits again, now with the count and delay fields at their largest values and
    // far fewer entries than announced.
    hits.announced = 63, hits.frameDelay = 127;
    out.push_back(makeHitResults(hits));
    ImmediateHitRecord ih;
    ih.skillId = 300, ih.level = 1, ih.caster = 6, ih.entry = {5, 40, 0, 1, 0}, ih.heroMp = 9;
    out.push_back(makeImmediateHit(ih));
    TargetCast64Record tc;
    // Both ends of the signed 64-bit range go through the unsigned cast and keep their bit
    // patterns.
    tc.caster = 6, tc.entry = {5, INT64_MAX, INT64_MIN, 1, 0}, tc.skillId = 300;
    out.push_back(makeTargetCast64(tc));
    out.push_back(makeParamCast({0x11b4, 6, 1, 2, 3, 4, 300, 1, 7, 8}));
    out.push_back(makeParamCast({0x11b6, 6, 1, 2, 0, 0, 300, 1, 7, 8}));
    out.push_back(makeSkillMove({6, 1300, 700, 300, 1, 2, 3}));
    ObjectSkillRecord ob;
    ob.actor = 1, ob.objectKind = 0, ob.objectId = 511, ob.entry = {511, 5, 0, 1, 0}, ob.skillId = 300;
    out.push_back(makeObjectSkill(ob));
    out.push_back(makeSkillSprite({6, 300, 1300, 660, 0}));
    CasterEffectHitRecord ce;
    ce.caster = 6, ce.skillId = 300, ce.entry = {5, 10, 10, 0, 0};
    out.push_back(makeCasterEffectHit(ce));
    RatioHitRecord rh;
    rh.attacker = 6, rh.entry = {5, 1, 1, 1, 0}, rh.ratio = 5000, rh.skillId = 300;
    out.push_back(makeRatioHit(rh));
    out.push_back(makeDrain({5, 6, 250, 300, 3, 400}));
    out.push_back(makeActorMark({7, 6, 2, 5, 3, 12}));
    out.push_back(makeHeroLink(1, 5));
    out.push_back(makeHeroLink(0xffff, 0));
    out.push_back(makeActorStateWord(5, 0));
    out.push_back(makeDuelNotice(0, 0, "Bram"));
    out.push_back(makeDuelAnnounce(0xffff, 4, "Marsh Cup"));
    out.push_back(makeDuelAnnounce(3, 1, "Marsh Cup"));
    DuelRankingRecord ranking;
    ranking.list = 1, ranking.count = 2;
    out.push_back(makeDuelRanking(ranking));
    TeamDuelResultRecord team;
    std::strcpy(team.rows[0].name, "Bram");
    std::strcpy(team.rows[5].name, "Wren");
    team.winner = 1;
    std::strcpy(team.eventName, "Vale Cup");
    out.push_back(makeTeamDuelResult(team));
    out.push_back(makeTrapPlaced({12, 300, 1300, 660, 40, 0x7ff}));
    out.push_back(makeTrapsPlaced({{13, 300, 1310, 670, 40, 1}, {9999, 300, 1, 1, 1, 0}}, 3));
    out.push_back(makeTrapRemoved(12));
    TrapSkillHitsRecord th;
    th.skillId = 300, th.level = 1, th.showEffect = 1, th.count = 2;
    th.entries[0] = {5, 10, 0, 1};
    th.entries[1] = {1, 10, 0, 0};
    out.push_back(makeTrapSkillHits(th));
    TrapNumbersRecord tn;
    tn.trapSkill = 3, tn.count = 1;
    tn.entries[0] = {5, 1, 2, 0};
    out.push_back(makeTrapNumbers(tn));
    out.push_back(makeKeyedEffects({{6, {1, 2, 3, 4}}}));
    // 511 and 512 lie on either side of a 9-bit limit; the writer stores both as full words.
    out.push_back(makeMapObjectsMarked({0, 511, 512}));
    out.push_back(makeSoundByName("hit.wav"));
    return out;
}

}  // namespace testkit
