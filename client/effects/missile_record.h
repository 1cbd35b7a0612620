#pragma once
// The skill record's words that flying effects read: their sprites, speed, trail and
// per-type words. The record's own table does not place these yet; they sit in bytes no
// other reader uses and move with that table, in this one place.
#include <cstdint>

#include "client/data/skill_table.h"

namespace missile_record {
constexpr int kMissileSpeedAt = 18;       // pixels a missile moves per update (the skill moves' speed word)
constexpr int kMpGainBaseAt = 76;         // with the step at 78: SkillRef::getBaseValue
constexpr int kMissileSpriteAt = 92;      // effect sprites, 0xffff none
constexpr int kSparkSpriteAt = 94;
constexpr int kAltSpriteAt = 96;
constexpr int kImpactSpriteAt = 98;
constexpr int kAreaSpriteAt = 100;
constexpr int kTrailSpriteAt = 102;
constexpr int kTrailBackDistanceAt = 104;
constexpr int kTrailParamAt = 106;        // scatter of dropped trail sprites
constexpr int kTrailModeAt = 108;         // 1 stretched trail, 4 particle line
constexpr int kTrailArgsAt = 110;         // five u16
constexpr int kTrailArgCount = 5;
constexpr int kAnimSpeedPercentAt = 120;
constexpr int kNoMpGainAt = 122;
constexpr int kSizeBaseAt = 124;
constexpr int kEffectFlagsAt = 126;
constexpr int kDrawFlagsAt = 128;         // u32
constexpr int kEffectParamsAt = 132;      // eight u16 words, meaning by type
constexpr int kEffectParamCount = 8;
constexpr int kSpriteScaleAt = 1564;      // percent
}  // namespace missile_record

// effectFlags bits.
enum : uint16_t { kEffectTrailFlag = 0x2, kEffectAimAtFeet = 0x8 };
// castFlags bit of the beam draw.
constexpr uint32_t kCastBeamMode = 0x10000000;
// aimFlags bits 12..16 of the aimed variant.
constexpr uint32_t kAimVariantMask = 0x1f000, kAimVariant = 0x18000;

inline uint16_t missileSpeed(const SkillRecord& r) { return r.u16(missile_record::kMissileSpeedAt); }
inline uint16_t missileSprite(const SkillRecord& r) { return r.u16(missile_record::kMissileSpriteAt); }
inline uint16_t sparkSprite(const SkillRecord& r) { return r.u16(missile_record::kSparkSpriteAt); }
inline uint16_t altSprite(const SkillRecord& r) { return r.u16(missile_record::kAltSpriteAt); }
inline uint16_t impactSprite(const SkillRecord& r) { return r.u16(missile_record::kImpactSpriteAt); }
inline uint16_t areaSprite(const SkillRecord& r) { return r.u16(missile_record::kAreaSpriteAt); }
inline uint16_t trailSprite(const SkillRecord& r) { return r.u16(missile_record::kTrailSpriteAt); }
inline uint16_t trailBackDistance(const SkillRecord& r) { return r.u16(missile_record::kTrailBackDistanceAt); }
inline uint16_t trailParam(const SkillRecord& r) { return r.u16(missile_record::kTrailParamAt); }
inline uint16_t trailMode(const SkillRecord& r) { return r.u16(missile_record::kTrailModeAt); }
inline uint16_t trailArg(const SkillRecord& r, int i) { return r.u16(missile_record::kTrailArgsAt + 2 * i); }
inline uint16_t animSpeedPercent(const SkillRecord& r) { return r.u16(missile_record::kAnimSpeedPercentAt); }
inline uint16_t noMpGain(const SkillRecord& r) { return r.u16(missile_record::kNoMpGainAt); }
inline uint16_t sizeBase(const SkillRecord& r) { return r.u16(missile_record::kSizeBaseAt); }
inline uint16_t effectFlags(const SkillRecord& r) { return r.u16(missile_record::kEffectFlagsAt); }
inline uint32_t drawFlags(const SkillRecord& r) { return r.u32(missile_record::kDrawFlagsAt); }
inline uint16_t effectParam(const SkillRecord& r, int i) { return r.u16(missile_record::kEffectParamsAt + 2 * i); }
inline uint16_t spriteScale(const SkillRecord& r) { return r.u16(missile_record::kSpriteScaleAt); }
