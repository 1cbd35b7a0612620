/*
 * Plays the hit sound kept in a skill record's sound block, skipping null records.
 */
#include "client/field/skill_hit_sound.h"

#include "client/data/skill_table.h"
#include "client/field/combat_effects.h"
#include "engine/sound/sound_fx.h"

void playSkillHitSound(const SkillRecord* record) {
    if (record) s_soundFx.PlayKind2(record->b + kSkillSoundBlock);
}
