#pragma once
// Writers of the carrot shop's data: its lists as the 12442-byte block the client keeps (and
// writes to "data/carrotShop.dat"), the transfer of 0x1263 parts that carries them, and the
// demo shop (its goods as item templates and listing rows, its lists with featured and
// removed offers). The purchase answer 0x1242 is event_channel_writers.h's makeCarrotPurchase.
#include <cstdint>
#include <string>
#include <vector>

#include "testkit/demo_inventory.h"
#include "testkit/net_frames.h"

namespace testkit {

struct CarrotOfferSpec {
    uint16_t listing = 0;
    uint16_t flags = 0;  // 0x100 removed, 0x200 featured
    uint16_t price = 0;
};
struct CarrotListSpec {
    std::string name;   // at most 20 bytes
    uint32_t flags = 0;  // bit 0: removed
    uint16_t value = 0;
    std::vector<CarrotOfferSpec> offers;  // at most 99
    int announcedOffers = -1;             // written instead of offers.size() when >= 0
};
constexpr uint16_t kCarrotWriterRemoved = 0x100, kCarrotWriterFeatured = 0x200;

// The block: list count (or `announcedLists` when >= 0), then the lists at 2 + 622 n.
std::vector<uint8_t> carrotShopBlock(const std::vector<CarrotListSpec>& lists, int announcedLists = -1);
// The list record's first 616 bytes (what a 0x1263 part carries from +26).
std::vector<uint8_t> carrotListBytes(const CarrotListSpec& list);
// One 0x1263 part: no-list flag, list index, part (0 first, 1 further, 2 end), list count,
// balance, and the list.
Frame makeCarrotShopListPart(uint16_t noList, uint16_t listIndex, uint16_t part, uint16_t listCount, int32_t balance,
                             const CarrotListSpec& list);
// A whole transfer: part 0 with list 0, part 1 with each further list, then the end part with
// the list count and the balance (-1: the panel stays closed).
std::vector<Frame> makeCarrotShopTransfer(const std::vector<CarrotListSpec>& lists, int32_t balance);

// ---- the demo shop ----
constexpr uint16_t kDemoCarrotFirstTemplate = 800;
constexpr int kDemoCarrotGoods = 12;
constexpr uint16_t kDemoCarrotLastTemplate = kDemoCarrotFirstTemplate + kDemoCarrotGoods - 1;
// Its goods' templates (names in capitals: the shop's search compares upper-cased text).
std::vector<DemoTemplate> demoCarrotShopTemplates();
// The listing rows of its goods (68 bytes each), appended after `firstRow` rows of the listing.
std::vector<std::vector<uint8_t>> demoCarrotShopListingRows();
// The demo item file's first listing row of the shop's goods (after the second storage's).
uint16_t demoCarrotFirstListingRow();
// The listing row of good g when the listing holds `firstRow` rows before the shop's.
uint16_t demoCarrotListingRow(int good, uint16_t firstRow);
// The demo lists, naming listing rows from `firstRow`: five lists with featured offers, a
// removed list and removed offers.
std::vector<CarrotListSpec> demoCarrotShopLists(uint16_t firstRow);
constexpr int32_t kDemoCarrotBalance = 1500;

}  // namespace testkit
