/*
 * Checks the rules that decide what an actor's name plate shows: its width, colour row, buff
 * icons, bar pieces, level, name and track star. Some functions get tables of plain values and
 * need no world. The others read shared globals (the actor table, the hero, the hook table, the
 * map flags and the player pointer), so the fixture resets much of that state around each test.
 * Such tests usually place actors with unit(), set the remaining fields, and only then call the
 * function under test.
 */
#include "client/field/actor_plate.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "client/data/job_table.h"
#include "client/field/actor.h"
#include "client/field/actor_manager.h"
#include "client/field/hero_hooks.h"
#include "client/field/view_globals.h"
#include "client/state/hero.h"
#include "platform/clock.h"

namespace {

class ActorPlate : public ::testing::Test {
protected:
    // Side 1 becomes the hero's side, so in the case tables below side 1 means "own" and side 2
    // means "other".
    void SetUp() override {
        resetActorTable();
        s_hero.m_side = 1;
        s_teamBattleMap = 0;
    }
    // The hero's fields are put back one by one. Only slot 0 of the companions and summons is
    // cleared, so a test that fills another slot has to extend this list.
    void TearDown() override {
        resetActorTable();
        resetActorManager();
        resetHeroHooks();
        resetViewGlobals();
        s_hero.m_side = 0;
        s_hero.m_privilege = 0;
        s_hero.m_companions[0].setFlags(0);
        s_hero.m_summons[0].setFlags(0);
        s_teamBattleMap = 0;
        s_pPlayerActor = nullptr;
    }
    // The id serves both as the table index and as m_wId, so code that looks an actor up by id
    // finds this one. The slot is reset first, which means other fields must be set after the
    // call. A long name is cut to fit and stays terminated.
    static cACTOR& unit(int id, const char* name) {
        cACTOR& a = s_actors[id];
        a.resetActor();
        a.m_wId = static_cast<uint16_t>(id);
        a.m_wState = 0;
        std::snprintf(a.m_szName, sizeof a.m_szName, "%s", name);
        return a;
    }
};

TEST_F(ActorPlate, WidthIsTheTextsWithAFloorAndWiderForObjects) {
    struct Case {
        int text, motion, width;
    };
    // The floor is 40 for ordinary motions and 140 for the object motions: text 90 widens to 140
    // at motions 252, 255, 257 and 259, but stays 90 at 256 and 260. Text 150 is above either
    // floor and passes unchanged.
    const Case cases[] = {{30, 0, 40}, {0, 0, 40}, {41, 300, 41}, {90, 252, 140}, {90, 255, 140}, {90, 256, 90},
                          {90, 257, 140}, {90, 259, 140}, {90, 260, 90}, {150, 258, 150}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.motion);
        EXPECT_EQ(plateWidth(c.text, c.motion), c.width);
    }
}

