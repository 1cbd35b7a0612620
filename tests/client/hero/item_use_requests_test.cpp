// The hero's item use: what a template makes of "use" (request, question, list, target mode
// or refusal), the use on another item, the belt keys' targets and the item message, with
// the requests as the server reads them through the one-at-a-time gate.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "client/data/item_model.h"
#include "client/data/text_table.h"
#include "client/field/actor.h"
#include "client/field/center_notice.h"
#include "client/field/field_map.h"
#include "client/field/field_messages.h"
#include "client/field/hover_state.h"
#include "client/hero/hero.h"
#include "client/hero/item_use.h"
#include "client/hero/mini_pet.h"
#include "client/hero/net_links.h"
#include "client/hero/title_manager.h"
#include "client/net/messages/item_messages.h"
#include "client/state/config_record.h"
#include "client/state/message_box.h"
#include "client/state/scene_context.h"
#include "engine/core/byte_order.h"
#include "engine/display/input_device.h"
#include "testkit/item_writers.h"
#include "testkit/net_frames.h"
#include "tests/client/net/net_fixture.h"

namespace {

using testkit::Frame;
using testkit::itemOf;
using testkit::wordsLE;

// The first three are indexes into the template table, the last three are places in s_actors.
// SetUp gives the hero's record and actor the same 5, so a request aimed at the hero carries 5 as
// its target.
constexpr uint16_t kTpl = 400, kStone = 401, kArmour = 402, kHero = 5, kMate = 7, kFallen = 9;
constexpr uint16_t kCommand = 0x10bf;

// Filled by the printSystemMessage hook. The hook's lambda captures nothing, so it can only write
// to something with static storage, and SetUp has to empty it between tests.
std::vector<std::string> s_lines;
// SetUp installs this as the message text table. Entries left null come out as "#" and their
// number, which is why an expected text such as "#2020" names the message without spelling it. The
// array has to stay longer than the highest number a test expects.
char* s_texts[2200];

// A notice's one button answers its own place, which no answer row takes.
constexpr int kNoticeAnswer = 1;

// What one use did.
struct Outcome {
    // The case table fills these fields by position, so a new or moved field means going through
    // each row's braces.
    int returned = 0;
    std::string box;        // the box's text, "" when none opened
    int answer = -1;        // its first button's id
    std::string centre;     // the centre notice
    uint32_t mode = 0;      // s_itemTargetMode
    int listKind = -1;      // the select list's kind, -1 when none opened
    uint16_t sent = 0;      // the request the server read, 0 none
};

// The kind of the list the last use handed to the list window, -1 none.
int s_shownListKind = -1;

// Fixture for a hero with a live connection to a test server. A test writes templates and items
// straight into the tables, calls a use method on s_hero, then reads the result from the globals
// (message box, centre notice, target mode, list) and from the frames the server has received.
// Nearly all of that state is global, so SetUp and TearDown both reset it.
class ItemUse : public nettest::NetTest {
protected:
    // The resets run before anything is filled in, and the connection comes last, once the hero
    // and the actors stand. Tests override templates, items and hero fields afterwards.
    void SetUp() override {
        NetTest::SetUp();
        resetItemTables();
        resetHero();
        resetActorTable();
        resetItemServices();
        resetHoverState();
        resetSceneContext();
        resetItemUseState();
        watchSelectList();
        s_messageBox.close();
        std::memset(&s_centerNotice, 0, sizeof s_centerNotice);
        s_itemTargetMode = 0;
        std::memset(s_texts, 0, sizeof s_texts);
        // The table holds char*, hence the casts; nothing may write through these pointers, since
        // they lead to string literals. Messages that take arguments need a real format here, so
        // that the tests can see the inserted values.
        s_texts[2018] = const_cast<char*>("raise %s?");
        s_texts[2058] = const_cast<char*>("Lv%d %s: %s +%d?");
        s_texts[2036] = const_cast<char*>("text: %s");
        s_texts[1329] = const_cast<char*>("wait %d");
        s_texts[72] = const_cast<char*>("Health");
        g_textTables[kMessageSlot] = s_texts;
        // The table and its count belong together: this must equal the length of s_texts, and
        // TearDown takes both back.
        s_loadTextData.m_counts[kMessageSlot] = 2200;
        g_statNameLabels[2] = "Health";
        s_lines.clear();
        installWorldNetServices();
        s_netServices.printSystemMessage = [](const char* text, uint32_t) { s_lines.push_back(text); };
        s_hero.resetSession(1);
        s_hero.m_bagSize = 30;
        s_hero.m_level = 50;
        s_hero.m_actorIndex = kHero;
        s_hero.m_mapNumber = 1;
        // 0xffff means that no target is pending; the belt tests put actor ids here and return to
        // this value.
        s_hero.m_pendingTargetActor = 0xffff;
        for (uint16_t id : {kHero, kMate, kFallen}) {
            cACTOR& a = s_actors[id];
            a.m_wId = id;
            a.m_wState = kActorActive;
        }
        s_pPlayerActor = &s_actors[kHero];
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs without a
        // connection.
        ASSERT_TRUE(connectTo(server));
        pumpRounds(server, 8);
        // Drops what the server received while connecting, so that the counts in a test cover its
        // own requests alone.
        server.clearReceived();
    }
    void TearDown() override {
        // The pointer leads into s_actors, so it is dropped before the actor table is reset.
        s_pPlayerActor = nullptr;
        s_keyDown[0x2a] = s_keyDown[0x38] = 0;
        g_textTables[kMessageSlot] = nullptr;
        s_loadTextData.m_counts[kMessageSlot] = 0;
        g_statNameLabels[2] = nullptr;
        s_messageBox.close();
        s_itemTargetMode = 0;
        resetActorTable();
        resetHero();
        resetItemTables();
        resetItemServices();
        resetItemUseState();
        resetSceneContext();
        NetTest::TearDown();
    }
    // secondFlags: the second template flags (the u16 at 374); word348: the flag word at 348.
    static void putTemplate(uint16_t index, testkit::TemplateSpec s, uint16_t secondFlags = 0, uint32_t word348 = 0) {
        // The spec was passed by value, so setting the id and the default name leaves the caller's
        // copy alone. The id always equals the table index.
        s.id = index;
        if (s.name.empty()) s.name = "Thing";
        ItemTemplate t = testkit::itemTemplate(s);
        // Both words are written even when they are 0, so whatever the built template held there
        // is replaced. A test that wants other bits patches the table entry after this call.
        t.setU16(kTplLevelCapBits, secondFlags);
        t.setU32(kTplFlags2, word348);
        itemTemplateTable()[index] = t;
    }
    // Overwrites the whole record in place. The pointer from getItem is used unchecked, so the
    // slot must be one that exists: bag slots, or an equipment slot such as 103.
    static void putItem(int slot, const testkit::ItemSpec& item) { *s_hero.getItem(slot, 0, 1) = testkit::makeItem(item); }
    // The list window's hook notes the kind of each list a use hands it.
    static void watchSelectList() {
        // Forgets the list of an earlier use, so that -1 afterwards means this use opened none.
        s_shownListKind = -1;
        s_itemUseHooks.showSelectList = [](const ItemSelectList& l) { s_shownListKind = l.kind; };
    }
    // The last frame of the opcode the server read, once it arrived.
    Frame sent(uint16_t opcode) {
        // Counts run from the last clearReceived(). If the frame never comes, the caller gets an
        // empty frame instead of a wait without end.
        pumpUntil(server, [&] { return server.countOf(opcode) >= 1; });
        const testkit::ReceivedFrame* r = server.lastOf(opcode);
        return r ? r->plain : Frame{};
    }
    // For checking that something was not sent: absence cannot be waited for, so the connection
    // gets a fixed ten rounds before the count is read.
    int countOfAfterPump(uint16_t opcode) {
        pumpRounds(server, 10);
        return server.countOf(opcode);
    }
    uint16_t anySent() {
        pumpRounds(server, 10);
        // The first opcode of this list that was received is reported, so a use that sent two
        // kinds of request would show only the earlier one.
        for (uint16_t op : {uint16_t{0x102f}, uint16_t{0x1030}, uint16_t{0x10c7}, uint16_t{0x1066}, kCommand})
            if (server.countOf(op)) return op;
        return 0;
    }
    // Takes the use's return value as its argument, which forces the use to run before the globals
    // are read.
    Outcome outcome(int returned) {
        Outcome o;
        o.returned = returned;
        // Text and button are read only from an open box; a closed one may still hold those of an
        // earlier use.
        if (s_messageBox.m_bActive) {
            o.box = s_messageBox.m_text;
            o.answer = s_messageBox.m_buttonIds[0];
        }
        if (s_centerNotice.shown) o.centre = s_centerNotice.text;
        o.mode = s_itemTargetMode;
        o.listKind = s_shownListKind;
        o.sent = anySent();
        return o;
    }
    testkit::TestServer server;
};

// Strips the six-byte frame header, so expected bodies can be written as plain words. Tests that
// read the whole frame instead find the first body word at offset 6.
Frame bodyOf(const Frame& f) { return f.size() < 6 ? Frame{} : Frame(f.begin() + 6, f.end()); }

struct UseCase {
    const char* what;
    // 0xffff means the row names no kind. If the row has option codes the loop then uses kind 1,
    // otherwise 0xffff goes into the template as it is.
    uint16_t kind;
    std::vector<uint16_t> options;
    uint32_t flags;
    uint16_t secondFlags;
    uint8_t value1;
    int petsSelected;
    Outcome want;
};

// Each row builds one template, puts three of the item in bag slot 0, uses it and compares the
// whole Outcome, so a row also proves what did not happen. A row that expects a request has no box
// with a question, since a question holds the request back until it is answered.
TEST_F(ItemUse, EachTemplateGivesItsRequestQuestionListOrTargetMode) {
    // In the target rows the mode is twice the template flag: 0x4 gives 0x8, 0x8 gives 0x10 and
    // 0x40 gives 0x80, while 0x400 in the second flags gives 0x200. With 0x4c three bits are set
    // at once and only the lowest, 0x4, counts, so the mode is 0x8.
    const UseCase cases[] = {
        {"plain item: the use request on the hero", 0xffff, {}, 0, 0, 0, 0, {1, "", -1, "", 0, -1, 0x102f}},
        {"not usable", 0xffff, {}, 0x100, 0, 0, 0, {0, "", -1, "", 0, -1, 0}},
        {"usable only when worn, in the bag", 0xffff, {}, 0, 0x800, 0, 0, {0, "", -1, "", 0, -1, 0}},
        {"item message: asked for first", 0xffff, {307}, 0, 0, 0, 0, {1, "", -1, "", 0, -1, 0x10c7}},
        {"title range list", 0xffff, {271}, 0, 0, 0, 0, {0, "", -1, "", 0, 8, 0}},
        {"sealed item list", 0xffff, {257}, 0, 0, 0, 0, {0, "", -1, "", 0, 1, 0}},
        {"stat refund list without excess", 0xffff, {263}, 0, 0, 0, 0, {0, "", -1, "#1856", 0, -1, 0}},
        {"target: anyone", 0xffff, {}, 0x4, 0, 0, 0, {0, "", -1, "", 0x8, -1, 0}},
        {"target: the hero too", 0xffff, {}, 0x8, 0, 0, 0, {0, "", -1, "", 0x10, -1, 0}},
        {"target: the dead", 0xffff, {}, 0x40, 0, 0, 0, {0, "", -1, "", 0x80, -1, 0}},
        {"target: not the own side", 0xffff, {}, 0, 0x400, 0, 0, {0, "", -1, "", 0x200, -1, 0}},
        {"the first target bit decides", 0xffff, {}, 0x4c, 0, 0, 0, {0, "", -1, "", 0x8, -1, 0}},
        {"stat item in growth order", 0xffff, {293}, 0, 0, 0, 0, {1, "raise Health?", 1066, "", 0, -1, 0}},
        {"kind 130", 130, {}, 0, 0, 0, 0, {1, "#895", 1066, "", 0, -1, 0}},
        {"kind 131", 131, {}, 0, 0, 0, 0, {1, "#894", 1066, "", 0, -1, 0}},
        {"kind 247", 247, {}, 0, 0, 0, 0, {1, "#1792", 1070, "", 0, -1, 0}},
        {"kind 248", 248, {}, 0, 0, 0, 0, {1, "#1793", 1071, "", 0, -1, 0}},
        {"kind 244: general command 33", 244, {}, 0, 0, 0, 0, {1, "", -1, "", 0, -1, kCommand}},
        {"kind 250 with two pets chosen", 250, {}, 0, 0, 0, 2, {0, "#2051", kNoticeAnswer, "", 0, -1, 0}},
        {"kind 250 with one", 250, {}, 0, 0, 0, 1, {1, "#1796", 1067, "", 0, -1, 0}},
        {"selected pets: value1 is not the count", 0xffff, {309}, 0, 0, 3, 2, {0, "#2052", kNoticeAnswer, "", 0, -1, 0}},
        {"pet stat item without a pet", 0xffff, {310}, 0, 0, 0, 0, {0, "#2056", kNoticeAnswer, "", 0, -1, 0}},
        {"kind 283 without a pet under the cursor", 283, {}, 0, 0, 0, 0, {0, "", -1, "", 0, -1, 0}},
    };
    for (const UseCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint16_t> more = c.options;
        uint16_t kind = c.kind;
        if (kind == 0xffff && !more.empty()) {
            // The option rides in entry 1 so the template's kind stays a plain one.
            kind = 1;
        }
        putTemplate(kTpl, {.flags = c.flags, .kind = kind, .moreOptionCodes = more}, c.secondFlags);
        putItem(0, {.templateIndex = kTpl, .count = 3, .value1 = c.value1});
        // Written for every row, so a row with 0 pets also drops the choice the row before it
        // made. The chosen pets are simply 0, 1 and so on.
        s_miniPetSelection.count = c.petsSelected;
        for (int i = 0; i < c.petsSelected; ++i) s_miniPetSelection.indexes[i] = static_cast<uint8_t>(i);
        const Outcome o = outcome(s_hero.useItem(0));
        EXPECT_EQ(o.returned, c.want.returned);
        EXPECT_EQ(o.box, c.want.box);
        EXPECT_EQ(o.answer, c.want.answer);
        EXPECT_EQ(o.centre, c.want.centre);
        EXPECT_EQ(o.mode, c.want.mode);
        EXPECT_EQ(o.listKind, c.want.listKind);
        EXPECT_EQ(o.sent, c.want.sent);
        // A question or a target mode finishes later, so the use must leave its bag slot behind
        // for the answer. A notice with only its own button has nothing to finish and is left out.
        if ((c.want.answer != -1 && c.want.answer != kNoticeAnswer) || c.want.mode) { EXPECT_EQ(s_sceneContext.targetUseSlot, 0) << "the pending slot"; }
        if (c.want.mode) { EXPECT_EQ(s_hoverOwner, kHoverItemTarget); }
        // Clean slate for the next case: box, notice, modes, list, gate, the server's log.
        s_messageBox.close();
        s_centerNotice.shown = 0;
        s_itemTargetMode = 0;
        s_hoverOwner = kHoverNone;
        resetItemUseState();
        watchSelectList();
        resetSceneContext();
        // A request stays pending until it is answered. Without this, the row after one that sent
        // something would be refused by the gate.
        s_agent.setItemRequestPending(0);
        server.clearReceived();
    }
}

// Walks the gate through a request, two refusals while it is pending, a release and a second
// request. Only the two accepted uses may reach the server.
TEST_F(ItemUse, UseRequestsGoOutByteForByteOneAtATime) {
    putTemplate(kTpl, {.maxStack = 10});
    putItem(3, {.templateIndex = kTpl, .count = 2});
    ASSERT_EQ(s_hero.useItem(3), 1);
    // Valid for both frames below: a use only asks the server and does not spend the item here, so
    // the bag and its checksum stay the same.
    const uint16_t check = s_hero.getInventoryChecksum();
    // The body is four words: checksum, slot, template and target actor, here check, 3, 400 and 5.
    EXPECT_EQ(bodyOf(sent(0x102f)), wordsLE({check, 3, kTpl, kHero})) << "the hero's own actor as target";
    EXPECT_EQ(s_hero.useItem(3), 0) << "the first request still awaits its answer";
    EXPECT_EQ(s_hero.useItemOnActor(3, kMate), 0);
    // Stands in for the server's answer, which is what opens the gate again.
    s_agent.setItemRequestPending(0);
    EXPECT_EQ(s_hero.useItemOnActor(3, kMate), 1);
    EXPECT_EQ(bodyOf(sent(0x102f)), wordsLE({check, 3, kTpl, kMate}));
    s_agent.setItemRequestPending(0);
    // A dead slot, an actor beyond the table or a free one: nothing.
    EXPECT_EQ(s_hero.useItemOnActor(4, kMate), 0);
    EXPECT_EQ(s_hero.useItemOnActor(3, 2048), 0);
    EXPECT_EQ(s_hero.useItemOnActor(3, 11), 0);
    pumpRounds(server, 10);
    EXPECT_EQ(server.countOf(0x102f), 2);
}

// The same item is refused in bag slot 0 and accepted in slot 103, so the place decides and not
// the item.
TEST_F(ItemUse, WornOnlyItemGoesOnFromItsEquipmentSlot) {
    putTemplate(kTpl, {}, 0x800);
    putItem(0, {.templateIndex = kTpl, .count = 1});
    putItem(103, {.templateIndex = kTpl, .count = 1});
    EXPECT_EQ(s_hero.useItem(0), 0);
    EXPECT_EQ(s_hero.useItem(103), 1);
    // Offset 8 is the slot word: six bytes of header and two of checksum come before it.
    EXPECT_EQ(readU16LE(sent(0x102f).data() + 8), 103);
}

// The quick-slot key of such an item: worn, the key uses it; in the bag, with no place to
// wear it, the key does nothing.
TEST_F(ItemUse, QuickSlotKeyUsesAWornUseWhenWornItem) {
    putTemplate(kTpl, {.jobMask = 1}, 0x800);
    putItem(103, {.templateIndex = kTpl, .count = 1});
    putItem(4, {.templateIndex = kTpl, .count = 1});
    // A quick-slot entry holds the item slot plus 200: 303 leads to equipment slot 103, as the
    // request below shows, and 204 to bag slot 4.
    s_hero.m_userData.m_wQuickSlots[0][2][0] = 303;
    s_hero.m_userData.m_wQuickSlots[0][3][0] = 204;
    EXPECT_EQ(s_hero.useQuickSlot(2), 1);
    EXPECT_EQ(readU16LE(sent(0x102f).data() + 8), 103);
    s_agent.setItemRequestPending(0);
    server.clearReceived();
    EXPECT_EQ(s_hero.useQuickSlot(3), 0);
    EXPECT_EQ(anySent(), 0);
}

// The template switches the counter on and names which of the hero's counters applies. Counter 4
// holds 30, so the use ends in the centre notice and no request is sent.
TEST_F(ItemUse, WaitingCounterRefusesWithTheHerosNotice) {
    putTemplate(kTpl, {});
    itemTemplateTable()[kTpl].setU16(kTplHeroCounterEnabled, 1);
    itemTemplateTable()[kTpl].b[kTplHeroCounterIndex] = 4;
    putItem(0, {.templateIndex = kTpl, .count = 1});
    s_hero.m_useCooldowns[4] = 30;
    EXPECT_EQ(s_hero.getHeroCounterForItem(*s_hero.getItem(0, 0, 0)), 30);
    const Outcome o = outcome(s_hero.useItem(0));
    EXPECT_EQ(o.returned, 0);
    EXPECT_EQ(o.centre, "#2020");
    EXPECT_EQ(o.sent, 0);
    // A counter index past the hero's counters reads as no wait.
    itemTemplateTable()[kTpl].b[kTplHeroCounterIndex] = 200;
    EXPECT_EQ(s_hero.getHeroCounterForItem(*s_hero.getItem(0, 0, 0)), 0);
}

// Option 298 sits in entry 1, so it is found behind the plain kind 1. The hit counter's 4 goes
// into text 1329, "wait %d", and gives "wait 4".
TEST_F(ItemUse, MapItemWaitsOutTheHitCounter) {
    putTemplate(kTpl, {.kind = 1, .moreOptionCodes = {298}});
    putItem(0, {.templateIndex = kTpl, .count = 1});
    s_hero.m_hitCounter2 = 4;
    Outcome o = outcome(s_hero.useItem(0));
    EXPECT_EQ(o.centre, "wait 4");
    EXPECT_EQ(o.sent, 0);
}

TEST_F(ItemUse, TitleRangeListRunsBothWaysFromTheRankTitle) {
    putTemplate(kTpl, {.kind = 1, .moreOptionCodes = {271}});
    putItem(6, {.templateIndex = kTpl, .count = 1});
    s_hero.m_titles[0] = {82, 5};
    s_hero.m_titles[1] = {kEmptyTitleEntry, 0};
    EXPECT_EQ(s_hero.useItem(6), 0);
    const ItemSelectList& l = s_itemSelectList;
    // One row for each step from -20 to 20, zero included, makes 41; row i stands for i - 20, so
    // row 40 is 20.
    ASSERT_EQ(l.rowCount, 41);
    EXPECT_STREQ(l.rows[0].text, "-20");
    EXPECT_EQ(l.rows[0].values[0], -20);
    EXPECT_STREQ(l.rows[40].text, "20");
    // The list remembers the bag slot of the item that opened it, for the choice that follows.
    EXPECT_EQ(l.context[0], 6);
    EXPECT_EQ(l.kind, 8);
    EXPECT_EQ(l.argA, 0);
    EXPECT_EQ(l.argB, 1);
}

// The successor of an option is a record of the same code and rank that the hero's job may have.
// Option 10 (code 7) leads to 12, which names job 3; option 11 (code 8) could only lead to 13,
// which names job 4, so it stays without one.
TEST_F(ItemUse, OptionChangeListOffersTheNextOptionTheHerosJobMayHave) {
    s_hero.m_job = 3;
    const testkit::OptionRecordSpec records[] = {
        {.index = 10, .rank = 1, .code = 7, .name = "Sharp"},
        {.index = 11, .rank = 1, .code = 8, .name = "Odd"},
        {.index = 12, .rank = 1, .code = 7, .name = "Keen", .jobs = {3}},
        {.index = 13, .rank = 1, .code = 8, .name = "Odder", .jobs = {4}},
    };
    for (const testkit::OptionRecordSpec& r : records) {
        const testkit::Bytes b = testkit::optionRecord(r);
        std::memcpy(itemOptionTable()[r.index].b, b.data(), sizeof(ItemOptionRecord));
    }
    // The highest record index is 13, so the count has to be 14 for that record to be within
    // range.
    g_itemOptionCount = 14;
    s_texts[1868] = const_cast<char*>("%s -> %s");
    putTemplate(kStone, {.kind = 1, .moreOptionCodes = {268}});
    putTemplate(kArmour, {.name = "Coat", .itemClass = 0, .fixedOption = 1});
    putItem(0, {.templateIndex = kStone, .count = 1});
    // Only the first entry has a successor for job 3; the second's is another job's.
    putItem(4, {.templateIndex = kArmour, .count = 1, .options = {{10, 1, 1}, {11, 1, 1}}});
    // Neither entry changes: no name row, grey rows only.
    putItem(5, {.templateIndex = kArmour, .count = 1, .options = {{11, 1, 1}}});
    EXPECT_EQ(s_hero.useItem(0), 0);
    const ItemSelectList& l = s_itemSelectList;
    struct Want {
        const char* text;
        int32_t values[4];
    };
    // A row that can be chosen holds the target's slot and the new option: "Sharp -> Keen" has 4
    // first and 12 last. Grey rows hold only -1, so they carry nothing to choose. The second grey
    // row comes from slot 5.
    const Want want[] = {
        {"<c:LTORANGE>Coat<n>", {4, -1, 1, -1}},
        {"Sharp -> Keen", {4, 0, 0, 12}},
        {"<c:GRAY>[Odd]<n>", {-1, -1, -1, -1}},
        {"<c:GRAY>[Odd]<n>", {-1, -1, -1, -1}},
    };
    ASSERT_EQ(l.rowCount, 4);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_STREQ(l.rows[i].text, want[i].text);
        for (int v = 0; v < 4; ++v) EXPECT_EQ(l.rows[i].values[v], want[i].values[v]);
    }
    EXPECT_EQ(l.kind, 5);
}

