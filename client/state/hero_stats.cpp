// The hero's derived stats, computed on demand from the record and the modifier block.
// Nothing is cached; the level getter refreshes the level entry's permanent word as it reads.
#include <algorithm>
#include <cmath>

#include "client/data/experience_table.h"
#include "client/data/skill_table.h"
#include "client/net/messages/login_messages.h"
#include "client/state/game_mode_state.h"
#include "client/state/hero.h"
#include "client/state/hero_tables.h"

namespace {

// Per stat in record order: its growth-order entry, its upgrade nibble (-1 none) and the
// stat job 3 keeps in its place.
struct StatPlace {
    int grow;
    int nibble;
    int partner;
};
// Partners are mutual: strength with knowledge, agility with wisdom, health with charisma, luck
// with itself. Wisdom and knowledge trade places between record order and growth order, so a stat
// number must not index m_modStats directly.
constexpr StatPlace kStatPlaces[kBaseStatCount] = {
    {kGrowStrength, 0, kStatKnowledge},  {kGrowAgility, 2, kStatWisdom},   {kGrowHealth, 3, kStatCharisma},
    {kGrowWisdom, 1, kStatAgility},      {kGrowKnowledge, 4, kStatStrength}, {kGrowCharisma, 5, kStatHealth},
    {kGrowLuck, -1, kStatLuck},
};

int64_t clampToInt(int64_t v) { return std::clamp<int64_t>(v, INT32_MIN, INT32_MAX); }

}  // namespace

// Sources are tried in order: transform, summon shown in the tooltip, raw base points, swap,
// override, and last the full formula. The first that applies returns, so a transform hides even a
// raw read.
int CHero::getStat(int stat, int raw, int noSwap) {
    if (stat < 0 || stat >= kBaseStatCount) return 0;
    if (transformTime()) return joinU16(kTransformLevelAt);
    if ((stat == kStatStrength || stat == kStatKnowledge) && m_summonStatSource != 0xffff) {
        // While the skill tooltip describes a summon, the summon's own words stand in.
        if (m_summonStatSource > 1) return 0;
        const SummonSlot& s = m_summons[m_summonStatSource];
        return stat == kStatStrength ? std::max<int>(s.strength(), 1) : s.knowledge();
    }
    // For job 3 only the stored value moves to the partner; the floor tests below still go by the
    // stat asked for.
    const int place = m_job == 3 ? kStatPlaces[stat].partner : stat;
    if (raw) {
        int v = m_baseStats[place];
        if (stat == kStatStrength) v = std::max(v, 1);
        if (m_job == 5 && stat == kStatWisdom) v += 3 * v / 100;
        if (m_job == 5 && stat == kStatCharisma) v += v / 100;
        return v;
    }
    // The partner is read with noSwap set, which ends the recursion after one step; without it
    // strength and knowledge would call each other forever. Health, charisma and luck have no
    // swap.
    if (m_statSwap && !noSwap) {
        switch (stat) {
            case kStatStrength: return getStat(kStatKnowledge, 0, 1);
            case kStatKnowledge: return getStat(kStatStrength, 0, 1);
            case kStatAgility: return getStat(kStatWisdom, 0, 1);
            case kStatWisdom: return getStat(kStatAgility, 0, 1);
            default: break;
        }
    }
    const StatModifier& entry = m_modStats[kStatPlaces[place].grow];
    if (entry.hasOverride()) return std::max<int>(entry.override, stat == kStatLuck ? 0 : 1);
    int64_t v = entry.value();
    if (m_job == 5 && stat == kStatWisdom) v += v * 3 / 100;
    if (m_job == 5 && stat == kStatCharisma) v += v / 100;
    // The quarter comes from the luck entry itself, not from getLuck, so no percent or penalty has
    // touched it yet.
    if (m_job == 13 && stat == kStatCharisma) v += m_modStats[kGrowLuck].value() / 4;
    const int nibble = kStatPlaces[place].nibble;
    const int64_t u = nibble < 0 ? 0 : (m_statUpgrades >> (4 * nibble)) & 0xf;
    const int64_t p = m_noStatPenalty ? 0 : m_statPenalty;
    // r holds hundredths. With v 150, percent 120, two upgrades and penalty 10: (180 + 20) * 90 =
    // 18000, which returns 180. Anything below 200, negatives included, returns 1.
    const int64_t r = (v * joinU16(kStatPercentAt) / 100 + u * 10) * (100 - p);
    return r < 200 ? 1 : static_cast<int>(clampToInt(r / 100));
}

