// A skill's status entries applied to the hero: which entries reach it, and what each status
// code does to the modifier block.
#include <algorithm>

#include "client/field/actor.h"
#include "client/hero/hero.h"
#include "engine/core/known_id.h"

namespace {

// What one entry holds at the skill's level.
struct StatusInput {
    // Selects the case in applyStatusEffect. A code without a case there changes nothing.
    int code;
    // The skill level n feeds two linear values, base + n * step and base2 + n * step2, both in
    // hundredths. The 16-bit words from the record are widened here so that the products cannot
    // overflow.
    int64_t n, base, step, base2, step2;
    int cap;   // the entry's cap word
    int kind;  // the entry's kind word
    int lock;  // bit 25 of the record's flag word at 1712
    // The first value, still in hundredths. Level 4 with base 500 and step 150 gives 1100, which
    // v() turns into 11.
    int64_t raw() const { return n * step + base; }
    // The division drops the fraction toward zero, so a raw 199 gives 1 and a raw -150 gives -1.
    int v() const { return static_cast<int>(raw() / 100); }
    // The second value. Several codes read it as an upper limit for v, with 0 meaning that there
    // is no limit.
    int x() const { return static_cast<int>((n * step2 + base2) / 100); }
    // min(value, C / 100) when C / 100 is nonzero.
    int cappedByC(int value) const { return cap / 100 ? std::min(value, cap / 100) : value; }
};

// Holds a value at the 16-bit limits, so that an oversized bonus does not wrap round and change
// sign.
int16_t clamp16(int64_t v) { return static_cast<int16_t>(std::clamp<int64_t>(v, INT16_MIN, INT16_MAX)); }

// Bits 1 to 4 of the condition word are read as one number, not as separate flags: 6 is a case of
// its own, not 2 and 4 together. Bit 0x40 is left to the caller.
int reachesHero(const CHero& hero, uint16_t casterIndex, uint16_t condition) {
    const cACTOR* caster = getLiveActor(casterIndex);
    const int own = sameKnownId(hero.m_actorIndex, casterIndex, kNoActor);
    switch (condition & 0x1e) {
        case 2: return caster && !hero.isSameSide(casterIndex);
        case 4: return caster && caster->m_wKind != 2;
        // A party member's entries would also count while "the party option" is on, but no
        // option of the party is known to be that one: only the hero's own actor counts.
        case 8: return own;
        case 6: return own;
        // Patterns without a case, 0 among them, let the entry through whoever the caster is.
        default: return 1;
    }
}

}  // namespace

// Walks the skill's entries in order and hands each one that passes the filter to
// applyStatusEffect. A duration of 0 is passed on as it is and makes that method look up the time
// itself.
void CHero::applySkillStatusEffects(uint16_t casterIndex, const SkillRef& skill, int duration) {
    const SkillRecord* record = skill.getRecord();
    if (!record) return;
    for (int k = 0; k < kSkillStatusEntries; ++k) {
        const uint8_t* e = record->statusEntry(k);
        const uint16_t condition = readU16LE(e + kStatusEntryConditionAt);
        // An entry that does not reach the hero, or lacks bit 0x40, is skipped and the walk goes
        // on.
        if (!reachesHero(*this, casterIndex, condition) || !(condition & 0x40)) continue;
        SkillStatusValue value;
        // A failed read ends the walk, so later entries are not applied either. The value itself
        // goes unused, because applyStatusEffect reads the entry again.
        if (!skill.getStatusEntry(k, value)) break;
        applyStatusEffect(skill, k, duration);
    }
}

