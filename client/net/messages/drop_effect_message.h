#pragma once
// 0x113d, an item an actor dropped on the hero: u16 actor id at 6, the item's first 22 bytes
// at 8 (the rest of it: flags 60, lock 0), byte flags at 30 (bit 0 the item's effects apply
// to the hero, bit 1 a line names the giver), the giver's 18-byte name at 32.
#include <cstdint>

#include "client/data/item_model.h"

constexpr uint32_t kDropEffectSize = 50;
constexpr uint8_t kDropEffectApplies = 0x1;
constexpr uint8_t kDropEffectNamed = 0x2;

struct DropEffectMessage {
    uint16_t actorId = 0;
    ItemInstance item{};
    uint8_t flags = 0;
    char giver[19] = {};  // terminated; cut on a character boundary
};

// False (with a log line) for a frame shorter than kDropEffectSize or of another opcode.
bool decodeDropEffect(const uint8_t* frame, DropEffectMessage& out);
// Registered for 0x113d by registerItemMessageHandlers: decodes and hands the record to
// s_itemServices.dropEffect.
void onDropEffectFrame(const uint8_t* frame);
