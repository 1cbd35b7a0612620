#pragma once
// The effect header slots (even offsets of the effect table's header) of the sprites that
// the hit display shows for the client itself, not for one skill. The hits and arrivals name
// these sprites but not their slots, so each takes a slot that no drawing rule reads:
// +58, +84 and +88 are status sprites and +66/+68 the name plates' marks, so the parry sits
// at +54 beside the shield block and the summoned and monster arrivals at +92/+94. The demo
// data builder fills the same slots.
#include <cstdint>

enum : int {
    kParrySlot = 54,           // the parry of the second kind
    kShieldBlockSlot = 56,     // also the sprite of the bonus numbers
    kStatusWordSlot = 60,      // the status words over the head; the action is the word
    kLevelUpSlot = 62,
    kSkillLevelUpSlot = 64,
    kTripleHitSlot = 70,
    kReactionSlot = 72,        // the extra reaction of hit flag 0x800000
    kBoostSlot = 74,           // the attacker's boost
    kDrainSlot = 76,
    kMiniPetArrivalSlot = 78,
    kRemovalSlot = 80,         // an actor taken away with the effect flag
    kSecondRemovalSlot = 82,
    kCorpseArrivalSlot = 86,   // a creature that keeps its corpse
    // The summoned kinds' arrival: two consecutive effects, the second for the third grade
    // of each kind.
    kSummonArrivalSlot = 92,
    kMonsterArrivalSlot = 94,  // other creatures; the action grows with the radius
    kLinkSlot = 240,           // the link between the player's actor and another actor
};

// The skill record's sound block (six names of kinds 0..5).
constexpr int kSkillSoundBlock = 1328;

// The effect index of a header slot.
int combatHeaderEffect(int slot);
// A hit amount (hundredths of a point) as a number shows it: whole points, and 1 for a
// nonzero amount below 200 or a negative one.
int64_t shownHitAmount(int64_t amount);
