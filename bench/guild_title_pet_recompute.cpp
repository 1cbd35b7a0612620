// The title, mini-pet and guild steps of one recompute with every place filled: 50 owned
// titles of six bonus entries each, 16 mini-pets and 150 learned guild skills; next to a
// memcpy of the whole hero record measured in the same run.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>

#include "bench/hero_record_copy.h"
#include "client/hero/guild_skills.h"
#include "client/hero/hero.h"
#include "client/hero/mini_pet.h"
#include "client/hero/title_manager.h"
#include "client/state/guild_info.h"
#include "testkit/guild_title_file_writers.h"

namespace {

// The guild record the steps read: every skill learned to level 5, guild level 5.
GuildInfo s_guild;

void setUp() {
    resetHero();
    std::vector<testkit::GuildSkillDesc> skills;
    for (int n = 0; n < kGuildSkillCount; ++n) {
        testkit::GuildSkillDesc s{.number = n, .maxLevel = 10};
        for (uint16_t kind : {5, 9, 12, 48, 32, 40}) s.effects.push_back({kind, {3, 2, 2, 1}});
        skills.push_back(s);
        s_guild.m_bSkillLevel[n] = 5;
    }
    const testkit::Bytes skillFile = testkit::writeGuildSkillFile(skills);
    s_guildSkills.loadBytes(skillFile.data(), skillFile.size());
    std::vector<testkit::TitleDesc> titles;
    std::array<int32_t, 10> level{};
    level.fill(2);
    for (int id = 0; id < kHeroTitles; ++id) {
        testkit::TitleDesc t{.id = id, .rule = 1, .value = 10};
        for (uint16_t kind : {23, 24, 17, 13, 0, 11}) t.bonuses.push_back({kind, {level, level, level, level, level}});
        titles.push_back(t);
    }
    const testkit::Bytes titleFile = testkit::writeTitleFile(titles);
    s_titleManager.loadBytes(titleFile.data(), titleFile.size());
    CHero& h = s_hero;
    h.m_job = 2;
    h.m_level = 120;
    h.m_guildId = 3;
    h.m_guildRank = 6;
    for (int i = 0; i < kHeroTitles; ++i) h.m_titles[i] = {static_cast<uint8_t>(i), 5};
    // Sixteen pets of level 30, each with all its skill words set; two of them active.
    for (int p = 0; p < kHeroMiniPetRecords; ++p) {
        MiniPetRecord& pet = *h.getMiniPet(p);
        pet.setWord0(30u | (static_cast<uint32_t>(p % kMiniPetKinds) << 7));
        pet.setTallies(10, 80, 10);
        for (int w = 0; w < kMiniPetSkillWords; ++w) pet.setSkillWord(w, static_cast<uint16_t>(w + 1));
    }
    h.m_activePet = 0;
    h.m_activePet2 = 1;
}

void BM_TitlePetGuildSteps(benchmark::State& state) {
    setUp();
    s_guild.m_wGuildLevel = 5;
    for (auto _ : state) {
        s_hero.resetModifiers();
        s_hero.applyTitles();
        s_hero.applyMiniPetBonuses();
        s_hero.applyGuildSkillsOf(s_guild);
        benchmark::DoNotOptimize(s_hero.m_modStats[0].permanent);
        benchmark::ClobberMemory();
    }
    resetHero();
}
BENCHMARK(BM_TitlePetGuildSteps);

// The reference: one copy of the whole hero record.
void BM_HeroRecordCopy(benchmark::State& state) {
    setUp();
    runHeroRecordCopy(state);
    resetHero();
}
BENCHMARK(BM_HeroRecordCopy);

}  // namespace
