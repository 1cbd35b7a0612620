// The recompute: the modifier block's permanent words rebuilt from the record, and the
// base copy it starts with.
#include <algorithm>
#include <cstring>
#include <memory>

#include "client/field/actor.h"
#include "client/field/field_map.h"
#include "client/hero/hero.h"

namespace {

void resetEntries(StatModifier* entries, int count) {
    for (int i = 0; i < count; ++i) entries[i].resetPermanent();
}

}  // namespace

// Clears what the last recompute added up; without it, the steps that add would pile their bonuses
// on top of the old ones. copyBaseValues must follow, as the attack range is 0 after this.
void CHero::resetModifiers() {
    for (uint16_t* w : {&m_effectTimes[0], &m_effectTimes[1], &m_optionWord, &m_effectTime3})
        if (*w == 0xffff) *w = 0;
    for (StatModifier* e : {&m_modRecovery, &m_modLevel, &m_modAttack, &m_modDefense, &m_modTimedBonusA, &m_modTimedBonusB,
                            &m_modSkillLevel, &m_modOption2, &m_modElementAll, &m_modBoostPerLevel, &m_modResistAll})
        e->resetPermanent();
    resetEntries(m_modStats, 7);
    resetEntries(m_modBonus, 5);
    resetEntries(m_modSkillTier, 5);
    resetEntries(m_modOption, 2);
    resetEntries(m_modElement, 6);
    resetEntries(m_modBoost, 6);
    resetEntries(m_modBonus3, 3);
    resetEntries(m_modResist, 6);
    std::memset(m_optionBytes, 0, sizeof(m_optionBytes));
    m_attackPercent = 0;
    m_defenseFlat = m_defensePercent = 0;
    m_hpFlat = m_hpPercent = 0;
    m_mpFlat = m_mpPercent = 0;
    m_attackLow = m_attackHigh = 0;
    m_mpDrainFloor = 0;
    // The counters are reset as a whole, so optionEntry is carried across by hand and only its
    // override is cleared.
    const StatModifier optionEntry = m_optionCounters.optionEntry;
    m_optionCounters = OptionCounters{};
    m_optionCounters.optionEntry = optionEntry;
    m_optionCounters.optionEntry.override = kNoOverride;
    std::memset(m_resistPenaltyCuts, 0, sizeof(m_resistPenaltyCuts));
    m_optionBytes2Value = 0;
    std::memset(m_optionBytes2, 0, sizeof(m_optionBytes2));
    std::memset(m_optionBytes3, 0, sizeof(m_optionBytes3));
    m_optionWord2 = 0;
    m_attackAddLow = m_attackAddHigh = 0;
    m_maxHpBonus = 0;
}

void CHero::copyBaseValues() {
    for (int i = 0; i < 6; ++i) m_modResist[i].permanent = m_baseResists[i];
    // Position i names the extra value that feeds option byte i: byte 0 takes value 4, byte 2
    // takes value 0. Only the low 8 bits are kept, so 300 would become 44.
    constexpr int kExtraToOptionByte[9] = {4, 3, 0, 5, 7, 8, 6, 1, 2};
    for (int i = 0; i < 9; ++i) m_optionBytes3[i] = static_cast<uint8_t>(m_extraBaseValues[kExtraToOptionByte[i]] & 0xff);
    m_modBonus3[0].permanent = m_extraBaseValues[9];
    m_modBonus3[2].permanent = m_extraBaseValues[10];
    m_modBonus3[1].permanent = m_extraBaseValues[11];
    m_hpBase = m_baseHpBonus;
    m_mpBase = m_baseMpBonus;
    m_defenseFlat = m_defensePercent = 0;
    // Attack and defense are kept in hundredths: a base attack of 12 becomes 1200. The fighter
    // record's valueA and valueB are added below without scaling, so they must already be in that
    // unit.
    m_attackLow = int32_t{m_baseAttackLow} * 100;
    m_attackHigh = int32_t{m_baseAttackHigh} * 100;
    m_fighterValues[0] = m_fighterValues[1] = 0;
    if (m_job == 7 && !transformTime()) {
        if (const FighterRecord* r = findLevelRecord(g_fighterData, getLevel(0))) {
            m_fighterValues[1] = r->valueD;
            // Whole-number division: a valueC of 250 gives 2.
            m_fighterValues[0] = static_cast<uint16_t>(r->valueC / 100);
            m_attackLow += r->valueA;
            m_attackHigh += r->valueB;
        }
    }
    m_defenseBase = int32_t{m_baseDefense} * 100;
    for (int i = 0; i < kBaseStatCount; ++i) m_modStats[kStatRecordToGrowth[i]].permanent = m_baseStats[i];
    // Set back to 30 on each recompute, so a step that enlarges the bag has to run after this one.
    m_bagSize = 30;
}

