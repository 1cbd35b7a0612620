// The item subject names of 0x124d, through the registered handler into the item tables.
#include "client/net/messages/item_name_messages.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "client/data/item_model.h"
#include "client/data/item_names.h"
#include "client/net/agent.h"
#include "client/net/net_services.h"
#include "engine/core/byte_order.h"
#include "testkit/item_writers.h"
#include "testkit/net_frames.h"

namespace {

testkit::Frame nameFrame(uint16_t index, const std::string& text, uint16_t length) {
    testkit::Frame f = testkit::makeFrame(0x124d, length);
    writeU16LE(f.data() + 6, index);
    std::memcpy(f.data() + 8, text.data(), std::min<size_t>(text.size(), length - 8u));
    return f;
}

class ItemSubjectNames : public ::testing::Test {
protected:
    void SetUp() override {
        resetNetServices();
        resetItemTables();
        resetItemNames();
        registerPacketHandlers();
        s_netServices.storeItemSubjectName = setItemVariantName;
    }
    void TearDown() override {
        resetNetServices();
        resetItemNames();
        resetItemTables();
    }
};

TEST_F(ItemSubjectNames, TheNameIsStoredAndAnEmptyOneShowsQuestionMarks) {
    ASSERT_NE(packetHandler(0x124d), nullptr);
    struct Case {
        uint16_t index;
        std::string text;
        uint16_t length;
        const char* stored;
    } cases[] = {
        {5, "Moon Blade", 40, "Moon Blade"},
        {6, "", 40, "????????"},
        {255, std::string(40, 'x'), 48, "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx"},  // 31 characters
        {7, "abcd", 12, "abcd"},                                          // the frame ends inside the field
        {8, "", 8, "????????"},                                           // no text at all
        {9, std::string(30, 'y') + "\x93\xfa" /* 日 */, 40, nullptr},      // not half a character
    };
    for (const Case& c : cases) {
        testkit::Frame f = nameFrame(c.index, c.text, c.length);
        packetHandler(0x124d)(f.data());
        if (c.stored) { EXPECT_STREQ(g_itemVariantNames[c.index], c.stored) << c.index; }
    }
    EXPECT_EQ(std::string(g_itemVariantNames[9]), std::string(30, 'y'));
}

TEST_F(ItemSubjectNames, ANumberBeyondTheTableOrAShortFrameStoresNothing) {
    int calls = 0;
    static int* s_calls;
    s_calls = &calls;
    s_netServices.storeItemSubjectName = [](int, const char*) { ++*s_calls; };
    testkit::Frame beyond = nameFrame(256, "far", 40);
    onItemSubjectName(beyond.data());
    testkit::Frame shortFrame = testkit::makeFrame(0x124d, 7);
    onItemSubjectName(shortFrame.data());
    EXPECT_EQ(calls, 0);
    // Without the item tables the message is read and nothing else happens.
    s_netServices.storeItemSubjectName = nullptr;
    testkit::Frame plain = nameFrame(3, "x", 40);
    onItemSubjectName(plain.data());
}

// A variant item described before its name came: the description asked for the name, and the
// answer shows in the next description of the same item.
TEST_F(ItemSubjectNames, ANameThatComesAfterTheDescriptionShowsInIt) {
    testkit::putItemTemplate(20, {.id = 20, .name = "Letter", .kind = 203, .requiredLevel = 0, .jobMask = 0xffffffff});
    const ItemInstance letter =
        testkit::makeItem({.templateIndex = 20, .count = 1, .value1 = 7, .flags = 60, .serial = 920});
    EXPECT_EQ(std::string(getItemDescriptionText(letter, -1, -1, 1)).rfind("\n", 0), 0u) << "no name yet";
    testkit::Frame f = nameFrame(7, "Letter to Mara", 40);
    packetHandler(0x124d)(f.data());
    EXPECT_EQ(std::string(getItemDescriptionText(letter, -1, -1, 1)).rfind("Letter to Mara\n", 0), 0u);
}

}  // namespace