// ---- The belt keys ----

class BeltUse : public ItemUse {
protected:
    // Two belt items that differ in their flags: kTpl is plain, while kStone works on the dead
    // (0x40) and is refused for companions (the top bit of the word at 348). Places 2 to 4 stay
    // empty.
    void SetUp() override {
        ItemUse::SetUp();
        putTemplate(kTpl, {.maxStack = 20});
        putTemplate(kStone, {.maxStack = 20, .flags = 0x40}, 0, 0x80000000u);
        // Belt position n is equipment index 18 + n, so these are positions 0 and 1.
        s_hero.m_equip[18] = testkit::makeItem({.templateIndex = kTpl, .count = 5});
        s_hero.m_equip[19] = testkit::makeItem({.templateIndex = kStone, .count = 5});
        // A running dead timer is what makes this actor count as dead.
        s_actors[kFallen].m_wDeadTimer = 1;
    }
    void TearDown() override {
        s_actors[kFallen].m_wDeadTimer = 0;
        ItemUse::TearDown();
    }
    void makeCompanion(uint16_t actor) {
        CompanionSlot& c = s_hero.m_companions[0];
        c.setFlags(1);
        c.setActor(actor);
    }
    // The target the request carried, 0 when none went out.
    uint16_t useAndTarget(int position) {
        // Opens the gate and empties the log first, so each call stands alone and the frame read
        // below belongs to this use.
        s_agent.setItemRequestPending(0);
        server.clearReceived();
        if (!s_hero.useBeltItem(position)) return 0;
        const Frame f = sent(0x1030);
        // The body is checksum, belt position, template and target. The first three are checked on
        // every use; the target at offset 12 is handed back for the test to judge.
        EXPECT_EQ(readU16LE(f.data() + 6), s_hero.getInventoryChecksum());
        EXPECT_EQ(readU16LE(f.data() + 8), position);
        EXPECT_EQ(readU16LE(f.data() + 10), s_hero.m_equip[18 + position].templateIndex());
        return readU16LE(f.data() + 12);
    }
};

