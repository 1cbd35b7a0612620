// The sprites that mark an actor coming and going: a summoned kind's own arrival, the
// mini-pets' beside their owner, a creature's at its feet, and the removal of a killed one.
// The arrivals at the feet face the first direction whichever way the actor faces.
#include "client/field/actor.h"
#include "client/field/combat_effects.h"
#include "client/field/effect_manager.h"

namespace {

constexpr int kMiniPetArrivalY = -50;
constexpr int kMiddleArrivalRadius = 29;  // above it the monster arrival's second action
constexpr int kLargeArrivalRadius = 49;   // above it the third

}  // namespace

void cACTOR::showSummonArrival() {
    // The two grades below the top of each summoned kind share the first effect; the third
    // grade has the one after it.
    const int grade = (m_wJob - 51) % 3;
    const int effect = combatHeaderEffect(kSummonArrivalSlot);
    if (effect == kNoEffect) return;
    spawnEffectAt(0, 0, static_cast<uint16_t>(effect + (grade == 2 ? 1 : 0)), 0, 0xffff, 0, 0);
}

void cACTOR::showMiniPetArrival(int x) {
    spawnEffectAt(x, kMiniPetArrivalY, combatHeaderEffect(kMiniPetArrivalSlot), m_iDirection, 0xffff, 0, 0);
}

void cACTOR::showCreatureArrival() {
    if (m_wSummonLike) {
        m_wBlink = 1;
        spawnEffectAt(0, 0, combatHeaderEffect(kCorpseArrivalSlot), 0, 0xffff, 0, 0);
    } else if (isSummonedKind()) {
        // Its record fill has shown the summon arrival already; a second copy of the same
        // sprite on the same spot would only take a slot.
        m_wBlink = 1;
    } else if (m_wKind == 2) {
        const int radius = getRadius(1);
        const int action = radius > kLargeArrivalRadius ? 2 : radius > kMiddleArrivalRadius ? 1 : 0;
        spawnEffectAt(0, 0, combatHeaderEffect(kMonsterArrivalSlot), 0, action, 0, 0);
    }
}

void cACTOR::showRemoval(int effect, int secondEffect) {
    if (effect) spawnEffectAt(0, -getHeight(1), combatHeaderEffect(kRemovalSlot), m_iDirection, 0xffff, 0, 0);
    if (secondEffect) spawnEffectAt(0, 0, combatHeaderEffect(kSecondRemovalSlot), m_iDirection, 0xffff, 0, 0);
}
