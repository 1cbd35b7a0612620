#pragma once
// The second storage list (48 slots, panel 17): its requests and the server's replies,
// decoded into plain records (values as sent). The panel allows one request at a time: bit
// 0x40 of the hero's pending flags is up from a request until any reply of the panel.
//
// Decoders read only inside the frame: a frame shorter than its fixed part is refused (false,
// logged); the open message keeps the entry bytes that lie inside the frame.
#include <cstdint>

#include "client/data/item_model.h"

constexpr uint32_t kStorage2Lock = 0x40;
constexpr int kStorage2Slots = 48;

// 0x11DE: the list opened. The entries' inner layout is the panel's to read.
struct Storage2OpenRecord {
    uint16_t value = 0;
    uint16_t count = 0;            // as announced
    const uint8_t* entries = nullptr;  // inside the frame
    uint32_t entryBytes = 0;           // bytes from +10 to the frame's end
};

// 0x11E0: an entry taken into a bag slot.
struct Storage2TakeRecord {
    uint16_t entry = 0;
    uint16_t bagSlot = 0;
    ItemInstance item{};
};

// 0x11E1: an item put back into a bag slot.
struct Storage2BagItemRecord {
    uint16_t bagSlot = 0;
    ItemInstance item{};
};

// 0x11E8: an entry's result.
struct Storage2EntryRecord {
    uint16_t code = 0;
    uint16_t entry = 0;
};

bool decodeStorage2Open(const uint8_t* frame, Storage2OpenRecord& out);       // 0x11DE
bool decodeStorage2Result(const uint8_t* frame, uint16_t& code);             // 0x11DF
bool decodeStorage2Take(const uint8_t* frame, Storage2TakeRecord& out);       // 0x11E0
bool decodeStorage2BagItem(const uint8_t* frame, Storage2BagItemRecord& out); // 0x11E1
bool decodeStorage2Entry(const uint8_t* frame, Storage2EntryRecord& out);     // 0x11E8

// What the replies do above the network: panel 17's steps (filled by installStorage2Panel)
// and the hero's bag (installShopMessageLinks, client/hero); tests fill their own. An empty
// entry skips its step.
struct Storage2Services {
    // openStorage2 (entries, value, n): 1 when the list is shown; 0 when the open panel
    // refused to close.
    int (*open)(const Storage2OpenRecord&) = nullptr;
    // The list ended by the server: line #539, request 0x107D, the panel closed.
    void (*closeWithNotice)() = nullptr;
    void (*take)(const Storage2TakeRecord&) = nullptr;  // applyStorage2Take
    void (*setBagItem)(uint16_t bagSlot, const ItemInstance& item) = nullptr;
    void (*markRemoved)(uint16_t entry) = nullptr;      // the entry becomes -1
};
extern Storage2Services s_storage2Services;
void resetStorage2Services();

void registerStorage2MessageHandlers();