TEST_F(ActorPlate, ColourRowTakesTheFirstMatchingRule) {
    struct Case {
        const char* what;
        bool team;
        uint16_t side, kind, grade, summon, vanish;
        uint32_t flags;
        bool player;
        int row;
    };
    // The order of the rules matters, so several cases satisfy more than one. Outside team battle
    // an npc gives 12 even on side 2; in team battle the side is tested first, so an actor with
    // side 2, kind 1, grade 4 and flag 0x20 still gives 6. A vanish value of 0xffff means no
    // vanishing, while 40 beats the player's own row 3.
    const Case cases[] = {
        {"game manager", false, 1, 0, 4, 0, 0xffff, 0, false, 6},
        {"flag 0x20 of own side", false, 1, 2, 0, 0, 0xffff, 0x20, false, 9},
        {"flag 0x20 of another side", false, 2, 0, 0, 0, 0xffff, 0x20, false, 6},
        {"npc before side", false, 2, 1, 0, 0, 0xffff, 0, false, 12},
        {"npc kind 3", false, 1, 3, 0, 0, 0xffff, 0, false, 12},
        {"other side", false, 2, 0, 0, 0, 0xffff, 0, false, 6},
        {"summon-like", false, 1, 2, 0, 1, 0, 0, false, 3},
        {"vanishing", false, 1, 0, 0, 0, 40, 0, true, 12},
        {"own actor", false, 1, 0, 0, 0, 0xffff, 0, true, 3},
        {"own-side creature", false, 1, 2, 0, 0, 0xffff, 0, false, 6},
        {"own-side character", false, 1, 0, 0, 0, 0xffff, 0, false, 9},
        {"team: other side first", true, 2, 1, 4, 1, 0, 0x20, false, 6},
        {"team: flag 0x20", true, 1, 0, 0, 1, 0, 0x20, false, 9},
        {"team: summoned", true, 1, 2, 0, 1, 0, 0, false, 3},
        {"team: vanishing", true, 1, 0, 0, 0, 5, 0, true, 12},
        {"team: own", true, 1, 0, 0, 0, 0xffff, 0, true, 3},
        {"team: npc of own side", true, 1, 1, 0, 0, 0xffff, 0, false, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The actor is a local, not a table slot, so the rule has to work from the fields and the
        // player pointer alone.
        cACTOR a;
        a.resetActor();
        a.m_wSide = c.side;
        a.m_wKind = c.kind;
        a.m_wDisplayGrade = c.grade;
        a.m_wSummonLike = c.summon;
        a.m_wVanishTimer = c.vanish;
        a.m_dwFlags = c.flags;
        s_pPlayerActor = c.player ? &a : nullptr;
        EXPECT_EQ(plateColourRow(a, c.team), c.row);
    }
    // A player case points the global at a loop local that is gone after its iteration. Clearing
    // it here keeps the pointer from dangling whichever case comes last.
    s_pPlayerActor = nullptr;
}

TEST_F(ActorPlate, BuffIconsFormARowWithoutSharedPlaces) {
    auto row = [](int n) {
        std::vector<int> out;
        for (int k = 0; k < n; ++k) out.push_back(buffIconOffset(k, n));
        return out;
    };
    // Neighbouring icons are 14 apart and fill outwards from the middle. An odd count starts at 0;
    // an even count starts half a step off at 7, so two icons sit at 7 and -7 and the row stays
    // centred.
    EXPECT_EQ(row(5), (std::vector<int>{0, -14, 14, -28, 28}));
    EXPECT_EQ(row(4), (std::vector<int>{7, -7, 21, -21}));
    EXPECT_EQ(row(1), (std::vector<int>{0}));
    EXPECT_EQ(row(2), (std::vector<int>{7, -7}));

    // Word [2] contributes its 22 low bits, word [3] bit 30 and word [4] bit 3, which makes 24.
    const uint32_t status[5] = {0, 0, 0xFFFFFFFFu, 0x40000000u, 0x8};
    EXPECT_EQ(buffIconCount(status), 22 + 1 + 1);  // bits above 21 of [2] are no buff icons
    // The exact complement of the counted bits, with words [0] and [1] full as well. A count of
    // zero shows that no other bit is taken for an icon.
    const uint32_t none[5] = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFC00000u, 0xBFFFFFFFu, 0xFFFFFFF7u};
    EXPECT_EQ(buffIconCount(none), 0);
}

TEST_F(ActorPlate, BarsScaleByMaximumHitPointsAndStayEmptyWithoutOne) {
    struct Case {
        int w;
        int64_t value, max;
        int width;
    };
    // The full length is w + 10, so a bar of 40 is full at 50. In the large case 110 * 2000000000
    // does not fit in 32 bits. In the last one 50 * 300 / 100 would be 150, but the result stops
    // at 100.
    const Case cases[] = {
        {40, 0, 100, 0},          // no HP: empty bar
        {40, 50, 100, 25},        // (40 + 10) * 50 / 100
        {40, 100, 100, 50},
        {40, 100, 0, 0},          // no maximum: no division
        {40, 100, -5, 0},
        {100, 2000000000, 2000000000, 110},  // no overflow of (w + 10) * value
        {40, 300, 100, 100},      // a value above the maximum is held at twice the bar
    };
    for (const Case& c : cases) EXPECT_EQ(plateBarWidth(c.w, c.value, c.max), c.width) << c.value << "/" << c.max;
    std::vector<int> alpha;
    // The alpha climbs from 10 by one every two frames to 25 at frame 30, then falls at the same
    // pace: frame 32 gives 24 and frame 60 is back at 10.
    for (int f : {0, 2, 30, 32, 58, 60}) alpha.push_back(shieldAlpha(f));
    EXPECT_EQ(alpha, (std::vector<int>{10, 11, 25, 24, 11, 10}));
}

TEST_F(ActorPlate, TheShieldsFirstFrameStopsShortOfItsWidthAndTheHitPointsDoNot) {
    struct Case {
        int w, filled;
        bool shield;
        int first, end, middle;
    };
    // With w = 40 the end is filled - 45, so 30 gives -15 and 70 gives 25. The middle is filled -
    // 5 but at most w: 25 for 30, and 40 rather than 65 for 70. Only the first piece depends on
    // the shield flag.
    const Case cases[] = {
        {40, 30, true, 25, -15, 25},   // shield: s - 5
        {40, 30, false, 30, -15, 25},  // hit points: h
        {40, 70, true, 65, 25, 40},
        {40, 70, false, 70, 25, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shield ? "shield" : "hit points");
        const PlateBarPieces p = plateBarPieces(c.w, c.filled, c.shield);
        EXPECT_EQ(p.first, c.first);
        EXPECT_EQ(p.end, c.end);
        EXPECT_EQ(p.middle, c.middle);
    }
}