int CHero::getStrength(int raw, int noSwap) { return getStat(kStatStrength, raw, noSwap); }
int CHero::getAgility(int raw, int noSwap) { return getStat(kStatAgility, raw, noSwap); }
int CHero::getHealth(int raw, int noSwap) { return getStat(kStatHealth, raw, noSwap); }
int CHero::getWisdom(int raw, int noSwap) { return getStat(kStatWisdom, raw, noSwap); }
int CHero::getKnowledge(int raw, int noSwap) { return getStat(kStatKnowledge, raw, noSwap); }
int CHero::getCharisma(int raw, int noSwap) { return getStat(kStatCharisma, raw, noSwap); }
int CHero::getLuck(int raw, int noSwap) { return getStat(kStatLuck, raw, noSwap); }

int CHero::hasStatOverride(int stat) const {
    if (stat < 0 || stat >= kBaseStatCount) return 0;
    const int place = m_job == 3 ? kStatPlaces[stat].partner : stat;
    return m_modStats[kStatPlaces[place].grow].hasOverride();
}

int CHero::getLevel(int raw) {
    if (raw) return static_cast<int>(m_level);
    // The entry holds only the low 16 bits of the level, so the sum below starts from m_level and
    // not from value().
    m_modLevel.permanent = static_cast<int16_t>(m_level & 0xffff);
    int64_t level;
    if (transformTime())
        level = joinU16(kTransformLevelAt);
    else if (m_modLevel.hasOverride())
        level = m_modLevel.override;
    else
        level = int64_t{m_level} + m_modLevel.timed;
    return static_cast<int>(std::clamp<int64_t>(level, 1, kMaxLevel));
}

// 0 stands for a level past the table; a caller that divides by this must test for it, as
// computeSkillPointTotal does.
uint32_t CHero::getNextLevelExp() const {
    return m_level < static_cast<uint32_t>(kExperienceLevels) ? experienceTableEntry(static_cast<int>(m_level)) : 0;
}

int64_t CHero::getExpToNextLevel() const { return int64_t{getNextLevelExp()} - m_exp; }

// Replays the experience gathered since level 600 as if earned from level 1. If the first three
// entries were 10, 20 and 30, a total of 30 would give 3, because a level whose cost is exactly
// met counts as passed. Returns 0xffff below level 600 or when no level fits.
int CHero::getRebirthLevelEquivalent() const {
    if (m_level < 600) return 0xffff;
    int64_t t = m_exp;
    for (uint32_t k = 600; k < m_level && k < static_cast<uint32_t>(kExperienceLevels); ++k) t += experienceTableEntry(static_cast<int>(k));
    int64_t sum = 0;
    for (int k = 1; k <= kMaxLevel; ++k) {
        sum += experienceTableEntry(k);
        if (sum > t) return k;
    }
    return 0xffff;
}

int CHero::getMaxHP() {
    const int d = static_cast<int>((m_upgradeLevels >> 8) & 0xf) - static_cast<int>(m_upgradesSpent & 0xf);
    const int64_t level = getLevel(0);
    int64_t h = (int64_t{getHealth(0, 0)} * m_hpPerHealth + level * m_hpPerLevel + m_hpBase) *
                    (100 + m_hpPercent + m_hpGroup.percentTimed + d * 10) / 100 +
                (int64_t{m_hpFlat} + m_hpGroup.flatTimed) * 100;
    if (m_side == 0) h += h * (s_joinResult.levelWord & 0xf) * 5 / 100;
    // The right side is worked out from the old h, so the percent does not apply to the passive
    // skill's value or to m_maxHpBonus.
    h += getPassiveSkillValue(2, 1) + h * m_hpMpPercent / 100 + m_maxHpBonus;
    return h <= 100 ? 100 : static_cast<int>(clampToInt(h));
}

