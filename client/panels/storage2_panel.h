#pragma once
// Panel 17, the second storage: a list of up to 48 items the server offers the hero, each
// naming a row of the item listing table and carrying value bits written into the item. The
// hero drags an entry onto an empty bag cell; the server answers with the item or a result
// code. Extra-bag extensions (kind 209) take no bag cell and are asked about first. One take
// is in flight at a time: bit 0x40 of the hero's pending flags is up from the request until
// any reply of the panel. Main thread only.
#include <cstdint>

#include "client/data/item_model.h"

constexpr int kExchangeEntries = 48;
constexpr int kExchangeEntryBytes = 12;
constexpr uint16_t kNoExchangeList = 0xffff;
constexpr int kStorage2None = 0xffff;
constexpr int kStorage2Columns = 6, kStorage2Rows = 8;
// The take question of an extra-bag extension.
constexpr int kAnswerStorage2ExtraBag = 1085;

// One entry as the server sent it: +0 i32 listing row (-1 taken), +4 four bytes the client
// does not read, +8 u32 value bits.
struct ItemExchangeEntry {
    uint8_t b[kExchangeEntryBytes];
    int32_t listing() const { return static_cast<int32_t>(readU32LE(b)); }
    uint32_t valueBits() const { return readU32LE(b + 8); }
    void setListing(int32_t row) { writeU32LE(b, static_cast<uint32_t>(row)); }
};
static_assert(sizeof(ItemExchangeEntry) == kExchangeEntryBytes);

struct ItemExchangeList {
    uint16_t listId = kNoExchangeList;  // no list: the panel is closed
    uint16_t count = 0;
    ItemExchangeEntry entries[kExchangeEntries]{};

    // Copies count entries (none for count <= 0, at most 48) and keeps the id.
    void set(const uint8_t* entryBytes, int entryCount, uint16_t id);
    void clear();
    ItemExchangeEntry* getEntry(int i);
    // 1 and the entry's item, built from its listing row with the value bits in the flags
    // word; 0 for an entry out of range, taken, naming no row or a row without template.
    int applyToItem(ItemInstance& out, int i) const;
    // Even bytes subtracted, odd bytes added, over the entries.
    int checksum() const;
};
extern ItemExchangeList s_exchangeList;

struct Storage2Panel {
    int grabbed = kStorage2None;
    int taking = kStorage2None;  // the entry the take request or the question is about
    int x0 = 0, y0 = 0;
    int hovered = kStorage2None;
};
extern Storage2Panel s_storage2Panel;

// The value bits of an entry as they land in bits 7-31 of an item's flags word.
uint32_t exchangeValueBitsToFlags(uint32_t flags, uint32_t valueBits);

// 1 when the list is shown; 0 when the open panel refused to close (nothing opened or sent).
int openStorage2(const uint8_t* entryBytes, uint16_t listId, int count);
void closeStorage2();
// The server ended the list: the take wait over, line 539, 0x107D, then the close.
void closeStorage2WithNotice();
int isStorage2Open();
void drawStorage2();
void updateStorage2();
// Sends the take of the entry being taken: into the empty bag cell under the mouse, or with
// noBagCheck (an extra-bag extension) into target 0.
void takeStorage2Entry(int noBagCheck);
void markStorage2EntryTaken(int i);
// The server's item for an entry; a take that cannot be applied asks for the list again.
void applyStorage2Take(uint16_t entry, uint16_t bagSlot, const ItemInstance& item);
// The cell (0..47) rectangle's top-left corner.
int storage2CellX(int cell);
int storage2CellY(int cell);

// Start-up: panel 17 in the panel manager and the list messages' steps.
void installStorage2Panel();
// Tests: the list and the panel back to program start.
void resetStorage2Panel();
