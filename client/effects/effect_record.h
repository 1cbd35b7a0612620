#pragma once
// The skill record's words that the effect runtime reads: the two the record layout places
// itself and, through the record's table of field places, the rest.
#include <cstdint>

#include "client/data/skill_table.h"

inline uint16_t castAction(const SkillRecord& r) { return static_cast<uint16_t>(r.field(SkillField::castAction)); }
inline uint32_t castFlags(const SkillRecord& r) { return r.castFlags(); }
inline uint32_t aimFlags(const SkillRecord& r) { return r.aimFlags(); }
inline uint16_t hpCostPercent(const SkillRecord& r) {
    return static_cast<uint16_t>(r.field(SkillField::hpCostPercent));
}
inline uint16_t recoilPercent(const SkillRecord& r) {
    return static_cast<uint16_t>(r.field(SkillField::recoilPercent));
}
inline uint32_t ownerFlags(const SkillRecord& r) { return r.field(SkillField::ownerFlags); }
inline uint16_t targetMark(const SkillRecord& r) { return static_cast<uint16_t>(r.field(SkillField::targetMark)); }
