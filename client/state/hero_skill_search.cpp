// The hero's skills found by their key word or their effect type: queries of the record
// alone, which the field asks (the trap picking, the actor's skill-effect end) as well as the
// hero's own code.
#include <cstdint>

#include "client/data/skill_table.h"
#include "client/state/hero.h"

namespace {
constexpr int kKeyAt = 196;
constexpr uint16_t kStalagmiteEffectType = 70;
}  // namespace

SkillRef CHero::findSkillByKey(uint16_t key) const {
    for (const SkillRef& s : m_skills) {
        const SkillRecord* r = getSkillRecord(s.id);
        if (r && SkillRecord::matchesWeapon(*r, m_job) && r->u16(kKeyAt) == key) return s;
    }
    return {0xffff, 0};
}

SkillRef CHero::findKind70Skill() const {
    for (const SkillRef& s : m_skills) {
        const SkillRecord* r = getSkillRecord(s.id);
        if (r && r->effectType() == kStalagmiteEffectType) return s;
    }
    return {0xffff, 0};
}
