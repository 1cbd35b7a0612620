#pragma once
// The skill values the effect families read at their owner: the weapon-scaled value (which
// takes the weapon's own value only when the caster is the local hero, the one actor whose
// worn item the client knows by its instance), and the field's timed effect at a point.
#include "client/effects/skill_effect.h"

int effectWeaponScaledValue(const SkillEffect& e);
// The record's timed effect at (x, y) with the given value; nothing for kind 0.
void addRecordTimedEffect(const SkillEffect& e, int x, int y, int value);
// 1 when the effect's owner is the local hero's actor.
int ownerIsHero(const SkillEffect& e);
// The skill's base value of MP to the hero when the owner is the hero, whatever the record's
// no-MP word says (the bursts that give MP on their launch frame do not ask it).
void giveHeroMpAlways(const SkillEffect& e);
