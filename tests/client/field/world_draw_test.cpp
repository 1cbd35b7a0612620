// The depth sort of the world draw: actors inside the view box collected by their foot
// point, sorted back to front and closed by the sentinel; finished corpses left to the
// ground pass; and a list that drops (and logs once) what exceeds its room.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "client/app/client_config.h"
#include "client/field/actor.h"
#include "client/field/actor_manager.h"
#include "client/field/actor_palettes.h"
#include "client/field/effect_manager.h"
#include "client/field/field_map.h"
#include "client/field/view_globals.h"
#include "client/field/world_draw.h"
#include "client/state/game_mode_state.h"
#include "client/state/hero.h"
#include "client/data/item_model.h"
#include "client/data/sprite_registry.h"
#include "engine/core/error_box.h"
#include "engine/core/text_log.h"
#include "engine/render/render_target.h"
#include "engine/sprite/drawn_sprites.h"
#include "platform/msgbox.h"
#include "testkit/actor_sprites.h"
#include "testkit/png_writer.h"
#include "testkit/temp_dir.h"
#include "testkit/ui_sprites.h"

namespace {

class WorldDraw : public ::testing::Test {
protected:
    void SetUp() override { resetAll(); }
    void TearDown() override { resetAll(); }
    static void resetAll() {
        resetActorTable();
        resetActorManager();
        resetViewGlobals();
        resetClientConfig();
        resetWorldDraw();
        resetTextLogs();
        setFieldSize(100, 200);
    }

    static cACTOR& place(int id, int x, int y) {
        cACTOR& a = s_actors[id];
        a.m_wId = static_cast<uint16_t>(id);
        a.setPosition(x, y);
        return a;
    }
    static std::vector<int> sortedIds(int count) {
        std::vector<int> ids;
        for (int i = 0; i < count; ++i) ids.push_back(s_sortList[i].id);
        return ids;
    }
    static int overflowLines() {
        int n = 0;
        for (int i = 0; i < logRecordCount(); ++i)
            if (std::strstr(getLogRecord(i), "depth sort")) ++n;
        return n;
    }
};

TEST_F(WorldDraw, ActorsInViewAreSortedByTheirFootPoint) {
    place(5, 100, 480);
    place(6, 200, 48);
    place(7, 300, 200);
    place(8, 5000, 100);  // outside the view box
    cACTOR& corpse = place(9, 120, 300);
    corpse.m_wDeadTimer = 0xffff;
    corpse.m_iFrames = 4;
    corpse.m_iFrame = 3;  // its death has played out: the ground pass draws it
    cACTOR& dying = place(10, 130, 100);
    dying.m_wDeadTimer = 0xffff;
    dying.m_iFrames = 4;
    dying.m_iFrame = 1;
    cACTOR& knocked = place(11, 400, 150);
    knocked.m_dwStatus[3] |= 0x200;  // knocked down: sorted where it lies
    s_actors[12].m_wId = 12;
    s_actors[12].m_wState = kActorPlaceholder;  // not known yet
    s_actors[12].setPosition(10, 10);
    s_actorManager.rebuildActiveList();
    s_worldViewRect = {0, 0, 1000, 480};  // edges included

    const int count = buildSortList();
    EXPECT_EQ(sortedIds(count), (std::vector<int>{10006, 10010, 10011, 10007, 10005}));
    EXPECT_EQ(s_sortList[0].key, 48);
    EXPECT_EQ(s_sortList[count].key, kSortSentinel);

    // The pass itself sorts the same way and leaves the list closed.
    drawDepthPass();
    EXPECT_EQ(sortedIds(count), (std::vector<int>{10006, 10010, 10011, 10007, 10005}));
    EXPECT_EQ(s_sortList[count].key, kSortSentinel);
    s_halfScaleView = 1;
    drawDepthPass();
    EXPECT_EQ(s_sortList[count].key, kSortSentinel);
}

TEST_F(WorldDraw, TheListDropsWhatExceedsItsRoomAndLogsOnce) {
    for (int id = 0; id < kActorCount; ++id) place(id, 64 + id % 500, 4000 - id);
    s_actorManager.rebuildActiveList();
    s_worldViewRect = {0, 0, 6400, 6400};
    ASSERT_EQ(s_actorManager.m_activeCount, kActorCount);

    EXPECT_EQ(buildSortList(), kSortCapacity);
    EXPECT_EQ(s_sortList[kSortCapacity].key, kSortSentinel);
    for (int i = 1; i < kSortCapacity; ++i) ASSERT_LE(s_sortList[i - 1].key, s_sortList[i].key);
    EXPECT_EQ(s_sortList[0].id, 10000 + kActorCount - 2);  // the last actor had no room
    EXPECT_EQ(buildSortList(), kSortCapacity);
    EXPECT_EQ(overflowLines(), 1);
}

// The pass on a real screen: two actors drawn from the fixture's sprites, the front one's
// body over the other's weapon, whichever slot comes first.
class DepthPassOnScreen : public WorldDraw {
protected:
    static constexpr int kWidth = 160, kHeight = 120;
    static constexpr uint16_t kWeaponItem = 10, kWeaponClass = 18;
    static constexpr uint16_t kBackground = 0x7FFF;

