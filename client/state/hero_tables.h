#pragma once
// The hero's compiled tables: stat growth per job pair, the rebirth bonus, the Knowledge
// rate steps, and the skill record fields the derived stats read.
#include <cstdint>

constexpr int kGrowthRows = 13;
constexpr int kGrowthColumns = 10;  // 0..6 stats in growth order, 7 free points, 8-9 zero
// The growth row of a job (job / 2); null for a job outside the table.
const int32_t* growthRow(int job);
// Bonus stat and skill points by rebirth count; 0 outside the table.
int rebirthBonus(int count);
// The rate of the step whose threshold is at most the Knowledge and whose next threshold
// is above it (the first step's rate below 0, the last one's beyond the last threshold).
float knowledgeRateFor(int knowledge);

// Skill record fields the attack damage reads.
constexpr int kSkillPerLevelDamageAt = 304;  // i16 added per effective level to both bounds
constexpr int kSkillNoBaseAttackAt = 88;     // bit 0: the base attack bounds are left out
constexpr int kSkillWeaponFlagsAt = 1306;    // bit 2 off-hand weapon, bit 3 other form's weapon