// The state builds up from step to step, so the order matters: kMate is first a live stranger, who
// leaves the target on the hero, and only after makeCompanion does the same pending target count.
TEST_F(BeltUse, TargetIsTheHeroUnlessACompanionOrTheDeadAreNamed) {
    EXPECT_EQ(useAndTarget(0), kHero);
    EXPECT_EQ(useAndTarget(2), 0) << "an empty belt place";
    EXPECT_EQ(useAndTarget(5), 0) << "no sixth place";

    s_hero.m_pendingTargetActor = kFallen;
    EXPECT_EQ(useAndTarget(0), kHero) << "a dead target without the dead's flag";
    EXPECT_EQ(useAndTarget(1), kFallen) << "an item that works on the dead";
    s_hero.m_pendingTargetActor = kMate;
    EXPECT_EQ(useAndTarget(0), kHero) << "a live stranger";

    makeCompanion(kMate);
    EXPECT_EQ(useAndTarget(0), kMate) << "the selected companion";
    // With no target pending, the held key alone has to lead to the companion.
    s_hero.m_pendingTargetActor = 0xffff;
    s_keyDown[0x2a] = 1;
    EXPECT_EQ(useAndTarget(0), kMate) << "Left Shift: the first companion";
    // The empty belt place and the missing sixth one were refused without a line, so the single
    // line checked below belongs to the companion refusal.
    EXPECT_TRUE(s_lines.empty());
    EXPECT_EQ(useAndTarget(1), 0) << "not for companions";
    ASSERT_EQ(s_lines.size(), 1u);
    EXPECT_EQ(s_lines[0], "#2119");
}