    void SetUp() override {
        WorldDraw::SetUp();
        plat::setHeadless(true);
        resetErrorBox();
        std::snprintf(s_startDir, sizeof s_startDir, "%s", dir.path().c_str());
        resetSpriteRegistry();
        resetItemTables();
        selectPixelFormat(PIXFMT_RGB555);
        initRenderer();
        testkit::writeActorSprites(dir.path());
        ASSERT_EQ(testkit::loadActorSprites(), 1);
        testkit::makeWearableTemplate(kWeaponItem, kWeaponClass, 0);
        setRenderTarget(screen.data(), kWidth, kHeight);
        s_worldViewRect = {0, 0, 6400, 6400};
    }
    void TearDown() override {
        if (HasFailure()) ADD_FAILURE() << testkit::dumpRenderTargetForFailure();
        resetRenderer();
        resetSpriteRegistry();
        resetItemTables();
        WorldDraw::TearDown();
    }
    static void standing(int id, int x, int y) {
        cACTOR& a = place(id, x, y);
        a.m_wJob = 0;
        a.m_wMotion = 0;
        a.m_wRecordValid = 1;
        a.m_iAction = kActionStand;
    }
    uint16_t at(int x, int y) const { return screen[static_cast<size_t>(y) * kWidth + x]; }

    testkit::TempDir dir;
    std::vector<uint16_t> screen = std::vector<uint16_t>(kWidth * kHeight, kBackground);
};

TEST_F(DepthPassOnScreen, TheActorWithTheLowerFootIsDrawnLater) {
    // Actor 20 stands at (80, 80) holding a weapon that reaches (92, 68); the other's body
    // covers that pixel from (100, y).
    struct Case {
        int otherId;
        int otherY;
        uint16_t expected;
    };
    const Case cases[] = {
        {30, 90, testkit::kActorBodyColour},    // in front: drawn later
        {30, 75, testkit::kActorWeaponColour},  // behind
        {5, 90, testkit::kActorBodyColour},     // the slot order does not matter
        {5, 75, testkit::kActorWeaponColour},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "slot " << c.otherId << " at y " << c.otherY);
        resetActorTable();
        screen.assign(screen.size(), kBackground);
        standing(20, 80, 80);
        s_actors[20].m_wLookItem0 = kWeaponItem;
        standing(c.otherId, 100, c.otherY);
        s_actorManager.rebuildActiveList();
        drawDepthPass();
        EXPECT_EQ(at(92, 68), c.expected);
    }
}

