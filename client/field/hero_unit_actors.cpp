// The actors of the hero's companion and summon slots. They live on the field floor, beside
// the actor table they look in, so that the world draw asks the hero for them as the hero's
// own code does.
#include "client/field/cast_checks.h"
#include "client/state/hero.h"

cACTOR* CHero::getCompanionActor(int slot) {
    const CompanionSlot* c = getCompanion(slot);
    return c ? cast_checks::usable(c->actor()) : nullptr;
}

cACTOR* CHero::getSummonActor(int slot) {
    const SummonSlot* s = getSummon(slot);
    return s ? cast_checks::usable(s->actor()) : nullptr;
}