int CHero::getMaxMP() {
    const int d = static_cast<int>((m_upgradeLevels >> 12) & 0xf) - static_cast<int>((m_upgradesSpent >> 4) & 0xf);
    const int64_t level = getLevel(0);
    // In hundredths: level 50, charisma 30, no base, 10 percent and one net upgrade give 8000 *
    // 120 / 100 = 9600; a flat 5 then adds 500 for 10100.
    int64_t m = ((level + getCharisma(0, 0)) * 100 + m_mpBase) * (100 + m_mpPercent + m_mpGroup.percentTimed + d * 10) / 100 +
                (int64_t{m_mpFlat} + m_mpGroup.flatTimed) * 100;
    m += m * m_hpMpPercent / 100;
    return m <= 100 ? 100 : static_cast<int>(clampToInt(m));
}

// ---- Factions: the join result's three values and the alignment ----

namespace {

int64_t factionA() { return static_cast<int32_t>(s_joinResult.client52); }
int64_t factionB() { return static_cast<int32_t>(s_joinResult.client56); }
int64_t factionC() { return static_cast<int32_t>(s_joinResult.client60); }

}  // namespace

// Grows as C outweighs the average of A and B. With A and B at 100 and C at 130, the steps 110 and
// 125 fall short and 150 holds, so the factor is 140.
int CHero::getFactionFactor() const {
    const int64_t c = factionC();
    if (c == 0) return 100;
    const int64_t m = (factionA() + factionB()) / 2;
    if (m >= c) return 100;
    if (m + m / 10 >= c) return 110;
    if (m + m / 4 >= c) return 120;
    if (m + m / 2 >= c) return 140;
    if (m + 3 * m / 4 >= c) return 170;
    if (2 * m >= c) return 200;
    return 250;
}

int CHero::getFactionAdjust(int type) const {
    const int64_t a = factionA(), b = factionB(), c = m_alignment, f = getFactionFactor();
    if (a == b || type < 0 || type > 5) return 0;
    if (a > b) {
        // With A ahead, a strongly negative alignment is charged for every type: -60 at factor 100
        // gives -6.
        if (c < -49) return static_cast<int>(c * f / 1000);
        switch (type) {
            case 0:
            case 1: return c > 49 ? static_cast<int>(c / 2) : 0;
            case 4: return c > 24 ? static_cast<int>(c) : 0;
            default: return c > 74 ? static_cast<int>(c * f / 400) : 0;
        }
    }
    // The mirror case with B ahead: positive alignment is charged, negative is rewarded, and types
    // 1 and 2 as well as 4 and 5 trade roles.
    if (c > 49) return static_cast<int>(c * f / -1000);
    switch (type) {
        case 0:
        case 2: return c < -49 ? static_cast<int>(c / -2) : 0;
        case 5: return c < -24 ? static_cast<int>(-c) : 0;
        default: return c < -74 ? static_cast<int>(c * f / -400) : 0;
    }
}

// The leading side and the alignment set the sign: with A ahead 30 gives 150 and -80 gives -160;
// with B ahead 80 gives -160. A tie gives 0.
int CHero::getFactionValueA() const {
    const int64_t a = factionA(), b = factionB(), c = m_alignment;
    if (a > b) return c > 24 ? static_cast<int>(5 * c) : c < -74 ? static_cast<int>(2 * c) : 0;
    if (a < b && c > 74) return static_cast<int>(-2 * c);
    return 0;
}

int CHero::getFactionValueB() const { return factionA() < factionB() && m_alignment < -24 ? -m_alignment : 0; }

int CHero::getFactionValueC() const {
    if (!(factionA() < factionB() && m_alignment < -49)) return 0;
    // The test above keeps the root's argument positive. Alignment -100 at factor 140 gives 140 *
    // 10 / 100 = 14.
    return static_cast<int>(getFactionFactor() * static_cast<int64_t>(std::floor(std::sqrt(-static_cast<double>(m_alignment)))) / 100);
}

int CHero::getFactionValueD() const {
    if (m_alignment <= 49 || factionA() == factionB()) return 0;
    return factionA() > factionB() ? -10 : 10;
}

// ---- Attack and defence ----

