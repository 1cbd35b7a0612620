// The two dispatchers that turn an option code and its values into a change of the
// modifier block: the template options of worn and carried items, and the effects of
// template effect lists, set bonuses and option-table entries. Every counter saturates
// inside its width, so a set bonus taken back with negated values never wraps.
#include <algorithm>
#include <climits>

#include "client/data/item_model.h"
#include "client/hero/hero.h"

namespace {

// The 64-bit parameter lets callers add first and clamp afterwards without the sum overflowing.
int16_t clamp16(int64_t v) { return static_cast<int16_t>(std::clamp<int64_t>(v, INT16_MIN, INT16_MAX)); }

// Saturates at the type's limits: 32760 + 100 gives 32767, not a negative number.
void add16(int16_t& v, int64_t a) { v = clamp16(v + a); }
// The cap bounds only the top: 85 + 10 with a cap of 90 gives 90, while negative sums may go down
// to INT16_MIN. A value already above the cap is brought down to it.
void add16Capped(int16_t& v, int64_t a, int cap) { v = clamp16(std::min<int64_t>(v + a, cap)); }
void addU16(uint16_t& v, int64_t a) { v = static_cast<uint16_t>(std::clamp<int64_t>(v + a, 0, UINT16_MAX)); }
// The result stays within 0..cap, so the cap must not exceed 255 or the cast would cut it.
void addByteCapped(uint8_t& v, int64_t a, int cap) { v = static_cast<uint8_t>(std::clamp<int64_t>(v + a, 0, cap)); }
void add32(int32_t& v, int64_t a) { v = static_cast<int32_t>(std::clamp<int64_t>(v + a, INT32_MIN, INT32_MAX)); }

// The jobs whose skill-level option is 91..106, in code order.
constexpr int kSkillLevelOptionJobs[16] = {8, 9, 0, 1, 2, 3, 6, 7, 10, 11, 12, 13, 4, 5, 14, 15};
// Jobs whose attack option (62) adds to the attack bounds.
constexpr uint32_t kAttackOptionJobs = (1u << 0) | (1u << 1) | (1u << 3) | (1u << 4) | (1u << 7) | (1u << 8) |
                                       (1u << 16) | (1u << 17) | (1u << 19) | (1u << 20) | (1u << 24);
// Indexed by option code minus 176. The sixth entry, 0x7fe00, is the union of the other ten bits,
// so code 181 sets them all at once.
constexpr uint32_t kPendingFlagOptions[11] = {0x200, 0x8000, 0x10000, 0x20000, 0x40000, 0x7fe00,
                                              0x400, 0x800, 0x1000, 0x2000, 0x4000};

}  // namespace

// Stat k in record order (Strength, Agility, Health, Wisdom, Knowledge, Charisma, Luck).
static StatModifier& statEntry(CHero& hero, int k) { return hero.m_modStats[kStatRecordToGrowth[k]]; }

// Adds the same amount to each base stat. The amount is 64 bits wide so that callers can scale it
// before the clamp.
static void addAllStats(CHero& hero, int64_t a) {
    for (int k = 0; k < kBaseStatCount; ++k) add16(statEntry(hero, k).permanent, a);
}

