#pragma once
// The checks and steps every cast and hit message of the server shares: the actors it names
// looked up (an unknown one is asked for again), the weapon check, the caster's MP or
// position, the hero's MP field, the line check that drops the hero's continuous attack and
// the frame delay.
#include <cstdint>

#include "client/data/skill_table.h"
#include "client/field/actor.h"

namespace cast_checks {

// An id a message names: below 2048 and live, else queued for an info request (when it can
// be) and treated as absent.
cACTOR* usable(uint16_t id);
// usable and not dead (a dead one is queued by the check).
cACTOR* alive(uint16_t id);
bool isHero(const cACTOR& a);
// The skill must be defined and fit the caster's kind; a transformed caster skips the fit
// unless the check is strict. A refusal asks for the caster again.
bool weaponCheck(cACTOR& a, const SkillRef& skill, bool strict);
void payMp(const SkillRef& skill);
// The hero pays; another caster stands where the server has it.
void casterStep(cACTOR& a, const SkillRef& skill, uint16_t x, uint16_t y);
void setHeroMp(int16_t mp);
// The hero's continuous attack is dropped when the line to (x, y) is blocked.
void lineCheck(const cACTOR& hero, int x, int y);
// An actor shows at most one frame a tick (64 sub-frames): a faster speed is held to that.
int32_t frameSpeedShown(uint32_t speed);
void setFrameDelay(cACTOR& a, uint16_t delay);
// A skill's hit sprite on an actor: the record's sprite (+1576) at its anchor (+1586), or the
// miss popup (sprite 40, at the body's random point) when the record has none.
void showHitSpriteOrMiss(cACTOR& a, const SkillRecord& r);

}  // namespace cast_checks
