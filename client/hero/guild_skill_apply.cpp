// The guild record's derived limits and accumulators from its learned guild-skill levels.
#include <cstring>

#include "client/state/guild_info.h"

void GuildInfo::applySkills() {
    m_wLimit3 = 0;
    m_wLimit1 = 10;
    m_wLimit2 = 1;
    m_wLimit4 = 1;
    m_wLimit5 = 0;
    std::memset(m_skillEffects, 0, sizeof m_skillEffects);
    // not built yet: the effects of skills 0..99 and of the five-skill sets 100..129 at
    // their effective levels (the guild-skill table's records, h39d)
    if (m_wLimit5 == 0) std::memset(m_bSectionCount, 0, sizeof m_bSectionCount);
}