TEST_F(BeltUse, WaitingCounterRefuses) {
    itemTemplateTable()[kTpl].setU16(kTplHeroCounterEnabled, 1);
    itemTemplateTable()[kTpl].b[kTplHeroCounterIndex] = 1;
    s_hero.m_useCooldowns[1] = 2;
    EXPECT_EQ(useAndTarget(0), 0);
    EXPECT_STREQ(s_centerNotice.text, "#2020");
}

// ---- The item message ----

TEST_F(ItemUse, ItemMessageAsksThenTypesThenSendsItsText) {
    putTemplate(kTpl, {.kind = 1, .moreOptionCodes = {307}});
    putItem(2, {.templateIndex = kTpl, .count = 1});
    std::string preset;
    // The hook's lambda captures nothing and reaches the local string through this static pointer,
    // so the hook may only be called while this test runs.
    static std::string* s_preset;
    s_preset = &preset;
    s_itemUseHooks.openItemMessageInput = [](const char* text) { *s_preset = text; };
    // Text left from an earlier message must not go out with the first request, which only asks
    // for permission.
    std::strcpy(s_hero.m_pendingChatText, "left over");
    s_hero.m_pendingFlags |= 1u << 21;
    ASSERT_EQ(s_hero.useItem(2), 1);
    Frame f = sent(0x10c7);
    ASSERT_EQ(f.size(), 80u);
    EXPECT_EQ(readU16LE(f.data()), 80);
    // The expected body is three words followed by zeros up to 74 bytes; with the six-byte header
    // that makes the 80 bytes checked above.
    EXPECT_EQ(bodyOf(f), [] {
        Frame b = wordsLE({2, 1, 1});
        b.resize(74, 0);
        return b;
    }()) << "slot, the option bit, mode 1, an empty text";
    EXPECT_EQ(s_hero.m_pendingChatText[0], '\0');

    // The server allowed it (unit event 215): the next use opens the typing line.
    s_agent.setItemRequestPending(0);
    server.clearReceived();
    // Bit 22 is the server's permission. The use takes it, sets bit 20 for typing and sends
    // nothing until the text is confirmed.
    s_hero.m_pendingFlags |= 1u << 22;
    EXPECT_EQ(s_hero.useItem(2), 1);
    EXPECT_EQ(preset, "#2029");
    EXPECT_TRUE(s_hero.m_pendingFlags & (1u << 20));
    EXPECT_FALSE(s_hero.m_pendingFlags & (1u << 22));
    EXPECT_EQ(countOfAfterPump(0x10c7), 0);

    // A line longer than the field: cut at 63 bytes, never inside a double-byte character.
    std::string typed(62, 'a');
    // 0x82 is byte 63 and 0xa0 byte 64, so a plain cut at 63 would keep half a character; the text
    // ends after the 62 letters instead. The t of "tail" is no hex digit, so it cannot run into
    // the escape before it.
    typed += "\x82\xa0tail";
    std::strcpy(s_hero.m_pendingChatText, typed.c_str());
    s_hero.confirmItemMessage();
    EXPECT_EQ(s_messageBox.m_buttonIds[0], 1054);
    EXPECT_NE(std::string(s_messageBox.m_text).find("text: " + std::string(62, 'a')), std::string::npos);
    ASSERT_EQ(s_hero.sendItemMessage(0), 1);
    f = sent(0x10c7);
    // Slot and option bit fill offsets 6 to 9, the mode is at 10 and the text starts at 12. Mode 1
    // asked for permission; mode 0 carries the text.
    EXPECT_EQ(readU16LE(f.data() + 10), 0) << "mode";
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(f.data() + 12)), std::string(62, 'a'));
    EXPECT_EQ(f[12 + 62], 0);
}