// Reads one entry, works out value and time, then switches on the code. The result is 1 even for a
// code without a case; it is 0 for a missing record, an index out of range and code 281.
int CHero::applyStatusEffect(const SkillRef& skill, int index, int duration) {
    const SkillRecord* record = skill.getRecord();
    if (!record || index < 0 || index >= kSkillStatusEntries) return 0;
    const uint8_t* e = record->statusEntry(index);
    StatusInput s{};
    s.code = readI16LE(e);
    s.n = skill.level;
    s.base = readI16LE(e + 2);
    s.step = readI16LE(e + 4);
    s.base2 = readI16LE(e + 6);
    s.step2 = readI16LE(e + 8);
    s.cap = readI16LE(e + 52);
    s.kind = readU16LE(e + kStatusEntryKindAt);
    s.lock = (record->u32(1712) >> 25) & 1;
    // The time comes from the caller, else from the entry, else from the record's default. The
    // default is held in whole units and the others in hundredths, hence the factor: a default of
    // 30 becomes 3000, and D is 30 again.
    int d = duration;
    if (!d) d = readI32LE(e + kStatusEntryDurationAt);
    if (!d) d = int{record->u16(kSkillDefaultDurationAt)} * 100;
    const int D = d / 100;
    const int v = s.v(), X = s.x(), L = s.lock;
    auto split = [&](int value) { return splitPerHit(value, *record); };
    int recompute = 0;
    switch (s.code) {
        case 23: m_modBonus[3].applyTimed(v, D, L); break;
        // This time runs in 64ths of a unit, so a duration of 1000 gives 640 here where other
        // codes pass 10.
        case 24: m_modBonus[1].applyTimed(v, d * 64 / 100, L); break;
        case 25: m_modBonus[0].applyTimed(v, D, L); break;
        case 26:
            // A word of 0xffff is left alone. Otherwise the longer time stays: a new 5 does not
            // shorten a running 20.
            if (m_effectTimes[1] != 0xffff) m_effectTimes[1] = static_cast<uint16_t>(std::max<int>(m_effectTimes[1], D));
            break;
        case 27:
            if (X != 0) {
                int16_t& current = m_attackGroup.flatTimed;
                // With a second value the roles change: D is the ceiling the bonus may grow to and
                // X is its time. A bonus of 10 with v 15 and D 20 becomes 20. One that is negative
                // or already at the ceiling keeps both value and time.
                if (current >= 0 && current < D) {
                    current = clamp16(std::min<int64_t>(D, int64_t{current} + v));
                    m_attackGroup.flatTime = clamp16(X);
                }
            } else {
                m_attackGroup.applyFirst(v, D, L);
            }
            break;
        case 28: m_attackGroup.raiseSecond(v, D, L); break;
        case 32: m_defenseGroup.raiseFirst(split(static_cast<int>(s.raw())) / 100, D, L); break;
        case 33: m_defenseGroup.raiseSecond(split(v), D, L); break;
        case 34: m_modBonus3[0].applyTimed(split(v), D, L); break;
        case 36: m_modBonus3[1].applyTimed(v, D, L); break;
        case 35: m_modBonus3[2].applyTimed(v, D, L); break;
        case 48: m_modResistAll.applyTimed(split(v), D, L); break;
        case 49: case 50: case 51: case 52: case 53: case 54: m_modResist[s.code - 49].applyTimed(v, D, L); break;
        case 56: case 310: case 370: case 488: modMpDrainCut().applyTimed(v, D, L); break;
        case 57: m_drainCutTimed.applyTimed(v, D, L); break;
        case 59: m_modStats[kGrowStrength].applyTimed(v, D, L); recompute = 1; break;
        case 60: m_modStats[kGrowAgility].applyTimed(v, D, L); recompute = 1; break;
        case 61: m_modStats[kGrowHealth].applyTimed(v, D, L); recompute = 1; break;
        case 63: m_modStats[kGrowKnowledge].applyTimed(v, D, L); recompute = 1; break;
        case 64: m_modStats[kGrowWisdom].applyTimed(v, D, L); recompute = 1; break;
        // Unlike the stats above, luck asks for no recompute, neither here nor when tickModifiers
        // ticks it.
        case 65: m_modStats[kGrowLuck].applyTimed(v, D, L); break;
        case 66: m_mpGroup.applyFirst(v, D, L); break;
        // Takes the value in hundredths, undivided: a raw 1500 goes in as 1500, not 15. Code 69
        // does the same.
        case 67: m_hpGroup.applyFirst(static_cast<int>(s.raw()), D, L); break;
        case 68: m_hpGroup.applySecond(split(v), D, L); break;
        case 69: m_modRecovery.applyTimed(static_cast<int>(s.raw()), D, L); break;
        case 128: {
            // This code keeps its base and step as the s32 pair of block A.
            const int64_t grow = s.n * readI32LE(e + 16) + readI32LE(e + 12);
            // Adds to the sum that earlier uses left; tickModifiers sets it back to 0 when its
            // time runs out.
            m_timedValue = static_cast<int32_t>(std::clamp<int64_t>(int64_t{m_timedValue} + grow, INT32_MIN, INT32_MAX));
            // A sum of 0 would divide by zero: it gets no time at all.
            const int64_t time = m_timedValue ? int64_t{getMaxHP()} * ((3000000 / m_timedValue) / 10000) : 0;
            // Both divisions truncate. A sum of 50 gives 60000, then 6, so a maximum HP of 20
            // yields 120. A sum above 300 or below 0 ends up with no time.
            m_timedValueTime = static_cast<uint16_t>(std::clamp<int64_t>(time, 0, 180));
            break;
        }
        case 133: case 134: case 135: case 136: case 137: case 138: case 139: {
            // 133..138 are the boosts of types 228..233, 139 the per-level part.
            const int value = X ? std::min(v, X) : v;
            StatModifier& target = s.code == 139 ? m_modBoostPerLevel : m_modBoost[s.code - 133];
            target.applyTimed(value, D, 0);
            break;
        }
        // Here a cap word below 100 does limit the value, to 0, unlike in cappedByC.
        case 146: m_modSkillLevel.applyTimed(std::min(v, s.cap / 100), D, 0); break;
        case 169: case 170: case 171: case 172: case 173: m_skillCategoryBonus[s.code - 169].applyTimed(v, D, 0); break;
        case 180: m_trapLevel.applyTimed(v, D, 0); break;
        case 181: m_lockLevel.applyTimed(v, D, 0); break;
        case 268: setRecomputeTimer2(D); break;
        case 270: m_permitTime = static_cast<uint16_t>(D); break;
        case 271:
            for (StatModifier& entry : m_modStats) entry.applyTimed(v, D, 0);
            break;
        case 272:
            m_freeMp = m_defenseTime = static_cast<uint16_t>(D);
            // The sign is turned: a raw 3000 is stored as -30, and it is dropped when
            // m_defenseTime expires.
            m_defensePercentTimed = clamp16(-s.raw() / 100);
            break;
        case 275: {
            const double w = static_cast<double>(s.raw()) / 10000.0;
            TimedPair& g = m_defenseGroup;
            // The positive bonuses are saved before the next lines wipe them, since the penalties
            // are derived from them. Negative ones count as 0 here and stay in place.
            const int16_t flat = g.flatTimed > 0 ? g.flatTimed : 0, percent = g.percentTimed > 0 ? g.percentTimed : 0;
            if (g.flatTimed > 0) g.flatTimed = g.flatTime = 0;
            if (g.percentTimed > 0) g.percentTimed = g.percentTime = 0;
            if (g.percent2Timed > 0) g.percent2Timed = g.percent2Time = 0;
            if (flat) {
                // Turns the lost bonus into a penalty: a bonus of 40 with a raw 5000 gives w 0.5
                // and stores -20 for D.
                g.flatTimed = clamp16(static_cast<int64_t>(-(flat * w)));
                g.flatTime = clamp16(D);
            }
            if (percent) {
                g.percentTimed = clamp16(static_cast<int64_t>(-(percent * w)));
                g.percentTime = clamp16(D);
            }
            m_hpGroup.flatTimed = m_hpGroup.percentTimed = 0;
            recompute = 1;
            break;
        }
        case 279:
            m_tierBlockOn = static_cast<uint16_t>(D);
            m_tierBlockFrom = static_cast<uint16_t>(s.base);
            break;
        case 280: {
            int64_t value = s.raw();
            if (s.cap) value = std::min<int64_t>(value, s.cap);
            // The cap applies to the raw value, before scaling. A raw 2500 becomes 25 for kinds 2
            // and 5, 250 for kind 4, and stays 2500 otherwise or when D is 0.
            if (D && (s.kind == 2 || s.kind == 5)) value /= 100;
            if (D && s.kind == 4) value /= 10;
            m_mpBonusTime = static_cast<uint16_t>(D);
            m_mpBonusKind = static_cast<uint16_t>(s.kind);
            m_mpBonusValue = static_cast<int32_t>(value);
            break;
        }
        case 281:
            m_blockTime = static_cast<uint16_t>(D);
            m_moveFlag = 1;
            if (s_pPlayerActor) s_pPlayerActor->m_bRunMode = 1;
            return 0;
        case 282: m_statusTimes6[0] = static_cast<uint16_t>(D); break;
        case 283: m_statusTimes6[1] = static_cast<uint16_t>(D); break;
        case 293: {
            int64_t share = s.raw() & 0xffff;
            // The share counts in ten-thousandths, as applyHeal divides it by 10000, so the cap is
            // compared without scaling.
            if (s.cap) share = std::min<int64_t>(share, s.cap);
            m_instantHealTime = static_cast<uint16_t>(D);
            m_instantHealShare = static_cast<uint16_t>(share);
            break;
        }
        case 328: m_defenseGroup.raiseSecond(s.cappedByC(v), D, L); break;
        case 366: case 378: m_attackGroup.raiseSecond(s.cappedByC(v), D, L); break;
        case 375: case 376: m_modRecovery.applyTimed(s.cappedByC(v), D, L); break;
        case 379: m_modBoostPerLevel.applyTimed(s.cappedByC(v), D, 0); break;
        case 380: {
            const int value = X ? std::min(v, X) : v;
            m_hpGroup.applySecond(value, D, L);
            m_mpGroup.applySecond(value, D, L);
            break;
        }
        case 381: {
            const int value = s.cappedByC(v);
            m_modBonus[0].applyTimed(value, D, L);
            m_modBonus[1].applyTimed(value, D, L);
            break;
        }
        // Index 2, the same modifier that code 135 reaches, but without the limit by X.
        case 382: m_modBoost[230 - 228].applyTimed(v, D, 0); break;
        case 404:
            m_defenseGroup.raiseSecond(v, D, L);
            // The cap word is the health bonus itself here, not a limit; code 482 uses it the same
            // way.
            m_modStats[kGrowHealth].applyTimed(s.cap / 100, D, L);
            break;
        // Takes the base alone, so the skill level makes no difference.
        case 412: modMpDrainCut().applyTimed(static_cast<int>(s.base / 100), D, L); break;
        case 482:
            // Uses the step as a fixed value, without multiplying it by the level.
            m_defenseGroup.raiseSecond(static_cast<int>(s.step / 100), D, L);
            m_modStats[kGrowHealth].applyTimed(s.cap / 100, D, L);
            break;
        case 494:
            modMpDrainCut().applyTimed(v, D, L);
            m_modBonus[0].applyTimed(v, D, L);
            m_modBonus[1].applyTimed(v, D, L);
            break;
        case 582:
            clearPinnedSkills();
            m_skillBlockA = static_cast<uint16_t>(D);
            break;
        default: break;
    }
    // Runs after the switch, so the stats are derived with the new modifiers already in place.
    if (recompute) recomputeStats(1, 0, 1);
    return 1;
}