// Codes with their own rule return from the switch; the contiguous ranges are handled after it,
// and an unknown code changes nothing. a is the amount, while c is read only by codes 62, 226 and
// 328.
void CHero::applyTemplateOption(int code, int a, int c) {
    switch (code) {
    // The amount is kept in hundredths: an a of 12 adds 1200. Widening a before the product keeps
    // a large value from overflowing int.
    case 0: add32(m_defenseBase, int64_t{a} * 100); return;
    // This word is the allowance per belt position that CHero::equipItem and the belt refill
    // compare counts with.
    case 2: addU16(m_optionWord2, a); return;
    // Codes 52..55 feed sums 0..3, and 56 feeds sum 3 as well.
    case 52: case 53: case 54: case 55: addOptionSum(code - 52, a); return;
    case 56: addOptionSum(3, a); return;
    // Codes 57, 58 and 59 share their bytes and caps with the effects 117, 106 and 160, so
    // contributions from both dispatchers count toward one limit.
    case 57: addByteCapped(m_optionBytes2[5], a, 90); return;
    case 58: addByteCapped(m_optionBytes2[6], a, 200); return;
    case 59: addByteCapped(m_optionBytes2[7], a, 255); return;
    case 60: add16Capped(m_optionCounters.word200, a, 200); return;
    case 61: m_optionBytes[1] = 1; return;
    case 62:
        // The range check comes first because m_job is used as a shift count. For a listed job, a
        // = 5 and c = 9 add 500 to the low bound and 900 to the high one.
        if (m_job < kJobCount && ((kAttackOptionJobs >> m_job) & 1)) {
            add32(m_attackAddLow, int64_t{a} * 100);
            add32(m_attackAddHigh, int64_t{c} * 100);
        }
        return;
    // Codes 63..69 do not follow the record order of the stats (64 is Wisdom, 67 is Agility), so
    // each is mapped by name and not by subtraction.
    case 63: add16(statEntry(*this, kStatStrength).permanent, a); return;
    case 67: add16(statEntry(*this, kStatAgility).permanent, a); return;
    case 66: add16(statEntry(*this, kStatHealth).permanent, a); return;
    case 64: add16(statEntry(*this, kStatWisdom).permanent, a); return;
    case 65: add16(statEntry(*this, kStatKnowledge).permanent, a); return;
    case 68: add16(statEntry(*this, kStatCharisma).permanent, a); return;
    case 69: add16(statEntry(*this, kStatLuck).permanent, a); return;
    case 70: case 71: addByteCapped(m_optionBytes2[code - 68], a, 255); return;
    case 72: add16(m_modBonus[2].permanent, a); return;
    case 74: add16(m_modBonus[0].permanent, a); return;
    case 110: add16(m_modBonus[3].permanent, a); return;
    case 73: add16Capped(m_modBonus[4].permanent, a, 90); return;
    // The resist codes are not in entry order either: 79, 82, 81, 80 reach entries 0, 1, 2, 3.
    case 79: add16(m_modResist[0].permanent, a); return;
    case 82: add16(m_modResist[1].permanent, a); return;
    case 81: add16(m_modResist[2].permanent, a); return;
    case 80: add16(m_modResist[3].permanent, a); return;
    case 83: add16(m_modResist[4].permanent, a); return;
    case 84: add16(m_modResist[5].permanent, a); return;
    // Raises only the first four resists; entries 4 and 5 have their own codes, 83 and 84, and
    // code 86 goes to a separate entry.
    case 85: for (int i = 0; i < 4; ++i) add16(m_modResist[i].permanent, a); return;
    case 86: add16(m_modResistAll.permanent, a); return;
    // Codes 107 and 108 split the jobs into two complementary groups, so exactly one of them
    // applies to a hero; 109 applies to every job.
    case 107: if (!isSecondJobGroup(m_job)) add16(m_modSkillLevel.permanent, a); return;
    case 108: if (isSecondJobGroup(m_job)) add16(m_modSkillLevel.permanent, a); return;
    case 109: add16(m_modSkillLevel.permanent, a); return;
    case 318: if (m_job == 16) add16(m_modSkillLevel.permanent, a); return;
    // Ignores a and raises the value in steps of 40 up to 200: 130 becomes 170, and anything from
    // 160 up becomes 200. It shares the word with option 60 and effect 98.
    case 125: {
        int16_t& w = m_optionCounters.word200;
        w = static_cast<int16_t>(w < 160 ? w + 40 : 200);
        return;
    }
    // The highest allowance wins instead of adding up: 5 followed by 3 stays 5. Negative values
    // count as 0.
    case 148: m_levelAllowance = static_cast<uint16_t>(std::max<int>(m_levelAllowance, std::clamp(a, 0, 0xffff))); return;
    case 157: if (m_optionOnce == 0) m_optionOnce = 1; return;
    // Replaces the word instead of adding to it, so the last option applied decides.
    case 165: m_optionWord3 = static_cast<uint16_t>(a); return;
    case 194: add16(m_modElementAll.permanent, a); return;
    case 201: add16Capped(m_modBoostPerLevel.permanent, a, 120); return;
    // The two codes number the stat differently: 226 counts from 0 and 328 from 1, so c = 0 and c
    // = 1 respectively name the same stat. A number outside the seven stats is ignored, which also
    // protects the table lookup.
    case 226: case 328: {
        const int k = code == 226 ? c : c - 1;
        if (k >= 0 && k <= 6) add16(statEntry(*this, kStatEventToRecord[k]).permanent, a);
        return;
    }
    case 259: add16(m_hpFlat, a); return;
    case 260: add16(m_mpFlat, a); return;
    case 261: addU16(m_levelAllowanceAdd, a); return;
    case 327: addAllStats(*this, a); return;
    // Each stat gets twice a plus 10: an a of 3 adds 16.
    case 340: addAllStats(*this, int64_t{a} * 2 + 10); return;
    // Assigned, not added, so a second such option replaces the first. An a of 2 gives 20000.
    case 343: m_maxHpBonus = static_cast<int32_t>(std::clamp<int64_t>(int64_t{a} * 5000 + 10000, INT32_MIN, INT32_MAX)); return;
    // The same counter as code 259, but in hundreds: an a of 3 adds 300.
    case 349: add16(m_hpFlat, int64_t{a} * 100); return;
    case 350: add16(m_mpFlat, int64_t{a} * 100); return;
    case 351: add16(m_defensePercent, a); return;
    case 352: add16(m_hpPercent, a); return;
    case 353: add16(m_mpPercent, a); return;
    default: break;
    }
    if (code >= 91 && code <= 106) {
        // Each of the 16 codes serves one job, looked up in the table: code 93 is index 2, which
        // is job 0. For other jobs it does nothing.
        if (m_job == kSkillLevelOptionJobs[code - 91]) add16(m_modSkillLevel.permanent, a);
    } else if (code >= 176 && code <= 186) {
        m_pendingFlags |= kPendingFlagOptions[code - 176];
    } else if (code >= 188 && code <= 193) {
        add16(m_modElement[code - 188].permanent, a);
    } else if (code >= 195 && code <= 200) {
        // The cap is a fixed 120 here, whereas applyEffect may raise the same entries up to 300.
        add16Capped(m_modBoost[code - 195].permanent, a, 120);
    }
}

