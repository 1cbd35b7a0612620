#pragma once
// The effect header slots the unit events show (besides the hit display's, combat_effects.h).
// The demo data fills the same slots.
enum : int {
    kHealNumberSlot = 20,   // the healing number
    kExperienceSlot = 100,  // the experience number popup
    kLevelDownSlot = 102,
    kCarrySlot = 104,       // a unit picked up or set down
};
