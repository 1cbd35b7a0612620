// The field's small messages from the wire to what the player sees: each body through the
// dispatch, and the lines, notices, boxes and state each sub-code leaves, one table per
// handler family; the pose batch on real animation sets; item-use and upgrade results;
// the relay check.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "client/data/item_model.h"
#include "client/data/text_table.h"
#include "client/field/actor.h"
#include "client/field/actor_manager.h"
#include "client/field/center_notice.h"
#include "client/field/combat_services_install.h"
#include "client/field/countdown.h"
#include "client/field/field_map.h"
#include "client/field/field_messages.h"
#include "client/field/hero_hooks.h"
#include "client/field/map_objects.h"
#include "client/field/view_globals.h"
#include "client/hero/hero.h"
#include "engine/core/error_box.h"
#include "engine/sound/sound.h"
#include "engine/sound/sound_fx.h"
#include "client/net/agent.h"
#include "client/net/messages/combat_services.h"
#include "client/net/messages/login_messages.h"
#include "client/net/net_services.h"
#include "client/state/config_record.h"
#include "client/state/message_box.h"
#include "client/state/world_input.h"
#include "engine/core/byte_order.h"
#include "platform/audio.h"
#include "platform/clock.h"
#include "platform/fs.h"
#include "testkit/actor_fixtures.h"
#include "testkit/field_event_writers.h"
#include "testkit/sound_writers.h"
#include "testkit/temp_dir.h"
#include "tests/client/net/frame_delivery.h"
#include "tests/client/net/net_fixture.h"

namespace {

using testkit::Frame;
using Out = std::vector<std::string>;

// Has to stay above the highest message number the tests rewrite or expect, which is 2118, since
// SetUp indexes the store by message number.
constexpr int kTextCount = 2300;
// Sub-codes that concern one character compare against this index: chest code 23 with kHero logs a
// line, and with actor 2 it shows nothing.
constexpr uint16_t kHero = 1;
constexpr uint16_t kKeySlot = 3;  // a bag slot holding two "Iron Key"s
constexpr uint16_t kKeyTemplate = 5;
// Index into the map object table. The trap tests use the same slot, since doors and traps are
// both entries of that table.
constexpr int kDoor = 12;

// Points into the strings of s_textStore, so those strings must not grow or be reassigned while
// the text table is installed.
char* s_texts[kTextCount];
std::vector<std::string> s_textStore;
// Filled by the captureless lambdas that SetUp puts into the net services, which is why it has to
// live outside the fixture. shown() empties it.
Out s_lines;

// The name is copied without its terminator and relies on the zero fill before it, so it has to be
// shorter than the gap between kTplName and kTplClass.
void setTemplateName(uint16_t index, const char* name, uint32_t flags = 0) {
    ItemTemplate& t = itemTemplateTable()[index];
    std::memset(t.b + kTplName, 0, kTplClass - kTplName);
    std::memcpy(t.b + kTplName, name, std::strlen(name));
    t.setU32(kTplFlags, flags);
}

// Clears the slot first so that nothing of an earlier item survives in it. The count is cut to one
// byte: 256 would be stored as 0.
void putItem(ItemInstance& slot, uint16_t templateIndex, int count) {
    slot.clear();
    slot.setTemplateIndex(templateIndex);
    slot.setCount(static_cast<uint8_t>(count));
}

class FieldMessages : public ::testing::Test {
protected:
    void SetUp() override {
        // With the clock standing still, a countdown started by a message still reads its full
        // number of seconds when the test looks at it.
        plat::useManualClock(1'000'000);
        // The resets come before the installs and assignments below, because they also reset the
        // combat and net services and would take the hooks away again.
        resetAll();
        registerPacketHandlers();
        installCombatServices();
        // Every message reads "m<n>"; those the handlers format carry their conversions.
        s_textStore.assign(kTextCount, "");
        for (int i = 0; i < kTextCount; ++i) s_textStore[i] = "m" + std::to_string(i);
        // These messages are formatted with one number, so message 1113 given 42 reads "m1113 42".
        for (int n : {1113, 1180, 1638, 2006, 2007, 1650, 1170, 2010, 834, 835}) s_textStore[n] += " %d";
        for (int n : {1072, 1073, 1074, 1151}) s_textStore[n] += " %s";
        s_textStore[1921] = "m1921 %s %s";
        // Three names and a number: killer, victim, the side's team name and the count.
        s_textStore[1293] = "m1293 %s %s %s %d";
        s_textStore[1083] = "m1083 %d:%02d";
        // Taken only once each string has its final text, since appending a conversion can move a
        // string's buffer and leave an earlier pointer dangling.
        for (int i = 0; i < kTextCount; ++i) s_texts[i] = s_textStore[i].data();
        g_textTables[kMessageSlot] = s_texts;
        s_loadTextData.m_counts[kMessageSlot] = kTextCount;
        s_lines.clear();
        // Records the colour in hex ahead of the text, so "log ffff m1143" is message 1143 printed
        // in colour 0xffff.
        s_netServices.printSystemMessage = [](const char* text, uint32_t colour) {
            char line[600];
            std::snprintf(line, sizeof line, "log %x %s", colour, text);
            s_lines.push_back(line);
        };
        // The four numbers at the end are the arguments, and any number before them belongs to the
        // text: "banner m1170 5 30 1 -1 -1" is the text "m1170 5" with 30 seconds, blink 1, and -1
        // for alpha and spacing.
        s_netServices.showNoticeBanner = [](const char* text, int seconds, int blink, int alpha, int spacing) {
            char line[600];
            std::snprintf(line, sizeof line, "banner %s %d %d %d %d", text, seconds, blink, alpha, spacing);
            s_lines.push_back(line);
        };
        // Handlers recognise the hero in two ways, by this actor index in chest messages and by
        // the name below in door messages, so both are set.
        s_hero.m_actorIndex = kHero;
        std::strcpy(s_hero.m_name, "Bram");
        setTemplateName(kKeyTemplate, "Iron Key");
        // Two keys let the door test see both outcomes of spending one: a lower count first, then
        // an emptied slot.
        putItem(s_hero.m_bag[kKeySlot], kKeyTemplate, 2);
        s_field.mapObjects[kDoor].slot = kDoor;
        s_screenWidth = 800;
        // The height fixes where the countdown bar is expected: 600 / 12 = 50.
        s_screenHeight = 600;
    }
    void TearDown() override {
        // The table and its count are withdrawn together, so the count never promises texts that a
        // null table cannot give.
        g_textTables[kMessageSlot] = nullptr;
        s_loadTextData.m_counts[kMessageSlot] = 0;
        resetAll();
        plat::useSystemClock();
    }
    // Runs before and after each test, so a test neither inherits globals from another suite nor
    // leaves its own behind. State that a new handler writes to needs its reset here.
    static void resetAll() {
        resetActorTable();
        resetActorManager();
        resetField();
        resetViewGlobals();
        resetHero();
        resetItemTables();
        resetCombatServices();
        resetMessageBox();
        resetNetServices();
        resetCenterNotice();
        resetFieldMessages();
        resetCountdowns();
        resetLoginState();
        resetAgent();
        // A plain global that field control sub-codes 2 and 3 switch, so it is put back by hand.
        s_inputBlocked = 0;
    }

