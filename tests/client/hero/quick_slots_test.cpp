// Ability selections and quick slots against a relay server on loopback: what each setter
// stores and the 0x7003 notice it sends byte for byte, the repair pass of world entry, and
// a quick slot following its item through an equip.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/data/item_model.h"
#include "client/field/actor.h"
#include "client/field/actor_manager.h"
#include "client/field/field_map.h"
#include "client/hero/hero.h"
#include "client/hero/hero_inventory_messages.h"
#include "client/hero/net_links.h"
#include "client/hero/quick_slots.h"
#include "client/state/config_record.h"
#include "client/state/login_session.h"
#include "engine/core/error_box.h"
#include "testkit/actor_message_writers.h"
#include "testkit/hero_writers.h"
#include "testkit/item_writers.h"
#include "testkit/temp_dir.h"
#include "testkit/user_data_writers.h"
#include "tests/client/hero/hero_skill_fixture.h"
#include "tests/client/net/frame_delivery.h"
#include "tests/client/net/net_fixture.h"

namespace {

using herotest::defineSkill;
using Words = std::vector<uint16_t>;

constexpr uint16_t kIconTemplate = 60;

class QuickSlots : public nettest::NetTest {
protected:
    void SetUp() override {
        NetTest::SetUp();
        resetHero();
        resetSkillTable();
        resetItemTables();
        resetQuickSlotViews();
        g_lines.clear();
        s_netServices.printSystemMessage = [](const char* text, uint32_t) { g_lines.push_back(text); };
        ASSERT_TRUE(connectTo(game));
        s_agent.setRelayNames("demo", "Lantern");
        ASSERT_EQ(s_agent.connectRelay("127.0.0.1", relay.port(), 9), 1);
        ASSERT_TRUE(pumpUntil(relay, [&] { return relay.countOf(0x7001) == 1; }));
        testkit::Frame up = testkit::makeFrame(0x7008, 12);
        writeU16LE(up.data() + 6, 2);
        relay.send(0, up);
        ASSERT_TRUE(pumpUntil(relay, [] {
            s_agent.dispatchPackets();
            return s_agent.m_relayUp == 1;
        }));
        relay.clearReceived();
        g_lines.clear();
        s_hero.m_job = 0;
        s_hero.resetSession(0);
        s_hero.m_bagSize = 10;
    }
    void TearDown() override {
        resetHero();
        resetSkillTable();
        resetItemTables();
        resetQuickSlotViews();
        NetTest::TearDown();
    }
    // The 0x7003 notices the relay has received, each as its eight words; waits for count.
    std::vector<Words> notices(size_t count) {
        pumpUntil(relay, [&] { return static_cast<size_t>(relay.countOf(0x7003)) >= count; });
        std::vector<Words> out;
        for (const testkit::ReceivedFrame& f : relay.received()) {
            if (readU16LE(f.wire.data() + 2) != 0x7003) continue;
            Words w;
            for (size_t at = 0; at + 1 < f.wire.size(); at += 2) w.push_back(readU16LE(f.wire.data() + at));
            out.push_back(w);
        }
        relay.clearReceived();
        return out;
    }
    static Words notice(uint16_t kind, uint16_t a, uint16_t b, uint16_t c, uint16_t d) {
        return {16, 0x7003, 0, kind, a, b, c, d};
    }
    static void carry(int bagSlot, uint16_t icon) {
        itemTemplateTable()[kIconTemplate].setU16(146, icon);
        s_hero.m_bag[bagSlot].setTemplateIndex(kIconTemplate);
        s_hero.m_bag[bagSlot].setCount(1);
    }
    static uint16_t& quick(int page, int slot, int form) { return s_hero.m_userData.m_wQuickSlots[page][slot][form]; }

