#pragma once
// The effect header slots of the client's own sprites outside the hit display
// (combat_effects.h): those the unit events show, the leader's call-out, the item drop on its
// giver, a shop delivery and the teleport of a position message. The messages name each
// sprite but not its slot, so each takes a slot that no drawing rule uses (+100, +102 and
// +104 are status sprites, +166 to +188 the fireworks and the revival aura, +204 one more).
// The demo data fills the same slots, all but the experience number's. The healing number's
// slot is heal_effects.h's.
#include "client/field/heal_effects.h"

enum : int {
    kExperienceSlot = 190,   // the experience number popup
    kLevelDownSlot = 192,
    kCarrySlot = 194,        // a unit picked up or set down
    kRebirthSlot = 196,      // on the hero's actor at its rebirth
    kLeaderCallSlot = 198,   // the call-out's sprite at a point of the screen
    kItemDropSlot = 200,     // on the actor that gives an item of the drop kinds
    kDeliverySlot = 202,     // over the hero when a shop delivers by pigeon
    kTeleportSlot = 206,     // on an actor a position message moves with its effect flag
};