// ---- One item on another ----

class ItemOnItem : public ItemUse {
protected:
    // The amount formatter returns a fixed word and keeps the number in s_amount, so the tests can
    // compare the box's text and the cost separately.
    void SetUp() override {
        ItemUse::SetUp();
        s_netServices.formatLargeAmount = [](int64_t amount) {
            s_amount = amount;
            return "AMOUNT";
        };
        // Armour that carries a level (option 333 in value1), up to 29.
        putTemplate(kArmour, {.name = "Mail", .itemClass = 18, .kind = 333, .fixedOption = 1, .fixedValue = 1,
                              .jobMask = 0x3ffffff});
        ItemTemplate& a = itemTemplateTable()[kArmour];
        a.setU16(kTplOptions + 2, 0);
        // Bits 4 to 8 hold the highest level: 29 shifted by 4 is 0x1d0, and with 0x200 the word is
        // 0x3d0. It has to follow putTemplate, which writes this word as 0.
        a.setU16(kTplLevelCapBits, (29 << 4) | 0x200);
    }
    // Puts three stones in bag slot 1. The two words after the option code pick the item values it
    // reads: 0 is value1 for the first number, 1 is value2 for the second.
    void stone(uint16_t option, uint8_t value1, uint8_t value2 = 0) {
        putTemplate(kStone, {.name = "Stone", .maxStack = 10, .kind = option});
        ItemTemplate& t = itemTemplateTable()[kStone];
        t.setU16(kTplOptions + 2, 0);
        t.setU16(kTplOptions + 4, 1);
        putItem(1, {.templateIndex = kStone, .count = 3, .value1 = value1, .value2 = value2});
    }
    // -1 means that no amount was formatted, which is how a refusal is told from a question about
    // the cost.
    static inline int64_t s_amount = -1;
};

