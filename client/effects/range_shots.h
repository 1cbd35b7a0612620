#pragma once
// Shots and waves that travel a fixed distance toward where the target stood instead of
// homing on it: the straight shot or row of shots (24), the widening fan (26), the single
// shot (29), the wave of bursts stepping away from the caster (32) and the slow ground wave
// with a sprite orbiting it (36). None of them hits: the server's messages carry the hits.
#include <cstdint>
#include <vector>

#include "client/effects/skill_effect.h"

// The words each type keeps in m_data; the fan's travelled distance and the ground wave's
// tick count live in m_bestDistSq, the ground wave's travelled distance in m_param.
namespace shot24_words {
enum : int { castX = 0, castY = 1 };
}
namespace fan_words {
enum : int { sparkRadius = 0 };
}
namespace burst_wave_words {
enum : int { startDistance = 0, ringSpacing, castActionSaved, castDirection };
}
namespace ground_wave_words {
enum : int { orbitSprite = 0, orbitFrames, orbitSpeed };
}
// variantFlags bits of the ground wave.
constexpr uint32_t kWaveWeaponOrbit = 0x1000000, kWaveNoSway = 0x2000000;

int startRangeShot(SkillEffect& e);  // 29
int updateRangeShot(SkillEffect& e);
void drawRangeShot(SkillEffect& e);

int startStraightShot(SkillEffect& e);  // 24; drawn as the homing volley is
int updateStraightShot(SkillEffect& e);

int startFan(SkillEffect& e);  // 26
int updateFan(SkillEffect& e);
void drawFan(SkillEffect& e);
// The headings of a fan of n missiles around b, centre first, then each pair.
std::vector<int> fanAngles(int n, int b);

int startBurstWave(SkillEffect& e);  // 32
int updateBurstWave(SkillEffect& e);
void drawBurstWave(SkillEffect& e);

int startGroundWave(SkillEffect& e);  // 36
int updateGroundWave(SkillEffect& e);
void drawGroundWave(SkillEffect& e);
// The orbit sprite of a ground wave cast by owner: the record's alternative sprite, shifted by
// the worn weapon's variant when the record asks for it.
uint16_t groundWaveOrbitSprite(const SkillRecord& r, const cACTOR* owner);

void installRangeShotTypes();
