#pragma once
// The demo world's shop side.
// - The second storage (panel 17): 0x107b opens the connection's list (0x11de); a take 0x107c
//   of a listed entry into an empty bag cell is answered with the item (0x11e0), of an entry
//   already taken with 0x11e8 code 2, into a cell that is not free with 0x11df code 17, and
//   against a list the client no longer holds (another list id or check value) with 0x11df
//   code 0, which makes the client refresh; the confirm 0x1081 (list id, entry, check value)
//   gives the entry into the first free bag cell the server picks: 0x11e8 code 0 (the entry
//   gone), then 0x11e1 (the item in that cell). 0x107d ends the list's session unanswered.
//   What the hero receives goes into the server's copy of the inventory, so the next check
//   word still matches.
// - The personal shops' signs (field objects), when the world has them: after the hero's
//   entry report their places (0x120c, reset), each asked index of an information request
//   0x1097 answered with its record and title (0x1214), a visit 0x1093 of a sign with the
//   shop's contents (0x120d) and of anything else with result 2 (0x120e).
// - The hero record block: general command 53 (0x10bf) answered with 0x1289.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "testkit/item_writers.h"
#include "testkit/shop_message_writers.h"

namespace testkit {

class TestServer;
struct DemoWorld;

// One entry of the storage list: 12 bytes on the wire (listing row, 4 bytes the client does
// not read, value bits), and the item the server gives for it.
struct DemoStorage2Entry {
    int32_t listing = -1;  // -1: taken
    uint32_t spare = 0;
    uint32_t valueBits = 0;
    ItemSpec item;
};
std::vector<DemoStorage2Entry> demoStorage2Entries();
// The entries as 0x11de carries them.
std::vector<uint8_t> storage2EntryBytes(const std::vector<DemoStorage2Entry>& entries);
// The list's check value: even bytes subtracted, odd bytes added, from 0.
uint32_t storage2Checksum(const std::vector<uint8_t>& entryBytes);
// The item listing rows the demo entries name (stored form, 68 bytes each): the client builds
// each entry's item from its row.
std::vector<std::vector<uint8_t>> demoStorage2ListingRows();

struct DemoStorage2State {
    uint16_t listId = 0x0107;
    std::vector<DemoStorage2Entry> entries = demoStorage2Entries();
    bool open = false;  // a list went out and no 0x107d closed it
    int opens = 0, takes = 0, confirms = 0, refreshes = 0, refusals = 0;
    int malformed = 0;  // requests of a wrong length
};

// The sign of a personal shop in the field: its record and title (shop_message_writers.h),
// and what its shop offers to a visitor.
struct DemoShopSign {
    FieldObjectWriter sign;
    std::string owner;
    std::vector<std::pair<ItemSpec, uint32_t>> offers;  // item, price in gold; at most 12
};
// Two shops a few cells from where the hero enters: Tessel's, bound to Tessel, whose title
// carries a '<', and a free-standing one.
std::vector<DemoShopSign> demoShopSigns(const DemoWorld& world);
// 0x120d of a sign's shop: the 528-byte shop record after +8.
Frame makeDemoShopContents(const DemoShopSign& shop);

struct DemoShopState {
    DemoStorage2State storage;
    std::vector<uint16_t> infoAsked;  // indexes of the 0x1097 requests, in order
    std::vector<uint16_t> visits;     // indexes of the 0x1093 requests
    int recordBlocks = 0;             // 0x1289 sent
};

// The record block the world sends for command 53: sixteen values (a win and a loss count
// among them), a text, the text index and two places.
struct DemoRecordBlock {
    uint32_t values[16] = {};
    char text[17] = {};
    uint32_t textIndex = 0;
    uint16_t places[3] = {};
};
DemoRecordBlock demoRecordBlock();
Frame makeDemoRecordBlock();

// Sends the connection's list (0x11de) as 0x107b would, and keeps it open (a storekeeper's
// talk opens it this way).
void openDemoStorage2(TestServer& server, int connection);

// Registers the storage, the record block's command (wrapping a 0x10bf handler already there)
// and, with the world's shop signs on, the signs' requests and the entry report's wrap
// (serveDemoWorld calls it).
void serveDemoShops(TestServer& server, const DemoWorld& world);

}  // namespace testkit