    static std::vector<std::string> g_lines;
    testkit::TestServer game, relay;
};

std::vector<std::string> QuickSlots::g_lines;

TEST_F(QuickSlots, SettersStoreTheCurrentFormAndTellTheRelay) {
    defineSkill(10, 1);
    defineSkill(11, 1);
    s_hero.m_skills[3] = {10, 1};
    s_hero.m_skills[4] = {11, 2};
    s_hero.m_skills[5] = {10, 0};
    s_hero.m_userData.m_wQuickSlotPage = 4;
    quick(0, 1, 1) = 207;  // the item is shown elsewhere before
    carry(7, 91);

    s_hero.setRightAbility(3);
    s_hero.setSubAbility(3);
    s_hero.setLeftAbility(52);  // refused: nothing sent, nothing changed
    s_hero.setLeftAbility(5);   // not learned
    s_hero.setLeftAbility(3);
    s_hero.setSupportAbility(4);
    s_hero.setSubAbility(52);  // outside the slots: cleared
    s_hero.setAbility(5, 3);   // quick slot 1 of the page
    s_hero.putItemInQuickSlot(7, 5);
    EXPECT_EQ(notices(8), (std::vector<Words>{
                              notice(2, 0, 3, 0xffff, 0xffff),
                              notice(1, 0, 3, 0xffff, 0xffff),
                              notice(0, 0, 3, 0xffff, 0xffff),
                              notice(3, 0, 4, 0xffff, 0xffff),
                              notice(1, 0, 0xffff, 0xffff, 0xffff),
                              notice(4, 4, 1, 0, 3),
                              notice(4, 0, 1, 1, 0xffff),
                              notice(4, 4, 5, 0, 207),
                          }));
    EXPECT_EQ(s_hero.getAbility(0), 3);
    EXPECT_EQ(s_hero.getAbility(1), 3);  // right
    EXPECT_EQ(s_hero.getAbility(2), 0xffff);  // sub
    EXPECT_EQ(s_hero.getAbility(3), 4);
    EXPECT_EQ(s_hero.getAbility(5), 3);
    EXPECT_EQ(s_hero.getAbility(9), 207);
    EXPECT_EQ(s_hero.m_userData.m_wAbilityLeft[0], 3);
    EXPECT_EQ(s_hero.m_userData.m_wAbilityRight[1], 0xffff);
    EXPECT_EQ(quick(0, 1, 1), 0xffff);
    EXPECT_EQ(s_quickSlotViews[quickSlotIndex(4, 5, 0)].id, 91);
    EXPECT_EQ(s_quickSlotViews[quickSlotIndex(4, 1, 0)].id, 3);
    EXPECT_EQ(s_hero.findQuickSlotOfItem(7), quickSlotIndex(4, 5, 0));
    EXPECT_TRUE(g_lines.empty());

    // Relay gone: the player hears it, and the change stands.
    s_agent.m_relayUp = 0;
    s_hero.setRightAbility(4);
    EXPECT_EQ(s_hero.getAbility(1), 4);
    EXPECT_EQ(g_lines, (std::vector<std::string>{"#1390", "#1391"}));
}

TEST_F(QuickSlots, RepairEmptiesWhatNamesNothingAndReportsEachChange) {
    defineSkill(10, 0);
    herotest::setJob(defineSkill(12, 0), 5);
    defineSkill(13, 0);
    s_hero.m_skills[0] = {10, 1};
    s_hero.m_skills[1] = {12, 1};  // another job's skill
    s_hero.m_skills[2] = {13, 0};  // not learned
    carry(5, 44);
    UserDataRecord& u = s_hero.m_userData;
    u.m_wQuickSlotPage = 12;
    u.m_wPinnedSkills[1][2] = 60;
    u.m_wAbilityRight[0] = 1;
    u.m_wAbilitySub[1] = 2;
    u.m_wAbilityLeft[0] = 2;  // not learned: the left gets its default, as the setter would
    const struct {
        int page, slot, form;
        uint16_t value;
        bool kept;
    } slots[] = {
        {0, 0, 0, 150, false},    {0, 1, 0, 350, false}, {0, 2, 0, 0x8001, true}, {0, 3, 0, 205, true},
        {0, 4, 0, 258, false},    {0, 5, 0, 322, true},  {0, 6, 0, 1, false},     {0, 6, 1, 1, true},
        {0, 7, 1, 2, false},      {0, 8, 0, 0, true},    {0, 9, 0, 3, false},
    };
    for (const auto& s : slots) quick(s.page, s.slot, s.form) = s.value;

    s_hero.m_quickSlotCheckActive = 1;
    s_hero.correctQuickSlotData();
    s_hero.m_quickSlotCheckActive = 0;

    EXPECT_EQ(u.m_wQuickSlotPage, 0);
    EXPECT_EQ(u.m_wPinnedSkills[1][2], 0xffff);
    for (const auto& s : slots) {
        SCOPED_TRACE(s.value);
        EXPECT_EQ(quick(s.page, s.slot, s.form), s.kept ? s.value : 0xffff);
    }
    EXPECT_EQ(s_hero.m_abilities[0], 0);  // the default left ability
    EXPECT_EQ(u.m_wAbilityRight[0], 0xffff);
    EXPECT_EQ(u.m_wAbilitySub[1], 0xffff);
    EXPECT_EQ(notices(9), (std::vector<Words>{
                              notice(0, 0, 0, 0xffff, 0xffff),
                              notice(2, 0, 0xffff, 0xffff, 0xffff),
                              notice(1, 1, 0xffff, 0xffff, 0xffff),
                              notice(4, 0, 0, 0, 0xffff),
                              notice(4, 0, 1, 0, 0xffff),
                              notice(4, 0, 4, 0, 0xffff),
                              notice(4, 0, 6, 0, 0xffff),
                              notice(4, 0, 7, 1, 0xffff),
                              notice(4, 0, 9, 0, 0xffff),
                          }));
    EXPECT_EQ(s_quickSlotViews[quickSlotIndex(0, 2, 0)].id, 0x8001);
    EXPECT_EQ(s_quickSlotViews[quickSlotIndex(0, 3, 0)].id, 44);
    EXPECT_EQ(s_quickSlotViews[quickSlotIndex(0, 3, 0)].notWearable, 1);
    EXPECT_TRUE(g_lines.empty());
}

// The inventory window's equip asks for the slot the item's type names (0xffff); whether
// the server's answer names the slot it chose or the same 0xffff, the quick slot that
// showed the bag item shows the slot it was worn into, and the one that showed the old
// piece shows the bag slot it came back to.
TEST_F(QuickSlots, AQuickSlotFollowsItsItemThroughTheServersEquip) {
    installItemServices();
    constexpr uint16_t kSword = 61;
    itemTemplateTable()[kSword] = testkit::itemTemplate(
        {.id = kSword, .name = "Sword", .itemClass = 18, .fixedOption = 1, .fixedValue = 10, .jobMask = 0x3ffffff});
    itemTemplateTable()[kSword].setU16(146, 44);  // its icon
    s_hero.m_level = 50;
    const struct {
        const char* what;
        uint16_t answeredIndex;
    } cases[] = {{"the answer names the weapon slot", 0}, {"the answer names the type's own slot", 0xffff}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        testkit::ItemSpec worn = testkit::itemOf(kSword), fresh = testkit::itemOf(kSword);
        worn.serial = 1;
        fresh.serial = 2;
        s_hero.m_equip[0] = testkit::makeItem(worn);
        s_hero.m_bag[2] = testkit::makeItem(fresh);
        quick(0, 3, 0) = 202;  // shows the bag item about to be worn
        quick(1, 4, 0) = 300;  // shows what is worn now
        const int sent = game.countOf(0x102d);
        ASSERT_EQ(s_hero.useQuickSlotItem(2, 0xffff, 0), 1);
        ASSERT_TRUE(pumpUntil(game, [&] { return game.countOf(0x102d) == sent + 1; }));
        EXPECT_EQ(readU16LE(game.lastOf(0x102d)->plain.data() + 12), 0xffff);
        game.send(0, testkit::makeEquipResult(0, 2, c.answeredIndex));
        ASSERT_TRUE(pumpUntil(game, [] {
            s_agent.dispatchPackets();
            return s_hero.m_equip[0].serial() == 2;
        }));
        EXPECT_EQ(s_hero.m_bag[2].serial(), 1u);
        EXPECT_EQ(quick(0, 3, 0), 300);
        EXPECT_EQ(quick(1, 4, 0), 202);
        EXPECT_EQ(s_quickSlotViews[quickSlotIndex(0, 3, 0)].id, 44);
        EXPECT_EQ(s_quickSlotViews[quickSlotIndex(1, 4, 0)].id, 44);
        EXPECT_EQ(s_hero.m_followFromEntry, 0xffff);
        EXPECT_EQ(s_hero.m_followToEntry, 0xffff);
        EXPECT_EQ(notices(2), (std::vector<Words>{notice(4, 0, 3, 0, 300), notice(4, 1, 4, 0, 202)}));
    }
    // An answer naming slots beyond the equipment and the bag moves no quick slot and ends
    // the follow.
    s_hero.m_bag[2] = s_hero.m_equip[0];
    quick(0, 3, 0) = 202;
    quick(1, 4, 0) = 300;
    const int sent = game.countOf(0x102d);
    ASSERT_EQ(s_hero.useQuickSlotItem(2, 0xffff, 0), 1);
    ASSERT_TRUE(pumpUntil(game, [&] { return game.countOf(0x102d) == sent + 1; }));
    game.send(0, testkit::makeEquipResult(0, 58, 23));
    ASSERT_TRUE(pumpUntil(game, [] {
        s_agent.dispatchPackets();
        return s_hero.m_followFromEntry == 0xffff;
    }));
    EXPECT_EQ(quick(0, 3, 0), 202);
    EXPECT_EQ(quick(1, 4, 0), 300);
    EXPECT_EQ(s_hero.m_followToEntry, 0xffff);
}

// A weapon's key asks for the weapon side of the hero's job, and the answer swaps the two
// quick slots: the key's now shows the worn weapon, the old weapon's the bag slot.
TEST_F(QuickSlots, AWeaponsKeyEquipsItOnTheJobsWeaponSide) {
    installItemServices();
    constexpr uint16_t kSword = 61;
    itemTemplateTable()[kSword] = testkit::itemTemplate(
        {.id = kSword, .name = "Sword", .itemClass = 18, .fixedOption = 1, .fixedValue = 10, .jobMask = 0x3ffffff});
    s_hero.m_level = 50;
    s_actors[5].m_wId = 5;
    s_actors[5].m_wState = kActorActive;
    s_pPlayerActor = &s_actors[5];
    const struct {
        int job, side;
    } cases[] = {{0, 0}, {3, 17}, {11, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.job);
        s_hero.m_job = static_cast<uint16_t>(c.job);
        const int form = s_hero.form();
        s_hero.m_userData = UserDataRecord{};
        for (ItemInstance& worn : s_hero.m_equip) worn.clear();
        testkit::ItemSpec old = testkit::itemOf(kSword), fresh = testkit::itemOf(kSword);
        old.serial = 1;
        fresh.serial = 2;
        s_hero.m_equip[c.side] = testkit::makeItem(old);
        s_hero.m_bag[2] = testkit::makeItem(fresh);
        quick(0, 0, form) = 202;
        quick(0, 1, form) = static_cast<uint16_t>(300 + c.side);
        const int sent = game.countOf(0x102d);
        ASSERT_EQ(s_hero.useQuickSlot(0), 1);
        ASSERT_TRUE(pumpUntil(game, [&] { return game.countOf(0x102d) == sent + 1; }));
        EXPECT_EQ(readU16LE(game.lastOf(0x102d)->plain.data() + 12), c.side);
        game.send(0, testkit::makeEquipResult(0, 2, static_cast<uint16_t>(c.side)));
        ASSERT_TRUE(pumpUntil(game, [&] {
            s_agent.dispatchPackets();
            return s_hero.m_equip[c.side].serial() == 2;
        }));
        EXPECT_EQ(quick(0, 0, form), 300 + c.side);
        EXPECT_EQ(quick(0, 1, form), 202);
    }
    s_pPlayerActor = nullptr;
    resetActorTable();
}

// While a key's equip is awaited, the requests that do not go out (an unequip refused by the
// item-request gate, the key of what is worn already) leave its follow standing: the answer
// still swaps the two quick slots.
TEST_F(QuickSlots, ARequestThatDoesNotGoOutLeavesTheAwaitedEquipsFollow) {
    installItemServices();
    constexpr uint16_t kSword = 61, kCap = 64;
    itemTemplateTable()[kSword] = testkit::itemTemplate(
        {.id = kSword, .name = "Sword", .itemClass = 18, .fixedOption = 1, .fixedValue = 10, .jobMask = 0x3ffffff});
    itemTemplateTable()[kCap] = testkit::itemTemplate({.id = kCap, .name = "Cap", .jobMask = 0x3ffffff});
    s_hero.m_level = 50;
    s_actors[5].m_wId = 5;
    s_actors[5].m_wState = kActorActive;
    s_pPlayerActor = &s_actors[5];
    testkit::ItemSpec old = testkit::itemOf(kSword), fresh = testkit::itemOf(kSword);
    old.serial = 1;
    fresh.serial = 2;
    s_hero.m_equip[0] = testkit::makeItem(old);
    s_hero.m_equip[3] = testkit::makeItem(testkit::itemOf(kCap));
    s_hero.m_bag[2] = testkit::makeItem(fresh);
    quick(0, 0, 0) = 202;
    quick(0, 1, 0) = 300;
    quick(0, 2, 0) = 303;
    ASSERT_EQ(s_hero.useQuickSlot(0), 1);
    ASSERT_TRUE(pumpUntil(game, [&] { return game.countOf(0x102d) == 1; }));

    s_hero.unequipFollowingQuickSlot(103);  // the cap's double-click, refused by the gate
    EXPECT_EQ(s_hero.useQuickSlot(1), 0);   // the worn sword's key asks nothing
    pumpRounds(game, 5);
    EXPECT_EQ(game.countOf(0x104e), 0);
    EXPECT_EQ(game.countOf(0x102d), 1);

    game.send(0, testkit::makeEquipResult(0, 2, 0));
    ASSERT_TRUE(pumpUntil(game, [&] {
        s_agent.dispatchPackets();
        return s_hero.m_equip[0].serial() == 2;
    }));
    EXPECT_EQ(quick(0, 0, 0), 300);
    EXPECT_EQ(quick(0, 1, 0), 202);
    EXPECT_EQ(quick(0, 2, 0), 303);
    s_pPlayerActor = nullptr;
    resetActorTable();
}

// A quick-slot equip that never goes out or that the server refuses, then a belt drop the
// server takes: the belt's answer must not move the quick slot of the item never worn, nor
// that of an item already worn whose key asked nothing.
TEST_F(QuickSlots, ARefusedOrUnsentEquipLeavesTheNextAnswersQuickSlotsAlone) {
    installItemServices();
    constexpr uint16_t kRobe = 62, kTonic = 63;
    constexpr int kBeltSlot = 18;
    itemTemplateTable()[kTonic] = testkit::itemTemplate({.id = kTonic, .name = "Tonic", .maxStack = 5, .flags = 0x80, .jobMask = 0x3ffffff});
    s_hero.m_level = 50;
    s_hero.m_optionWord2 = 5;  // the belt holds five of a kind
    s_actors[5].m_wId = 5;
    s_actors[5].m_wState = kActorActive;
    s_pPlayerActor = &s_actors[5];
    const struct {
        const char* what;
        uint32_t robeJobs;
        int refusal;  // the server's answer to the robe's request; -1: none went out
        bool worn;    // the robe is worn already and its quick slot shows the weapon slot
    } cases[] = {{"neither form wears the robe", 1u << 5, -1, false},
                 {"the server refuses the robe", 0x3ffffff, 101, false},
                 {"the key of the robe already worn", 0x3ffffff, -1, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        itemTemplateTable()[kRobe] = testkit::itemTemplate(
            {.id = kRobe, .name = "Robe", .itemClass = 18, .fixedOption = 1, .fixedValue = 10, .jobMask = c.robeJobs});
        s_hero.m_bag[2].clear();
        s_hero.m_equip[0].clear();
        (c.worn ? s_hero.m_equip[0] : s_hero.m_bag[2]) = testkit::makeItem(testkit::itemOf(kRobe));
        s_hero.m_bag[4] = testkit::makeItem(testkit::itemOf(kTonic, 3));
        s_hero.m_equip[kBeltSlot].clear();
        const uint16_t shown = c.worn ? 300 : 202;
        quick(0, 3, 0) = shown;
        relay.clearReceived();
        int sent = game.countOf(0x102d);
        EXPECT_EQ(s_hero.useQuickSlot(3), c.refusal < 0 ? 0 : 1);
        if (c.refusal >= 0) {
            ASSERT_TRUE(pumpUntil(game, [&] { return game.countOf(0x102d) == sent + 1; }));
            game.send(0, testkit::makeEquipResult(static_cast<uint16_t>(c.refusal), 2, 0xffff));
            ASSERT_TRUE(pumpUntil(game, [] {
                s_agent.dispatchPackets();
                return s_hero.m_quickSlotItemBusy == 0;
            }));
        }
        sent = game.countOf(0x102d);
        ASSERT_EQ(s_hero.requestEquip(4, kBeltSlot, 1), 1);
        ASSERT_TRUE(pumpUntil(game, [&] { return game.countOf(0x102d) == sent + 1; }));
        game.send(0, testkit::makeEquipResult(0, 4, kBeltSlot));
        ASSERT_TRUE(pumpUntil(game, [] {
            s_agent.dispatchPackets();
            return s_hero.m_equip[kBeltSlot].templateIndex() == kTonic;
        }));
        EXPECT_EQ(quick(0, 3, 0), shown);
        pumpRounds(relay, 5);
        EXPECT_EQ(relay.countOf(0x7003), 0);
    }
    s_pPlayerActor = nullptr;
    resetActorTable();
}

TEST_F(QuickSlots, AnUnequipTakesItsQuickSlotToTheFirstFreeBagSlot) {
    carry(0, 44);
    s_hero.m_equip[3] = s_hero.m_bag[0];
    quick(2, 2, 0) = 303;
    s_hero.unequipFollowingQuickSlot(103);
    ASSERT_TRUE(pumpUntil(game, [&] { return game.countOf(0x104e) == 1; }));
    EXPECT_EQ(readU16LE(game.lastOf(0x104e)->plain.data() + 8), 3);
    EXPECT_EQ(s_hero.m_quickSlotItemBusy, 1);
    EXPECT_EQ(s_hero.m_followToEntry, quickSlotIndex(2, 2, 0));
    EXPECT_EQ(s_hero.m_followBagSlot, 1);
    s_hero.followUnequip();
    EXPECT_EQ(quick(2, 2, 0), 201);
    EXPECT_EQ(notices(1), (std::vector<Words>{notice(4, 2, 2, 0, 201)}));

    // While the first request is awaited no second goes out, and nothing is left waiting.
    s_hero.unequipFollowingQuickSlot(100);
    EXPECT_EQ(s_hero.m_quickSlotItemBusy, 0);
    EXPECT_EQ(s_hero.m_followToEntry, 0xffff);
    pumpRounds(game, 5);
    EXPECT_EQ(game.countOf(0x104e), 1);
}

// The server's answer decides where an unequipped belt stack lands: into the bag's stack of
// the same kind when there is one, so its quick slot follows it there, not to the empty
// slot the request foresaw.
TEST_F(QuickSlots, AnUnequippedStackTakesItsQuickSlotToWhereItLands) {
    installItemServices();
    constexpr uint16_t kTonic = 63;
    constexpr int kBeltSlot = 18;
    itemTemplateTable()[kTonic] = testkit::itemTemplate({.id = kTonic, .name = "Tonic", .maxStack = 5, .flags = 0x80, .jobMask = 0x3ffffff});
    const struct {
        const char* what;
        int bagStack;  // bag slot already holding a tonic; -1: none
        uint16_t shown;
    } cases[] = {{"merged into the bag's stack", 5, 205}, {"a new stack in the free slot", -1, 200}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (ItemInstance& item : s_hero.m_bag) item.clear();
        if (c.bagStack >= 0) s_hero.m_bag[c.bagStack] = testkit::makeItem(testkit::itemOf(kTonic, 1));
        s_hero.m_equip[kBeltSlot] = testkit::makeItem(testkit::itemOf(kTonic, 3));
        quick(1, 4, 0) = 300 + kBeltSlot;
        relay.clearReceived();
        const int sent = game.countOf(0x104e);
        s_hero.unequipFollowingQuickSlot(100 + kBeltSlot);
        ASSERT_TRUE(pumpUntil(game, [&] { return game.countOf(0x104e) == sent + 1; }));
        game.send(0, testkit::makeUnequipResult(kBeltSlot, 0));
        ASSERT_TRUE(pumpUntil(game, [] {
            s_agent.dispatchPackets();
            return s_hero.m_quickSlotItemBusy == 0;
        }));
        EXPECT_EQ(s_hero.m_equip[kBeltSlot].templateIndex(), kNoItem);
        EXPECT_EQ(s_hero.m_bag[c.shown - 200].count(), c.bagStack >= 0 ? 4 : 3);
        EXPECT_EQ(quick(1, 4, 0), c.shown);
        EXPECT_EQ(notices(1), (std::vector<Words>{notice(4, 1, 4, 0, c.shown)}));
    }
}

TEST_F(QuickSlots, WorldEntrySendsThePinsRepairsAndKeepsTheLeftRange) {
    SkillRecord& left = defineSkill(10, 0);
    writeU16LE(left.b + 1074, 250);
    herotest::setJob(defineSkill(12, 0), 5);
    s_hero.m_skills[1] = {10, 0};  // unlearned ahead of the learned one: no default
    s_hero.m_skills[3] = {10, 1};
    s_hero.m_skills[5] = {12, 1};
    uint16_t* pins = s_hero.m_userData.m_wPinnedSkills[0];
    pins[0] = 5;  // another job's skill: dropped
    pins[2] = 3;
    s_hero.m_awaitCharacterData = 0;
    s_hero.m_userData.m_iUserFlags = 1;  // not the movement mode
    s_pPlayerActor = &s_actors[7];
    // World entry reads the record from the account's file: the test's record goes there.
    testkit::TempDir install;
    std::snprintf(s_startDir, sizeof s_startDir, "%s", install.path().c_str());
    std::snprintf(s_loginAccount, sizeof s_loginAccount, "demo");
    std::snprintf(s_hero.m_accountName, sizeof s_hero.m_accountName, "demo");
    s_lastCharacterSlot = 0;
    auto enterWorld = [&] {
        testkit::writeUserFile(install.path(), "demo", "demo", "ud8",
                               testkit::makeUserFile({"demo", "Lantern", 0x12345678, 4, {{s_hero.m_userData, {}}}}));
        s_hero.enterWorld();
    };
    enterWorld();
    ASSERT_TRUE(pumpUntil(game, [&] { return game.countOf(0x1044) == 1; }));
    EXPECT_EQ(game.countOf(0x1027), 0);
    const testkit::Frame& f = game.lastOf(0x1044)->plain;
    ASSERT_EQ(f.size(), 12u);
    EXPECT_EQ(std::vector<uint8_t>(f.begin() + 6, f.end()), (std::vector<uint8_t>{3, 0xff, 0xff, 0xff, 0xff, 0xff}));
    for (int i = 0; i < 4; ++i) EXPECT_EQ(pins[i], 0xffff);  // until the server answers
    EXPECT_EQ(s_hero.m_abilities[0], 3);  // the repair's default
    EXPECT_EQ(s_hero.m_leftSkillRange, 250);
    EXPECT_EQ(notices(1), (std::vector<Words>{notice(0, 0, 3, 0xffff, 0xffff)}));
    EXPECT_TRUE(g_lines.empty());  // world entry's repair is quiet

    // The movement mode of the user record goes to the server with the entry.
    s_hero.m_userData.m_wOptionFlags = 1;
    enterWorld();
    ASSERT_TRUE(pumpUntil(game, [&] { return game.countOf(0x1027) == 1; }));

    // On a map that forbids them the pins are cleared after the entry, unless transformed.
    s_pPlayerActor = nullptr;
    s_field.mapFlags = kMapFlagNoPinnedSkills;
    pins[1] = 3;
    enterWorld();
    EXPECT_EQ(pins[1], 0xffff);
    pins[1] = 3;
    s_hero.setJoinU16(kTransformTimeAt, 5);
    enterWorld();
    EXPECT_EQ(pins[1], 3);
    EXPECT_EQ(game.countOf(0x1044), 1);  // no player's actor: no pins sent
    resetField();
    s_pPlayerActor = nullptr;
    s_startDir[0] = 0;
    s_loginAccount[0] = 0;
    s_lastCharacterSlot = 0;
}

TEST_F(QuickSlots, NextPageSkipsEmptyPagesOfTheForm) {
    s_hero.m_userData.m_wQuickSlotPage = 9;
    quick(9, 0, 0) = 3;
    quick(4, 2, 1) = 3;  // the other form's page does not count
    s_hero.nextQuickSlotPage();
    EXPECT_EQ(s_hero.m_userData.m_wQuickSlotPage, 0);
    quick(6, 9, 0) = 0x8001;
    s_hero.nextQuickSlotPage();
    EXPECT_EQ(s_hero.m_userData.m_wQuickSlotPage, 6);
    quick(6, 9, 0) = 0xffff;
    quick(9, 0, 0) = 0xffff;
    s_hero.nextQuickSlotPage();
    EXPECT_EQ(s_hero.m_userData.m_wQuickSlotPage, 7);
}

// The selections a skill reset empties, and the left skill a form switch picks when the new
// form has none, reach the relay as every other change does: else the relay's copy, laid
// back at the next login, would bring the old ones back.
TEST_F(QuickSlots, TheSkillResetAndTheFormSwitchsLeftSkillTellTheRelay) {
    installWorldNetServices();
    installHeroHooks();
    registerPacketHandlers();
    testkit::TempDir install;
    std::snprintf(s_startDir, sizeof s_startDir, "%s", install.path().c_str());
    testkit::DefaultJobRow row;
    row.skills = {{2, 10}};
    install.write("data/defaultJob.dat", testkit::defaultJobFile({row, row}));
    defineSkill(10, 1);
    UserDataRecord& u = s_hero.m_userData;
    u.m_wAbilitySub[0] = 3;
    u.m_wAbilityRight[1] = 4;
    quick(0, 0, 0) = 0x8001;
    quick(2, 5, 1) = 207;
    nettest::deliverFrame(testkit::makeResetResult(0));
    EXPECT_EQ(notices(4), (std::vector<Words>{
                              notice(1, 0, 0xffff, 0xffff, 0xffff),
                              notice(2, 1, 0xffff, 0xffff, 0xffff),
                              notice(4, 0, 0, 0, 0xffff),
                              notice(4, 2, 5, 1, 0xffff),
                          }));
    EXPECT_EQ(quick(2, 5, 1), 0xffff);

    // The look change that completes the switch to the second form: that form has no left
    // skill yet, so the first usable one becomes it.
    s_hero.m_actorIndex = 140;
    s_actorManager.setPlayerActor(s_hero);
    testkit::LookChangeMessage m;
    m.actorId = 140;
    m.job = 1;
    m.skipChangeOut = true;
    nettest::deliverFrame(testkit::makeLookChangeMessage(m));
    EXPECT_EQ(u.m_wAbilityLeft[1], 2);
    EXPECT_EQ(notices(1), (std::vector<Words>{notice(0, 1, 2, 0xffff, 0xffff)}));
    resetActorTable();
    resetActorManager();
    s_startDir[0] = 0;
}

}  // namespace