// Slots run from 0 to 29 in a bag of 30, so 30 is the first one refused and 29 the last one taken.
TEST_F(ItemOnItem, TargetOutsideTheUsableBagIsRefusedWithALine) {
    stone(213, 0);
    putItem(29, {.templateIndex = kArmour, .count = 1, .value1 = 3});
    EXPECT_EQ(s_hero.useItemOnItem(1, 30), 0) << "the bag has 30 usable slots";
    ASSERT_EQ(s_lines.size(), 1u);
    EXPECT_EQ(s_lines[0], "#868");
    EXPECT_EQ(countOfAfterPump(0x1066), 0);
    // The last usable slot goes: kind 213 is the special use at once.
    EXPECT_EQ(s_hero.useItemOnItem(1, 29), 1);
    const Frame f = sent(0x1066);
    // Six bytes of header, the checksum and the template as words, then the stone's slot and the
    // target's slot as one byte each.
    ASSERT_EQ(f.size(), 12u);
    EXPECT_EQ(readU16LE(f.data() + 6), s_hero.getInventoryChecksum());
    EXPECT_EQ(readU16LE(f.data() + 8), kStone);
    EXPECT_EQ(f[10], 1);
    EXPECT_EQ(f[11], 29);
    EXPECT_EQ(s_hero.m_itemOnItem[0], 1);
    EXPECT_EQ(s_hero.m_itemOnItem[1], 29);
}

