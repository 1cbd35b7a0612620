#pragma once
// What the hero tells the relay server about its user record: every change of an ability
// or a quick slot goes out at once, nothing is batched.
#include <cstdint>

// Relay notice kinds of sendRelaySlotChange.
enum : uint16_t {
    kRelaySlotLeft = 0,
    kRelaySlotSub = 1,
    kRelaySlotRight = 2,
    kRelaySlotSupport = 3,
    kRelaySlotQuick = 4,
};
constexpr uint16_t kRelaySlotChangeLength = 16;

// 0x7003: kinds 0-3 (form, skill slot or 0xffff, 0xffff, 0xffff); kind 4 (page, slot, form,
// quick-slot value). Sent on the relay connection when it is open; the change stands either
// way.
void sendRelaySlotChange(uint16_t kind, uint16_t p1, uint16_t p2, uint16_t p3, uint16_t p4);
