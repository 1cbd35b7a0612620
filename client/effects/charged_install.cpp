/*
 * Fills in the handlers of four effect types and registers them with the dispatch. Only the
 * charged orbs have a draw handler; the other three types register just a start and an update.
 */
#include "client/effects/charged_attacks.h"

void installChargedAttackTypes() {
    SkillEffectType orbs;
    orbs.start = startChargedOrbs;
    orbs.update = updateChargedOrbs;
    orbs.draw = drawChargedOrbs;
    registerSkillEffectType(20, orbs);

    SkillEffectType cast;
    cast.start = startRepeatedCast;
    cast.update = updateRepeatedCast;
    registerSkillEffectType(33, cast);

    SkillEffectType strike;
    strike.start = startRepeatedStrike;
    strike.update = updateRepeatedStrike;
    registerSkillEffectType(34, strike);

    SkillEffectType rain;
    rain.start = startMarkerRain;
    rain.update = updateMarkerRain;
    registerSkillEffectType(35, rain);
}
