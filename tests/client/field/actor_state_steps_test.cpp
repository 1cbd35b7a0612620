// The actor state messages applied to the field through the real handlers: status words
// and grades, an interruption, the wobbling sprite, fading out, actors that appear from a
// record, the link with the player's actor, dashes with their trail, and the radar points.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "client/data/item_model.h"
#include "client/data/skill_table.h"
#include "client/data/text_table.h"
#include "client/field/actor.h"
#include "client/field/actor_manager.h"
#include "client/field/combat_services_install.h"
#include "client/field/effect_manager.h"
#include "client/field/field_map.h"
#include "client/field/field_messages.h"
#include "client/field/screen_shake.h"
#include "client/field/view_globals.h"
#include "client/hero/hero.h"
#include "client/net/agent.h"
#include "client/net/messages/combat_services.h"
#include "client/net/net_services.h"
#include "client/state/game_mode_state.h"
#include "engine/core/byte_order.h"
#include "platform/clock.h"
#include "testkit/actor_fixtures.h"
#include "testkit/actor_record_writers.h"
#include "testkit/actor_state_writers.h"
#include "testkit/temp_dir.h"
#include "tests/client/net/frame_delivery.h"

namespace {

using nettest::deliverFrame;

using testkit::Frame;

// Each id doubles as an index into s_actors, so the constants name both a message's actor and the
// slot to check. SetUp fills slots 1, 5 and 6; 900 is left empty and stands for an actor the
// client has not met.
constexpr uint16_t kHero = 1;
constexpr uint16_t kOther = 5;
constexpr uint16_t kCaster = 6;
constexpr uint16_t kUnknown = 900;

// At namespace scope so that the captureless lambda installed in SetUp can append to it. Each
// entry is a std::string copy, so a line can still be compared after the handler's own buffer is
// gone.
std::vector<std::string> s_lines;

// The handlers work on global tables, so the fixture resets them both before and after each test.
// A test delivers a frame and then reads the tables directly; nothing is returned by the delivery
// itself.
class ActorStateSteps : public ::testing::Test {
protected:
    void SetUp() override {
        plat::useManualClock(1'000'000);
        // Must come before the installs below, because it also resets the combat and net services.
        // The same goes for the printSystemMessage hook set at the end of SetUp.
        resetAll();
        registerPacketHandlers();
        installCombatServices();
        setFieldSize(100, 200);
        for (uint16_t id : {kHero, kOther, kCaster}) {
            cACTOR& a = s_actors[id];
            a.m_wId = id;
            a.m_wKind = 2;
            a.m_wJob = 1;
            a.m_iHP = a.m_iMaxHP = 100000;
            a.m_iWalkSpeed = 64;
            // Gives x = 1040 for kHero, 1200 for kOther and 1240 for kCaster, all at y = 1000. The
            // link, removal and dash tests rely on these numbers.
            a.setPosition(1000 + 40 * id, 1000);
        }
        // The hero's index and s_pPlayerActor must name the same slot, since the handlers may
        // reach the player through either one.
        s_hero.m_actorIndex = kHero;
        s_hero.m_mp = 700;
        s_pPlayerActor = &s_actors[kHero];
        // Runs after the ids are set, so the list starts with three actors. The counts of 3 and 5
        // checked in later tests build on that.
        s_actorManager.rebuildActiveList();
        s_lines.clear();
        s_netServices.printSystemMessage = [](const char* text, uint32_t) { s_lines.push_back(text); };
    }
    void TearDown() override {
        resetAll();
        plat::useSystemClock();
    }
    static void resetAll() {
        resetActorTable();
        resetActorManager();
        resetSkillTable();
        resetItemTables();
        resetField();
        resetViewGlobals();
        resetHero();
        resetCombatServices();
        resetNetServices();
        resetFieldMessages();
        s_screenShakePool.reset();
        s_effectManager.reset();
        s_frameCounter = 0;
    }
    static cACTOR& actor(uint16_t id) { return s_actors[id]; }
    // Tells whether the id is waiting in the info queue, which is where a message about an unknown
    // actor leaves it.
    static bool queued(uint16_t id) { return s_actorManager.m_infoQueue.contains(id) != 0; }
};

TEST_F(ActorStateSteps, AStatusRecordSetsTheWordsAndGrades) {
    cACTOR& a = actor(kOther);
    // A nonzero marker, so that the test can tell an untouched field from a cleared one.
    a.m_statusAux = 9;
    ActorStatusRecord m;
    m.actor = kOther;
    m.statusWords[0] = 0x2, m.statusWords[3] = 0x1234, m.statusWords[4] = 0x3c0000;
    m.statusExtra = 17, m.gradeA = 100, m.gradeB = 3, m.gradeC = 2;
    deliverFrame(testkit::makeActorStatus(m));
    EXPECT_EQ(a.m_dwStatus[0], 0x2u);
    EXPECT_EQ(a.m_dwStatus[3], 0x1234u);
    EXPECT_EQ(a.m_dwStatus[4], 0x3c0000u);
    EXPECT_EQ(a.m_wTitleIcon, 17);
    EXPECT_EQ(a.m_wMount, 100);
    EXPECT_EQ(a.m_wGuildBuff, 3);
    EXPECT_EQ(a.m_wDuelBuff, 2);
    EXPECT_EQ(a.m_statusAux, 9) << "only bit 16 of the first word clears the extra word";
    // Outside a field battle a new grade is not announced.
    EXPECT_TRUE(s_lines.empty());

    // 0x10000 is 1 << 16, the bit that the first record left unset with its 0x2. This time the
    // marker 9 has to go.
    m.statusWords[0] = 0x10000;
    deliverFrame(testkit::makeActorStatus(m));
    EXPECT_EQ(a.m_statusAux, 0);

    m.actor = kUnknown;
    deliverFrame(testkit::makeActorStatus(m));
    EXPECT_TRUE(queued(kUnknown));
}

TEST_F(ActorStateSteps, InAFieldBattleANewGradeNamesItsItem) {
    char format[] = "%s now %s";
    // Index 1976 is the last one in a table of 1977, so the count set below has to be 1977 for the
    // format to be in range.
    char* texts[1977] = {};
    texts[1976] = format;
    g_textTables[kMessageSlot] = texts;
    s_loadTextData.m_counts[kMessageSlot] = 1977;
    ItemTemplate& silver = itemTemplateTable()[40];
    std::memset(silver.b, 0, sizeof silver.b);
    silver.setU16(kTplOptions, 279);  // the template of grade 2
    std::strcpy(reinterpret_cast<char*>(silver.b + kTplName), "Silver");
    // Called once the options value and the name are in the template, so that the index is built
    // from the filled entry.
    indexSpecialItemTemplates();
    std::strcpy(actor(kOther).m_szName, "Bram");
    s_battle.active = 1;

    ActorStatusRecord m;
    m.actor = kOther;
    // Five deliveries give three lines: the first 2 prints Silver, the repeated 2 and the 0 print
    // nothing, 3 prints an empty name, and the return to 2 prints Silver again because the grade
    // changed from 3.
    for (uint16_t grade : {2, 2, 0, 3, 2}) {
        m.gradeB = grade;
        deliverFrame(testkit::makeActorStatus(m));
    }
    // Unchanged, 0 and a grade whose item the data does not have: the last shows no name.
    EXPECT_EQ(s_lines, (std::vector<std::string>{"Bram now Silver", "Bram now ", "Bram now Silver"}));

    s_lines.clear();
    s_battle.active = 0;
    // Grade 4 differs from the last grade, 2, so the silence comes from the battle being off and
    // not from an unchanged value. A missing item would not explain it either, as grade 3 still
    // printed a line.
    m.gradeB = 4;
    deliverFrame(testkit::makeActorStatus(m));
    EXPECT_TRUE(s_lines.empty());
    // The table points at an array on this test's stack, so it must be unhooked before the test
    // returns. EXPECT failures do not leave the function early, so these lines still run after
    // one.
    g_textTables[kMessageSlot] = nullptr;
    s_loadTextData.m_counts[kMessageSlot] = 0;
}

TEST_F(ActorStateSteps, AnInterruptionHoldsTheGuard) {
    constexpr int kBody = 150;
    testkit::TempDir dir;
    // Declared after dir and therefore destroyed before it, so the directory outlives the body
    // that was installed from it.
    testkit::InstalledBody body(dir, kBody, testkit::uniformBodySet(8, 4));
    ASSERT_TRUE(body.loaded());
    cACTOR& a = actor(kOther);
    a.m_wJob = a.m_wMotion = kBody;
    // Sets the actor walking, so that the check for m_bMoving being 0 shows the interruption
    // stopped it.
    a.walkTo(a.m_iX + 200, a.m_iY, 0, 0, 0);
    deliverFrame(testkit::makeInterruptAction(kOther));
    EXPECT_EQ(a.m_iAction, kActionGuard);
    EXPECT_EQ(a.m_bActionHeld, 1);
    EXPECT_EQ(a.m_bMoving, 0);
    deliverFrame(testkit::makeInterruptAction(kUnknown));
    EXPECT_TRUE(queued(kUnknown));
}

TEST_F(ActorStateSteps, TheWobbleStartsInItsFormAndEnds) {
    cACTOR& caster = actor(kCaster);
    cACTOR& target = actor(kOther);
    // Both kinds start at 4 so that each form can be seen to write one of them and set the other
    // to 0xffff.
    target.m_wSpinKind = target.m_wSpinKind2 = 4;
    // The fourth value picks the form: 1 puts the 9 in m_wSpinKind, while the 0 sent later puts 12
    // in m_wSpinKind2.
    deliverFrame(testkit::makeWobbleStart({kCaster, kOther, 9, 1, 3}));
    EXPECT_EQ(caster.m_wOffHandAway, 1);
    EXPECT_EQ(target.m_wSpinKind, 9);
    EXPECT_EQ(target.m_wSpinKind2, 0xffff);
    // Accepts any starting angle in the circle but rejects 0xffff, the value that the end of the
    // wobble leaves here.
    EXPECT_LT(target.m_wSpinAngle, 360);
    EXPECT_EQ(target.m_wSpinDelay, 0);
    EXPECT_EQ(s_hero.m_mp, 700) << "the MP is the hero's only when the hero casts";

    caster.m_wOffHandAway = 0;
    deliverFrame(testkit::makeWobbleStart({kHero, kOther, 12, 0, 3}));
    EXPECT_EQ(caster.m_wOffHandAway, 0);
    EXPECT_EQ(target.m_wSpinKind, 0xffff);
    EXPECT_EQ(target.m_wSpinKind2, 12);
    // The last value is 3 in both casts, yet the MP moves from 700 to 300 only now that the hero
    // is the caster.
    EXPECT_EQ(s_hero.m_mp, 300);

    // A dead caster starts nothing.
    target.m_wSpinKind2 = 1;
    caster.m_wDeadTimer = 1;
    deliverFrame(testkit::makeWobbleStart({kCaster, kOther, 7, 0, 0}));
    EXPECT_EQ(target.m_wSpinKind2, 1);

    caster.m_wOffHandAway = 1;
    // Two bits are set so that the end can be seen to clear just one: 0x3 without 0x2 leaves 0x1.
    target.m_dwStatus[0] = 0x3;
    deliverFrame(testkit::makeWobbleEnd(kCaster, kOther));
    EXPECT_EQ(caster.m_wOffHandAway, 0);
    EXPECT_EQ(target.m_wSpinAngle, 0xffff);
    EXPECT_EQ(target.m_wSpinKind, 0xffff);
    EXPECT_EQ(target.m_dwStatus[0], 0x1u);
}

TEST_F(ActorStateSteps, AFadeOutKeepsAKnownActorAWhileAndEmptiesAnyOtherSlot) {
    deliverFrame(testkit::makeFadeOut(kOther));
    // A known actor only gets a timer here and keeps its id. The slot is freed later by the
    // manager's updates, as the carrier's removal test shows.
    EXPECT_EQ(actor(kOther).m_wVanishTimer, 64);
    EXPECT_EQ(actor(kOther).m_wId, kOther);

    cACTOR& placeholder = actor(kUnknown);
    placeholder.m_wId = kUnknown;
    // The slot has an id but is only a placeholder, so the fade empties it at once instead of
    // starting a timer.
    placeholder.m_wState = kActorPlaceholder;
    s_actorManager.rebuildActiveList();
    deliverFrame(testkit::makeFadeOut(kUnknown));
    EXPECT_EQ(placeholder.m_wId, 0xffff);
    EXPECT_FALSE(queued(kUnknown)) << "an actor being taken away is not asked for";
    EXPECT_EQ(s_actorManager.m_activeCount, 3);
}

TEST_F(ActorStateSteps, AppearingActorsComeFromTheirRecordsAndFlash) {
    ActorAppearRecord m;
    m.opcode = 0x1175;
    m.isCharacter = 1;
    m.character = testkit::sampleCharacterRecord(20, "Wanderer");
    deliverFrame(testkit::makeActorAppear(m));
    EXPECT_EQ(actor(20).m_wId, 20);
    EXPECT_STREQ(actor(20).m_szName, "Wanderer");
    EXPECT_EQ(actor(20).m_wBlink, 1);
    // A slot just filled holds no fade value, so the arrival is shown whole.
    EXPECT_EQ(actor(20).m_wVanishTimer, 0xffff);

    m.opcode = 0x126b;
    m.isCharacter = 0;
    m.creature = testkit::sampleCreatureRecord(21, "Rat");
    deliverFrame(testkit::makeActorAppear(m));
    EXPECT_EQ(actor(21).m_wKind, 2);
    EXPECT_EQ(actor(21).m_wBlink, 1);
    EXPECT_EQ(actor(21).m_wVanishTimer, 0xffff);
    // The three actors from SetUp plus slots 20 and 21.
    EXPECT_EQ(s_actorManager.m_activeCount, 5);
}

TEST_F(ActorStateSteps, TheLinkCarriesThePlayerAndFlagZeroEndsItWhateverTheActor) {
    cACTOR& player = actor(kHero);
    cACTOR& other = actor(kOther);
    other.walkTo(other.m_iX + 300, other.m_iY, 0, 0, 0);
    ASSERT_EQ(other.m_bMoving, 1);
    deliverFrame(testkit::makeActorLink(1, kOther));
    EXPECT_EQ(player.m_wLeader, kOther) << "the stops come before the link, which they would end";
    EXPECT_EQ(player.m_linkActive, 1);
    // The anchor is the player's own position when the link began, 1000 + 40 * 1, not the
    // carrier's 1200.
    EXPECT_EQ(player.m_linkAnchorX, 1040);
    EXPECT_EQ(player.m_linkAnchorY, 1000);
    EXPECT_EQ(other.m_wCarried, kHero);
    EXPECT_EQ(other.m_bMoving, 0);
    EXPECT_EQ(s_pCarrierActor, &other);

    // The end names an actor the client does not know: the player's side ends all the same.
    deliverFrame(testkit::makeActorLink(0, kUnknown));
    EXPECT_EQ(player.m_wLeader, 0xffff);
    EXPECT_EQ(player.m_linkActive, 0);
    EXPECT_EQ(s_pCarrierActor, nullptr);
    EXPECT_TRUE(queued(kUnknown));
    // The message named kUnknown, so kOther's side of the link is left as it was. Linking again
    // and ending with kOther's id is what clears it.
    EXPECT_EQ(other.m_wCarried, kHero);

    deliverFrame(testkit::makeActorLink(1, kOther));
    deliverFrame(testkit::makeActorLink(0, kOther));
    EXPECT_EQ(other.m_wCarried, 0xffff);

    // A link to an unknown actor links nothing.
    deliverFrame(testkit::makeActorLink(1, kUnknown + 1));
    EXPECT_EQ(player.m_wLeader, 0xffff);
    EXPECT_EQ(s_pCarrierActor, nullptr);
}

// The server may take the carrier away without ending the link first: the link ends with
// it, so the player stays where it was carried to, and the next actor given the slot carries
// nobody.
TEST_F(ActorStateSteps, TheCarriersRemovalEndsTheLink) {
    cACTOR& player = actor(kHero);
    deliverFrame(testkit::makeActorLink(1, kOther));
    s_actorManager.update();
    ASSERT_EQ(player.m_iX, 1200) << "carried onto the carrier";
    deliverFrame(testkit::makeFadeOut(kOther));
    // The fade timer starts at 64, so 70 updates are enough to run it out and free the slot.
    for (int tick = 0; tick < 70; ++tick) s_actorManager.update();
    ASSERT_EQ(actor(kOther).m_wId, 0xffff) << "faded out of the table";
    EXPECT_EQ(s_pCarrierActor, nullptr);
    EXPECT_EQ(player.m_wLeader, 0xffff);
    EXPECT_EQ(player.m_linkActive, 0);
    // Still the carrier's x. The player is not sent back to the 1040 where the link began.
    EXPECT_EQ(player.m_iX, 1200);
    EXPECT_EQ(player.m_iY, 1000);
}

TEST_F(ActorStateSteps, ADashLaysItsTrailBackToTheStart) {
    cACTOR& a = actor(kOther);  // at (1200, 1000)
    a.walkTo(1600, 1000, 0, 0, 0);
    deliverFrame(testkit::makeDash(kOther, 1500, 1000));
    EXPECT_EQ(a.m_iX, 1500);
    EXPECT_EQ(a.m_iY, 1000);
    EXPECT_EQ(a.m_bMoving, 0);
    EXPECT_EQ(a.m_bAfterimageMode, 1);
    EXPECT_EQ(a.m_bAfterimageLife, 32);
    // Images run from the end point back towards the start, 20 pixels apart and each one tick
    // shorter-lived: image 0 is at 1500 with life 32, image 1 at 1480 with life 31.
    for (int i = 0; i < kAfterimageCount; ++i) {
        EXPECT_EQ(a.m_afterimages[i].point.x, 1500 - 20 * i) << i;
        EXPECT_EQ(a.m_afterimages[i].point.y, 1000) << i;
        EXPECT_EQ(a.m_afterimages[i].life, 32 - i) << i;
    }

    // 50 pixels leave two images; the others keep what they had.
    for (AfterimageEntry& e : a.m_afterimages) e.life = 0;
    // From (1500, 1000) the dash is 50 long, and 50 / 20 rounds down to 2. Image 1 lies at 1050 -
    // 20 = 1030, and image 2 keeps the life of 0 set above.
    deliverFrame(testkit::makeDash(kOther, 1500, 1050));
    EXPECT_EQ(a.m_afterimages[1].point.y, 1030);
    EXPECT_EQ(a.m_afterimages[1].life, 31);
    EXPECT_EQ(a.m_afterimages[2].life, 0);

    // Keep moving: the actor faces the end point (vertical distance doubled) and walks on.
    a.walkTo(1900, 1050, 0, 0, 0);
    deliverFrame(testkit::makeDash(kOther, 1600, 1150, false, true));
    EXPECT_EQ(a.m_iX, 1600);
    EXPECT_EQ(a.m_iY, 1150);
    EXPECT_EQ(a.m_bMoving, 1);
    EXPECT_EQ(a.m_iAngle, calcDirection360(1500, 1050, 1600, 1150, 2));
    // None of the dashes so far carried the flash, so the single shake counted below belongs to
    // the next one.
    EXPECT_EQ(s_screenShakePool.liveCount(), 0);

    // The flash shakes the view around the end point.
    deliverFrame(testkit::makeDash(kOther, 1700, 1150, true));
    ASSERT_EQ(s_screenShakePool.liveCount(), 1);
    const ShakeSource& shake = s_screenShakePool.entry(0);
    EXPECT_EQ(shake.x, 1700);
    EXPECT_EQ(shake.strength, 3);
    EXPECT_EQ(shake.duration, 500);
    EXPECT_EQ(shake.radius, 100);
}

TEST_F(ActorStateSteps, ADashListMovesEachKnownActor) {
    static DashListRecord m;
    m.count = 2;
    m.skillId = 300;
    m.entries[0] = {kCaster, 700, 800};
    m.entries[1] = {kUnknown, 10, 10};
    deliverFrame(testkit::makeDashList(m));
    EXPECT_EQ(actor(kCaster).m_iX, 700);
    EXPECT_EQ(actor(kCaster).m_iY, 800);
    EXPECT_TRUE(queued(kUnknown));
    // Being queued does not fill the slot: the entry's position is dropped and the actor stays
    // absent.
    EXPECT_EQ(actor(kUnknown).m_wId, 0xffff);
}

TEST_F(ActorStateSteps, RadarPointsReplaceTheListAndNoneEmptyIt) {
    RadarPointsRecord m;
    m.count = 3;
    m.points[0] = 1, m.points[1] = 2, m.points[2] = 0x7fff0010;
    // A stale count larger than the new one: replacing gives 3, whereas appending would give 53.
    s_actorManager.m_pingCount = 50;
    deliverFrame(testkit::makeRadarPoints(m));
    EXPECT_EQ(s_actorManager.m_pingCount, 3);
    EXPECT_EQ(s_actorManager.m_pingPoints[2], 0x7fff0010u);
    EXPECT_EQ(s_actorManager.m_pingFrames, kPingFrames);
    m.count = 0;
    deliverFrame(testkit::makeRadarPoints(m));
    EXPECT_EQ(s_actorManager.m_pingCount, 0);
}

}  // namespace
