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

// CarrotShopData is the block itself, held in memory exactly as the file stores it: the list
// count (0-20), then the twenty lists. A list: its offer count (0-99), its name (20 bytes, the
// tab's caption), 99 offers of 6 bytes, its flags (u32 at 616) and the server's value (u16 at 620).
// An offer: the item listing's row, its flags and its price in points (three u16).
using CarrotShopData = uint8_t[kCarrotShopDataBytes];
extern CarrotShopData s_carrotShopData;
void resetCarrotShopData();

constexpr int kCarrotListNameBytes = 20;
constexpr int kCarrotListFlagsAt = 616, kCarrotListValueAt = 620;
constexpr uint32_t kCarrotListRemoved = 0x1;
constexpr uint16_t kCarrotOfferRemoved = 0x100, kCarrotOfferFeatured = 0x200;
struct CarrotOffer {
    uint16_t listing = 0, flags = 0, price = 0;
};
// Readers of the block; a count is held to its limit, so a reader never leaves the block.
int carrotListCount();
uint8_t* carrotList(int list);  // list 0..19
int carrotOfferCount(int list);
uint32_t carrotListFlags(int list);
// The list's name as text (at most 20 bytes, always ended).
void carrotListName(int list, char (&out)[kCarrotListNameBytes + 1]);
CarrotOffer carrotOffer(int list, int offer);
// 1 when the counts of a block lie within 20 lists of 99 offers (the lists below its count).
bool isCarrotShopBlockSound(const uint8_t* block);
// Removed lists, then the removed offers of each list left, taken out: what follows moves up,
// the counts shrink and the places freed at the end are zeroed.
void dropRemovedCarrotEntries();

// 0x1263, 642 bytes. `lastPart` is the no-list flag, `mode` the part (0 first list, 1 further
// list, 2 end of the transfer) and `version` the list count the end of a transfer takes.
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
// with its list count) and the panel opened with the open value (the point balance) unless it
// is -1. A list part whose list index is 20 or more or whose offer count is above 99, and an end
// whose list count is above 20, are ignored whole and logged. False when the file could not be
// written or the part was ignored.
bool applyCarrotShopPart(const CarrotShopPartRecord& part);

// Panel 30 opened with the part's open value; filled when the panel exists.
extern void (*s_openCarrotShop)(int32_t openValue);

void registerCarrotShopMessageHandlers();
