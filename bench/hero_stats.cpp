// The hero's derived stats as the status window reads them every frame, and the recompute
// that rebuilds them after every change; next to a memcpy of the whole hero record measured
// in the same run.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>

#include "bench/hero_record_copy.h"
#include "client/data/skill_table.h"
#include "client/hero/hero.h"
#include "engine/core/byte_order.h"

namespace {

// A level-45 hero of job 3 (its stats kept swapped) with timed buffs and debuffs running,
// a learned passive skill and a defence skill pinned, so the getters take their long paths.
void setUpHero() {
    resetHero();
    resetSkillTable();
    CHero& h = s_hero;
    h.m_job = 3;
    h.m_level = 45;
    h.m_exp = 12345;
    h.m_hpPerHealth = 800;
    h.m_hpPerLevel = 1500;
    h.m_baseHpBonus = 2000;
    h.m_baseMpBonus = 1000;
    for (int i = 0; i < kBaseStatCount; ++i) h.m_baseStats[i] = static_cast<int16_t>(40 + 7 * i);
    h.m_baseAttackLow = 40;
    h.m_baseAttackHigh = 65;
    h.m_baseDefense = 30;
    h.m_alignment = 80;
    for (int i = 0; i < 6; ++i) h.m_baseResists[i] = static_cast<int16_t>(5 * i);
    h.m_upgradeLevels = 0x1234;
    h.m_statUpgrades = 0x00321321;
    h.m_hp = 50000;
    h.m_mp = 20000;
    // A passive skill (kind key 2: maximum HP) and a pinned defence skill.
    SkillRecord& passive = skillRecords()[100];
    writeU16LE(passive.b, 100);
    writeU16LE(passive.b + 54, 3);
    writeU16LE(passive.b + 1524, 2);
    writeU16LE(passive.b + 1532, 500);
    writeU16LE(passive.b + 1534, 100);
    SkillRecord& guard = skillRecords()[101];
    writeU16LE(guard.b, 101);
    writeU16LE(guard.b + 58, 1);
    writeU16LE(guard.b + 314, 300);
    writeU16LE(guard.b + 318, 500);
    writeU16LE(guard.b + 1298, 100);
    h.m_skills[0] = {100, 5};
    h.m_skills[1] = {101, 3};
    h.recomputeStats(1, 0, 1);
    h.m_passiveSlots[0] = 0;
    h.m_passiveSlots[1] = 0xffff;
    h.m_userData.m_wPinnedSkills[h.form()][0] = 1;
    h.m_modStats[kGrowStrength].applyTimed(12, 60, 0);
    h.m_modStats[kGrowAgility].applyTimed(-4, 30, 0);
    h.m_modResist[2].applyTimed(10, 60, 0);
    h.m_attackGroup.raiseSecond(15, 60, 0);
    h.m_defenseGroup.applyFirst(8, 60, 0);
    h.m_hpGroup.applySecond(10, 60, 0);
    h.m_modLevel.applyTimed(2, 60, 0);
}

// What the status window's character page asks for on every frame it is open.
int64_t readStatusWindow(CHero& h) {
    int64_t sum = h.getLevel(0);
    sum += h.getStrength(0, 0) + h.getAgility(0, 0) + h.getHealth(0, 0) + h.getWisdom(0, 0) +
           h.getKnowledge(0, 0) + h.getCharisma(0, 0) + h.getLuck(0, 0);
    for (int s = 0; s < kBaseStatCount; ++s) sum += h.hasStatOverride(s);
    sum += h.getMaxHP() + h.getMaxMP();
    sum += h.getAttackDamage(nullptr, 1) + h.getAttackDamage(nullptr, 0);
    sum += h.getDefense(0) + h.hasDefenseBuff() + h.hasDefenseDebuff();
    for (int i = 0; i < 6; ++i) sum += h.getResist(i);
    sum += h.getFactionValueA() + h.getFactionValueB() + h.getFactionValueC() + h.getFactionValueD();
    sum += h.getExpToNextLevel() + h.getRebirthLevelEquivalent() + h.computeSkillPointTotal();
    return sum;
}

void BM_StatusWindowGetters(benchmark::State& state) {
    setUpHero();
    for (auto _ : state) benchmark::DoNotOptimize(readStatusWindow(s_hero));
    resetHero();
    resetSkillTable();
}
BENCHMARK(BM_StatusWindowGetters);

void BM_RecomputeStats(benchmark::State& state) {
    setUpHero();
    for (auto _ : state) {
        benchmark::DoNotOptimize(s_hero.recomputeStats(1, 0, 1));
        benchmark::ClobberMemory();
    }
    resetHero();
    resetSkillTable();
}
BENCHMARK(BM_RecomputeStats);

// The reference: one copy of the whole hero record.
void BM_HeroRecordCopy(benchmark::State& state) {
    setUpHero();
    runHeroRecordCopy(state);
    resetHero();
    resetSkillTable();
}
BENCHMARK(BM_HeroRecordCopy);

}  // namespace