// A level of 0 and the highest level, 29, are refused with the same box and without a cost. The
// levels between open a question whose cost depends on the armour's level.
TEST_F(ItemOnItem, LevelStoneAsksWithTheCostOfTheLevelOrRefusesAtTheTop) {
    stone(334, 2);
    struct Case {
        uint8_t level;
        const char* box;
        int64_t amount;
    } cases[] = {
        {29, "#408", -1},       // at its highest level
        {0, "#408", -1},        // no level yet
        {3, nullptr, 1500000},  // levels 0..6: no second value
        {7, nullptr, 4000000},  // from 7 the second value shows
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        s_amount = -1;
        putItem(4, {.templateIndex = kArmour, .count = 1, .value1 = c.level});
        const int r = s_hero.useItemOnItem(1, 4);
        ASSERT_TRUE(s_messageBox.m_bActive);
        // A null box marks the rows that ask. Both outcomes open the message box, so its being
        // open alone proves nothing.
        if (c.box) {
            EXPECT_EQ(r, 0);
            EXPECT_STREQ(s_messageBox.m_text, c.box);
        } else {
            EXPECT_EQ(r, 1);
            EXPECT_EQ(s_messageBox.m_buttonIds[0], kAnswerSpecialItem);
            const std::string text = s_messageBox.m_text;
            const std::string name = fieldItemName(*s_hero.getItem(4, 0, 0));
            // rfind with position 0 finds the text only at the very start, so this checks the
            // beginning of the question and leaves the rest to the two searches below.
            EXPECT_EQ(text.rfind(name + "\n\n#2160\n\n#2109 <c:LTYELLOW>AMOUNT<n>\n", 0), 0u) << text;
            EXPECT_EQ(text.find("#2093 <c:LTYELLOW>1#2095<n>") != std::string::npos, c.level >= 7) << text;
            EXPECT_NE(text.find("<c:LTYELLOW>2.00#2123<n>"), std::string::npos) << text;
        }
        EXPECT_EQ(s_amount, c.amount);
        s_messageBox.close();
    }
    EXPECT_EQ(levelStoneCost(29).cost, 6000);
    EXPECT_EQ(levelStoneCost(30).cost, 0);
    EXPECT_EQ(countOfAfterPump(0x1066), 0) << "a question sends nothing";
}

// The stone's value1 is the rate, 40 shown as 40.00, and value2 the highest level it reaches. With
// 5 there, armour of level 6 is refused and armour of level 5 is asked about.
TEST_F(ItemOnItem, RateStoneMustReachTheItemsLevel) {
    stone(335, 40, 5);
    putItem(4, {.templateIndex = kArmour, .count = 1, .value1 = 6});
    EXPECT_EQ(s_hero.useItemOnItem(1, 4), 0);
    EXPECT_STREQ(s_messageBox.m_text, "#408");
    putItem(4, {.templateIndex = kArmour, .count = 1, .value1 = 5});
    EXPECT_EQ(s_hero.useItemOnItem(1, 4), 1);
    EXPECT_EQ(std::string(s_messageBox.m_text),
              std::string(fieldItemName(*s_hero.getItem(4, 0, 0))) + "\n\n#2161 <c:LTYELLOW>40.00#2123<n>\n\n#2162");
    EXPECT_EQ(s_messageBox.m_buttonIds[0], kAnswerSpecialItem);
}

// The top byte of m_statUpgrades holds two counts: the low half is how many enchantments are
// allowed, the high half how many are done. 0x32 is three done of two and is refused, 0x12 is one
// of two and leaves room.
TEST_F(ItemOnItem, EnchantmentStoneCountsTheHerosEnchantments) {
    stone(311, 2);
    putItem(4, {.templateIndex = kArmour, .count = 1});
    struct Case {
        uint32_t upgrades;
        const char* box;
    } cases[] = {
        {0x00000000, "#2050"},  // none allowed
        {0x32000000, "#2043"},  // three done of two
        {0x12000000, nullptr},  // one of two: the question
    };
    for (const Case& c : cases) {
        s_hero.m_statUpgrades = c.upgrades;
        const int r = s_hero.useItemOnItem(1, 4);
        if (c.box) {
            EXPECT_EQ(r, 0);
            EXPECT_STREQ(s_messageBox.m_text, c.box);
        } else {
            EXPECT_EQ(r, 1);
            EXPECT_STREQ(s_messageBox.m_text, "#2072\n\n#2073\n\n#2074");
            EXPECT_EQ(s_messageBox.m_buttonIds[0], kAnswerSpecialItem);
            EXPECT_EQ(s_messageBox.m_buttonIds[1], kAnswerIgnored);
        }
        s_messageBox.close();
    }
    // The classes past the class table's end up to 133 are weapons: wearable equipment.
    s_hero.m_statUpgrades = 0x12000000;
    // Changes the class in place, so the same armour in slot 4 is judged as a weapon from here on.
    itemTemplateTable()[kArmour].setU16(kTplClass, 110);
    EXPECT_EQ(s_hero.useItemOnItem(1, 4), 1);
    EXPECT_STREQ(s_messageBox.m_text, "#2072\n\n#2073\n\n#2074");
    s_messageBox.close();
    // A target the hero's job may not wear.
    itemTemplateTable()[kArmour].setU32(kTplJobMask, 0);
    EXPECT_EQ(s_hero.useItemOnItem(1, 4), 0);
    EXPECT_STREQ(s_messageBox.m_text, "#2071");
}

// ---- Mini-pet items ----

