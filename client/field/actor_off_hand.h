#pragma once
// The off-hand look: which jobs carry one (those the class table marks: 0 and 4), and which
// item shows in the actor's look slot 1 for them (a shield, item class 19). The actor's fill
// from the hero, the hero's own look refresh and the body draw all ask here.
#include <cstdint>

#include "client/data/item_model.h"

constexpr uint16_t kOffHandShieldClass = 19;

constexpr bool jobCarriesOffHand(int job) { return job == 0 || job == 4; }

inline bool showsOffHand(int job, const ItemTemplate* offHand) {
    return jobCarriesOffHand(job) && offHand && offHand->itemClass() == kOffHandShieldClass;
}