namespace {

// The chance byte each of the effects 55..67 raises.
constexpr int kChanceOfEffect[13] = {2, 1, 6, 7, 8, 5, 9, 3, 10, 4, 11, 12, 0};
// The option byte of the third group each of the effects 82..90 raises.
constexpr int kThirdGroupByteOfEffect[9] = {0, 1, 3, 4, 5, 6, 12, 7, 8};

// An override replaces a value instead of adding to it, so only the highest counts: 50 followed by
// 40 stays 50. The marker must be tested first, since it is not a value to compare with.
void keepHigherOverride(StatModifier& entry, int v) {
    const int16_t value = clamp16(v);
    entry.override = entry.override == kNoOverride ? value : std::max(entry.override, value);
}

}  // namespace

// The counterpart of applyTemplateOption with its own code numbers: the same number means
// different things in the two. Both write to the same modifier block, and the meaning of b and c
// depends on the code.
void CHero::applyEffect(int code, int a, int b, int c, int fromSetOrTemplate) {
    // The only use of the last parameter: a value of 1 lifts the cap of the boost entries from 120
    // to 300 for codes 139..145.
    const int boostCap = fromSetOrTemplate == 1 ? 300 : 120;
    OptionCounters& oc = m_optionCounters;
    switch (code) {
    case 172: return addAllStats(*this, a);
    case 21: return add16(m_attackPercent, a);
    case 22: return add32(m_attackAddLow, int64_t{a} * 100);
    case 23: return add32(m_attackAddHigh, int64_t{a} * 100);
    case 24: return add16(m_defensePercent, a);
    // The lowering codes negate in 64 bits, because negating the smallest int would overflow.
    case 161: return add16(m_defensePercent, -int64_t{a});
    case 25: return add16(m_defenseFlat, a);
    case 162: return add16(m_defenseFlat, -int64_t{a});
    case 26: return add16(m_hpPercent, a);
    case 27: return add16(m_hpFlat, a);
    case 28: return add16(m_mpPercent, a);
    case 29: return add16(m_mpFlat, a);
    case 30: return addU16(m_mpDrainFloor, a);
    case 31: return add16(m_modBonus[2].permanent, a);
    case 163: return add16(m_modBonus[2].permanent, -int64_t{a});
    case 32: return add16(m_modBonus[3].permanent, a);
    case 164: return add16(m_modBonus[3].permanent, -int64_t{a});
    case 40: return add16(m_modBonus[1].permanent, a);
    case 153: return add16(m_modBonus[1].permanent, -int64_t{a});
    case 41: return add16(m_modBonus[0].permanent, a);
    case 154: return add16(m_modBonus[0].permanent, -int64_t{a});
    case 43: return add16Capped(modMpDrainCut().permanent, a, 90);
    case 33: return add16Capped(m_modOption2.permanent, a, 75);
    case 34: return addByteCapped(m_optionBytes2[2], a, 100);
    case 35: return addByteCapped(m_optionBytes2[3], a, 100);
    case 53: return addByteCapped(m_optionBytes2[4], a, 200);
    case 117: return addByteCapped(m_optionBytes2[5], a, 90);
    case 106: return addByteCapped(m_optionBytes2[6], a, 200);
    // Code 42 adds 50 on top of a, so an a of 10 raises the byte by 60; code 160 adds a alone to
    // the same byte.
    case 42: return addByteCapped(m_optionBytes2[7], int64_t{a} + 50, 255);
    case 160: return addByteCapped(m_optionBytes2[7], a, 255);
    case 115: return addByteCapped(m_optionBytes2[0], a, 200);
    case 116: return addByteCapped(m_optionBytes2[1], a, 200);
    case 39: return add32(m_optionBytes2Value, a);
    case 108: return addByteCapped(m_optionBytes[0], a, 100);
    case 113: m_optionBytes[1] = 1; return;
    case 118: m_optionBytes[2] = 1; return;
    case 112: m_optionBytes[3] = 1; return;
    // Codes 36, 37 and 38 set the flags at 4, 5 and 6, whatever a is.
    case 36: case 37: case 38: m_optionBytes[code - 32] = 1; return;
    case 51:
        // A server option would cut a to a tenth; no message carries it, so a counts whole.
        return addByteCapped(m_optionBytes[7], a, 100);
    case 44: return addOptionPair(0, a, b);
    // c is divided by 64 as an integer: 128 gives 2, and anything from 0 to 63 gives 0. Code 166
    // differs only in storing a and b as a range pair.
    case 45: addOptionPair(1, a, b); return addOptionChance(6, 100, c / 64);
    case 166: addOptionRangePair(1, a, b); return addOptionChance(6, 100, c / 64);
    case 46: addOptionPair(2, a, b); return addOptionChance(5, 100, c);
    case 167: addOptionRangePair(2, a, b); return addOptionChance(5, 100, c);
    case 47: case 168: return addOptionPairBytes(a, b, c);
    // Both codes keep the highest c seen in the first two peaks. c is clamped to 16 bits before
    // the comparison, so a negative one counts as 0.
    case 48: case 169: {
        if (code == 48) addOptionPair(3, a, b); else addOptionRangePair(3, a, b);
        const uint16_t v = static_cast<uint16_t>(std::clamp(c, 0, 0xffff));
        oc.peak[0] = std::max(oc.peak[0], v);
        oc.peak[1] = std::max(oc.peak[1], v);
        return;
    }
    case 49: case 170:
        if (code == 49) addOptionPair(4, a, b); else addOptionRangePair(4, a, b);
        oc.peak[2] = std::max(static_cast<uint16_t>(std::clamp(c, 0, 0xffff)), oc.peak[0]);
        return;
    case 165: return addOptionRangePair(0, a, b);
    case 50: oc.cappedPercent = static_cast<uint16_t>(std::clamp<int64_t>(int64_t{oc.cappedPercent} + a, 0, 100)); return;
    case 52: return addByteCapped(oc.rate200a[1], a, 200);
    case 54: return addByteCapped(oc.rate200a[0], a, 200);
    case 74: return add16(m_modResistAll.permanent, a);
    case 105: return addByteCapped(oc.rate200[0], a, 200);
    case 95: return addByteCapped(m_optionBytes3[11], a, 200);
    case 96: return addByteCapped(m_optionBytes3[9], a, 200);
    case 97: return addByteCapped(m_optionBytes3[10], a, 200);
    case 91: return add16Capped(m_modBonus3[0].permanent, a, 200);
    case 92: return add16Capped(m_modBonus3[2].permanent, a, 200);
    case 93: return add16Capped(m_modBonus3[1].permanent, a, 200);
    case 94:
        // Raises all three entries that codes 91, 92 and 93 raise singly, each against its own cap
        // of 200.
        for (StatModifier* e : {&m_modBonus3[1], &m_modBonus3[2], &m_modBonus3[0]}) add16Capped(e->permanent, a, 200);
        return;
    case 98: return add16Capped(oc.word200, a, 200);
    case 99: return addByteCapped(oc.rate200b[0], a, 200);
    // Only the strongest effect counts, and b is stored with the rate it belongs to. With a rate
    // of 30, an a of 20 or 30 changes nothing, while 40 replaces both the rate and its parameter.
    case 100: case 101: {
        const int k = code - 99;
        if (oc.rate200b[k] < a) {
            oc.rate200b[k] = static_cast<uint8_t>(std::min(a, 255));
            oc.rate200bParam[k - 1] = static_cast<uint16_t>(b);
        }
        return;
    }
    // b names the job the bonus is for. A matching job falls through to the unconditional
    // skill-level bonus of code 104.
    case 103: if (b != m_job) return; [[fallthrough]];
    case 104: return add16(m_modSkillLevel.permanent, a);
    case 128: {
        // The nine entries that end with the skill level: the option entry, the five tiers,
        // the two option entries, the skill level.
        StatModifier* run[9] = {&oc.optionEntry, &m_modSkillTier[0], &m_modSkillTier[1], &m_modSkillTier[2],
                                &m_modSkillTier[3], &m_modSkillTier[4], &m_modOption[0], &m_modOption[1], &m_modSkillLevel};
        // Here a selects the entry and b is the amount, so a = 8 raises the skill level by b. An a
        // outside 0..8 is ignored and never indexes the array.
        if (a >= 0 && a <= 8) add16(run[a]->permanent, b);
        return;
    }
    case 129: return add16(m_modOption[0].permanent, a);
    case 130: return add16(m_modOption[1].permanent, a);
    // Counted in tenths of the stored unit: an a of 50 adds 500, and the total stops at 20000.
    case 107: return add16Capped(m_modRecovery.permanent, int64_t{a} * 10, 20000);
    // Codes 109, 110, 111 and 114 set their word to its maximum whatever a is.
    case 109: m_optionWord = 0xffff; return;
    case 110: m_effectTimes[0] = 0xffff; return;
    case 111: m_effectTimes[1] = 0xffff; return;
    case 114: m_effectTime3 = 0xffff; return;
    case 138: return add16(m_modElementAll.permanent, a);
    case 145: return add16Capped(m_modBoostPerLevel.permanent, a, boostCap);
    default: break;
    }
    // Codes 0..6 are the stats in record order; statEntry translates that into the order the
    // modifiers are stored in.
    if (code >= 0 && code <= 6) return add16(statEntry(*this, code).permanent, a);
    if (code >= 7 && code <= 13) return keepHigherOverride(statEntry(*this, code - 7), a);
    // Adds b for every full a levels. The division drops the remainder before multiplying: level
    // 47 with a = 10 and b = 3 gives 4 * 3 = 12.
    if (code >= 14 && code <= 20) {
        // a is a level step the data never leaves at 0; a 0 would divide by zero, so it
        // changes nothing.
        if (a != 0) add16(statEntry(*this, code - 14).permanent, int64_t{b} * (getLevel(0) / a));
        return;
    }
    if (code >= 146 && code <= 152) return add16(statEntry(*this, code - 146).permanent, -int64_t{a});
    if (code >= 55 && code <= 67) return addOptionChance(kChanceOfEffect[code - 55], a, b);
    if (code >= 68 && code <= 73) return add16(m_modResist[code - 68].permanent, a);
    // Codes 75..81 reach entries 1..7; entry 0 is raised by code 105.
    if (code >= 75 && code <= 81) return addByteCapped(oc.rate200[code - 74], a, 200);
    // A table is needed because the bytes are not contiguous: code 88 raises byte 12, while bytes
    // 9, 10 and 11 belong to codes 96, 97 and 95.
    if (code >= 82 && code <= 90) return addByteCapped(m_optionBytes3[kThirdGroupByteOfEffect[code - 82]], a, 200);
    if (code >= 132 && code <= 137) return add16(m_modElement[code - 132].permanent, a);
    if (code >= 139 && code <= 144) return add16Capped(m_modBoost[code - 139].permanent, a, boostCap);
    // Codes 155..158 feed sums 0..3, and the min sends 159 to sum 3 too, just as template options
    // 55 and 56 share that sum.
    if (code >= 155 && code <= 159) return addOptionSum(std::min(code - 155, 3), a);
}