TEST_F(DepthPassOnScreen, ActorsTheSceneryMayCoverAndTheHerosUnitsAreRedrawnSeeThroughAfterTheRows) {
    s_worldViewRect = {0, 0, 1000, 480};
    standing(20, 80, 80);    // the player's own: always redrawn
    standing(30, 120, 80);   // a stranger: not
    standing(40, 5000, 80);  // the hero's companion, out of the sorted list
    s_pPlayerActor = &s_actors[20];
    s_hero.m_pendingTargetActor = 0xffff;  // no held target, which would keep it plain
    s_hero.m_companions[0].setActor(40);
    s_hero.m_companions[0].setFlags(1);
    // A summon whose actor the client has lost is asked for again, as any look-up of the
    // hero's units does.
    constexpr uint16_t kLostSummon = 60;
    s_hero.m_summons[0].setActor(kLostSummon);
    s_hero.m_summons[0].setFlags(1);
    s_actorManager.rebuildActiveList();
    for (int half : {0, 1}) {
        SCOPED_TRACE(half ? "half size" : "full size");
        s_halfScaleView = half;
        s_frameCounter = 10 + half;
        drawDepthPass();
        const int redrawn = s_frameCounter + 1;  // the see-through mark of this frame
        EXPECT_EQ(s_actors[20].m_seeThroughFrame, redrawn);
        EXPECT_NE(s_actors[30].m_seeThroughFrame, redrawn);
        EXPECT_EQ(s_actors[40].m_seeThroughFrame, redrawn);
        EXPECT_TRUE(s_actorManager.m_infoQueue.contains(kLostSummon));
    }
    s_hero.m_companions[0].setFlags(0);
    s_hero.m_summons[0].setFlags(0);
    s_pPlayerActor = nullptr;
    s_frameCounter = 0;
}

TEST_F(DepthPassOnScreen, ItemsBelowTheLastRowOfTheMapAreNotDrawn) {
    setFieldSize(100, 4);  // rows 0-2 are drawn, centres up to y 80
    standing(20, 80, 80);
    standing(30, 120, 81);
    s_actorManager.rebuildActiveList();
    drawDepthPass();
    EXPECT_EQ(at(80, 70), testkit::kActorBodyColour);
    EXPECT_EQ(at(120, 70), kBackground);
}

TEST_F(DepthPassOnScreen, FinishedCorpsesAreLeftToTheGroundPass) {
    standing(20, 80, 80);
    cACTOR& corpse = s_actors[20];
    corpse.m_iAction = kActionDeath;
    corpse.m_wDeadTimer = 0xffff;
    corpse.m_iFrames = testkit::kActorSteps;
    corpse.m_iFrame = testkit::kActorSteps - 1;
    s_actorManager.rebuildActiveList();
    drawDepthPass();
    EXPECT_EQ(at(80, 70), kBackground);
    s_actorManager.drawFinishedCorpses({0, 0, 79, 80});  // the corpse lies outside
    EXPECT_EQ(at(80, 70), kBackground);
    s_actorManager.drawFinishedCorpses({80, 80, 80, 80});
    EXPECT_EQ(at(80, 70), testkit::kActorBodyColour);
}

// The see-through redraw comes after the whole sorted pass: another hero drawn in between
// with the same weapon sprite leaves it untinted, yet the player's weapon is redrawn in its
// own glow, as it is when the player stands alone.
TEST_F(DepthPassOnScreen, ThePlayersSeeThroughRedrawKeepsItsWeaponsGlow) {
    buildWeaponGlowTable();
    s_frameCounter = 20;  // glow row 4 at step 40: green 40 % toward orange
    s_hero.m_pendingTargetActor = 0xffff;
    uint16_t alone = 0;
    for (bool withOther : {false, true}) {
        SCOPED_TRACE(withOther ? "another hero drawn after the player" : "the player alone");
        resetActorTable();
        screen.assign(screen.size(), kBackground);
        standing(20, 80, 80);
        s_actors[20].m_wLookItem0 = kWeaponItem;
        s_actors[20].m_wLookEffect = 4;
        if (withOther) {
            standing(30, 40, 90);  // in front: drawn after the player in the rows
            s_actors[30].m_wLookItem0 = kWeaponItem;
        }
        s_pPlayerActor = &s_actors[20];
        s_actorManager.rebuildActiveList();
        drawDepthPass();
        ASSERT_EQ(s_actors[20].m_seeThroughFrame, s_frameCounter + 1);
        if (!withOther) {
            alone = at(92, 68);
            EXPECT_EQ(alone >> 10 & 31, 12) << "the glow's red";
        } else {
            EXPECT_EQ(at(92, 68), alone);
            EXPECT_EQ(at(52, 78), testkit::kActorWeaponColour);
        }
    }
    s_pPlayerActor = nullptr;
    s_frameCounter = 0;
}

