/*
 * Reads the skill record's fields for effects as 16-bit words, and names the flag bits they test.
 * The one-line readers all go through recordWord, so the place of a field is known only to
 * SkillField and SkillRecord::field. They check nothing: the caller must have a record, and sprite
 * readers may return 0xffff, which the sprite helpers take as no sprite.
 */
#pragma once
// The skill record's fields that flying effects read, through the record's one table of
// field places: their sprites, speed, trail and per-type words.
#include <cstdint>

#include "client/data/skill_table.h"

// effectFlags bits.
enum : uint16_t { kEffectTrailFlag = 0x2, kEffectAimAtFeet = 0x8 };
// castFlags bit of the beam draw.
constexpr uint32_t kCastBeamMode = 0x10000000;
// aimFlags bits 12..16 of the aimed variant.
constexpr uint32_t kAimVariantMask = 0x1f000, kAimVariant = 0x18000;

// Keeps the low 16 bits only, so 0x12345 would come back as 0x2345 and a negative value as a large
// positive one.
inline uint16_t recordWord(const SkillRecord& r, SkillField f, int word = 0) {
    return static_cast<uint16_t>(r.field(f, word));
}
inline uint16_t missileSpeed(const SkillRecord& r) { return recordWord(r, SkillField::missileSpeed); }
inline uint16_t missileSprite(const SkillRecord& r) { return recordWord(r, SkillField::missileSprite); }
inline uint16_t sparkSprite(const SkillRecord& r) { return recordWord(r, SkillField::sparkSprite); }
inline uint16_t altSprite(const SkillRecord& r) { return recordWord(r, SkillField::altSprite); }
inline uint16_t impactSprite(const SkillRecord& r) { return recordWord(r, SkillField::impactSprite); }
inline uint16_t areaSprite(const SkillRecord& r) { return recordWord(r, SkillField::areaSprite); }
inline uint16_t trailSprite(const SkillRecord& r) { return recordWord(r, SkillField::trailSprite); }
inline uint16_t trailBackDistance(const SkillRecord& r) { return recordWord(r, SkillField::trailBackDistance); }
inline uint16_t trailParam(const SkillRecord& r) { return recordWord(r, SkillField::trailParam); }
inline uint16_t trailMode(const SkillRecord& r) { return recordWord(r, SkillField::trailMode); }
// Five values, 0 to 4, are used by drawStretchedTrail; i is not checked here.
inline uint16_t trailArg(const SkillRecord& r, int i) { return recordWord(r, SkillField::trailArgs, i); }
inline uint16_t animSpeedPercent(const SkillRecord& r) { return recordWord(r, SkillField::animSpeedPercent); }
// Only the value 1 withholds the MP in giveSkillMp.
inline uint16_t noMpGain(const SkillRecord& r) { return recordWord(r, SkillField::noMpGain); }
inline uint16_t sizeBase(const SkillRecord& r) { return recordWord(r, SkillField::sizeBase); }
inline uint16_t effectFlags(const SkillRecord& r) { return recordWord(r, SkillField::effectFlags); }
// Marker rain takes its sector count from index 1 and its chance from index 2, where 0 selects a
// default.
inline uint16_t effectParam(const SkillRecord& r, int i) { return recordWord(r, SkillField::effectParams, i); }
inline uint16_t spriteScale(const SkillRecord& r) { return recordWord(r, SkillField::spriteScale); }
