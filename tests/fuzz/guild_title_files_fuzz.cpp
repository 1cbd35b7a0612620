// Drives the guild-skill, title and guild mark loaders with one hostile file: whatever
// loads must answer every rule, bonus and tooltip within its records and buffers
// (AddressSanitizer watches the reads, the tooltips must stay within their size).
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "client/hero/guild_skills.h"
#include "client/hero/title_manager.h"
#include "client/state/guild_info.h"
#include "client/state/hero.h"
#include "tests/fuzz/fuzz_input.h"

// Runs the same bytes through all three loaders, then overwrites the shared guild and hero state
// the checks read, so leftovers from an earlier input don't decide the outcome. Load results are
// ignored: the lookups below have to cope with a refused file too.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    s_guildSkills.loadBytes(data, size);
    s_titleManager.loadBytes(data, size);
    GuildMarkTable marks;
    parseGuildMarkInfo(marks, data, size);
    size_t sum = 0;
    for (int t = 0; t < kGuildMarkTables; ++t) sum += static_cast<size_t>(marks.classOf(t, static_cast<int>(size & 0xffff)));

    // The learned levels and the hero's guild come from the input too.
    uint8_t* learned = g_guild.m_bSkillLevel;
    std::memset(learned, 0, kGuildSkillCount);
    // The first four bytes are skipped. Ten input bytes give six learned levels, and the memset
    // above leaves the rest at 0; with four bytes or fewer the count is 0.
    std::memcpy(learned, data + (size > 4 ? 4 : size), std::min<size_t>(size > 4 ? size - 4 : 0, kGuildSkillCount));
    // The last byte gives a guild level from 0 to 8.
    g_guild.m_wGuildLevel = static_cast<uint16_t>(size ? data[size - 1] % 9 : 0);
    const GuildSkillView guild = guildSkillViewOf(g_guild);
    const GuildSkillTotals totals = computeGuildSkillTotals(guild);
    sum += totals.limit1 + totals.limit5;
    s_hero.resetModifiers();
    s_hero.m_guildId = 1;
    s_hero.m_guildRank = static_cast<uint16_t>(size % 8);
    s_hero.m_job = static_cast<uint16_t>(size % 26);
    s_hero.applyGuildSkillsOf(g_guild);
    const GuildRaiseRights rights{1, static_cast<int64_t>(size) * 1000, static_cast<int>(size & 1)};
    for (int n = 0; n < kGuildSkillCount; ++n) {
        if (!s_guildSkills.getSkill(n)) continue;
        sum += static_cast<size_t>(guildSkillCanRaise(guild, rights, n) + guildSkillMaxLevel(guild, n));
        const char* tip = buildGuildSkillTooltip(g_guild, n, learned[n]);
        // A length equal to the buffer size already fails, since the terminator needs a byte as
        // well.
        if (!tip || std::strlen(tip) >= static_cast<size_t>(kGuildSkillTooltipSize)) std::abort();
    }

    // The hero outlives a run, so titles from the previous input must go before applyTitles reads
    // the table.
    for (TitleEntry& t : s_hero.m_titles) t = {kEmptyTitleEntry, 0};
    // owned advances just for ids that have a record, so entries are packed from the front and
    // stop at kHeroTitles.
    for (int id = 0, owned = 0; id < kTitleCount && owned < kHeroTitles; ++id) {
        const TitleRecord* r = s_titleManager.getTitle(id);
        if (!r) continue;
        // Levels cycle through 1 to 11: id 10 gets 11 and id 11 gets 1 again.
        const int level = 1 + id % 11;
        s_hero.m_titles[owned++] = {static_cast<uint8_t>(id), static_cast<uint8_t>(level)};
        const char* tip = buildTitleTooltip(*r, level, static_cast<int>(size % 1000));
        if (std::strlen(tip) >= static_cast<size_t>(kTitleTooltipSize)) std::abort();
    }
    s_hero.applyTitles();
    int amount = 0, flags = 0, value = 0;
    sum += static_cast<size_t>(s_hero.getInsightInfo(&amount, &flags, &value));
    if (sum == 0xFFFFFFFFu) std::abort();
    return 0;
}
