// The personal shop's own messages as panel 11 reads them, from raw bytes: each record at its
// offsets, frames cut one byte short refused, texts that fill their fields terminated on a
// character boundary, a seller's name that runs to the frame's end.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "client/net/messages/personal_shop_messages.h"
#include "engine/core/byte_order.h"
#include "testkit/net_frames.h"
#include "testkit/npc_shop_writers.h"
#include "testkit/shop_message_writers.h"

namespace {

using testkit::Frame;

Frame cut(Frame f) {
    f.pop_back();
    writeU16LE(f.data(), static_cast<uint16_t>(f.size()));
    return f;
}

testkit::ShopItemBytes item(uint8_t seed) {
    testkit::ShopItemBytes b;
    for (size_t i = 0; i < b.size(); ++i) b[i] = static_cast<uint8_t>(seed + i);
    return b;
}

TEST(PersonalShopRecords, OwnerOpeningAndSaleAtTheirOffsets) {
    const Frame open = testkit::makePersonalShopOwnerOpen(0x0407, 0x1234, 0xfedc);
    PersonalShopOwnerOpenRecord o;
    ASSERT_TRUE(decodePersonalShopOwnerOpen(open.data(), o));
    EXPECT_EQ(o.shopId, 0x0407);
    EXPECT_EQ(o.x, 0x1234);
    EXPECT_EQ(o.y, 0xfedc);
    EXPECT_FALSE(decodePersonalShopOwnerOpen(cut(open).data(), o));

    // An 18-byte name with no NUL of its own is kept whole and terminated.
    Frame sale = testkit::makePersonalShopSale("", 11, 0xfffffffe, 1);
    std::memset(sale.data() + 6, 'B', 18);
    PersonalShopSaleRecord s;
    ASSERT_TRUE(decodePersonalShopSale(sale.data(), s));
    EXPECT_EQ(std::string(s.buyer), std::string(18, 'B'));
    EXPECT_EQ(s.entry, 11);
    EXPECT_EQ(s.price, 0xfffffffeu);
    EXPECT_EQ(s.currency, 1);
    Frame shortSale = sale;
    shortSale.resize(33);
    writeU16LE(shortSale.data(), 33);
    EXPECT_TRUE(decodePersonalShopSale(shortSale.data(), s));
    EXPECT_FALSE(decodePersonalShopSale(cut(shortSale).data(), s));
}

TEST(PersonalShopRecords, APurchaseReadsItsSellerToTheFramesEnd) {
    const struct {
        std::string seller;
        bool withNul;
        std::string expected;
    } cases[] = {
        {"Lantern", true, "Lantern"},
        {"Lantern", false, "Lantern"},        // no NUL: the frame's end stops it
        {std::string(40, 'S'), true, std::string(19, 'S')},
        {"", false, ""},                      // nothing after the fixed part
        {"Ab\x82\xa0" + std::string(15, 'c') + "\x82\xa0", true, "Ab\x82\xa0" + std::string(15, 'c')},
    };
    for (const auto& c : cases) {
        // The seller's bytes end the frame, with or without a NUL after them.
        Frame f = testkit::makePersonalShopPurchase(9, item(0x40), 0x3b9aca00, 1, "");
        f.resize(45);
        f.insert(f.end(), c.seller.begin(), c.seller.end());
        if (c.withNul) f.push_back(0);
        writeU16LE(f.data(), static_cast<uint16_t>(f.size()));
        PersonalShopPurchaseRecord p;
        ASSERT_TRUE(decodePersonalShopPurchase(f.data(), p)) << c.seller;
        EXPECT_EQ(std::string(p.seller), c.expected) << c.seller;
        EXPECT_EQ(p.entry, 9);
        EXPECT_EQ(p.item.b[0], 0x40);
        EXPECT_EQ(p.item.b[26], 0x40 + 26);
        EXPECT_EQ(p.price, 1000000000u);
        EXPECT_EQ(p.currency, 1);
    }
    Frame fixed = testkit::makePersonalShopPurchase(9, item(0x40), 1, 0, "");
    fixed.resize(45);
    writeU16LE(fixed.data(), 45);
    PersonalShopPurchaseRecord p;
    EXPECT_FALSE(decodePersonalShopPurchase(cut(fixed).data(), p));
}

TEST(PersonalShopRecords, AVisitedShopsRecordWithFullTextFields) {
    testkit::PersonalShopContentsWriter c;
    c.shopId = 0x0203;
    c.colour = 0xf81f;
    c.lookWord = 0x0325;
    c.title = std::string(61, 'T');
    c.owner = std::string(19, 'O');
    c.offers = {{item(1), 77, 11, 1}};
    Frame f = testkit::makePersonalShopContents(c);
    // Fill the title and the owner to the last byte of their fields, with no NUL.
    std::memset(f.data() + 14, 'T', 62);
    std::memset(f.data() + 76, 'O', 20);
    PersonalShopContentsRecord r;
    ASSERT_TRUE(decodePersonalShopContents(f.data(), r));
    EXPECT_EQ(r.shopId, 0x0203);
    EXPECT_EQ(r.colour, 0xf81f);
    EXPECT_EQ(r.lookWord, 0x0325);
    EXPECT_EQ(r.listed(), 2);
    EXPECT_EQ(std::string(r.title), std::string(61, 'T'));
    EXPECT_EQ(std::string(r.owner), std::string(19, 'O'));
    EXPECT_EQ(readU32LE(r.entries[0] + 28), 77u);
    EXPECT_EQ(readU16LE(r.entries[0] + 32), 11);
    EXPECT_EQ(r.entries[0][34], 1);
    EXPECT_EQ(readU16LE(r.entries[1] + 4), 0xffff);
    // The record must reach the end of its twelfth entry.
    Frame shortest = f;
    shortest.resize(kPersonalShopContentsEnd);
    writeU16LE(shortest.data(), static_cast<uint16_t>(kPersonalShopContentsEnd));
    EXPECT_TRUE(decodePersonalShopContents(shortest.data(), r));
    EXPECT_FALSE(decodePersonalShopContents(cut(shortest).data(), r));
}

TEST(PersonalShopRecords, TheShopsWordCarriesItsLookBits) {
    // Index 7, sign kind 5; option A and B; open state 1.
    const Frame f = testkit::makePersonalShopInfo({7, 5, 0x07e0, 1 | 2 | 4, -1, 10, 20, "a<b"});
    PersonalShopInfoRecord r;
    ASSERT_TRUE(decodePersonalShopInfo(f.data(), r));
    EXPECT_EQ(r.shopId, 7);
    EXPECT_EQ(r.signKind, 5);
    EXPECT_EQ(r.flag, 1);
    EXPECT_EQ(r.optionB, 1);
    EXPECT_EQ(r.kind, 1);
    EXPECT_EQ(r.value, 0x07e0);
    EXPECT_STREQ(r.object.title, "a[b");
}

}  // namespace
