#pragma once
// Fills the field's s_skillEffectHooks with the skill manager, and registers every built
// effect type. Called once at start-up (and by tests).
void installSkillEffectHooks();
// The multi-hit casts' and hit results' entries (part of installSkillEffectHooks).
void installMultiHitHooks();
// The entries of the effects that stand at a place: walls, the wandering area's events, the
// chain's targets and the carried stalagmite.
void installAreaEffectHooks();
