#pragma once
// The server's companion, summon and ride messages and the title-skill show, decoded into
// plain records (values as sent). A frame shorter than its layout is refused with a log
// line and applies nothing; a row that names a companion or summon slot past the hero's
// two is refused with a log line too. Blocks the record points at lie inside the frame and
// live as long as it. The hero's steps are reached through s_companionServices.
#include <cstdint>

// Which fields mean what depends on the opcode:
//   0x1226  row, notice, actor, block (24 bytes at 10), values[0..1] (34, 36), valueC (40)
//   0x1227  row, state (bits 2-5), owner (bits 6-15; 1023 = unchanged), valueA, valueB
//   0x1228  maxHp (bits 0-28 of the u32 at 8), row (29-30), isSummon (31), hpPercent (6),
//           values[0..4] (12..20), valueC (24)
//   0x1229, 0x122b  row
//   0x122d  value (bits 0-9), row (bits 10-13), valueC
//   0x1230  row, isPet (the word at 8), block (the 10 name bytes at 10), itemSlot (-1 none)
//   0x1231  row (bits 0-3 of the u32 at 8), actor (4-13), flags (14-27), grade (28-29),
//           kind (bits 0-2 of the word at 12)
//   0x1232  row, isPet, announce (bit 0 of the word at 10)
//   0x1233  x, y, rideMode (bits 0-1 of the word at 10), mount (bit 2)
//   0x1239  flags
//   0x1287  title, count, actors (count words at 10)
struct CompanionMessage {
    uint16_t opcode = 0;
    uint16_t row = 0;
    uint16_t actor = 0;
    uint16_t state = 0;
    uint16_t owner = 0;
    uint16_t value = 0;
    uint16_t values[5] = {};
    uint32_t valueA = 0, valueB = 0, valueC = 0;
    uint32_t maxHp = 0;
    uint16_t hpPercent = 0;
    uint32_t flags = 0;
    uint16_t grade = 0, kind = 0;
    uint16_t x = 0, y = 0, rideMode = 0;
    uint8_t notice = 0, isSummon = 0, isPet = 0, announce = 0, mount = 0;
    int32_t itemSlot = -1;
    uint16_t title = 0;
    uint16_t count = 0;               // 0x1287: actor words wholly inside the frame
    const uint8_t* block = nullptr;   // 0x1226: 24 bytes; 0x1230: 10 bytes
    const uint8_t* actors = nullptr;  // 0x1287: count u16 actor ids
};

constexpr uint32_t kSpawnBlockAt = 10;
constexpr uint32_t kSpawnBlockSize = 24;
constexpr uint32_t kCompanionNameAt = 10;
constexpr uint16_t kUnchangedOwner = 1023;
constexpr uint16_t kTitleShowLimit = 256;

// False (with a log line) for a short frame, a row past the slots, or an opcode of
// another family; out is then as decoded so far.
bool decodeCompanionMessage(const uint8_t* frame, CompanionMessage& out);

// Filled by installCompanionServices (client/hero); an empty entry skips the message.
struct CompanionServices {
    void (*apply)(const CompanionMessage& m) = nullptr;
};
extern CompanionServices s_companionServices;
void resetCompanionServices();

void registerCompanionMessageHandlers();