int CHero::getAttackDamage(const SkillRef* skill, int lower) {
    const SkillRecord* record = skill ? getSkillRecord(skill->id) : nullptr;
    if (record && SkillRecord::findStatusEntry(*record, 147)) {
        // Such a skill has one damage, the low form, for both bounds.
        const int64_t v = int64_t{skill->getAttackBonus(1)} * skill->getAttackPercent() / 100;
        return static_cast<int>(clampToInt(v + v * getStrength(0, 0) / 200));
    }
    int64_t lo = 0, hi = 0, percent = 100;
    if (record) {
        const int64_t k = int64_t{getLevel(0)} * record->i16(kSkillPerLevelDamageAt);
        lo = skill->getAttackBonus(1) + k;
        hi = skill->getAttackBonus(0) + k;
        percent = skill->getAttackPercent();
    }
    const int64_t a = m_modAttack.value();
    int64_t bl = a + m_attackLow, bh = a + m_attackHigh;
    // This must come before the weapons are added: the flag drops the hero's own attack but keeps
    // what addWeapon brings.
    if (record && (record->b[kSkillNoBaseAttackAt] & 1)) bl = bh = 0;
    auto addWeapon = [&](const ItemInstance* item) {
        const ItemTemplate* t = item ? getItemTemplate(*item, 1) : nullptr;
        if (!t) return;
        bl += int64_t{t->u16(116)} * 100;
        bh += int64_t{t->u16(118)} * 100;
    };
    if (record && (record->u16(kSkillWeaponFlagsAt) & 4)) addWeapon(getOffhandWeapon());
    if (record && (record->u16(kSkillWeaponFlagsAt) & 8)) addWeapon(getOtherFormWeapon());
    percent += m_attackPercent + m_attackGroup.percentTimed + m_attackGroup.percent2Timed;
    const int64_t x = (int64_t{kAttackFlat} + m_attackGroup.flatTimed) * 100;
    // The percent acts on the base attack only; skill damage, added damage and flat points join
    // after it. Base 20000 at 130 percent, skill 5000 and 10 flat points give 26000 + 5000 + 1000
    // = 32000.
    int64_t low = percent * bl / 100 + m_attackAddLow + lo + x;
    int64_t high = percent * bh / 100 + m_attackAddHigh + hi + x;
    const int64_t strength = getStrength(0, 0);
    // The two steps compound: 32000 with strength 100 becomes 48000, and a 10 percent bonus then
    // makes it 52800.
    for (int64_t* t : {&low, &high}) {
        *t += strength * *t / 200;
        *t += int64_t{m_attackPercentBonus} * *t / 100;
        *t = std::clamp<int64_t>(*t, -100000000, 100000000);
    }
    return static_cast<int>(lower ? std::min(low, high) : std::max(low, high));
}

int CHero::getAttackValue(int lower) const {
    const int64_t s = int64_t{m_modAttack.value()} + (lower ? m_attackLow : m_attackHigh);
    return static_cast<int>(
        clampToInt(s + s * (m_attackPercent + m_attackGroup.percentTimed + m_attackGroup.percent2Timed) / 100));
}

void CHero::pinnedSkillDefense(int* value, int* percent) {
    *value = 0;
    *percent = 0;
    // Value is in hundredths; the percent words are hundredths of a percent, so 500 plus 250 a
    // level gives 15 at level 4.
    auto add = [&](const SkillRecord& r, int level) {
        if (r.u16(1298) < 100) return;
        *value += r.i16(314) + level * r.i16(316);
        *percent += (r.i16(318) + level * r.i16(320)) / 100;
    };
    for (uint16_t slot : m_userData.m_wPinnedSkills[form()]) {
        if (slot >= kHeroSkillSlots) continue;
        const SkillRef& s = m_skills[slot];
        const SkillRecord* r = getSkillRecord(s.id);
        if (!r || r->u16(58) != 1) continue;
        const int v = r->i16(314) + s.level * r->i16(316), p = r->i16(318) + s.level * r->i16(320);
        if (v == 0 && p == 0) continue;
        if (s.getMpCost() > m_mp) continue;
        add(*r, s.level);
        // The first skill to get this far ends the search, even when add turned it down.
        break;
    }
    if (!(joinU16(kJoinFlagsAt) & 1)) return;
    SkillRef learned{};
    // The record needs no null test: findKind82Skill succeeds only after the same lookup. Its
    // level already includes the bonus, unlike the pinned skill's.
    if (findKind82Skill(&learned)) add(*getSkillRecord(learned.id), learned.level);
}

