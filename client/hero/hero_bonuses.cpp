// The guild step of the recompute: the learned guild skills of the hero's guild turned
// into additions to the modifier block, by the hero's guild-rank column.
#include "client/hero/hero_bonuses.h"

#include <algorithm>

#include "client/state/guild_info.h"
#include "client/state/hero.h"

namespace {

// Modifier words are 16-bit: a sum that would leave them is held at their bounds instead
// of wrapping round to the opposite sign.
void addWord(int16_t& word, int64_t n) { word = static_cast<int16_t>(std::clamp<int64_t>(word + n, INT16_MIN, INT16_MAX)); }
template <typename T>
void addCapped(T& value, int64_t n, int cap) {
    // The sum is formed in 64 bits and cut before the cast, so it can't wrap in a narrow T; a
    // negative n stops at 0.
    value = static_cast<T>(std::clamp<int64_t>(value + n, 0, cap));
}
// Unlike addCapped this lets the word go negative. With a cap of 200, 190 plus 20 ends at 200, and
// a word already above the cap is pulled down to it.
void addCappedWord(int16_t& word, int64_t n, int cap) { word = static_cast<int16_t>(std::clamp<int64_t>(word + n, INT16_MIN, cap)); }

bool isSkillLevelKind(int kind) { return (kind >= 16 && kind <= 31) || (kind >= 79 && kind <= 81); }

}  // namespace

int guildSkillColumnOfRank(int rank) {
    switch (rank) {
        case 6: return 0;
        case 4: return 1;
        case 2:
        case 3:
        case 5: return 2;
        case 1: return 3;
        default: return -1;
    }
}

// Products are taken in 64 bits and divisions drop the fraction: level 3 with e 50 gives 150 / 100
// = 1. For skill-level kinds, level 5 with vc 2 gives 500 / 2 / 100 = 2.
int guildSkillHeroValue(int kind, int level, int vc, int e, int job) {
    const int64_t l = level;
    const int64_t x = l * e / 100;
    int64_t v = 0;
    if (kind == 5 || kind == 6 || (kind >= 9 && kind <= 15)) v = l * vc;
    else if (kind == 7 || kind == 8) v = l * vc / 100;
    else if (isSkillLevelKind(kind)) {
        // Kinds 16 to 31 stand for jobs 0 to 15 and kinds 79 to 81 continue with jobs 16 to 18,
        // hence the two offsets.
        const int forJob = kind <= 31 ? kind - 16 : kind - 63;
        if (job != forJob) return 0xffff;
        // The column value divides here: a table without one (0) gives nothing; a negative one
        // takes levels away, as its sign says.
        v = vc != 0 ? l * 100 / vc / 100 : 0;
    } else if ((kind >= 32 && kind <= 37) || (kind >= 48 && kind <= 53) || (kind >= 64 && kind <= 73))
        v = x;
    return static_cast<int>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

// Adds the first entries of skill n to the hero's modifier words and returns 0. With queryOnly set
// it writes nothing and returns the value of the first entry whose kind the hero takes, which is
// 0xffff for a skill-level kind of another job. A transformed hero gets 0 either way.
int CHero::applyGuildSkill(int n, int level, int queryOnly, int entries) {
    if (transformTime()) return 0;
    const GuildSkillRecord* r = s_guildSkills.getSkill(n);
    if (!r) return 0;
    // One column value, read from entry 0, serves every entry of the skill; m_guildSkillColumn has
    // to be set before this point.
    const int vc = r->effect(0).value(m_guildSkillColumn);
    entries = std::clamp(entries, 0, kGuildSkillEffects);
    for (int i = 0; i < entries; ++i) {
        const GuildSkillEffect e = r->effect(i);
        const int kind = e.kind();
        if (kind == kNoGuildSkillEffect) continue;
        const int v = guildSkillHeroValue(kind, level, vc, e.value(0), m_job);
        const bool heroKind = kind == 5 || kind == 6 || (kind >= 7 && kind <= 37) || (kind >= 48 && kind <= 53) ||
                              (kind >= 64 && kind <= 73) || (kind >= 79 && kind <= 81);
        if (!heroKind) continue;
        if (queryOnly) return v;
        if (kind == 5) addWord(m_hpFlat, v);
        else if (kind == 6) addWord(m_mpFlat, v);
        else if (kind == 7 || kind == 8) addWord(m_modBonus[kind - 5].permanent, v);
        else if (kind >= 9 && kind <= 15) addWord(m_modStats[kind - 9].permanent, v);
        else if (isSkillLevelKind(kind)) {
            // 0xffff marks another job's kind, not an amount: added as a number it would push the
            // word to its upper bound of 32767.
            if (v != 0xffff) addWord(m_modSkillLevel.permanent, v);
        } else if (kind >= 32 && kind <= 37) addCapped(m_optionCounters.guildBytes[kind - 32], v, 200);
        else if (kind >= 48 && kind <= 53) addWord(m_modResist[kind - 48].permanent, v);
        else {
            // Kinds 64..73 end the skill: its later entries are not applied.
            constexpr int kBonus3ForKind[3] = {1, 0, 2};
            if (kind == 64) addCapped(m_optionBytes3[kGuildOptionByte], v, 200);
            else if (kind <= 67) addCappedWord(m_modBonus3[kBonus3ForKind[kind - 65]].permanent, v, 200);
            else if (kind == 68) {
                // Kind 68 raises the attack percent and every boost word, but only the boosts are
                // held at 120.
                addWord(m_attackPercent, v);
                for (StatModifier& boost : m_modBoost) addCappedWord(boost.permanent, v, 120);
            } else if (kind == 69) addWord(m_defensePercent, v);
            else addWord(m_modBonus[kind - 70].permanent, v);
            // This leaves the entry loop, since the branches are an if chain and not a switch.
            break;
        }
    }
    return 0;
}

// Gives the value of one chosen entry without changing the hero. It relies on the column stored by
// the last applyGuildSkillsOf, and 0xffff can come back here too.
int CHero::guildSkillEntryValue(int n, int entry, int level) {
    const GuildSkillRecord* r = s_guildSkills.getSkill(n);
    if (!r || entry < 0 || entry >= kGuildSkillEffects) return 0;
    const GuildSkillEffect e = r->effect(entry);
    return guildSkillHeroValue(e.kind(), level, r->effect(0).value(m_guildSkillColumn), e.value(0), m_job);
}

void CHero::applyGuildSkillsOf(const GuildInfo& guild) {
    // No guild, or a rank without a column, returns before the stored column and guild level are
    // touched.
    if (m_guildId == 0xffff) return;
    const int column = guildSkillColumnOfRank(m_guildRank);
    if (column < 0) return;
    // Stored ahead of the loop because applyGuildSkill reads its column from the member. The
    // bonuses are added to what the words already hold, so a second run without a reset counts
    // them twice.
    m_guildSkillColumn = static_cast<uint16_t>(column);
    m_guildLevel = guild.m_wGuildLevel;
    for (int n = 0; n < kGuildSkillSetEnd; ++n) {
        const int level = guild.getSkillLevel(n);
        if (level > 0) applyGuildSkill(n, level, 0, guildSkillEntriesApplied(guildSkillViewOf(guild), n));
    }
}

void CHero::applyGuildSkills() { applyGuildSkillsOf(g_guild); }
