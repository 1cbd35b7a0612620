#pragma once
// The effect header slots of the sprites that heals, revival and skill moves show for the
// client itself, not for one skill. The demo data builder fills the same slots.
enum : int {
    kRevivalBurstSlot = 12,   // the burst at the feet that a refill restarts
    kHealNumberSlot = 20,     // the sprite under a heal number
    kHpPopupSlot = 22,        // 0x11bb's popups: kinds 0-3 take this slot and the next three
    kChargeDustSlot = 36,     // left behind on every step of a charge
    kOrbArrivalSlot = 160,    // shown when a charge of the orb skills turns into its orb
    kRevivalAuraSlot = 188,   // the revival aura; action 2 is its burst
};
constexpr int kHpPopupKinds = 4;