TEST_F(ActorPlate, TheLevelShowsForTheHerosOwnCircleAndForCreaturesItsInsightReveals) {
    // The insight title reveals creatures up to level 10.
    s_heroHooks.insight = [](const cACTOR& a, int* level, int* cls, int* value) {
        *level = a.m_wLevel <= 10 ? a.m_wLevel : -1;
        *cls = *value = -1;
    };
    // Ids 30 and 31 become the hero's companion and summon for the whole table of cases; the cases
    // with id 20 match neither slot.
    s_hero.m_companions[0].setActor(30);
    s_hero.m_companions[0].setFlags(1);
    s_hero.m_summons[0].setActor(31);
    s_hero.m_summons[0].setFlags(1);
    struct Case {
        const char* what;
        int id;
        uint16_t kind, side, level, summonLike, motion, privilege;
        bool player, operatorView;
        int shown;
    };
    // Level 40 is beyond the insight hook's limit of 10, so wherever 40 is expected it comes from
    // another rule. The last two cases are the player's own actor and still give -1, so the
    // operator view and motion 281 override ownership.
    const Case cases[] = {
        {"creature the insight reaches", 20, 2, 2, 9, 0, 300, 0, false, false, 9},
        {"creature beyond it", 20, 2, 2, 12, 0, 300, 0, false, false, -1},
        {"summon-like creature: not asked", 20, 2, 2, 9, 1, 300, 0, false, false, -1},
        {"character of another side", 20, 0, 2, 9, 0, 0, 0, false, false, -1},
        {"the player's own", 20, 0, 1, 40, 0, 0, 0, true, false, 40},
        {"the hero's companion", 30, 2, 1, 40, 0, 300, 0, false, false, 40},
        {"the hero's summon", 31, 2, 1, 40, 0, 300, 0, false, false, 40},
        {"anyone for an operator", 20, 0, 2, 40, 0, 0, 3, false, false, 40},
        {"operator view", 20, 0, 1, 40, 0, 0, 0, true, true, -1},
        {"a structure", 20, 0, 1, 40, 0, 281, 0, true, false, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Resetting the slot for each case keeps one case's fields from leaking into the next.
        cACTOR& a = unit(c.id, "Unit");
        a.m_wKind = c.kind;
        a.m_wSide = c.side;
        a.m_wLevel = c.level;
        a.m_wSummonLike = c.summonLike;
        a.m_wMotion = c.motion;
        s_hero.m_privilege = c.privilege;
        s_pPlayerActor = c.player ? &a : nullptr;
        s_operatorView = c.operatorView ? 1 : 0;
        EXPECT_EQ(plateLevel(a), c.shown);
    }
}

TEST_F(ActorPlate, ADisguisedCharacterTakesItsKindsNameAndASummonLearnsItsOwners) {
    Job2Entry& wolf = g_job2Table.entries[120];
    // The job table is shared by the whole process, so the entry is copied here and put back once
    // the disguise checks are done.
    const Job2Entry saved = wolf;
    wolf.ownKind = 120;
    std::snprintf(wolf.name, sizeof wolf.name, "Wolf");
    cACTOR& guise = unit(10, "Bob");
    guise.m_wDisguised = 1;
    guise.m_wJob = 120;
    EXPECT_EQ(std::string(plateName(guise)), "Wolf");
    guise.m_wJob = 121;  // a kind the table does not hold
    EXPECT_EQ(std::string(plateName(guise)), "Bob");
    wolf = saved;

    // A summoned kind finds its owner by the body-variant word and keeps the owner's name.
    cACTOR& owner = unit(300, "Owner");
    cACTOR& summon = unit(40, "Imp");
    summon.m_wJob = 51;
    summon.m_wBodyVariant = 300;
    // The call returns the summon's own name; finding the owner is a side effect that fills
    // m_szOwnerName.
    EXPECT_EQ(std::string(plateName(summon)), "Imp");
    EXPECT_EQ(std::string(summon.m_szOwnerName), "Owner");
    owner.m_szName[0] = 'X';  // the cache is filled once
    plateName(summon);
    EXPECT_EQ(std::string(summon.m_szOwnerName), "Owner");

    // An owner the world does not know is asked for and nothing is kept; one without a name
    // is asked for its info.
    cACTOR& orphan = unit(41, "Imp");
    orphan.m_wJob = 51;
    orphan.m_wBodyVariant = 301;
    plateName(orphan);
    EXPECT_EQ(orphan.m_szOwnerName[0], 0);
    EXPECT_TRUE(s_actorManager.m_infoQueue.contains(301));
    unit(302, "");
    // The failed lookup of 301 left the owner name empty, so the next call searches again, this
    // time for 302.
    orphan.m_wBodyVariant = 302;
    plateName(orphan);
    EXPECT_EQ(orphan.m_szOwnerName[0], 0);
    EXPECT_TRUE(s_actorManager.m_newCharQueue.contains(302));

    // The hero's own summon belongs to the player's actor.
    cACTOR& player = unit(1, "Hero");
    s_pPlayerActor = &player;
    s_hero.m_summons[0].setActor(42);
    s_hero.m_summons[0].setFlags(1);
    cACTOR& mine = unit(42, "Golem");
    mine.m_wJob = 51;
    // The variant word still names actor 300, yet "Hero" is expected: the hero's summon slot takes
    // precedence over the word.
    mine.m_wBodyVariant = 300;
    plateName(mine);
    EXPECT_EQ(std::string(mine.m_szOwnerName), "Hero");
}

// Summoned means a summoned kind of job, not a bit of the flags word: the hero's own summon
// takes the summon colour and keeps its level, while a creature whose hit flash set bit 0x100
// stays a creature, keeps its level and its discerner icons.
TEST_F(ActorPlate, SummonedIsTheKindOfJobNotAHitFlashBit) {
    s_heroHooks.insight = [](const cACTOR& a, int* level, int* cls, int* value) {
        *level = a.m_wLevel;
        *cls = *value = -1;
    };
    s_hero.m_summons[0].setActor(42);
    s_hero.m_summons[0].setFlags(1);
    cACTOR& mine = unit(42, "Golem");
    mine.m_wKind = 2;
    mine.m_wSide = 1;
    // Job 51 alone marks the summon, as m_wSummonLike is not set here. Without that rule an
    // own-side creature would get row 6.
    mine.m_wJob = 51;
    mine.m_wLevel = 30;
    EXPECT_EQ(plateColourRow(mine, false), 3);
    EXPECT_EQ(plateColourRow(mine, true), 3);
    EXPECT_EQ(plateLevel(mine), 30);

    for (uint32_t flash : {0x100u, 0x300u}) {
        SCOPED_TRACE(flash);
        cACTOR& wolf = unit(20, "Wolf");
        wolf.m_wKind = 2;
        wolf.m_wSide = 1;
        wolf.m_wJob = 120;
        wolf.m_wLevel = 9;
        wolf.m_dwFlags = flash;
        EXPECT_EQ(plateColourRow(wolf, false), 6);
        EXPECT_EQ(plateLevel(wolf), 9);
    }
}

// The track star: the status bit always; the hero's companions and summons once their last
// change lies more than 299999 ms back, unless the map hides those stars; no other actor.
TEST_F(ActorPlate, TheHerosCompanionsShowTheirTrackStarAfterFiveMinutes) {
    plat::useManualClock(1'000'000);
    s_hero.m_companions[0].setActor(30);
    s_hero.m_companions[0].setFlags(1);
    // The wait is measured from this tick. The manual clock counts microseconds, so advancing by
    // 299'999'000 is 299999 ms, and another 1'000 reaches 300000.
    s_hero.m_companionTick = plat::tickCount();
    cACTOR& friendly = unit(30, "Pal");
    cACTOR& stranger = unit(31, "Other");
    EXPECT_FALSE(plateShowsTrackStar(friendly));
    plat::advanceManualClock(299'999'000);
    EXPECT_FALSE(plateShowsTrackStar(friendly)) << "299999 ms is not yet more than 299999";
    plat::advanceManualClock(1'000);
    EXPECT_TRUE(plateShowsTrackStar(friendly));
    EXPECT_FALSE(plateShowsTrackStar(stranger));
    s_hideTrackStars = 1;
    EXPECT_FALSE(plateShowsTrackStar(friendly));
    stranger.m_dwStatus[3] = 0x1000000;
    EXPECT_TRUE(plateShowsTrackStar(stranger)) << "the status bit shows it whatever the map says";
    // With the map's hiding off again, the restarted wait is the only reason left for the star to
    // be absent.
    s_hideTrackStars = 0;
    s_hero.m_companionTick = plat::tickCount();
    EXPECT_FALSE(plateShowsTrackStar(friendly)) << "a companion change starts the wait again";
    // The fixture does not restore the clock, so the test must do so itself or later tests would
    // run on frozen time.
    plat::useSystemClock();
}

}  // namespace
