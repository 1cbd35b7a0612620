// Item-use and item-service results, items taken, option removal, equipment quality, the
// record block and the waypoint words, from the server's bytes to the hero's state, its
// lines, boxes and notices, and the requests it sends on loopback.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "client/field/actor.h"
#include "client/field/center_notice.h"
#include "client/field/open_panel.h"
#include "client/field/screen_shake.h"
#include "client/hero/hero.h"
#include "client/hero/item_use_steps.h"
#include "client/hud/message_box_style.h"
#include "client/net/messages/item_use_messages.h"
#include "client/state/message_box.h"
#include "engine/sprite/sprite.h"
#include "engine/ui/button_group.h"
#include "engine/ui/text.h"
#include "testkit/item_use_writers.h"
#include "testkit/temp_dir.h"
#include "testkit/ui_sprites.h"
#include "tests/client/hero/hero_net_fixture.h"
#include "tests/client/hero/item_fixtures.h"
#include "tests/client/net/frame_delivery.h"

namespace {

using nettest::deliverFrame;

using itemfix::makeItem;
using itemfix::makeTemplate;

// The colour words keep red in the low byte, green in the next and blue above that, so 0x0000ff is
// red and 0x00ffff, red plus green, is yellow.
constexpr uint32_t kYellow = 0x00ffff, kGreen = 0x00ff00, kRed = 0x0000ff, kWhite = 0xffffff;

// Each test hands server frames to the client through deliverFrame and then reads global state:
// s_hero, the message box, the centre notice and the shake pool. Because that state outlives a
// test, the fixture clears what it touches on the way in and on the way out.
class ItemUseSteps : public herotest::HeroNetTest {
protected:
    // The base set-up runs first, since the templates and services below are laid over the state
    // it prepares. Template 1 stacks up to 50, so the small counts in these tests stay under its
    // limit; template 2 serves as the plain target item.
    void SetUp() override {
        HeroNetTest::SetUp();
        resetCenterNotice();
        s_screenShakePool.reset();
        installItemUseServices();
        makeTemplate(1, 40).setU16(kTplMaxStack, 50);
        makeTemplate(2, 8);
        connect();
    }
    // The notice and the shakes are cleared before the base tears down, so neither leaks into a
    // later test.
    void TearDown() override {
        resetCenterNotice();
        s_screenShakePool.reset();
        HeroNetTest::TearDown();
    }
    // Replaces whatever the slot held with a fresh item, so nothing from an earlier round is
    // carried over, and only then sets the count.
    static void stack(int slot, uint16_t tpl, uint8_t count) {
        s_hero.m_bag[slot] = makeItem(tpl);
        s_hero.m_bag[slot].setCount(count);
    }
};

TEST_F(ItemUseSteps, ServiceResultsSpendPrintAndBox) {
    // One row holds a result code and everything it should leave behind. Empty strings, an empty
    // list and zero shakes are checked too, so a row also proves what a code must not do.
    struct Case {
        uint16_t code;
        std::vector<std::pair<std::string, uint32_t>> lines;
        int countA, countB;  // after, from 5 and 5
        bool markedB;
        const char* box;
        const char* notice;
        int shakes;
    };
    // Codes differ in which slots they spend. Code 0 takes one from slot 0 only, 5 to 4, and marks
    // slot 1; code 130 takes one from both, which is why #429 is printed twice; code 36 prints its
    // line and spends nothing. Code 147 spends both, marks slot 1 and shows #2164 as a line and in
    // the box.
    const Case cases[] = {
        {0, {}, 4, 5, true, "", "", 0},
        {7, {}, 4, 5, true, "", "", 0},
        {33, {{"#598", kGreen}}, 4, 5, true, "", "", 0},
        {35, {{"#600", kRed}}, 4, 5, true, "", "", 1},
        {47, {{"#610", kRed}}, 4, 5, true, "", "", 1},
        {36, {{"#601", kYellow}}, 5, 5, false, "", "", 0},
        {134, {{"#602", kYellow}}, 5, 5, false, "", "", 0},
        {11, {}, 5, 5, false, "", "#286", 0},
        {130, {{"#429", kWhite}, {"#429", kWhite}}, 4, 4, false, "#600", "", 1},
        {147, {{"#429", kWhite}, {"#2164", kYellow}}, 4, 4, true, "#2164", "", 0},
        {144, {}, 5, 5, false, "#408", "", 0},
        {146, {}, 5, 5, false, "", "", 0},
        {150, {}, 5, 5, false, "", "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // Both stacks go back to 5 each round, so the expected counts are absolute and do not
        // depend on the order of the rows.
        stack(0, 1, 5);
        stack(1, 1, 5);
        // With every recent slot at -1, a mark found on slot 1 afterwards can only come from this
        // round's frame.
        for (int32_t& slot : s_hero.m_recentSlots) slot = -1;
        lines.clear();
        resetMessageBox();
        resetCenterNotice();
        s_screenShakePool.reset();
        // Code 147 leaves this state at 2, and the rows after it expect 0, so it must be cleared
        // here.
        s_hero.m_itemServiceState = 0;
        deliverFrame(testkit::makeItemServiceResult(c.code, 0, 1));
        EXPECT_EQ(lines, c.lines);
        EXPECT_EQ(s_hero.m_bag[0].count(), c.countA);
        EXPECT_EQ(s_hero.m_bag[1].count(), c.countB);
        EXPECT_EQ(s_hero.getNewItemMark(1) >= 0, c.markedB);
        EXPECT_STREQ(s_messageBox.m_text, c.box);
        // The text counts only while the notice is shown; a hidden one compares as empty, whatever
        // its buffer still holds.
        EXPECT_EQ(std::string(s_centerNotice.shown ? s_centerNotice.text : ""), c.notice);
        EXPECT_EQ(s_screenShakePool.liveCount(), c.shakes);
        EXPECT_EQ(s_hero.m_itemServiceState, c.code == 147 ? 2u : 0u);
    }
    // The shake stands at the player's actor: kind 20 for a second, everywhere.
    s_screenShakePool.reset();
    deliverFrame(testkit::makeItemServiceResult(35, 0, 1));
    // Entry 0 is this frame's shake because the pool was emptied just before.
    const ShakeSource& shake = s_screenShakePool.entry(0);
    EXPECT_EQ(shake.strength, 20);
    EXPECT_EQ(shake.duration, 1000);
    EXPECT_EQ(shake.radius, 0);
    EXPECT_EQ(shake.x, 400);
}

// Slot 0 is left empty while slot 1 holds 5. The line #1861 is printed all the same, which
// separates the text from the handling of the items.
TEST_F(ItemUseSteps, AnEmptySlotSkipsTheItemButNotTheText) {
    stack(1, 1, 5);
    deliverFrame(testkit::makeItemServiceResult(6, 0, 1));
    EXPECT_EQ(lines, (std::vector<std::pair<std::string, uint32_t>>{{"#1861", kYellow}}));
    EXPECT_EQ(s_hero.m_bag[1].flags() & 1, 1u);  // slot B still gets its flag
    EXPECT_EQ(s_hero.getNewItemMark(1), -1);     // but nothing was spent
    // The second line shows that slot numbers out of range are passed over without stopping the
    // text.
    deliverFrame(testkit::makeItemServiceResult(6, 40, 255));  // a slot beyond the bag
    EXPECT_EQ(lines.size(), 2u);
}

// The count lives in the top four bits. The 28 bits below start as all ones, so any disturbance of
// them would show. Fifteen results bring the count to 15; the sixteenth carries out of the word
// and leaves 0x0fffffff, the starting value.
TEST_F(ItemUseSteps, SixteenUpgradeCountsWrapTheTopBits) {
    s_hero.m_packedCounters = 0x0fffffff;
    for (int i = 0; i < 15; ++i) deliverFrame(testkit::makeItemServiceResult(8, 0, 0));
    EXPECT_EQ(s_hero.m_packedCounters >> 28, 15u);
    deliverFrame(testkit::makeItemServiceResult(8, 0, 0));
    EXPECT_EQ(s_hero.m_packedCounters, 0x0fffffffu);
    EXPECT_EQ(lines.back(), std::make_pair(std::string("#2048"), kGreen));
}

TEST_F(ItemUseSteps, ItemUseResults) {
    stack(3, 1, 2);
    // The whole stack of 2 goes, not a single piece: the slot ends up holding no item.
    deliverFrame(testkit::makeItemUseResult(0x113b, 2, 3, 0));
    EXPECT_EQ(s_hero.m_bag[3].templateIndex(), kNoItem);
    EXPECT_STREQ(s_centerNotice.text, "#289");
    // Slot 3 is already empty by now, yet the notice changes to this code's own text.
    deliverFrame(testkit::makeItemUseResult(0x113b, 143, 3, 0));
    EXPECT_STREQ(s_centerNotice.text, "#690");
    deliverFrame(testkit::makeItemUseResult(0x113b, 2, 0xffff, 0));  // no such slot: only the notice
    EXPECT_STREQ(s_centerNotice.text, "#289");
    deliverFrame(testkit::makeItemUseResult(0x113c, 32, 0, 0));      // the shared result texts
    EXPECT_EQ(lines.back(), std::make_pair(std::string("#1288"), kYellow));
}

// Three different results each lead to one more 0x1031 request. The running count on the server,
// 1, 2, then 3, ties each request to the result just delivered.
TEST_F(ItemUseSteps, OutOfStepCodesAskForTheInventory) {
    deliverFrame(testkit::makeItemUseResult(0x113c, 28, 0, 0));
    // The request crosses a loopback connection, so it has to be pumped for and not read at once.
    ASSERT_TRUE(pumpUntil(server, [&] { return server.countOf(0x1031) == 1; }));
    // Takes back the pending mark by hand, so that the next result starts with no request
    // outstanding.
    s_agent.setItemRequestPending(0);
    deliverFrame(testkit::makeItemServiceResult(28, 0, 0));
    ASSERT_TRUE(pumpUntil(server, [&] { return server.countOf(0x1031) == 2; }));
    s_agent.setItemRequestPending(0);
    deliverFrame(testkit::makeItemPriceListResult(122));
    ASSERT_TRUE(pumpUntil(server, [&] { return server.countOf(0x1031) == 3; }));
    EXPECT_EQ(lines.back(), std::make_pair(std::string("#121"), kRed));
    const testkit::ReceivedFrame* r = server.lastOf(0x1031);
    ASSERT_NE(r, nullptr);
    // Six bytes are the frame header alone, so the request carries no body.
    EXPECT_EQ(r->plain.size(), 6u);
}

TEST_F(ItemUseSteps, ItemsTakenBySlotOrTemplate) {
    stack(2, 1, 5);
    // Here the first number is a slot: 3 of the 5 in slot 2 go, leaving 2.
    deliverFrame(testkit::makeItemsTaken(2, 3, true, false, 0));
    EXPECT_EQ(s_hero.m_bag[2].count(), 2);
    EXPECT_EQ(lines.back(), std::make_pair(std::string("#429"), kWhite));
    deliverFrame(testkit::makeItemsTaken(7, 3, true, false, 1));  // an empty slot: nothing, no text
    EXPECT_EQ(lines.size(), 1u);
    // With the third argument false the first number names a template instead of a slot, and the
    // line is #2011 in place of #429.
    deliverFrame(testkit::makeItemsTaken(1, 3, false, false, 2));
    EXPECT_EQ(lines.back(), std::make_pair(std::string("#2011"), kWhite));
}

TEST_F(ItemUseSteps, AnOptionToolTakesOneEntryOff) {
    // The client's box, its buttons 100 x 20 on an 800 x 600 screen.
    testkit::TempDir dir;
    cSPRITE boxSprite;
    cTEXT boxText;
    // The list reaches up to the second icon frame, so indices up to that one have a picture. Only
    // the button frames get a real size, which gives the pointer an area to hit.
    std::vector<testkit::SolidFrame> frames(kClientMessageBoxStyle.iconFrames[1] + 1, testkit::SolidFrame{1, 1, 0x4210});
    for (uint16_t f : kClientMessageBoxStyle.buttonFrames) frames[f] = {100, 20, 0x03E0};
    ASSERT_TRUE(testkit::loadSolidSprite(boxSprite, dir.file("box.sd"), frames));
    boxText.SetFont(0, 1);
    ASSERT_EQ(s_messageBox.setUp(&boxText, &boxSprite, kClientMessageBoxStyle, messageBoxRect(800, 600)), 1);
    makeTemplate(3, 40).setU16(kTplOptions, 213);
    stack(0, 3, 2);
    s_hero.m_bag[1] = makeItem(2);
    s_hero.m_bag[1].setPrefix(0, 4, 1, 2);
    s_hero.m_bag[1].setPrefix(1, 5, 3, 4);
    // Code 0xffff marks an entry as empty, so this item holds two entries, 0 and 1.
    s_hero.m_bag[1].setPrefix(2, 0xffff, 0, 0);
    deliverFrame(testkit::makeOptionRemoved(2, 0, 1));  // beyond its two entries
    EXPECT_EQ(s_hero.m_bag[0].count(), 2);
    // Entry 1 (5, 3, 4) moves down into entry 0, entry 1 becomes empty, and the tool stack drops
    // from 2 to 1.
    deliverFrame(testkit::makeOptionRemoved(0, 0, 1));
    EXPECT_EQ(s_hero.m_bag[1].prefix(0), 5);
    EXPECT_EQ(s_hero.m_bag[1].prefixValueA(0), 3);
    EXPECT_EQ(s_hero.m_bag[1].prefix(1), 0xffff);
    EXPECT_EQ(s_hero.m_bag[0].count(), 1);
    EXPECT_STREQ(s_messageBox.m_title, "#1226");
    EXPECT_EQ(s_messageBox.m_bActive, 1);
    {
        // The box tells: one button, the notice's caption, and a press and release on it
        // close the box.
        ASSERT_EQ(s_messageBox.buttonCount, 1);
        EXPECT_STREQ(s_messageBox.captions[0], boxCaption(kCaptionOk));
        const ButtonEntry& ok = s_messageBox.buttons.m_pEntries[0];
        // A point 10 right and 5 down from the button's corner lies well inside its 100 x 20 area.
        const int x = ok.m_iX + 10, y = ok.m_iY + 5;
        const unsigned char keys[256] = {};
        s_messageBox.update(x, y, keys, 0, 0, kMessageBoxNoForcedResult);  // its first frame
        s_messageBox.update(x, y, keys, 1, 1, kMessageBoxNoForcedResult);
        s_messageBox.update(x, y, keys, 0, 0, kMessageBoxNoForcedResult);
        EXPECT_EQ(s_messageBox.m_bActive, 0) << "the box cannot be closed";
    }
    // Slot 1 is named as the tool here, but its item is of template 2, so the result is refused
    // and the real tool in slot 0 keeps its count of 1.
    deliverFrame(testkit::makeOptionRemoved(0, 1, 0));  // the item is no tool
    EXPECT_EQ(s_hero.m_bag[0].count(), 1);

    // With all three entries held, the freed last entry is an empty record's (code 0xffff,
    // values 0xff), so the item sums as the server's copy of the emptied item does.
    s_hero.m_bag[2] = makeItem(2);
    s_hero.m_bag[2].setPrefix(0, 4, 1, 2);
    s_hero.m_bag[2].setPrefix(1, 5, 3, 4);
    s_hero.m_bag[2].setPrefix(2, 6, 5, 6);
    // The expected item never has entry 2 written, so that entry is as a new item has it. The byte
    // comparison below then fails if the removal leaves any old value behind.
    ItemInstance expected = makeItem(2);
    expected.setPrefix(0, 4, 1, 2);
    expected.setPrefix(1, 6, 5, 6);
    deliverFrame(testkit::makeOptionRemoved(1, 0, 2));  // entry 1 of slot 2's item
    EXPECT_EQ(s_hero.m_bag[2].prefix(2), 0xffff);
    EXPECT_EQ(s_hero.m_bag[2].prefixValueA(2), 0xff);
    EXPECT_EQ(s_hero.m_bag[2].prefixValueB(2), 0xff);
    EXPECT_EQ(std::memcmp(s_hero.m_bag[2].b, expected.b, sizeof expected.b), 0);
    EXPECT_EQ(s_hero.m_bag[0].count(), 0);
}

TEST_F(ItemUseSteps, TheOptionTakeOutRemovesTheEditorsChosenEntryFromSlotB) {
    // Being static, the chosen index can be read by a lambda without a capture, so the hook can
    // return each case's value.
    static int s_chosen;
    const struct {
        const char* what;
        bool editor;  // the option editor answers the hook
        int chosen;
        uint16_t after[3];
    } cases[] = {
        {"the first entry", true, 0, {5, 6, 0xffff}},
        {"the middle entry", true, 1, {4, 6, 0xffff}},
        {"the last entry", true, 2, {4, 5, 0xffff}},
        {"an index past the entries", true, 3, {4, 5, 6}},
        {"a negative index", true, -1, {4, 5, 6}},
        {"no editor", false, 0, {4, 5, 6}},
    };
    // Option records 4-6 exist, so the hero's item check after the change keeps the entries.
    const int optionCount = g_itemOptionCount;
    // The count must be above 6 for option codes 4 to 6 to be known; the old value is put back at
    // the end, as other tests share this global.
    g_itemOptionCount = 8;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        stack(0, 1, 5);
        s_hero.m_bag[1] = makeItem(2);
        // The entries become (4, 10, 20), (5, 11, 21) and (6, 12, 22). As no value repeats, a code
        // moved without its values would be noticed.
        for (int i = 0; i < 3; ++i) s_hero.m_bag[1].setPrefix(i, static_cast<uint16_t>(4 + i), 10 + i, 20 + i);
        s_chosen = c.chosen;
        // Cleared first, so the hook of the preceding case cannot answer in the case without an
        // editor.
        s_panelHooks.optionEditorSelectedOption = nullptr;
        if (c.editor) s_panelHooks.optionEditorSelectedOption = [] { return s_chosen; };
        // Opened anew in each case, because the result closes the panel.
        ASSERT_EQ(openPanel(43), 1);  // the option editor
        deliverFrame(testkit::makeItemServiceResult(137, 0, 1));
        for (int i = 0; i < 3; ++i) EXPECT_EQ(s_hero.m_bag[1].prefix(i), c.after[i]) << i;
        if (c.after[2] == 0xffff) {
            EXPECT_EQ(s_hero.m_bag[1].prefixValueA(2), 0xff) << "the last entry emptied as an empty record's";
            EXPECT_EQ(s_hero.m_bag[1].prefixValueB(2), 0xff);
        }
        if (c.after[0] == 5) { EXPECT_EQ(s_hero.m_bag[1].prefixValueB(0), 21) << "later entries move down whole"; }
        // The tool is spent in each case, 5 to 4, even when the index is out of range or no editor
        // answers and the entries stay as they were.
        EXPECT_EQ(s_hero.m_bag[0].count(), 4);  // the tool spent
        EXPECT_EQ(s_currentPanel, kPanelNone);  // the editor dropped without its close
    }
    g_itemOptionCount = optionCount;
    s_panelHooks = PanelHooks{};
}

TEST_F(ItemUseSteps, EquipmentQualityByIndex) {
    // The base of 90 is the maximum the lines are judged by: reaching it prints #879 in green,
    // while a fall, here from 90 to 40, prints #878 in red.
    itemTemplateTable()[2].setU16(kTplQualityBase, 90);
    s_hero.m_job = 1;  // a second form: index 0 is the weapon at 17
    s_hero.m_equip[17] = makeItem(2);
    s_hero.m_equip[17].setQuality(50);
    deliverFrame(testkit::makeEquipmentQuality(0, 90));
    EXPECT_EQ(s_hero.m_equip[17].quality(), 90);
    EXPECT_EQ(lines.back(), std::make_pair(std::string("#879"), kGreen));
    deliverFrame(testkit::makeEquipmentQuality(0, 40));
    EXPECT_EQ(lines.back(), std::make_pair(std::string("#878"), kRed));
    deliverFrame(testkit::makeEquipmentQuality(0, 60));  // raised, below the maximum: no line
    EXPECT_EQ(lines.size(), 2u);
    EXPECT_EQ(s_hero.m_equip[17].quality(), 60);
    // Neither index maps to a piece of equipment, so the weapon must keep the 60 set above.
    deliverFrame(testkit::makeEquipmentQuality(23, 1));   // no such index
    deliverFrame(testkit::makeEquipmentQuality(255, 1));
    EXPECT_EQ(s_hero.m_equip[17].quality(), 60);
}

TEST_F(ItemUseSteps, ActorHpChangeOnALiveActorOnly) {
    deliverFrame(testkit::makeActorHpChange(5, -30));
    EXPECT_EQ(s_actors[5].m_iHP, 70);
    // Actor 6 is not live and 0xffff names no actor, so the change is dropped: actor 6 stays at 0
    // and does not go to -30.
    deliverFrame(testkit::makeActorHpChange(6, -30));
    deliverFrame(testkit::makeActorHpChange(0xffff, -30));
    EXPECT_EQ(s_actors[6].m_iHP, 0);
}

TEST_F(ItemUseSteps, TheRecordBlockIsAskedForOnceAndKept) {
    // The first call sends and returns 1. A second returns 0 while the answer is awaited, and so
    // does the one at the end, after the block has arrived.
    ASSERT_EQ(s_hero.requestRecordBlock(), 1);
    EXPECT_EQ(s_hero.requestRecordBlock(), 0);
    ASSERT_TRUE(pumpUntil(server, [&] { return server.countOf(0x10bf) == 1; }));
    const testkit::ReceivedFrame* r = server.lastOf(0x10bf);
    ASSERT_NE(r, nullptr);
    // The header is little-endian: length 20, then 0x10bf. Only the body, from byte 6 on, is
    // compared below; it starts with 53 and is otherwise zero.
    const testkit::Frame expected = {20, 0, 0xbf, 0x10, 0, 0, 53, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    ASSERT_EQ(r->plain.size(), expected.size());
    EXPECT_EQ(testkit::Frame(r->plain.begin() + 6, r->plain.end()), testkit::Frame(expected.begin() + 6, expected.end()));

    uint32_t values[16];
    // Values 100 to 115 are all different, so each names its own position: the second balance of
    // 101 must come from index 1.
    for (int i = 0; i < 16; ++i) values[i] = 100u + i;
    const uint16_t places[3] = {2, 0xffff, 0};
    deliverFrame(testkit::makeHeroRecordBlock(values, "0123456789abcdef", 0x00030001, places));
    EXPECT_EQ(s_hero.secondBalance(), 101u);
    EXPECT_EQ(s_hero.m_recordBlock[15], 115u);
    EXPECT_STREQ(s_hero.m_recordBlockText, "0123456789abcdef");
    EXPECT_EQ(s_hero.m_recordTextIndex, 0x00030001u);
    EXPECT_EQ(s_hero.m_recordPlaces[1], 0xffff);
    // Of the two bits in 0x600, 0x400 must be set and 0x200 clear once the block is in.
    EXPECT_EQ(s_hero.m_objectActionFlags & 0x600u, 0x400u);
    EXPECT_EQ(s_hero.requestRecordBlock(), 0);
}

TEST_F(ItemUseSteps, WaypointWordsAreCutToTheirWidthsAndTheirIndexChecked) {
    deliverFrame(testkit::makeWayPointWord(0x1fff, 0x7ff, 3, 9));
    // A word packs 12 bits, then 10 bits from bit 12, then the third value from bit 22. The
    // oversized 0x1fff and 0x7ff are cut to 0xfff and 0x3ff, so neither spills into its neighbour.
    EXPECT_EQ(s_hero.m_wayPoints[9], 0xfffu | 0x3ffu << 12 | 3u << 22);
    uint32_t before[CHero::kWayPoints];
    std::memcpy(before, s_hero.m_wayPoints, sizeof before);
    const uint32_t packedBefore = s_hero.m_packedCounters;
    // Index 10 is one past the last word accepted above, and 0xffff is far outside; both must
    // leave the words and the packed counters untouched.
    deliverFrame(testkit::makeWayPointWord(1, 2, 3, 10));
    deliverFrame(testkit::makeWayPointResult(1, 0xffff, 1, 2, 3));
    EXPECT_EQ(std::memcmp(before, s_hero.m_wayPoints, sizeof before), 0);
    EXPECT_EQ(s_hero.m_packedCounters, packedBefore);
    // Set beforehand, so that finding the bit clear afterwards proves the result cleared it.
    s_hero.m_pendingFlags |= 0x20;
    deliverFrame(testkit::makeWayPointResult(1, 0, 7, 8, 9));
    EXPECT_EQ(s_hero.m_wayPoints[0], 7u | 8u << 12 | 9u << 22);
    EXPECT_EQ(s_hero.m_pendingFlags & 0x20, 0u);
    deliverFrame(testkit::makeWayPointResult(4, 0, 0, 0, 0));
    EXPECT_EQ(lines.back(), std::make_pair(std::string("#704"), kYellow));
}

}  // namespace
