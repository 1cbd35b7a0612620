#pragma once
// The effect header slots of the sprites that heals, revival and skill moves show for the
// client itself, not for one skill. The demo data builder fills the same slots.
enum : int {
    kRevivalBurstSlot = 12,   // the burst at the feet that a refill restarts
    kHealNumberSlot = 20,     // the sprite under a heal number
    kChargeDustSlot = 36,     // left behind on every step of a charge
    kOrbArrivalSlot = 160,    // shown when a charge of the orb skills turns into its orb
    kRevivalAuraSlot = 188,   // the revival aura; action 2 is its burst
};
constexpr int kHpPopupKinds = 4;
// 0x11bb's popup sprites by kind. +26 and +28 belong to the orbiting object, so kinds 2 and
// 3 take the next slots that nothing reads.
constexpr int kHpPopupSlots[kHpPopupKinds] = {22, 24, 30, 32};