void CHero::setLevel(uint32_t level) {
    m_level = level;
    m_modLevel.permanent = static_cast<int16_t>(level & 0xffff);
}

// The order matters: reset, then base values, then the steps that add bonuses, and the maximum HP
// last because it is read from the finished sums.
int CHero::recomputeStats(int a, int b, int collectPassives) {
    resetModifiers();
    copyBaseValues();
    // Clears bits 9 to 18 of the pending flags; the line after it clears bit 8 of the state bits.
    m_pendingFlags &= ~(0x3ffu << 9);
    m_stateBits = static_cast<uint16_t>(m_stateBits & ~0x100u);
    m_attackPercentBonus = 0;
    applyTitles();
    applyCarriedBonuses();
    // The active mini-pets' skills and the pet set.
    applyMiniPetBonuses();
    applyGuildSkills();  // guild-skill bonuses
    if (m_serverFlags & 1) m_levelAllowance = static_cast<uint16_t>(m_levelAllowance + 40);
    // b asks nothing of the equipment step; a is the item change that trims the belt.
    applyEquipmentBonuses(a);
    if (collectPassives) collectPassiveSkills();
    const int maxHp = getMaxHP();
    // HP is only ever brought down to the new maximum here, never raised. During a tooltip look it
    // is left alone, so a lower trial maximum does not cut it.
    if (!m_tooltipRecompute && m_hp >= maxHp) setPlayerHp(maxHp);
    return maxHp;
}

void CHero::lookWithoutChange(void (*look)(void*), void* context) {
    // A look inside another look needs no copy of its own: the outer call restores the record at
    // its end.
    if (m_tooltipRecompute) {
        look(context);
        return;
    }
    // The whole record is kept, not a list of the words a recompute writes: a step added to the
    // recompute later is undone too.
    const auto kept = std::make_unique<CHero>(*this);
    // Set after the copy is taken, so putting the copy back also clears the flag. Only the hero's
    // record is undone; what `look` changes elsewhere stays.
    m_tooltipRecompute = 1;
    look(context);
    *this = *kept;
}

// Sums the resistance of index 0 to 5, and gives 0 for other indexes. The result is capped at 90
// but has no lower limit, so a strong field shift can make it negative.
int CHero::getResist(int i) {
    if (i < 0 || i > 5) return 0;
    int64_t r = m_modResist[i].value() + m_modResistAll.value() + getPassiveSkillValue(5, 1) / 100 + getWisdom(0, 0) / 20;
    // Only index 0 gains from job 15 and from riding; a riding skill of level 3 adds its level
    // bonus plus 13.
    if (i == 0) {
        if (m_job == 15) r += 15;
        const cACTOR* actor = s_pPlayerActor;
        if (actor && actor->m_wRidePose != 0xffff) {
            const SkillRef riding = findStatus145Skill();
            if (riding.id != 0xffff) r += getSkillLevelBonus(riding) + riding.level + 10;
        }
    }
    r += getFactionAdjust(i);
    // The cuts shrink the field's penalty but cannot turn it into a bonus: a shift of 30 with cuts
    // of 10 and 5 takes off 15, with cuts of 25 and 10 nothing.
    r -= std::max(0, s_field.resistanceShift[i] - m_resistPenaltyCut - m_resistPenaltyCuts[i]);
    return static_cast<int>(std::min<int64_t>(r, 90));
}

// An index without a live actor counts as not on the hero's side.
int CHero::isSameSide(uint16_t actorIndex) const {
    const cACTOR* actor = getLiveActor(actorIndex);
    return actor && actor->m_wSide == m_side;
}
