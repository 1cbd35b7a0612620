// The guild record's guild-skill rules: its learned levels read through the guild-skill
// table's rules, and the derived limits and accumulators written back.
#include <cstring>

#include "client/hero/guild_skills.h"
#include "client/state/guild_info.h"
#include "client/state/hero.h"

// The level rules need only these two things from the record: the learned levels and the guild's
// level.
GuildSkillView guildSkillViewOf(const GuildInfo& g) { return {g.m_bSkillLevel, g.m_wGuildLevel}; }

namespace {

// Starts from the values the record already holds, so that applySkillEffects adds to them.
GuildSkillTotals totalsOf(const GuildInfo& g) {
    GuildSkillTotals t;
    t.limit1 = g.m_wLimit1;
    t.limit2 = g.m_wLimit2;
    t.limit3 = g.m_wLimit3;
    t.limit4 = g.m_wLimit4;
    t.limit5 = g.m_wLimit5;
    for (int i = 0; i < kGuildEffectKindCount; ++i) t.accumulators[i] = g.m_skillEffects[i];
    return t;
}

void store(GuildInfo& g, const GuildSkillTotals& t) {
    g.m_wLimit1 = t.limit1;
    g.m_wLimit2 = t.limit2;
    g.m_wLimit3 = t.limit3;
    g.m_wLimit4 = t.limit4;
    g.m_wLimit5 = t.limit5;
    for (int i = 0; i < kGuildEffectKindCount; ++i) g.m_skillEffects[i] = t.accumulators[i];
}

}  // namespace

int GuildInfo::getSkillMaxLevel(int n) const { return guildSkillMaxLevel(guildSkillViewOf(*this), n); }

int GuildInfo::getSkillLevel(int n) const { return guildSkillLevel(guildSkillViewOf(*this), n); }

// Gathers what the guild's levels cannot tell: the right to learn, the hero's gold and the title
// some skills require.
int GuildInfo::canRaiseSkill(int n) const {
    const GuildRaiseRights rights{m_iCanLearn != 0, static_cast<int64_t>(s_hero.m_gold),
                                  s_hero.findTitleWithBonus(0) != nullptr};
    return guildSkillCanRaise(guildSkillViewOf(*this), rights, n);
}

// Adds on top of the stored totals, so calling it twice for one skill counts that skill twice.
void GuildInfo::applySkillEffects(int n, int level, int entries) {
    GuildSkillTotals t = totalsOf(*this);
    applyGuildSkillEffects(t, guildSkillViewOf(*this), n, level, entries);
    store(*this, t);
}

void GuildInfo::applySkills() {
    // Replaces the totals with freshly computed ones and can be repeated without piling up. Use it
    // after a change of levels.
    store(*this, computeGuildSkillTotals(guildSkillViewOf(*this)));
    // Without usable slots the storage has no sections either.
    if (m_wLimit5 == 0) std::memset(m_bSectionCount, 0, sizeof m_bSectionCount);
}
