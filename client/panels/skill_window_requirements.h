#pragma once
// The skill requirement list beside the skill window: every skill the explained skill waits
// for, found by walking the prerequisites of the skill table through the hero's slots, with
// raise buttons that raise a row up to its required level.
#include <cstdint>

#include "engine/ui/button_group.h"

class CHero;

constexpr int kSkillRequirementRows = 52;
constexpr int kSkillRequirementShownRows = 10;
constexpr int kSkillRequirementScrollHoverOwner = 20;

struct SkillRequirementRow {
    uint16_t slot = 0xFFFF;
    uint16_t level = 0;
};

struct SkillRequirementWindow {
    int explainedSlot = 0xFFFF;
    int x = 0, y = 0;
    cBUTTONGROUP m_raiseButtons;
    uint32_t lastRaiseTime = 0;
    int rowCount = 0;  // 0: the list is closed
    SkillRequirementRow rows[kSkillRequirementRows];
};
extern SkillRequirementWindow s_skillRequirements;

// The rows of the slot's prerequisites, depth first, each slot once with the highest level
// any path asks; the explained slot is never a row. A prerequisite no slot holds is skipped,
// a cycle is walked once, and at most 52 rows are kept. The rows are then ordered by the
// tier of their skill (1 to 5, unknown tiers last), keeping the walk's order within a tier.
int collectSkillRequirements(const CHero& hero, uint16_t slot, SkillRequirementRow out[kSkillRequirementRows]);
// The amount a row's raise click asks for: the modifier's amount held to what the row still
// needs; 0 when it needs nothing.
int skillRequirementRaiseAmount(int modifierAmount, int current, int required);

void openSkillRequirements(int slot);
void closeSkillRequirements();
void drawSkillRequirements();
void updateSkillRequirements();
void resetSkillRequirements();
