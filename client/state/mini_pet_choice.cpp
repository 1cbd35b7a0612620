/*
 * Picks the mini pet that speaks, at random when two are active.
 */
#include "client/state/hero.h"
#include "engine/core/random.h"

uint16_t CHero::chooseSpeakingMiniPet() const {
    if (m_activePet2 == kNoMiniPet) return m_activePet;
    return randomInt(2) ? m_activePet2 : m_activePet;
}