// The skills these two find must be learned (a slot at level 0 holds a skill not yet learned).
int CHero::findKind82Skill(SkillRef* out) const {
    for (const SkillRef& s : m_skills) {
        const SkillRecord* r = getSkillRecord(s.id);
        if (!r || s.level == 0 || r->effectType() != 82) continue;
        *out = {s.id, static_cast<uint16_t>(s.level + getSkillLevelBonus(s))};
        return 1;
    }
    return 0;
}

SkillRef CHero::findStatus145Skill() const {
    for (const SkillRef& s : m_skills) {
        const SkillRecord* r = getSkillRecord(s.id);
        if (r && s.level != 0 && SkillRecord::findStatusEntry(*r, 145)) return s;
    }
    return {0xffff, 0};
}

int CHero::getDefense(int permanentOnly) {
    const int64_t health = getHealth(0, 0);
    // Leaves out the timed defence words and the pinned skills, though health is still the current
    // value and the halving still applies.
    if (permanentOnly) {
        const int64_t v = m_modDefense.hasOverride() ? m_modDefense.override : m_modDefense.permanent;
        // Each point of health adds one percent. Health 50, base 10000, 20 percent and 5 flat
        // points give 150 * 12500, or 18750 after the division by 100.
        const int64_t r = (health + 100) * ((v + m_defenseBase) * (100 + m_defensePercent) / 100 + int64_t{m_defenseFlat} * 100);
        return static_cast<int>(clampToInt(std::max<int64_t>(defenseHalfTime() ? r / 200 : r / 100, 1)));
    }
    int qv = 0, qp = 0;
    pinnedSkillDefense(&qv, &qp);
    const int64_t v = m_modDefense.value();
    int64_t r = (health + 100) *
                ((100 + m_defensePercent + m_defenseGroup.percentTimed + qp + m_defenseGroup.percent2Timed) * (m_defenseBase + v) / 100 +
                 qv + (int64_t{m_defenseFlat} + m_defenseGroup.flatTimed) * 100) /
                100;
    // The timed percent acts on the finished sum, before the halving: 20000 at -10 becomes 18000,
    // then 9000.
    if (m_defenseTime) r += m_defensePercentTimed * r / 100;
    if (defenseHalfTime()) r /= 2;
    return static_cast<int>(clampToInt(std::max<int64_t>(r, 1)));
}

int CHero::hasDefenseBuff() {
    if (m_defenseGroup.flatTimed > 0 || m_defenseGroup.percentTimed > 0) return 1;
    if (m_defenseTime && m_defensePercentTimed > 0) return 1;
    if (m_modDefense.value() != 0) return 1;
    int qv = 0, qp = 0;
    pinnedSkillDefense(&qv, &qp);
    return qv != 0;
}

int CHero::hasDefenseDebuff() const {
    if (m_defenseGroup.flatTimed < 0 || m_defenseGroup.percentTimed < 0) return 1;
    return m_defenseTime && m_defensePercentTimed < 0;
}

// type must lie in 228..233 to index the six entries. Entry 20, 3 per level, level 10 and addend 5
// give 55.
int CHero::boost(int type, int addend, int level) const {
    return m_modBoost[type - 228].value() + level * m_modBoostPerLevel.value() + addend;
}

// ---- Skills ----

float CHero::getKnowledgeRate(const SkillRecord* record) {
    if (record) {
        // A nonzero word in any of these six pairs, or bit 0 of word 60, fixes the rate; only
        // otherwise does knowledge decide.
        for (int at : {330, 344, 358, 372, 386, 400})
            if (record->i16(at) != 0 || record->i16(at + 2) != 0) return 0.005f;
        if (record->u16(60) & 1) return 0.005f;
    }
    return knowledgeRateFor(getKnowledge(0, 0));
}

int CHero::getSkillLevelBonus(const SkillRef& skill) const {
    int bonus = m_modSkillLevel.value();
    const SkillRecord* r = getSkillRecord(skill.id);
    if (!r) return bonus;
    // A tier outside 1..5 has no tier entry to read.
    const int tier = r->u16(54);
    // An entry serves its own tier and those below it: a tier 3 skill sums entries 3, 4 and 5.
    if (tier >= 1 && tier <= 5)
        for (int k = tier; k <= 5; ++k) bonus += m_modSkillTier[k - 1].value();
    const uint16_t categories = r->u16(208);
    for (int bit = 1; bit <= 5; ++bit)
        if (categories & (1u << bit)) bonus += m_skillCategoryBonus[bit - 1].value;
    return bonus;
}