TEST_F(ItemUse, PetItemsAskAboutTheChosenPets) {
    // The pet's first word holds the level in its low seven bits and the kind from bit 7 up: level
    // 12 of kind 7 is 12 + 896 = 908.
    auto pet = [](int n, int level, int kind, const char* name) {
        MiniPetRecord* p = s_hero.getMiniPet(n);
        p->setWord0(static_cast<uint32_t>(level | kind << 7));
        p->setName(name);
    };
    pet(2, 3, 0, "Ember");
    pet(5, 12, 7, "Drop");
    resetMiniPetNames();
    // Both active pets lie outside the choice of 5 and 2, since a chosen pet that is active is
    // refused, as the change to 2 further down shows.
    s_hero.m_activePet = 9;
    s_hero.m_activePet2 = 10;

    // Option 309: one line per chosen pet, their indexes kept for the answer.
    putTemplate(kTpl, {.kind = 1, .moreOptionCodes = {309}});
    putItem(0, {.templateIndex = kTpl, .count = 1, .value1 = 2});
    s_miniPetSelection.count = 2;
    // Pet 5 is chosen before pet 2, so the text and the kept indexes must follow the order of
    // choice and not the pet numbers.
    s_miniPetSelection.indexes[0] = 5;
    s_miniPetSelection.indexes[1] = 2;
    ASSERT_EQ(s_hero.useItem(0), 1);
    EXPECT_EQ(std::string(s_messageBox.m_text), std::string("[Lv 12] ") + miniPetKindName(7) + "\n[Lv 3] " +
                                                    miniPetKindName(0) + "\n\n #2054");
    EXPECT_EQ(s_messageBox.m_buttonIds[0], kAnswerSelectedPets);
    EXPECT_EQ(s_sceneContext.questionValues[0], 5u);
    EXPECT_EQ(s_sceneContext.questionValues[1], 2u);
    // 0xffff marks the end of the kept indexes when fewer pets are chosen than there are places.
    EXPECT_EQ(s_sceneContext.questionValues[2], 0xffffu);
    s_hero.m_activePet = 2;
    EXPECT_EQ(s_hero.useItem(0), 0);
    EXPECT_STREQ(s_messageBox.m_text, "#2053") << "an active pet is among them";
    s_hero.m_activePet = 9;

    // Option 310: the pet under the cursor raises its element's stat while the option is on.
    putTemplate(kTpl, {.kind = 1, .moreOptionCodes = {310}});
    s_miniPetSelection.count = 1;
    s_miniPetSelection.hovered = 5;
    EXPECT_EQ(s_hero.useItem(0), 0);
    EXPECT_STREQ(s_messageBox.m_text, "#2056") << "the server's pet option is off";
    s_clientConfig.flags |= 0x100;
    g_statNameLabels[4] = "Knowledge";
    ASSERT_EQ(s_hero.useItem(0), 1);
    EXPECT_STREQ(s_messageBox.m_text, "Lv12 Drop: Knowledge +10?") << "kind 7 is element 1: nibble 1, Knowledge";
    // TearDown only takes back the label at 2, so this one is cleared here.
    g_statNameLabels[4] = nullptr;
    EXPECT_EQ(s_messageBox.m_buttonIds[0], kAnswerPetStat);
    EXPECT_EQ(s_sceneContext.questionSlot, 5);
    // Nibble 1 of the word is 0xa, the full 10, so there is no room left for this element.
    s_hero.m_statUpgrades = 0xa0;
    EXPECT_EQ(s_hero.useItem(0), 0);
    EXPECT_STREQ(s_messageBox.m_text, "#2059") << "the element's nibble is full";
    s_clientConfig.flags &= ~0x100;
}

// Option 346 adds 10000 x v experience less what the pet's levels up to the hero's need
// (5 n (n + 1) at level n): only what stays within 65535 is asked about.
TEST_F(ItemUse, PetExperienceItemsTakeOffTheLevelsUpToTheHeros) {
    // The option sits in entry 1, and v comes from the item's second value: 6 here, which is worth
    // 60000 experience.
    putTemplate(kTpl, {.kind = 1, .moreOptionCodes = {346}});
    itemTemplateTable()[kTpl].setU16(kTplOptions + kItemOptionEntrySize + 4, 1);  // v in the second value
    putItem(0, {.templateIndex = kTpl, .count = 1, .value1 = 2, .value2 = 6});
    s_hero.m_level = 12;
    s_hero.m_modLevel.override = kNoOverride;  // the hero's own level counts
    s_miniPetSelection.count = 1;
    s_miniPetSelection.indexes[0] = 5;
    s_miniPetSelection.hovered = 5;
    // That is 550 + 660 + 780 = 1990. The first row's pet therefore has 7525 experience, and 7525
    // + 60000 - 1990 is exactly 65535; one more gives 65536 and is refused.
    const int needed = 5 * 10 * 11 + 5 * 11 * 12 + 5 * 12 * 13;  // levels 10, 11 and 12
    const struct {
        const char* what;
        int experience;
        bool asked;
    } cases[] = {
        {"just within once the levels are taken off", 65535 + needed - 60000, true},
        {"one past", 65535 + needed - 60000 + 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MiniPetRecord* pet = s_hero.getMiniPet(5);
        // Level 10 in the low seven bits, kind 7 from bit 7 and the experience from bit 12 up.
        pet->setWord0(static_cast<uint32_t>(10 | 7 << 7 | c.experience << 12));
        pet->setName("Drop");
        // Both rows read the box, so it is reset first and cannot show the result of the row
        // before.
        resetMessageBox();
        EXPECT_EQ(s_hero.useItem(0), c.asked ? 1 : 0);
        if (c.asked) {
            EXPECT_EQ(s_messageBox.m_buttonIds[0], kAnswerPetExperience);
        } else {
            EXPECT_STREQ(s_messageBox.m_text, "#286");
        }
    }
}

}  // namespace
