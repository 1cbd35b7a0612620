#pragma once
// What the hero tells the relay server about its user record: every change of an ability
// or a quick slot goes out at once, nothing is batched.
#include <cstdint>

#include "client/state/user_data_record.h"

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

// 0x7002: the whole record as the relay keeps it, with the used friend entries only (662 +
// 20 x friends bytes; the 40 bytes after the header are zero).
void sendRelayUserData(const UserDataRecord& record);
// 0x7004: group index 0..9 and its new name.
void sendRelayGroupName(uint16_t index, const char* name);
// 0x7006: the friend removed.
void sendRelayFriendRemoved(const char* name);
// 0x7007: the friend's new group.
void sendRelayFriendGroup(uint16_t group, const char* name);

// The frames themselves (the senders pass them to the relay connection); `out` holds
// kRelayUserDataMaxLength bytes, the length is returned.
constexpr uint32_t kRelayUserDataBaseLength = 662;
constexpr uint32_t kRelayUserDataMaxLength = 662 + 20 * kFriendEntries;
uint32_t buildRelayUserData(const UserDataRecord& record, uint8_t* out);
// 0x7004 and 0x7007 (index, then the name; 26 bytes) and 0x7006 (the name alone; 24 bytes).
// The name is copied within 17 bytes and a terminator, never cut inside a character.
uint32_t buildRelayNameNotice(uint16_t opcode, uint16_t index, const char* name, uint8_t out[26]);
