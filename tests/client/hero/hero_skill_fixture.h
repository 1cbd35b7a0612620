#pragma once
// Skill records made in place for the hero's skill questions: a defined record of any job,
// category 63 (always permitted), tier 1, no MP cost, no group and no prerequisites, with
// the fields a test changes set on top.
#include <cstdint>

#include "client/data/skill_table.h"
#include "engine/core/byte_order.h"

namespace herotest {

inline SkillRecord& defineSkill(uint16_t id, uint16_t effectType = 0) {
    SkillRecord& r = skillRecords()[id];
    SkillRecord::setDefaults(r);
    writeU16LE(r.b + 0, id);
    writeU16LE(r.b + 4, effectType);
    writeU32LE(r.b + 1712, 63u << 11);
    writeU16LE(r.b + 1308, 0xffff);
    writeU16LE(r.b + 72, 0);
    writeU16LE(r.b + 74, 0);
    return r;
}

inline void setJob(SkillRecord& r, uint16_t job) { writeU16LE(r.b + 16, job); }
inline void setCategory(SkillRecord& r, uint32_t category) { writeU32LE(r.b + 1712, category << 11); }
inline void setPrerequisite(SkillRecord& r, int k, uint16_t id, uint16_t level) {
    writeU16LE(r.b + 1308 + 4 * k, id);
    writeU16LE(r.b + 1310 + 4 * k, level);
    if (k < 4) writeU16LE(r.b + 1312 + 4 * k, 0xffff);
}

}  // namespace herotest
