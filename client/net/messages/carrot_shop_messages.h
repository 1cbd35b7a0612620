#pragma once
// The carrot shop's lists (panel 30): the server sends them in parts, one list per message,
// and the client keeps all twenty in one block that it writes whole to "data/carrotShop.dat",
// which the panel reads back when it opens.
#include <cstdint>

constexpr int kCarrotShopLists = 20;
constexpr int kCarrotListDataBytes = 616;
constexpr int kCarrotListBytes = 622;  // list data, a u32 and a u16
constexpr int kCarrotShopDataBytes = 2 + kCarrotShopLists * kCarrotListBytes;
static_assert(kCarrotShopDataBytes == 12442);
constexpr int kCarrotEntriesAt = 22;  // inside a list: the entries follow its count word
constexpr int kCarrotEntryBytes = 6;
constexpr int kCarrotEntriesMax = 99;
static_assert(kCarrotEntriesAt + kCarrotEntriesMax * kCarrotEntryBytes == kCarrotListDataBytes);
constexpr const char* kCarrotShopFile = "data/carrotShop.dat";

// The version word, then the twenty lists.
extern uint8_t s_carrotShopData[kCarrotShopDataBytes];
void resetCarrotShopData();

// 0x1263, 642 bytes.
struct CarrotShopPartRecord {
    uint16_t lastPart = 0;
    uint16_t listIndex = 0;
    uint16_t mode = 0;
    uint16_t version = 0;
    int32_t openValue = 0;
    uint32_t listWord = 0;
    uint16_t listShort = 0;
    uint8_t list[kCarrotListDataBytes] = {};
};
bool decodeCarrotShopPart(const uint8_t* frame, CarrotShopPartRecord& out);

// Applies a part: a list stored (mode 0 clears the block first), or the block saved (mode 2,
// with its version word) and the panel opened with the open value unless it is -1. False
// when the file could not be written.
bool applyCarrotShopPart(const CarrotShopPartRecord& part);

// Panel 30 opened with the part's open value; filled when the panel exists.
extern void (*s_openCarrotShop)(int32_t openValue);

void registerCarrotShopMessageHandlers();