// A speaking actor's plate steps aside for its bubble, its attached effects do not: a damage
// number on the player's head is drawn once a frame whether the player speaks or not, and
// the see-through redraw, which brings the player's plate again every frame, adds no copy.
TEST_F(DepthPassOnScreen, ASpeakersDamageNumberIsDrawnOnceAFrame) {
    static int hitTextFrames;
    std::vector<testkit::SolidFrame> digits;
    for (int n = 0; n < 100; ++n) digits.push_back({1 + n / 10, 8, 0x001f});
    ASSERT_EQ(testkit::loadSolidSprite(s_hitTextSprite, dir.file("hit_text.sd"), digits), 1);
    observeDrawnSprites([](const DrawnSprite& d) { hitTextFrames += d.set == &s_hitTextSprite; });
    s_hero.m_pendingTargetActor = 0xffff;
    for (uint16_t speech : {0, 320}) {
        SCOPED_TRACE(speech ? "speaking" : "silent");
        resetActorTable();
        s_effectManager.reset();
        standing(20, 80, 80);
        cACTOR& player = s_actors[20];
        std::snprintf(player.m_szName, sizeof player.m_szName, "Wanderer");
        player.m_wLevel = 30;
        player.m_wSpeechTimer = speech;
        std::snprintf(player.m_szSpeech, sizeof player.m_szSpeech, "Hello");
        s_pPlayerActor = &player;
        const uint16_t number = player.showDamageNumber(kNoEffect, 7, 0);
        ASSERT_NE(number, kNoEffect);
        hitTextFrames = 0;
        s_effectManager.draw(number, 0, 0);
        const int once = hitTextFrames;
        ASSERT_GT(once, 0);
        s_actorManager.rebuildActiveList();
        ++s_frameCounter;
        hitTextFrames = 0;
        drawDepthPass();
        ASSERT_EQ(player.m_seeThroughFrame, s_frameCounter + 1);
        EXPECT_EQ(hitTextFrames, once);
    }
    observeDrawnSprites(nullptr);
    s_hitTextSprite.Release();
    s_effectManager.reset();
    s_pPlayerActor = nullptr;
    s_frameCounter = 0;
}

// A speaking NPC turns to the player as its bubble is drawn, and stays turned: the
// see-through redraw that draws the bubble puts back only what it lent for a lying pose.
TEST_F(DepthPassOnScreen, ASpeakingNpcTurnsToThePlayer) {
    standing(20, 40, 80);   // the player, west of the NPC
    standing(30, 120, 80);  // the NPC
    cACTOR& npc = s_actors[30];
    npc.m_wKind = 3;
    npc.m_iAction = -1;
    npc.setAction(kActionStand);  // its action's four directions
    npc.m_iDirection = 0;
    npc.m_wSpeechTimer = 100;
    std::snprintf(npc.m_szSpeech, sizeof npc.m_szSpeech, "Welcome");
    s_pPlayerActor = &s_actors[20];
    s_hero.m_pendingTargetActor = 0xffff;
    const int towardPlayer = npc.directionTo(40, 80, 0);
    ASSERT_NE(towardPlayer, 0);
    s_actorManager.rebuildActiveList();
    drawDepthPass();
    ASSERT_EQ(npc.m_seeThroughFrame, s_frameCounter + 1);
    EXPECT_EQ(npc.m_iDirection, towardPlayer);
    s_pPlayerActor = nullptr;
}

}  // namespace
