// The inventory, equipment and result messages decoded byte for byte: every field at its
// offset and width; a frame one byte short of its fixed part decodes nothing; a list keeps
// only the entries that lie wholly inside its frame.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "client/net/messages/item_messages.h"
#include "client/net/packet.h"
#include "engine/core/byte_order.h"
#include "engine/core/text_log.h"
#include "testkit/item_writers.h"

namespace {

using testkit::Frame;

// Takes a copy, so the caller's frame stays whole. The length word is rewritten to match, so the
// decoder sees a frame that is consistent but one byte too small. The frame must not be empty.
Frame shortened(Frame f) {
    f.pop_back();
    writeU16LE(f.data(), static_cast<uint16_t>(f.size()));
    return f;
}

// An item whose every byte differs, to see it arrive whole.
testkit::ItemSpec marked() {
    // On the wire these values are the bytes 1 to 27 in order: the serial gives 1 to 4, the
    // template index 5 and 6, and the lock byte is 27. A byte out of place is therefore easy to
    // spot. The template index 0x0605 is the 1541 in the expected texts.
    testkit::ItemSpec s;
    s.serial = 0x04030201;
    s.templateIndex = 0x0605;
    s.count = 7;
    s.quality = 8;
    s.value1 = 9;
    s.value2 = 10;
    s.options[0] = {0x0c0b, 13, 14};
    s.options[1] = {0x100f, 17, 18};
    s.options[2] = {0x1413, 21, 22};
    s.flags = 0x1a191817;
    s.locked = 27;
    return s;
}

std::string fields(const ItemMessage& m) {
    char out[96];
    // The # flag adds 0x only to a nonzero number, which is why an empty amount reads "0" in the
    // table. Of the item only the template index is printed; its other bytes are compared
    // separately.
    std::snprintf(out, sizeof out, "code %u slot %u value %u amount %#x item %u", m.code, m.slot, m.value, m.amount,
                  m.item.templateIndex());
    return out;
}

// All these messages decode into one record type, so each row also checks that the fields its
// message lacks stay zero.
TEST(ItemMessages, FixedLayoutsDecodeEveryFieldAtItsOffset) {
    const testkit::ItemSpec item = marked();
    const struct Case {
        Frame frame;
        std::string expected;
    } cases[] = {
        {testkit::makeSlotItem(0x2a2b, item), "code 0 slot 10795 value 0 amount 0 item 1541"},
        {testkit::makeSlotWithNotice(0x0102, 1, item), "code 0 slot 258 value 1 amount 0 item 1541"},
        {testkit::makeEquipEmptied(22), "code 0 slot 22 value 0 amount 0 item 0"},
        {testkit::makeInstanceWord(101, 0xa1b2c3d4), "code 0 slot 101 value 0 amount 0xa1b2c3d4 item 0"},
        {testkit::makeStackReduced(3, 0x0405), "code 0 slot 3 value 1029 amount 0 item 0"},
        {testkit::makeMoveResult(28, 4, 44), "code 28 slot 4 value 44 amount 0 item 0"},
        {testkit::makeEquipResult(101, 5, 17), "code 101 slot 5 value 17 amount 0 item 0"},
        {testkit::makeUnequipResult(17, 63), "code 63 slot 17 value 0 amount 0 item 0"},
        {testkit::makeDropResult(0, 0xfffe, 0x01020304), "code 0 slot 65534 value 0 amount 0x1020304 item 0"},
        {testkit::makePickUpResult(98, item), "code 98 slot 0 value 0 amount 0 item 1541"},
        {testkit::makeItemReceived(item, 2), "code 0 slot 0 value 2 amount 0 item 1541"},
        {testkit::makeActorItem(item, 300), "code 0 slot 0 value 300 amount 0 item 1541"},
        {testkit::makeGoldChange(-5, 1), "code 0 slot 0 value 1 amount 0xfffffffb item 0"},
        {testkit::makeGoldGain(77), "code 0 slot 0 value 0 amount 0x4d item 0"},
        {testkit::makeQualityBought(0xf1, 0xf2, 0x10203), "code 0 slot 241 value 242 amount 0x10203 item 0"},
        {testkit::makeItemExpired(9, 0x3fff), "code 0 slot 9 value 16383 amount 0 item 0"},
        {testkit::makeBeltRefill(), "code 0 slot 0 value 0 amount 0 item 0"},
        {testkit::makeInventoryAction(124), "code 124 slot 0 value 0 amount 0 item 0"},
        {testkit::makeItemRemoved(121, 57), "code 121 slot 57 value 0 amount 0 item 0"},
    };
    for (const Case& c : cases) {
        const uint16_t opcode = packetOpcode(c.frame.data());
        // A fresh record for each row, so nothing from the row before can pass for a decoded
        // field.
        ItemMessage m;
        ASSERT_TRUE(decodeItemMessage(c.frame.data(), m)) << std::hex << opcode;
        EXPECT_EQ(m.opcode, opcode);
        EXPECT_EQ(fields(m), c.expected) << std::hex << opcode;
        // Template index 1541 marks the rows that carry the item; for them all 27 bytes are
        // compared. The other rows have index 0 and skip this.
        if (m.item.templateIndex() == item.templateIndex) {
            EXPECT_EQ(std::vector<uint8_t>(m.item.b, m.item.b + 27), testkit::itemBytes(item)) << std::hex << opcode;
        }
        // A frame of just the six header bytes has no fixed part to cut, so it is left out.
        if (c.frame.size() > 6) { EXPECT_FALSE(decodeItemMessage(shortened(c.frame).data(), m)) << std::hex << opcode; }
    }
}

TEST(ItemMessages, WornLooksDecodeEveryFieldAndAShortFrameNothing) {
    const Frame f = testkit::makeWornLooks(0x0102, 0x0304, 0x05, 0x09080706);
    WornLooksMessage m;
    ASSERT_TRUE(decodeWornLooks(f.data(), m));
    EXPECT_EQ(m.actor, 0x0102);
    EXPECT_EQ(m.costumeLook, 0x0304);
    EXPECT_EQ(m.costumeSlot, 0x05);
    EXPECT_EQ(m.looks, 0x09080706u);
    EXPECT_EQ(m.frame, f.data());
    // Emptied here so that the single record counted below is the refusal's own.
    resetTextLogs();
    EXPECT_FALSE(decodeWornLooks(shortened(f).data(), m));
    EXPECT_EQ(logRecordCount(), 1);
    // The record points into the caller's frame instead of copying it. After a refusal the pointer
    // must be null, not left on the earlier frame.
    EXPECT_EQ(m.frame, nullptr);
}

TEST(ItemMessages, WholeInventoriesKeepTheirHeadAndOnlyEntriesInsideTheFrame) {
    const std::vector<testkit::SlotItem> items = {{3, marked()}, {101, testkit::itemOf(7, 2)}, {999, testkit::itemOf(8)}};
    Frame own = testkit::makeWholeInventory(0x11223344, 0xffc5, items);
    ItemListMessage m;
    ASSERT_TRUE(decodeItemList(own.data(), m));
    EXPECT_EQ(m.gold, 0x11223344u);
    // 0xffc5 has its upper ten bits set as well; 0xffc5 & 0x3f is 5.
    EXPECT_EQ(m.extraBagRows, 5);  // the low six bits
    EXPECT_EQ(m.count, 3);
    ItemInstance item;
    uint16_t slot = 0;
    // Entries are numbered from 0, so 1 is the item in slot 101.
    readInventoryEntry(m, 1, item, slot);
    EXPECT_EQ(slot, 101);
    EXPECT_EQ(item.templateIndex(), 7);
    EXPECT_EQ(item.count(), 2);
    // The frame names three entries but ends inside the third.
    own.resize(own.size() - 1);
    writeU16LE(own.data(), static_cast<uint16_t>(own.size()));
    // A frame cut among its entries is still accepted, unlike one cut in its fixed part; the count
    // drops to the two whole entries while announced stays at 3.
    ASSERT_TRUE(decodeItemList(own.data(), m));
    EXPECT_EQ(m.announced, 3);
    EXPECT_EQ(m.count, 2);

    // Names of 20 and 18 characters must come back whole and terminated, or the string comparisons
    // below would fail.
    const Frame other = testkit::makeOtherInventory(9, 2, "account-name-of-20ch", "Eighteen-Letters!!", items);
    ASSERT_TRUE(decodeItemList(other.data(), m));
    EXPECT_EQ(m.gold, 9u);
    EXPECT_EQ(m.extraBagRows, 2);
    EXPECT_EQ(m.count, 3);
    EXPECT_STREQ(m.account, "account-name-of-20ch");
    EXPECT_STREQ(m.name, "Eighteen-Letters!!");
    readInventoryEntry(m, 0, item, slot);
    EXPECT_EQ(slot, 3);
    EXPECT_EQ(std::vector<uint8_t>(item.b, item.b + 27), testkit::itemBytes(marked()));

    // With no entries these frames are nothing but their fixed part, so losing one byte must make
    // each decoder call fail.
    for (const Frame& f : {testkit::makeWholeInventory(0, 0, {}), testkit::makeOtherInventory(0, 0, "a", "b", {}),
                           testkit::makeWholeEquipment({}), testkit::makePickUpResults(0, {}),
                           testkit::makeItemsExpired({})})
        EXPECT_FALSE(decodeItemList(shortened(f).data(), m)) << std::hex << packetOpcode(f.data());
}

TEST(ItemMessages, PickUpEntriesAndTheEquipment) {
    testkit::PickUpEntrySpec e;
    e.code = 70;
    e.groundId = 1023;
    e.templateIndex = 0x1234;
    e.x = 0x01020304;
    e.y = 0x05060708;
    e.item = marked();
    const Frame f = testkit::makePickUpResults(74, {e, e});
    ItemListMessage m;
    ASSERT_TRUE(decodeItemList(f.data(), m));
    EXPECT_EQ(m.code, 74);
    EXPECT_EQ(m.count, 2);
    // Reading the second of two entries also checks the entry size, since a wrong step would land
    // inside its neighbour.
    const PickUpEntry p = readPickUpEntry(m, 1);
    EXPECT_EQ(p.code, 70);
    EXPECT_EQ(p.groundId, 1023);
    EXPECT_EQ(p.templateIndex, 0x1234);
    EXPECT_EQ(p.x, 0x01020304u);
    EXPECT_EQ(p.y, 0x05060708u);
    EXPECT_EQ(std::vector<uint8_t>(p.item.b, p.item.b + 27), testkit::itemBytes(marked()));

    std::vector<testkit::ItemSpec> worn(23);
    worn[22] = marked();
    const Frame equipment = testkit::makeWholeEquipment(worn);
    // Six header bytes and 23 items of 27 bytes: 6 + 621 = 627.
    ASSERT_EQ(equipment.size(), 627u);
    ASSERT_TRUE(decodeItemList(equipment.data(), m));
    EXPECT_EQ(m.count, 23);
    // Only the last of the 23 places holds the marked item, so its bytes must start at 22 * 27 =
    // 594 within the entries.
    EXPECT_EQ(std::vector<uint8_t>(m.entries + 22 * 27, m.entries + 23 * 27), testkit::itemBytes(marked()));
}

}  // namespace