int CHero::getPassiveSkillValue(int key, int type) const {
    for (uint16_t slot : m_passiveSlots) {
        // 0xffff ends the list, so used slots must be packed at the front.
        if (slot == 0xffff) break;
        if (slot >= kHeroSkillSlots) continue;
        const SkillRef& s = m_skills[slot];
        const SkillRecord* r = getSkillRecord(s.id);
        if (!r || r->u16(1524) != key) continue;
        // The first skill with the key decides, even unlearned; later slots are not tried.
        if (s.level == 0) return 0;
        const int n = s.level + getSkillLevelBonus(s);
        // A cap of 0 means no cap. Base 100 plus 20 a level at level 7 is 240, which a cap of 200
        // cuts to 200.
        auto capped = [](int v, int cap) { return cap ? std::min(v, cap) : v; };
        if (type == 1) return capped(r->i16(1526) + n * r->i16(1528), r->i16(1530));
        if (type == 2) return capped(r->i16(1532) + n * r->i16(1534), r->i16(1536));
        return 0;
    }
    return 0;
}

// ---- Weapons ----

int weaponIndexOfJob(int job) { return (job & 1) && job != 11 ? 17 : 0; }

// Null while the pending flag for that slot is set (2 for slot 0, 4 for slot 17), even if the slot
// holds an item.
ItemInstance* CHero::getCurrentWeapon() {
    const int slot = weaponIndexOfJob(m_job);
    if ((slot == 0 && (m_pendingFlags & 2)) || (slot == 17 && (m_pendingFlags & 4))) return nullptr;
    return m_equip[slot].templateIndex() == 0xffff ? nullptr : &m_equip[slot];
}

ItemInstance* CHero::getOtherFormWeapon() {
    const int slot = weaponIndexOfJob(otherFormJob());
    if ((slot == 0 && (m_pendingFlags & 2)) || (slot == 17 && (m_pendingFlags & 4))) return nullptr;
    return m_equip[slot].templateIndex() == 0xffff ? nullptr : &m_equip[slot];
}

ItemInstance* CHero::getOffhandWeapon() {
    if (!(m_job == 9 || m_job == 12 || m_job == 22 || m_job == 23)) return nullptr;
    return m_equip[1].templateIndex() == 0xffff ? nullptr : &m_equip[1];
}

int CHero::getMiniPetMode(int pet) const {
    // Pet -1 is the one the inventory's mini-pet tab has selected (none: mode 0).
    if (pet == -1) pet = m_selectedMiniPet;
    if (pet < 0 || pet >= kHeroMiniPetRecords) return 0;
    const uint32_t second = readU32LE(m_miniPets[pet] + 4);
    if (second & (1u << 29)) return 2;
    return (second >> 28) & 1;
}

int CHero::isActionReady() const { return static_cast<uint32_t>(s_frameCounter) - m_lastActionTick >= 32; }
int CHero::isActionReadySlow() const { return static_cast<uint32_t>(s_frameCounter) - m_lastActionTick >= 64; }

int CHero::computeSkillPointTotal() const {
    int64_t total = 0;
    // Reaching level k pays k points, at most 100: level 3 has earned 2 + 3 = 5.
    for (uint32_t level = 2; level <= m_level && level <= static_cast<uint32_t>(kMaxLevel); ++level) total += std::min<uint32_t>(level, 100);
    total += m_bonusSkillPoints + 100 * ((m_upgradeLevels >> 4) & 0xf) + rebirthBonus(rebirthCount());
    // An experience entry of 0 (a level past the table) gives no share.
    const uint32_t next = getNextLevelExp();
    // The current level pays its share in advance: halfway through level 49 adds 25 of level 50's
    // 50 points.
    if (next) total += int64_t{m_exp} * std::min<int64_t>(int64_t{m_level} + 1, 100) / next;
    return static_cast<int>(clampToInt(total));
}

// Reads the wisdom entry directly, without job partner, upgrades or penalty. An entry of 30 gives
// -3000.
int CHero::getMpCostCut() const { return -100 * m_modStats[kGrowWisdom].value(); }
