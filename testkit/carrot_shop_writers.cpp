/*
 * Builds carrot shop test data as raw bytes: list records, the stored block, the network transfer
 * and a demo shop. One routine lays out a list's count, name and offers in a zeroed buffer; the
 * block then adds flags and value behind each record, while a transfer part takes those two
 * straight from the spec. The demo goods are tied together by number alone: a good's place in the
 * table gives its template id and its listing row, and the demo lists name goods by that same
 * number.
 */
#include "testkit/carrot_shop_writers.h"

#include <algorithm>
#include <cstring>

#include "engine/core/byte_order.h"
#include "testkit/item_writers.h"
#include "testkit/shop_message_writers.h"
#include "testkit/test_server_shop.h"

namespace testkit {

namespace {

// A list is 2 count bytes, 20 name bytes and 99 offers of 6 bytes, 22 + 594 = 616; four flag bytes
// and a two-byte value bring it to 622. A change to one of these numbers has to be carried into
// the others.
constexpr int kListBytes = 622, kListDataBytes = 616, kOffersAt = 22, kOfferBytes = 6, kNameBytes = 20;
constexpr int kBlockBytes = 2 + 20 * kListBytes;
constexpr uint16_t kCarried = 43;
constexpr int kTemplateIconAt = 146, kIconCount = 8;
constexpr uint32_t kFlagCarryThree = 0x80000, kFlagOneOfAKind = 0x200000;

// The target must already be zero, because unused name bytes and offer slots are not written.
// Offers past 99 are dropped, as they would run into the flags at 616. A 20-byte name fills its
// field without a terminator.
void writeList(uint8_t* at, const CarrotListSpec& list) {
    const size_t offers = std::min<size_t>(list.offers.size(), 99);
    // An announced count is not clamped and may disagree with the offers written: 150 announced
    // over 3 offers stores 150.
    writeU16LE(at, static_cast<uint16_t>(list.announcedOffers >= 0 ? list.announcedOffers : static_cast<int>(offers)));
    std::memcpy(at + 2, list.name.data(), std::min<size_t>(list.name.size(), kNameBytes));
    for (size_t k = 0; k < offers; ++k) {
        uint8_t* o = at + kOffersAt + kOfferBytes * k;
        writeU16LE(o, list.offers[k].listing);
        writeU16LE(o + 2, list.offers[k].flags);
        writeU16LE(o + 4, list.offers[k].price);
    }
}

struct Good {
    const char* name;
    uint32_t flags;
    uint8_t count;
    const char* description;
};
// The order is part of the data, since templates, listing rows and demo lists all refer to a good
// by its index here. A missing entry would still compile and leave a null name.
constexpr Good kGoods[kDemoCarrotGoods] = {
    {"CARROT CAKE", 0, 3, "A sweet cake baked with the valley's carrots."},
    {"MOON LANTERN", 0, 1, "A paper lantern that glows like the moon."},
    {"SILVER BELL", 0, 1, "A small bell whose ring carries far."},
    {"STAR COMPASS", kFlagCarryThree, 1, "A compass that points at the evening star."},
    {"GOLDEN CROWN", kFlagOneOfAKind, 1, "A crown for the one who rules the harvest fair."},
    {"RABBIT CHARM", 0, 1, "A lucky charm carved in the shape of a rabbit."},
    {"SPRING TONIC", 0, 5, "A green tonic that tastes of the first spring rain."},
    {"WIND CLOAK", 0, 1, "A light cloak that never tangles in the wind."},
    {"RIVER PEARL", 0, 2, "A pearl found where the river meets the sea."},
    {"EMBER STONE", 0, 1, "A stone that stays warm through the night."},
    {"FROST BOW", 0, 1, "A bow whose string is cold to the touch."},
    {"TRAVEL PACK", 0, 1, "A pack with a pocket for everything."},
};

}  // namespace

std::vector<uint8_t> carrotListBytes(const CarrotListSpec& list) {
    std::vector<uint8_t> bytes(kListBytes, 0);
    writeList(bytes.data(), list);
    bytes.resize(kListDataBytes);
    return bytes;
}

std::vector<uint8_t> carrotShopBlock(const std::vector<CarrotListSpec>& lists, int announcedLists) {
    std::vector<uint8_t> block(kBlockBytes, 0);
    const size_t n = std::min<size_t>(lists.size(), 20);
    writeU16LE(block.data(), static_cast<uint16_t>(announcedLists >= 0 ? announcedLists : static_cast<int>(n)));
    for (size_t i = 0; i < n; ++i) {
        // List 3 starts at 2 + 622 * 3 = 1868, so its flags land at 2484 and its value at 2488.
        uint8_t* at = block.data() + 2 + kListBytes * i;
        writeList(at, lists[i]);
        writeU32LE(at + kListDataBytes, lists[i].flags);
        writeU16LE(at + kListDataBytes + 4, lists[i].value);
    }
    return block;
}

Frame makeCarrotShopListPart(uint16_t noList, uint16_t listIndex, uint16_t part, uint16_t listCount, int32_t balance,
                             const CarrotListSpec& list) {
    const std::vector<uint8_t> bytes = carrotListBytes(list);
    CarrotPartWriter w;
    w.lastPart = noList;
    w.listIndex = listIndex;
    w.mode = part;
    w.version = listCount;
    w.openValue = balance;
    w.listWord = list.flags;
    w.listShort = list.value;
    // The count is read back from the record, so an announced count carries over into the part. It
    // has its own field there, which is why the list bytes start 2 further on.
    w.entryCount = readU16LE(bytes.data());
    w.listBytes.assign(bytes.begin() + 2, bytes.end());
    return makeCarrotShopPart(w);
}

std::vector<Frame> makeCarrotShopTransfer(const std::vector<CarrotListSpec>& lists, int32_t balance) {
    std::vector<Frame> frames;
    // List parts carry count 0 and balance -1; the real ones travel in the end part. Six lists
    // give seven frames, and no lists give the end part alone.
    for (size_t i = 0; i < lists.size(); ++i)
        frames.push_back(makeCarrotShopListPart(0, static_cast<uint16_t>(i), i == 0 ? 0 : 1, 0, -1, lists[i]));
    frames.push_back(makeCarrotShopListPart(1, 0, 2, static_cast<uint16_t>(lists.size()), balance, {}));
    return frames;
}

std::vector<DemoTemplate> demoCarrotShopTemplates() {
    std::vector<DemoTemplate> out;
    for (int g = 0; g < kDemoCarrotGoods; ++g) {
        TemplateSpec s;
        s.id = kDemoCarrotFirstTemplate + g;
        s.name = kGoods[g].name;
        s.itemClass = kCarried;
        s.maxStack = 10;
        s.flags = kGoods[g].flags;
        s.jobMask = 0x3ffffff;
        ItemTemplate t = itemTemplate(s);
        // The icon is written into the finished template. With 8 icons the numbers wrap, so good 8
        // shares icon 0 with good 0.
        t.setU16(kTemplateIconAt, static_cast<uint16_t>(g % kIconCount));
        out.push_back({static_cast<uint16_t>(kDemoCarrotFirstTemplate + g), t, kGoods[g].description});
    }
    return out;
}

std::vector<std::vector<uint8_t>> demoCarrotShopListingRows() {
    std::vector<std::vector<uint8_t>> rows;
    for (int g = 0; g < kDemoCarrotGoods; ++g) {
        std::vector<uint8_t> row(68, 0);
        writeU16LE(row.data() + 4, static_cast<uint16_t>(kDemoCarrotFirstTemplate + g));
        row[6] = kGoods[g].count;
        // no prefixes: the first prefix index ends the list
        writeU16LE(row.data() + 10, 0xffff);
        rows.push_back(row);
    }
    return rows;
}

uint16_t demoCarrotFirstListingRow() { return static_cast<uint16_t>(demoStorage2ListingRows().size()); }

// Holds only while the shop's rows stay in table order and directly follow the `firstRow` rows
// before them.
uint16_t demoCarrotListingRow(int good, uint16_t firstRow) { return static_cast<uint16_t>(firstRow + good); }

std::vector<CarrotListSpec> demoCarrotShopLists(uint16_t firstRow) {
    // Takes the price before the flags, the reverse of CarrotOfferSpec, so that plain offers can
    // leave the flags out. With firstRow 100, o(6, 80) becomes listing 106, flags 0, price 80.
    const auto o = [&](int good, uint16_t price, uint16_t flags = 0) {
        return CarrotOfferSpec{demoCarrotListingRow(good, firstRow), flags, price};
    };
    return {
        {"Sweets", 0, 11, {o(0, 120, kCarrotWriterFeatured), o(6, 80), o(1, 300)}},
        {"Lights", 0, 12, {o(1, 280), o(2, 150, kCarrotWriterFeatured), o(11, 999, kCarrotWriterRemoved)}},
        {"Retired", 1, 13, {o(3, 50)}},
        {"Gear", 0, 14, {o(3, 420), o(4, 2500), o(7, 640, kCarrotWriterFeatured), o(10, 900)}},
        {"Charms", 0, 15, {o(5, 200), o(8, 350), o(9, 260)}},
        {"Travel", 0, 16, {o(11, 180), o(6, 90), o(2, 160)}},
    };
}

}  // namespace testkit
