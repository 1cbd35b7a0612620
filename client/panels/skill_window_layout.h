#pragma once
// What the skill window's drawing, hit test and buttons share: the skill record fields they
// read, the grid and list pitches, and the row texts.
#include <cstddef>
#include <cstdint>

constexpr int kSkillIconAt = 2;           // u16 icon number in the skill icon set
constexpr int kSkillTierAt = 54;          // u16 tier 1..5
constexpr int kSkillPrerequisitesAt = 1308;  // five (u16 id, u16 level), ended by id 0xFFFF
constexpr int kSkillPrerequisiteCount = 5;
constexpr int kSkillGridPitchX = 125, kSkillGridPitchY = 43, kSkillListPitchY = 17;

inline int skillGridColumnX(int cell) { return kSkillGridPitchX * (cell % 2); }

// The level + bonus the skill of the slot shows: the bonus only for a learned skill of the
// hero's own job. 0 when it has none.
int skillShownBonus(uint16_t slot);
// The text list's row text as it is measured (no colours): "%s(Lv %d/%d)", "%s(Lv %d)" or the
// name alone for a slot not learned.
void skillListMeasureText(uint16_t slot, char* out, size_t size);
