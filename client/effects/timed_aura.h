#pragma once
// Effects with a lifetime of their own: the timed aura or field at a point (46), which waits,
// grows, plays an opening action, loops a second one until its time is up and may shrink
// away, and the ice stalagmite (70), a spike that rises under its owner, lifts the owner's
// body by the record's lift table, holds it up and finally sinks or breaks.
#include <cstdint>

#include "client/effects/skill_effect.h"

// Type 46 shares the size, growth and delay words and the end time of the area effects
// (area_effects.h), so the shared draws read it as they read the marker.
int startTimedAura(SkillEffect& e);
int updateTimedAura(SkillEffect& e);
// The set-up on the caster's launch frame (also the held area's, and the manager's direct
// aura): 1 when the aura runs, 0 when the record has no impact animation.
int setupTimedAura(SkillEffect& e);
// The aura's frames: after the last one the frame holds or wraps, and the opening action
// gives way to the looping second one.
void advanceAuraFrames(SkillEffect& e);

namespace stalagmite_words {
enum : int { phase = 0, refresh = 1, holdLift = 2 };
enum : int { rising = 0, holding = 1, sinking = 2, breaking = 3 };
// The lift tables in the record's effect parameters: rising from word 2, holding at word
// 10, which also starts the sinking table.
constexpr int kRiseTable = 2, kHoldWord = 10;
}

int startIcyStalagmite(SkillEffect& e);
int updateIcyStalagmite(SkillEffect& e);
// The actor's entry points (effect may be null where the actor has no live slot).
void putIcyStalagmite(SkillEffect* e);
void sinkIcyStalagmite(SkillEffect* e);
// 3 when the stalagmite switched to breaking, else 0.
int breakIcyStalagmite(SkillEffect* e);
// 1 when the stalagmite rose at once; 0 when the server had already ended it (the owner then
// refreshes its skill effect instead).
int raiseIcyStalagmite(SkillEffect* e);

