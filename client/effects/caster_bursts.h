#pragma once
// Bursts that play one animation in place, without flying: at the caster's hands or as a ring
// of its afterimages (10), following the caster's attack speed (11), with a hit on the
// caster's marked frame (12), followed by a striking dash (13), a looping aura (16), a
// one-shot burst (80), a touch that leaves a sprite on the target (84), and the types that
// are only a cast (15, 38, 47, 52).
#include <cstdint>
#include <vector>

#include "client/effects/skill_effect.h"
#include "engine/core/fixed_math.h"

namespace hands_words {
enum : int { done = 0 };
}
namespace marked_words {
enum : int { phase = 0 };
}
// drawFlags bits of the bursts.
constexpr uint32_t kDrawSizedFromValue = 0x8000, kDrawAfterimageRing = 0x4000000;
// aimFlags bit: drawn at the caster's feet.
constexpr uint32_t kAimDrawAtActor = 0x400;

int startHandsBurst(SkillEffect& e);  // 10
int updateHandsBurst(SkillEffect& e);
void drawHandsBurst(SkillEffect& e);
// The ring of afterimages of a weapon-scaled value a around a caster at x: their offsets.
std::vector<IntPoint> afterimageRing(int a, int ownerX);

int startPacedBurst(SkillEffect& e);  // 11
int updatePacedBurst(SkillEffect& e);
void drawPacedBurst(SkillEffect& e);
// The percent the caster's attack speed makes of the burst's frame speed.
int casterPacePercent(cACTOR* owner, const SkillRecord& r);

int startMarkedBurst(SkillEffect& e);  // 12, 13
int updateMarkedBurst(SkillEffect& e);
void drawMarkedBurst(SkillEffect& e);

int startAura(SkillEffect& e);  // 16
int updateAura(SkillEffect& e);
void drawAura(SkillEffect& e);

int startOneShotBurst(SkillEffect& e);  // 80
int updateOneShotBurst(SkillEffect& e);
void drawOneShotBurst(SkillEffect& e);

int startTouch(SkillEffect& e);  // 84
int updateTouch(SkillEffect& e);

int startCastOnly(SkillEffect& e);  // 15, 38, 47, 52

void installCasterBurstTypes();
