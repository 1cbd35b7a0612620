// "data/defaultJob.dat" and "data/fighterData.dat": the starting record of every job, read
// by the skill and stat resets, and the level table of job 7's fighting values.
#include <cstdio>
#include <exception>
#include <vector>

#include "client/data/skill_table.h"
#include "client/state/hero.h"
#include "client/state/hero_tables.h"
#include "testkit/data_writers.h"
#include "tools/databuild/steps.h"

namespace databuild {

namespace {

// The demo skills every job starts with, by job pair: Slash, Spark, Mend, Quick Stab.
constexpr uint16_t kFirstSkillOfPair[13] = {0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 0, 3};

// A job's starting record: level 1, 10 in every stat and 15 in the one its pair grows by
// itself (the first seven pairs), HP and MP filled, and its first skill learned.
CharacterRecord defaultRow(int job) {
    CharacterRecord r;
    r.clearRecord();
    r.m_level = 1;
    r.m_job = static_cast<uint16_t>(job);
    for (int16_t& s : r.m_baseStats) s = 10;
    const int32_t* growth = growthRow(job);
    for (int c = 0; growth && c < 7; ++c)
        if (growth[c] > 0) r.m_baseStats[kStatGrowthToRecord[c]] = 15;
    r.m_hpPerHealth = 500;   // hundredths of HP per point of Health
    r.m_hpPerLevel = 1000;
    r.m_hp = r.m_baseStats[kStatHealth] * r.m_hpPerHealth + r.m_hpPerLevel;
    r.m_mp = (1 + r.m_baseStats[kStatCharisma]) * 100;
    r.m_baseAttackLow = static_cast<uint16_t>(4 + job % 3);
    r.m_baseAttackHigh = static_cast<uint16_t>(r.m_baseAttackLow + 4);
    r.m_baseDefense = static_cast<uint16_t>(3 + job % 2);
    for (int i = 0; i < 6; ++i) r.m_baseResists[i] = static_cast<int16_t>(i == job % 6 ? 10 : 0);
    r.m_skills[0] = {kFirstSkillOfPair[job / 2], 1};
    return r;
}

// Job 7 adds these to its attack bounds (hundredths) as it rises through the levels.
const FighterRecord kFighterLevels[] = {
    {1, 9, 200, 400, 1000, 5},
    {10, 29, 500, 900, 1500, 10},
    {30, 59, 900, 1600, 2000, 15},
    {60, 9999, 1500, 2500, 3000, 20},
};

}  // namespace

bool buildHeroData(const BuildContext& ctx) {
    std::vector<CharacterRecord> rows;
    for (int job = 0; job < kJobCount; ++job) rows.push_back(defaultRow(job));
    const std::vector<FighterRecord> fighters(std::begin(kFighterLevels), std::end(kFighterLevels));
    try {
        testkit::writeDataFile(ctx.gameFolder, "data/defaultJob.dat", testkit::writeDefaultJobFile(rows));
        testkit::writeDataFile(ctx.gameFolder, "data/fighterData.dat", testkit::writeFighterDataFile(fighters));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "hero data: %s\n", e.what());
        return false;
    }
    return true;
}

}  // namespace databuild