    // Delivers the frame through the dispatch and gives what the player was shown: lines,
    // then the centre notice and the box when one is up (both taken down again).
    static Out deliver(const Frame& f) {
        nettest::deliverFrame(f);
        return shown();
    }
    // The order is fixed whatever order the handler worked in: logged lines and banners as they
    // came, then the notice, then the box. A box is given as its first button's id and its text,
    // as in "box 1089 m1151 Iron Key".
    static Out shown() {
        Out out = s_lines;
        s_lines.clear();
        if (s_centerNotice.shown) out.push_back(std::string("notice ") + s_centerNotice.text);
        if (s_messageBox.m_bActive)
            out.push_back("box " + std::to_string(s_messageBox.m_buttonIds[0]) + " " + s_messageBox.m_text);
        // Without these two resets a row that shows nothing would still report the notice or box
        // of the row before it.
        resetCenterNotice();
        resetMessageBox();
        return out;
    }
};

// In the sound test the second member holds file names instead of shown lines.
struct Row {
    Frame frame;
    Out shown;
};

// Rows run in order on one shared state with nothing reset in between, so a row may depend on
// those before it. The delivery function is a parameter so that the sound test can pass played().
// In the failure text std::hex is set after the first word, so the sub-code prints in decimal and
// the message code in hex.
void expectRows(const std::vector<Row>& rows, Out (*deliver)(const Frame&)) {
    for (const Row& r : rows)
        EXPECT_EQ(deliver(r.frame), r.shown) << "sub-code " << readU16LE(r.frame.data() + 6) << " of 0x" << std::hex
                                             << readU16LE(r.frame.data() + 2);
}

// The third argument changes meaning with the sub-code: 13 takes it as a bag slot and names the
// item there, 20 prints it as a number, and 23 compares it with the hero's actor index. Sub-code
// 99 stands for a code without a handler and must show nothing.
TEST_F(FieldMessages, ChestSubCodes) {
    using testkit::makeChestEvent;
    const std::vector<Row> rows = {
        {makeChestEvent(0, 7, kHero), {}},
        {makeChestEvent(1, 7, kHero), {}},
        {makeChestEvent(4, 7, 0, "", 0x1255), {"notice m1123"}},
        {makeChestEvent(10, 7, 0), {"log ffff m1143"}},
        {makeChestEvent(13, 7, kKeySlot), {"box 1089 m1151 Iron Key"}},
        {makeChestEvent(20, 7, 42), {"log ffff m1113 42"}},
        {makeChestEvent(23, 7, kHero), {"log ffff m1115"}},
        {makeChestEvent(23, 7, 2), {}},
        {makeChestEvent(28, 7, 0), {"log ffff m1138"}},
        {makeChestEvent(34, 7, 0, "Wren"), {"log ffffff m1074 Wren"}},
        {makeChestEvent(35, 7, 0), {}},
        {makeChestEvent(6, 7, 0), {"log ffff m1116"}},
        {makeChestEvent(15, 7, 0), {"log ffff m1112"}},
        {makeChestEvent(24, 7, 0), {"log ffff m1112"}},
        {makeChestEvent(36, 7, 0), {"log ffff m1162"}},
        {makeChestEvent(99, 7, 0), {}},
    };
    expectRows(rows, deliver);
    EXPECT_EQ(s_fieldMessageState.answerChest, 7);

    // An empty slot shows nothing and keeps the chest the earlier box was about.
    EXPECT_EQ(deliver(makeChestEvent(13, 8, 4)), Out{});
    // Far outside the bag, so the slot number has to be checked before the bag is indexed with it.
    EXPECT_EQ(deliver(makeChestEvent(13, 8, 0xfffe)), Out{});
    EXPECT_EQ(s_fieldMessageState.answerChest, 7);
}

// The answers end the request the hero set in its state word: each clears its own bit there
// and leaves the pending bits (the chat toggles' gate 0x20, the second storage's lock 0x40,
// the guild request 0x80) alone.
TEST_F(FieldMessages, EachHandlerClearsOnlyItsOwnRequestBit) {
    // The expected words are 0xffff less one bit: 0xffdf lacks 0x20, 0xffbf lacks 0x40 and 0xff7f
    // lacks 0x80.
    struct Case {
        Frame frame;
        uint16_t left;
    };
    const Case cases[] = {
        {testkit::makeMapObjectEvent(kDoor, 0, 4), 0xffdf},
        {testkit::makeMapObjectEvent(600, 0, 4), 0xffdf},  // even for a slot it ignores
        {testkit::makeChestEvent(1, 0, 0), 0xffbf},
        {testkit::makeTrapEvent(1, 0), 0xff7f},
    };
    for (const Case& c : cases) {
        // Both words start with all their bits set, so a handler that clears a bit too many, or
        // clears it in the wrong word, is caught.
        s_hero.m_pendingFlags = 0xffffffffu;
        s_hero.m_stateBits = 0xffff;
        deliver(c.frame);
        EXPECT_EQ(s_hero.m_stateBits, c.left);
        EXPECT_EQ(s_hero.m_pendingFlags, 0xffffffffu);
    }
}

// The arguments are the object slot, a bag slot, the sub-code and a name. Sub-code 16 shows its
// box only if the bag slot holds an item, so slot 4, which is empty, shows nothing. Slot 512 lies
// outside the object table and is ignored.
TEST_F(FieldMessages, DoorSubCodes) {
    using testkit::makeMapObjectEvent;
    const std::vector<Row> rows = {
        {makeMapObjectEvent(kDoor, 0, 0, "Wren"), {"log ffff m1072 Wren"}},
        {makeMapObjectEvent(kDoor, kKeySlot, 1, "Wren"), {"log ffff m1073 Wren"}},
        {makeMapObjectEvent(kDoor, 0, 4), {}},
        {makeMapObjectEvent(kDoor, 0, 5, "Wren"), {"log ffff m1074 Wren"}},
        {makeMapObjectEvent(kDoor, 0, 7), {"log ffff m1138"}},
        {makeMapObjectEvent(kDoor, 0, 15), {"box 1087 m1148"}},
        {makeMapObjectEvent(kDoor, kKeySlot, 16), {"box 1088 m1151 Iron Key"}},
        {makeMapObjectEvent(kDoor, 4, 16), {}},
        {makeMapObjectEvent(kDoor, 0, 24), {"log ffff m1149"}},
        {makeMapObjectEvent(kDoor, 0, 25), {"log ffff m1149"}},
        {makeMapObjectEvent(kDoor, 0, 26), {"log ffff m1140"}},
        {makeMapObjectEvent(kDoor, 0, 27), {"log ffff m1643"}},
        {makeMapObjectEvent(kDoor, 0, 2), {"log ffff m1147"}},
        {makeMapObjectEvent(kDoor, 0, 37), {"log ffff m1211"}},
        {makeMapObjectEvent(512, 0, 0, "Wren"), {}},
    };
    expectRows(rows, deliver);
    // The last row named slot 512, so this also shows that an ignored message leaves the
    // remembered slot alone.
    EXPECT_EQ(s_fieldMessageState.answerObjectSlot, kDoor);
    EXPECT_EQ(s_hero.m_bag[kKeySlot].count(), 2);  // a key another character used

    // The hero's own name spends one key; the last one empties the slot.
    EXPECT_EQ(deliver(makeMapObjectEvent(kDoor, kKeySlot, 1, "Bram")), Out{"log ffff m1073 Bram"});
    EXPECT_EQ(s_hero.m_bag[kKeySlot].count(), 1);
    deliver(makeMapObjectEvent(kDoor, kKeySlot, 1, "Bram"));
    // The slot must turn into an empty one, not stay behind as a key with a count of zero.
    EXPECT_EQ(s_hero.m_bag[kKeySlot].templateIndex(), kNoItem);
    // A gold slot is no item: nothing is taken from the gold.
    s_hero.m_gold = 50;
    deliver(makeMapObjectEvent(kDoor, kGoldSlot, 1, "Bram"));
    EXPECT_EQ(s_hero.m_gold, 50u);

    // Only the local half of sub-code 33 can be seen in this fixture, which has no connection.
    s_field.selectedObject = kDoor;
    deliver(makeMapObjectEvent(kDoor, 0, 33));
    EXPECT_EQ(s_field.selectedObject, kNoMapObject);
}

// Sub-code 33 lets go of the door the server kept open and answers for it, over a real
// connection.
class DoorReply : public nettest::NetTest {
protected:
    // The base fixture comes first, then the resets, then the handlers and services, because
    // resetting the combat services after installing them would undo the install.
    void SetUp() override {
        NetTest::SetUp();
        resetField();
        resetCombatServices();
        registerPacketHandlers();
        installCombatServices();
        ASSERT_TRUE(connectTo(server));
    }
    void TearDown() override {
        resetCombatServices();
        resetField();
        NetTest::TearDown();
    }
    testkit::TestServer server;
};

TEST_F(DoorReply, TheKeptDoorIsLetGoAndAnsweredWithItsSlot) {
    s_field.selectedObject = kDoor;
    nettest::deliverFrame(testkit::makeMapObjectEvent(kDoor, 0, 33));
    EXPECT_EQ(s_field.selectedObject, kNoMapObject);
    // The reply crosses a real socket, so it is not there when the delivery returns; both ends
    // have to be pumped until the server has counted it.
    ASSERT_TRUE(pumpUntil(server, [&] { return server.countOf(0x10b4) == 1; }));
    const testkit::ReceivedFrame* r = server.lastOf(0x10b4);
    ASSERT_NE(r, nullptr);
    // Eight bytes leave room for exactly one 16-bit word at offset 6, which is the slot.
    ASSERT_EQ(r->plain.size(), 8u);
    EXPECT_EQ(readU16LE(r->plain.data() + 6), kDoor);
}

TEST_F(FieldMessages, DoorStateCodesRewriteOneFlag) {
    // Bits: 0 open, 1 passable, 2 not unlock B, 3 not unlock A, 4 locked, 7 key mark.
    struct Case {
        // One step per row: code 9 sets bit 3, so 0x0081 becomes 0x0089, and code 8 clears it
        // again. Codes 10 and 11 clear and set bit 1, 12 sets bit 2, 13 clears bit 0 and 14 sets
        // bit 4. The rows starting at 0x019e and 0x010f show that bit 8 and the other flags
        // survive.
        uint16_t start, code, expected;
    };
    const Case cases[] = {
        {0x0081, 8, 0x0081},  {0x0089, 8, 0x0081}, {0x0081, 9, 0x0089}, {0x0083, 10, 0x0081},
        {0x0081, 11, 0x0083}, {0x0081, 12, 0x0085}, {0x0081, 13, 0x0080}, {0x0081, 14, 0x0091},
        {0x019e, 13, 0x019e}, {0x010f, 14, 0x011f},
    };
    for (const Case& c : cases) {
        s_field.mapObjects[kDoor].state = c.start;
        EXPECT_EQ(deliver(testkit::makeMapObjectEvent(kDoor, 0, c.code)), Out{});
        // The two mark bits are masked out of the result, so the table says nothing about them and
        // no expected value may contain one.
        const uint16_t marks = kObjectStateMarkA | kObjectStateMarkB;
        EXPECT_EQ(s_field.mapObjects[kDoor].state & ~marks, c.expected) << "code " << c.code << " from " << c.start;
    }

    // Sub-code 30 makes bit 8 follow the name in the message: the hero's own name sets it, giving
    // 0x0181, and another name clears it, giving 0x0081.
    s_field.mapObjects[kDoor].state = 0x0081;
    deliver(testkit::makeMapObjectEvent(kDoor, 0, 30, "Bram"));
    EXPECT_EQ(s_field.mapObjects[kDoor].state, 0x0181);
    deliver(testkit::makeMapObjectEvent(kDoor, 0, 30, "Wren"));
    EXPECT_EQ(s_field.mapObjects[kDoor].state, 0x0081);
}

TEST_F(FieldMessages, TrapSubCodes) {
    using testkit::makeTrapEvent;
    // Starting from all ones shows that both halves get replaced: sub-code 0 puts 0x1234 in the
    // low half and sub-code 2 puts 0x0055 in the high half, which makes 0x00551234.
    s_hero.m_trapValues = -1;
    EXPECT_EQ(deliver(makeTrapEvent(0, 0x1234)), Out{"box 1 m1125"});
    EXPECT_EQ(deliver(makeTrapEvent(2, 0x0055, "", 0x1258)), Out{"box 1092 m1126"});
    EXPECT_EQ(static_cast<uint32_t>(s_hero.m_trapValues), 0x00551234u);

    // Sub-code 3 sets the triggered flag, and 4, 9 and 14 each clear it. The flag is set again
    // before each of them, as otherwise the clearing could not be told from a flag that was
    // already 0.
    EXPECT_EQ(deliver(makeTrapEvent(3, kDoor)), Out{});
    EXPECT_EQ(s_field.mapObjects[kDoor].triggered, 1);
    deliver(makeTrapEvent(4, kDoor));
    EXPECT_EQ(s_field.mapObjects[kDoor].triggered, 0);
    deliver(makeTrapEvent(3, kDoor));
    deliver(makeTrapEvent(9, kDoor));
    EXPECT_EQ(s_field.mapObjects[kDoor].triggered, 0);
    deliver(makeTrapEvent(3, kDoor));
    EXPECT_EQ(deliver(makeTrapEvent(14, kDoor, "Wren")), Out{"log ffffff m1074 Wren"});
    EXPECT_EQ(s_field.mapObjects[kDoor].triggered, 0);
    deliver(makeTrapEvent(3, 9000));  // a slot outside the table is ignored

    const std::vector<Row> rows = {
        {makeTrapEvent(1, 0), {}},
        {makeTrapEvent(12, 0), {"log ffff m1138"}},
        {makeTrapEvent(5, 0), {"log ffff m1118"}},
        {makeTrapEvent(7, 0), {"log ffff m1135"}},
        {makeTrapEvent(16, 0), {"log ffff m1141"}},
        {makeTrapEvent(6, 0), {}},
    };
    expectRows(rows, deliver);
}

// Sub-code 11 prints a loss as a positive number, so -5 reads 5. INT32_MIN has no positive
// counterpart in 32 bits and is expected as 2147483647. A gain logs nothing. For sub-codes 9 and
// 12 the third argument picks the message.
TEST_F(FieldMessages, FieldControlSubCodes) {
    using testkit::makeFieldControl;
    const std::vector<Row> rows = {
        {makeFieldControl(0, 5), {"banner m1170 5 30 1 -1 -1"}},
        {makeFieldControl(9, 45, 0), {"notice m1180 45"}},
        {makeFieldControl(9, 45, 1), {"notice m1638 45"}},
        {makeFieldControl(9, 45, 2), {}},
        {makeFieldControl(10, 45), {"notice m1179"}},
        {makeFieldControl(11, -5, 7), {"log ffff m1650 5"}},
        {makeFieldControl(11, INT32_MIN, 0), {"log ffff m1650 2147483647"}},
        {makeFieldControl(11, 5, 8), {}},
        {makeFieldControl(12, 45, 0), {"notice m2006 45"}},
        {makeFieldControl(12, 45, 1), {"notice m2007 45"}},
        {makeFieldControl(13, 5), {"banner m2010 5 30 1 -1 -1"}},
    };
    expectRows(rows, deliver);
    // Left by the sub-code 11 row with 5 and 8: the value is stored even though that row shows no
    // line, and the rows for 12 and 13 do not overwrite it.
    EXPECT_EQ(s_fieldMessageState.fieldValue, 8);

    // Every countdown code starts the first bar with a, a twelfth of the way down.
    for (uint16_t code : {1, 9, 10, 12}) {
        // Frees the first bar again, so each code is checked from the same empty start.
        resetCountdowns();
        // Adding the code gives each round its own time (91, 99, 100 and 102), so a bar left from
        // another round cannot pass.
        deliver(makeFieldControl(code, 90 + code, 3));
        EXPECT_EQ(s_countdowns[0].secondsLeft(), 90 + code) << code;
        EXPECT_EQ(s_countdowns[0].m_topY, 50) << code;
        EXPECT_EQ(s_countdowns[1].secondsLeft(), 0);
    }

    // Sub-code 2 blocks the input and 3 gives it back.
    deliver(makeFieldControl(2));
    EXPECT_EQ(s_inputBlocked, 1);
    deliver(makeFieldControl(3));
    EXPECT_EQ(s_inputBlocked, 0);

    deliver(makeFieldControl(4, 640, 320));
    // A startX of -1 means that no glide is running, so any other value shows that sub-code 4
    // started one.
    EXPECT_NE(s_actorManager.m_cameraGlide.startX, -1);
    EXPECT_EQ(s_actorManager.m_cameraGlide.endX, 640);
    EXPECT_EQ(s_actorManager.m_cameraGlide.endY, 320);
    deliver(makeFieldControl(5, 6));
    EXPECT_EQ(s_actorManager.m_followedActor, 6);
    // Ends following and gliding together: 0xffff is no actor, and the glide's start goes back to
    // -1.
    deliver(makeFieldControl(6));
    EXPECT_EQ(s_actorManager.m_followedActor, 0xffff);
    EXPECT_EQ(s_actorManager.m_cameraGlide.startX, -1);

    deliver(makeFieldControl(7, 100, 200));
    EXPECT_EQ(s_actorManager.m_minimapTarget[0], 100);
    EXPECT_EQ(s_actorManager.m_minimapTarget[1], 200);
    // Carries the same coordinates as the message before it, yet has to clear the target instead
    // of setting it.
    deliver(makeFieldControl(8, 100, 200));
    EXPECT_EQ(s_actorManager.m_minimapTarget[0], -1);
    EXPECT_EQ(s_actorManager.m_minimapTarget[1], -1);
}

// An entry carries its action plus one, with 0 meaning no action: 4 becomes action 3 and 2 becomes
// action 1. Entries for one actor apply in the order they stand in the batch.
TEST_F(FieldMessages, ThePosesOfABatch) {
    testkit::TempDir dir;
    constexpr int kBody = 150;
    testkit::InstalledBody body(dir, kBody, testkit::uniformBodySet(6, 2));
    ASSERT_TRUE(body.loaded());
    for (uint16_t id : {1, 6, 8}) {
        cACTOR& a = s_actors[id];
        a.m_wId = id;
        a.m_wKind = 2;
        a.m_wJob = a.m_wMotion = kBody;
        a.m_iHP = a.m_iMaxHP = 100;
        a.setPosition(640, 320);
        // The starting pose (action 0, direction 2, repeat 9) differs from what the batch entries
        // would set, so an entry that should be skipped but is applied shows up.
        a.setAction(0);
        a.setDirection(2, 1);
        a.setRepeat(9);
    }
    // Set last, so that the slot has a complete pose and only its state keeps the batch from
    // touching it.
    s_actors[8].m_wState = kActorPlaceholder;
    deliver(testkit::makeActorPoseBatch({
        {1, 4, 5, false, 0xffff8002u},  // action 3, direction 5, repeat 2
        {6, 2, 7, true, 0},             // action 1 only: bit 20 keeps the direction
        {0x800 | 6, 5, 1, false, 4},    // bit 11: skipped
        {7, 2, 1, false, 4},            // a free slot
        {8, 2, 1, false, 4},            // a placeholder
        {1, 0, 6, false, 0x8000},       // no action, no repeat: only the direction
    }));
    // Actor 1 has two entries. Action 3 and repeat 2 come from the first and survive the second,
    // which changes only the direction, from 5 to 6.
    EXPECT_EQ(s_actors[1].m_iAction, 3);
    EXPECT_EQ(s_actors[1].m_wRepeat, 2);
    EXPECT_EQ(s_actors[1].m_iDirection, 6);
    // Had the entry with bit 11 been applied to slot 6, the action would be 4, the direction 1 and
    // the repeat 4.
    EXPECT_EQ(s_actors[6].m_iAction, 1);
    EXPECT_EQ(s_actors[6].m_iDirection, 2);
    EXPECT_EQ(s_actors[6].m_wRepeat, 9);
    EXPECT_EQ(s_actors[8].m_iAction, 0);
    EXPECT_EQ(s_actors[8].m_wRepeat, 9);
    // 0xffff is the id of a free slot, so the batch must not bring an actor into being.
    EXPECT_EQ(s_actors[7].m_wId, 0xffff);
}

// The timed notice gives minutes and seconds without folding into hours: 3725 = 62 * 60 + 5 reads
// 62:05, and 59 reads 0:59.
TEST_F(FieldMessages, EventNoticesAndTheTimedNotice) {
    using testkit::makeEventNotice;
    const std::vector<Row> rows = {
        {makeEventNotice(0, 3), {"banner m834 3 30 1 -1 -1"}},
        {makeEventNotice(1, 4), {"banner m835 4 30 1 -1 -1"}},
        {makeEventNotice(2), {"banner m836 30 1 -1 -1"}},
        {makeEventNotice(4), {"box 1111 m1597"}},
        {makeEventNotice(5), {}},
        {makeEventNotice(6), {"box 1111 m1599"}},
        {makeEventNotice(7), {"box 1111 m1598"}},
        {makeEventNotice(8), {}},
        {testkit::makeTimedNotice(3725), {"notice m1083 62:05"}},
        {testkit::makeTimedNotice(59), {"notice m1083 0:59"}},
    };
    expectRows(rows, deliver);
}

TEST_F(FieldMessages, BattleTeamsNameTheSidesForPlayersAndLockOperators) {
    s_actors[kHero].m_wId = kHero;
    s_actors[kHero].m_wSide = 1;
    s_pPlayerActor = &s_actors[kHero];
    // A player sees relative names: m1926 stands at the index of the own side and m1925 at the
    // other, so side 1 gives m1925, m1926 and side 0 the reverse. The real team names appear for
    // privilege 3 when the flag is set, and for privilege 4 without it. Of these cases only
    // privilege 4 turns on the operator view and the three settings that go with it.
    struct Case {
        uint16_t privilege, side;
        uint32_t flag;
        const char *first, *second;
        int operatorView;
    };
    // The message itself turns the battle view on: no view flag is set beforehand.
    const Case cases[] = {
        {0, 1, 0, "m1925", "m1926", 0},
        {3, 0, 0, "m1926", "m1925", 0},
        {3, 1, 1, "Lions", "Wolves", 0},
        {4, 1, 0, "Lions", "Wolves", 1},
    };
    for (const Case& c : cases) {
        // A case that turned the operator view on would otherwise hand it to the next one, and the
        // expected 0 would fail.
        resetViewGlobals();
        resetLoginState();
        resetFieldMessages();
        s_hero.m_privilege = c.privilege;
        s_actors[kHero].m_wSide = c.side;
        EXPECT_EQ(deliver(testkit::makeBattleTeams("Lions", "Wolves", 3, 4, c.flag)), Out{});
        EXPECT_EQ(s_battle.active, 1u);
        EXPECT_EQ(s_battle.ownSide, c.side);
        EXPECT_STREQ(s_battle.teamNames[0], c.first);
        EXPECT_STREQ(s_battle.teamNames[1], c.second);
        EXPECT_EQ(s_battle.scores[0], 3u);
        EXPECT_EQ(s_battle.scores[1], 4u);
        EXPECT_EQ(s_operatorView, c.operatorView);
        EXPECT_EQ(s_observerView, c.operatorView);
        EXPECT_EQ(s_fullViewHeight, c.operatorView);
        EXPECT_EQ(s_actionLock, c.operatorView);
        // the map reset's field step ends the battle view
        resetFieldMessages();
        EXPECT_EQ(s_battle.active, 0u);
    }
}

// With own side 1, a kill line for side 1 is logged in colour ff00 and one for side 0 in ff. The
// side also indexes the team names for message 1293. Side 7 is outside the two names and must give
// an empty one, hence the two spaces before the 9.
TEST_F(FieldMessages, BattleKillLines) {
    s_battle.ownSide = 1;
    std::strcpy(s_battle.teamNames[0], "Lions");
    std::strcpy(s_battle.teamNames[1], "Wolves");
    using testkit::makeBattleKill;
    const std::vector<Row> rows = {
        {makeBattleKill(1, 0, 1, 5, 6, "Kay", "Vic"), {"log ff00 m1921 Kay Vic"}},
        {makeBattleKill(0, 0, 1, 5, 6, "Kay", "Vic"), {"log ff m1921 Kay Vic"}},
        {makeBattleKill(1, 9, 0, 5, 6, "Kay", "Vic"), {"log ffffff m1293 Kay Vic Wolves 9"}},
        {makeBattleKill(0, 9, 0, 5, 6, "Kay", "Vic"), {"log ffffff m1293 Kay Vic Lions 9"}},
        {makeBattleKill(7, 9, 0, 5, 6, "Kay", "Vic"), {"log ffffff m1293 Kay Vic  9"}},
    };
    expectRows(rows, deliver);
    EXPECT_EQ(s_battle.scores[0], 5u);
    EXPECT_EQ(s_battle.scores[1], 6u);
    // With the operator view on, the same kill by side 1 loses its side colour and is logged in
    // ffffff.
    s_operatorView = 1;
    EXPECT_EQ(deliver(makeBattleKill(1, 0, 1, 0, 0, "Kay", "Vic")), Out{"log ffffff m1921 Kay Vic"});
}

// Calls the function directly, without a frame, so the result is collected with shown(). Types 28,
// 0 and 30 have no text and must stay silent.
TEST_F(FieldMessages, ItemUseResults) {
    const struct {
        int type;
        Out shown;
    } cases[] = {
        {11, {"notice m286"}}, {17, {"notice m286"}}, {19, {"notice m335"}},  {21, {"notice m557"}},
        {22, {"notice m558"}}, {23, {"notice m2065"}}, {24, {"notice m690"}}, {25, {"notice m561"}},
        {27, {"notice m288"}}, {29, {"notice m287"}}, {31, {"notice m882"}},  {32, {"log ffff m1288"}},
        {92, {"log ffff m977"}}, {28, {}}, {0, {}}, {30, {}},
    };
    for (const auto& c : cases) {
        showItemUseResult(c.type);
        EXPECT_EQ(shown(), c.shown) << "type " << c.type;
    }
}

// The bag holds one Blade in slot 0, three Ore in slot 1 and one Dust in slot 2, so spending a
// material shows once as a lower count and once as an emptied slot.
class UpgradeResults : public FieldMessages {
protected:
    void SetUp() override {
        FieldMessages::SetUp();
        setTemplateName(10, "Blade");
        setTemplateName(11, "Blade+1");
        setTemplateName(12, "Ore", 0x20000000);  // a material that is named in the log
        setTemplateName(13, "Dust");
        // Stacks of ten, so the hero's checks after an item arrives keep the counts.
        for (uint16_t t = 10; t <= 13; ++t) itemTemplateTable()[t].setU16(kTplMaxStack, 10);
        putItem(s_hero.m_bag[0], 10, 1);
        // A mark on the old blade, by which the test sees that the item's values move over to its
        // replacement.
        s_hero.m_bag[0].setValue(0, 77);
        putItem(s_hero.m_bag[1], 12, 3);
        putItem(s_hero.m_bag[2], 13, 1);
        // Static, because the captureless lambda below writes to it, so it outlives a test and has
        // to be emptied here.
        s_banners.clear();
        s_netServices.startTitleBanner = [](const char* text, int top) {
            s_banners.push_back(std::string(text) + " at " + std::to_string(top));
        };
        s_playfieldHeight = 516;
        installHeroHooks();
        s_hero.m_bagSize = 10;
    }
    void TearDown() override {
        // Taken out before the base class resets the hero those hooks work for.
        resetHeroHooks();
        FieldMessages::TearDown();
    }
    static inline Out s_banners;
};

// The arguments are the item's bag slot, the new template and the two material slots. The old
// blade has to be spent before the new one arrives: that frees slot 0, which is then the first
// free slot.
TEST_F(UpgradeResults, TheFirstKindReplacesTheItemAndSpendsTheMaterials) {
    applyUpgradeResultA(0, 11, 1, 2);
    EXPECT_EQ(shown(), (Out{"log ffffff m2088", "log ffffff m2114", "log ffffff Blade m2113 Blade+1 m2111",
                            "box 1 Blade m2113 Blade+1\nm2088"}));
    // The old blade spent, the new one received into the first free slot with its values.
    EXPECT_EQ(s_hero.m_bag[0].templateIndex(), 11);
    EXPECT_EQ(s_hero.m_bag[0].count(), 1);
    EXPECT_EQ(s_hero.m_bag[0].value(0), 77);
    EXPECT_EQ(s_hero.m_bag[1].count(), 2);
    EXPECT_EQ(s_hero.m_bag[2].templateIndex(), kNoItem);
    EXPECT_EQ(s_banners, Out{"m2117 at 120"});
    EXPECT_EQ(s_fieldMessageState.upgradeWord, 0);
}

// 0xffff in place of the template leaves the item as it is, so both names in the text are "Blade",
// and 0xffff in place of a material slot spends nothing.
TEST_F(UpgradeResults, TheSecondKindKeepsTheItemWithoutATemplate) {
    applyUpgradeResultB(0, 0xffff, 0xffff, 0xffff);
    EXPECT_EQ(shown(), (Out{"log ffffff m2089", "log ffffff Blade m2113 Blade m2112", "box 1 Blade m2113 Blade\nm2089"}));
    EXPECT_EQ(s_hero.m_bag[0].templateIndex(), 10);
    EXPECT_EQ(s_hero.m_bag[1].count(), 3);
    EXPECT_EQ(s_banners, Out{"m2118 at 120"});
    EXPECT_EQ(s_fieldMessageState.upgradeWord, 2);

    // The same kind with a template does change the item, and it spends the single Dust in slot 2
    // while the second material is absent.
    applyUpgradeResultB(0, 11, 2, 0xffff);
    EXPECT_EQ(shown(), (Out{"log ffffff m2089", "log ffffff Blade m2113 Blade+1 m2112", "box 1 Blade m2113 Blade+1\nm2089"}));
    EXPECT_EQ(s_hero.m_bag[0].templateIndex(), 11);
    EXPECT_EQ(s_hero.m_bag[2].templateIndex(), kNoItem);
}

// The sounds by name: each of the five files has its own length, so the voice a message
// starts tells which file it played.
class FieldSounds : public FieldMessages {
protected:
    // The position in this list sets a file's length, and played() turns the length back into the
    // name. A sound added here also needs the two loops over five extended.
    static constexpr const char* kNames[] = {"Lock Pick_hit.wav", "Lock Pick_act.wav", "Trap_act.wav",
                                             "Disarm Trap_hit.wav", "open_door.wav"};
    void SetUp() override {
        FieldMessages::SetUp();
        // The final 0 keeps a driver already chosen in the environment. It has to be set before
        // the sound is initialised, so that no real audio device is needed.
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        // The shortest file lasts 100 / 44100 of a second, about 2 ms, so the mixing is left to
        // the test and a voice cannot run out before played() looks at it.
        plat::useManualMixing(true);
        resetSoundFx();
        resetSound();
        old_ = plat::currentFolder();
        std::snprintf(s_startDir, sizeof s_startDir, "%s", plat::toGamePath(dir_.path()).c_str());
        ASSERT_TRUE(plat::setCurrentFolder(dir_.path()));
        ASSERT_EQ(s_sound.Init(0, 2, 44100, 16), 0);
        s_soundFx.m_on = 1;
        for (int i = 0; i < 5; ++i) {
            // File i has 100 * (i + 1) mono samples of 16 bits, which is 200 * (i + 1) bytes: 200
            // for the first and 1000 for the last.
            const testkit::Bytes wav = testkit::pcm16Wav(testkit::sineSamples(100 * (i + 1), 1, 44100, 440, 8000), 1, 44100);
            dir_.write(std::string("data/sound/") + kNames[i], std::string(wav.begin(), wav.end()));
        }
    }
    void TearDown() override {
        resetSoundFx();
        resetSound();
        plat::resetAudio();
        // Leaves the temporary folder while it still exists; dir_ is destroyed only after
        // TearDown.
        plat::setCurrentFolder(old_);
        s_startDir[0] = '\0';
        FieldMessages::TearDown();
    }
    // The names of the files the frame played.
    static Out played(const Frame& f) {
        deliver(f);
        Out out;
        for (int i = 0; i < kSoundSlotCount; ++i) {
            const plat::SoundVoice v = s_sound.m_slots[i];
            if (!v) continue;
            const uint32_t bytes = plat::voiceBytes(v);
            for (int k = 0; k < 5; ++k)
                if (bytes == 200u * (k + 1)) out.push_back(kNames[k]);
            // Frees the slot so that the next row does not report this sound again.
            s_sound.ReleaseSlot(i);
        }
        return out;
    }
    testkit::TempDir dir_;
    std::string old_;
};

// Looks only at the files, so names and most item slots are left out of the frames. Chest code 0
// plays for the hero but not for actor 2, and door code 1 and trap code 3 change state without a
// sound.
TEST_F(FieldSounds, EachResultPlaysItsSound) {
    using testkit::makeChestEvent, testkit::makeMapObjectEvent, testkit::makeTrapEvent;
    const std::string pickHit = kNames[0], pickAct = kNames[1], trap = kNames[2], disarm = kNames[3], door = kNames[4];
    const std::vector<Row> rows = {
        {makeChestEvent(0, 7, kHero), {pickHit}},    {makeChestEvent(0, 7, 2), {}},
        {makeChestEvent(4, 7, 0), {trap}},           {makeChestEvent(10, 7, 0), {pickAct}},
        {makeChestEvent(11, 7, 0), {pickHit}},       {makeChestEvent(12, 7, 0), {pickHit}},
        {makeChestEvent(28, 7, 0), {trap}},          {makeChestEvent(34, 7, 0), {disarm}},
        {makeChestEvent(35, 7, 0), {trap}},          {makeChestEvent(6, 7, 0), {}},
        {makeMapObjectEvent(kDoor, 0, 0), {pickHit}}, {makeMapObjectEvent(kDoor, 0, 4), {pickHit}},
        {makeMapObjectEvent(kDoor, 0, 5), {disarm}},  {makeMapObjectEvent(kDoor, 0, 7), {trap}},
        {makeMapObjectEvent(kDoor, 0, 24), {trap}},   {makeMapObjectEvent(kDoor, 0, 25), {trap}},
        {makeMapObjectEvent(kDoor, 0, 26), {disarm}}, {makeMapObjectEvent(kDoor, 0, 27), {pickAct}},
        {makeMapObjectEvent(kDoor, 0, 30), {door}},   {makeMapObjectEvent(kDoor, 0, 1), {}},
        {makeTrapEvent(1, 0), {trap}},                {makeTrapEvent(12, 0), {trap}},
        {makeTrapEvent(14, kDoor), {disarm}},         {makeTrapEvent(3, kDoor), {}},
    };
    expectRows(rows, played);
}

// The argument selects how much is reported when the relay is not ready: 0 logs m1390 alone, 1
// adds m1391. The check succeeds only with the socket connected and the relay marked up.
TEST_F(FieldMessages, RelayCheck) {
    EXPECT_EQ(checkRelayReady(0), 0);
    EXPECT_EQ(shown(), Out{"log ffff m1390"});
    EXPECT_EQ(checkRelayReady(1), 0);
    EXPECT_EQ(shown(), (Out{"log ffff m1390", "log ffff m1391"}));
    s_agent.m_relaySocket.m_connected = 1;
    EXPECT_EQ(checkRelayReady(1), 0);  // connected but not logged in
    // Discards the lines of the failed check, so that the empty result below speaks for the
    // successful one alone.
    shown();
    s_agent.m_relayUp = 1;
    EXPECT_EQ(checkRelayReady(1), 1);
    EXPECT_EQ(shown(), Out{});
    // The connection was only pretended, so both marks are taken back before the teardown resets
    // the agent.
    s_agent.m_relaySocket.m_connected = 0;
    s_agent.m_relayUp = 0;
}

}  // namespace
