#pragma once
// "The skill's hit sound": the hit sound name of the skill's sound block, its kind 2. Every hit
// that plays it calls this: a landed hit on an actor, a swing's hit frame, a hit on a chest or a
// map object, a skill shown on an actor. Nothing for no record.
struct SkillRecord;

void playSkillHitSound(const SkillRecord* record);
