#pragma once
// The skill record's words that the effect runtime reads. Those the record's own table does
// not place yet sit in bytes no other reader uses; they move with that table, in this one
// place.
#include <cstdint>

#include "client/data/skill_table.h"

namespace effect_record {
constexpr int kCastActionAt = 6;       // u16: the action the caster plays
constexpr int kCastFlagsAt = 1680;     // u32: bit 1 the owner's cast flag
constexpr int kAimFlagsAt = 1708;      // u32: bits 5..8 the owner's follow-up state
constexpr int kHpCostPercentAt = 1760; // u16, in hundredths of a percent of the maximum HP
constexpr int kRecoilPercentAt = 1762; // u16, in hundredths of a percent of the second amount
constexpr int kOwnerFlagsAt = 1764;    // u32: bit 2 the hit-flag copy, bit 5 a thrown weapon
constexpr int kTargetMarkAt = 1768;    // u16: the mark sprite shown on the target, 0xFFFF none
}  // namespace effect_record

inline uint16_t castAction(const SkillRecord& r) { return r.u16(effect_record::kCastActionAt); }
inline uint32_t castFlags(const SkillRecord& r) { return r.u32(effect_record::kCastFlagsAt); }
inline uint32_t aimFlags(const SkillRecord& r) { return r.u32(effect_record::kAimFlagsAt); }
inline uint16_t hpCostPercent(const SkillRecord& r) { return r.u16(effect_record::kHpCostPercentAt); }
inline uint16_t recoilPercent(const SkillRecord& r) { return r.u16(effect_record::kRecoilPercentAt); }
inline uint32_t ownerFlags(const SkillRecord& r) { return r.u32(effect_record::kOwnerFlagsAt); }
inline uint16_t targetMark(const SkillRecord& r) { return r.u16(effect_record::kTargetMarkAt); }
