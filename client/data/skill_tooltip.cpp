#include "client/data/skill_tooltip.h"

#include "engine/core/strings.h"

int g_tooltipSummonValue = -1;

// not built yet: the tooltip's lines (this branch builds them next).
const char* buildSkillTooltip(SkillTooltipHero&, SkillRef, int, int, int) { return nullptr; }
void appendStatusEntryLine(SkillTooltipHero&, const SkillRef&, cSTRING&, const uint8_t*, const SkillStatusValue&) {}
void appendElementDamageLines(SkillTooltipHero&, const SkillRef&, cSTRING&, int, int, int, int, int) {}
void appendRangeLine(const SkillRef&, cSTRING&, const char*, int, int) {}
void appendSummonValueLine(SkillTooltipHero&, const SkillRef&, cSTRING&, const uint8_t*) {}
int formatShortText(char* out, const char*, const char*, ...) {
    out[0] = '\0';
    return -1;
}
void resetSkillTooltip() { g_tooltipSummonValue = -1; }
