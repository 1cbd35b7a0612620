#pragma once
// What the bar's drawing and its tooltips share: the rules that decide covers and labels,
// the page shown and the text object of the bar.
#include <cstdint>

#include "client/data/skill_table.h"
#include "client/hud/hud_bar.h"

class cTEXT;

// The bar's text object (the first font slot).
cTEXT& hudText();
// The page the bar shows: a stored page outside 0..9 shows page 0.
int shownQuickSlotPage();
// A pinned skill is usable: kind 1 and effect type 76 by MP, kind 2 by the MP tier, and a
// skill tied to a summon only while such a summon is out.
bool pinnedSkillUsable(const SkillRef& ref);
// The skill slot an ability (0 left, 1 right, 2 sub, 3 support) shows, 0xFFFF for none: an
// empty ability, a slot outside the skill slots, a slot without a defined skill or with a
// skill not learned (level 0) shows nothing. The draw, the tooltip and the drag all go by it:
// the left ability cannot be cleared, so it can stay on a slot the bar shows empty.
uint16_t shownAbilitySlot(int ability);
// An ability (0 left, 1 right, 2 sub, 3 support) of the skill slot is drawn covered.
bool abilityCovered(int ability, uint16_t slot);
// The label of a quick-slot skill: in reach of a target, usable, or neither (cooldown).
enum HudSkillLabel : int { kHudLabelInReach, kHudLabelUsable, kHudLabelCooldown };
int quickSkillLabel(uint16_t slot);
// The MP numbers: white, then black over the filled part of the gauge.
void drawMpNumbers(int mp, int maxMp, int filledWidth);
// The cell pin `pin` is drawn in (screen pixels, both edges inside); false for a pin the bar
// does not show.
bool pinnedSkillCell(int pin, HudRect* cell);
// The pinned skill drawn at the point (screen pixels): its index among the four, -1 none.
int pinnedSkillAt(int x, int y);
// The hero's follow-up keys as the notice strip shows them (green on, grey off); null while
// neither is on.
const char* followUpKeysText();
