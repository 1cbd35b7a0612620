#pragma once
// The skill record's fields that effects standing at a place read, beside the ones flying
// effects read (missile_record.h).
#include <cstdint>

#include "client/effects/effect_record.h"
#include "client/effects/missile_record.h"

inline uint16_t releaseAction(const SkillRecord& r) { return recordWord(r, SkillField::releaseAction); }
inline uint16_t groundSprite(const SkillRecord& r) { return recordWord(r, SkillField::groundSprite); }
inline uint16_t spritePalette(const SkillRecord& r) { return recordWord(r, SkillField::spritePalette); }
// The blend the palette draw is given (0xffff: the plain action).
inline uint16_t spriteMode(const SkillRecord& r) { return recordWord(r, SkillField::spriteMode); }
inline uint32_t drawFlags(const SkillRecord& r) { return r.field(SkillField::drawFlags); }
inline uint16_t delayValue(const SkillRecord& r) { return recordWord(r, SkillField::delayValue); }
inline uint16_t durationBase(const SkillRecord& r) { return recordWord(r, SkillField::durationBase); }
inline uint16_t durationStep(const SkillRecord& r) { return recordWord(r, SkillField::durationStep); }
inline uint16_t timedEffectMode(const SkillRecord& r) { return recordWord(r, SkillField::timedEffectMode); }
inline uint16_t timedEffectKind(const SkillRecord& r) { return recordWord(r, SkillField::timedEffectKind); }
inline uint16_t timedEffectDuration(const SkillRecord& r) { return recordWord(r, SkillField::timedEffectDuration); }
