// The hero's skill found by its key word: a query of the record alone, which the field's
// trap picking asks as well as the hero's own code.
#include <cstdint>

#include "client/data/skill_table.h"
#include "client/state/hero.h"

namespace {
constexpr int kKeyAt = 196;
}  // namespace

SkillRef CHero::findSkillByKey(uint16_t key) const {
    for (const SkillRef& s : m_skills) {
        const SkillRecord* r = getSkillRecord(s.id);
        if (r && SkillRecord::matchesWeapon(*r, m_job) && r->u16(kKeyAt) == key) return s;
    }
    return {0xffff, 0};
}
