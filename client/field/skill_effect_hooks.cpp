/*
 * Defines the single shared hook table, whose default entries are callable stubs.
 */
#include "client/field/skill_effect_hooks.h"

SkillEffectHooks s_skillEffectHooks;

void resetSkillEffectHooks() { s_skillEffectHooks = SkillEffectHooks{}; }
