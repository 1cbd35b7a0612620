#pragma once
// The effect header slots (even offsets of the effect table's header) of the sprites that
// the hit display shows for the client itself, not for one skill. The data file's header
// names them; the demo data builder fills the same slots.
#include <cstdint>

enum : int {
    kStatusWordSlot = 60,      // the status words over the head; the action is the word
    kLevelUpSlot = 62,
    kSkillLevelUpSlot = 64,
    kShieldBlockSlot = 66,     // also the sprite of the bonus numbers
    kParrySlot = 68,           // the parry of the second kind
    kTripleHitSlot = 70,
    kReactionSlot = 72,        // the extra reaction of hit flag 0x800000
    kBoostSlot = 74,           // the attacker's boost
    kDrainSlot = 76,
    kMiniPetArrivalSlot = 78,
    kRemovalSlot = 80,         // an actor taken away with the effect flag
    kSecondRemovalSlot = 82,
    kSummonArrivalSlot = 84,   // the summoned kinds' first arrival sprite; +86 the second
    kSummonArrival2Slot = 86,
};

// The skill record's sound block (six names of kinds 0..5).
constexpr int kSkillSoundBlock = 1328;

// The effect index of a header slot.
int combatHeaderEffect(int slot);
