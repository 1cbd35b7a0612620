// The world camera: the view origin with its margins on maps smaller and larger than the
// screen, the spring's first placement and easing, a followed actor whose slot empties, the
// timed glide, and the scripted pan with and without a hold.
#include <gtest/gtest.h>

#include <vector>

#include "client/app/client_config.h"
#include "client/field/actor.h"
#include "client/field/actor_manager.h"
#include "client/field/field_map.h"
#include "client/field/ground_draw.h"
#include "client/field/iso_geometry.h"
#include "client/field/open_panel.h"
#include "client/field/view_globals.h"
#include "client/field/world_draw.h"
#include "client/hero/hero.h"
#include "engine/render/render_target.h"
#include "platform/clock.h"

namespace {

constexpr uint16_t kPlayer = 3;

class Camera : public ::testing::Test {
protected:
    void SetUp() override {
        plat::useManualClock(1'000'000);
        resetAll();
        setFieldSize(100, 200);  // 6400 x 6400 pixels
        target.assign(800 * 600, 0);
        setRenderTarget(target.data(), 800, 600);
        s_hero.m_actorIndex = kPlayer;
        s_actorManager.setPlayerActor(s_hero);
        player().setPosition(3000, 3000);
    }
    void TearDown() override {
        resetAll();
        setRenderTarget(nullptr, 0, 0);
        plat::useSystemClock();
    }
    static void resetAll() {
        resetActorTable();
        resetActorManager();
        resetViewGlobals();
        resetHero();
        resetClientConfig();
        resetField();
    }
    static cACTOR& player() { return *s_pPlayerActor; }
    static float springX() {
        float p[2];
        s_cameraSpring.getPosition(p);
        return p[0];
    }

    std::vector<uint16_t> target;
};

TEST_F(Camera, TheViewCentresTheFocusInsideTheMapsMargins) {
    ASSERT_EQ(s_screenWidth, 800);
    ASSERT_EQ(s_playfieldHeight, 516);
    s_actorManager.updateFollowCamera();
    EXPECT_EQ(s_field.viewX, 3000 - 400);
    EXPECT_EQ(s_field.viewY, 3000 - 516 * 7 / 13);
    EXPECT_EQ(s_field.viewHalfX, s_field.viewX);

    s_fullViewHeight = 1;
    s_actorManager.updateFollowCamera();
    EXPECT_EQ(s_field.viewY, 3000 - 600 * 7 / 13);

    // Near the corner the margins hold the view 64 and 32 pixels in.
    player().setPosition(10, 10);
    s_actorManager.updateFollowCamera();
    EXPECT_EQ(s_field.viewX, 64);
    EXPECT_EQ(s_field.viewY, 32);
    player().setPosition(6399, 6399);
    s_actorManager.updateFollowCamera();
    EXPECT_EQ(s_field.viewX, 6400 - 800 - 65);
    EXPECT_EQ(s_field.viewY, 6400 - 600 - 33);
}

TEST_F(Camera, TheCarrotShopsLargeWindowCentresTheFocusOnTheWholeScreen) {
    static int s_large;
    s_panelHooks.carrotShopLarge = [] { return s_large; };
    const struct {
        const char* what;
        int large;
        int32_t rect[4];
        int viewX;
    } cases[] = {
        {"no panel", 0, {0, 0, 0, 0}, 3000 - 400},
        {"a panel on the right leaves its width out", 0, {528, 0, 800, 600}, 3000 - (800 - 272) / 2},
        {"the large shop window over the middle", 1, {100, 40, 700, 534}, 3000 - 400},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        s_large = c.large;
        setPanelRect(c.rect[0], c.rect[1], c.rect[2], c.rect[3]);
        s_halfScaleView = 0;
        s_actorManager.updateFollowCamera();
        EXPECT_EQ(s_field.viewX, c.viewX);
        // The half-size view centres by the same width.
        s_halfScaleView = 1;
        s_actorManager.updateFollowCamera();
        EXPECT_EQ(s_field.viewHalfX, c.viewX - 1500);
    }
    s_panelHooks = PanelHooks{};
    setPanelRect(0, 0, 0, 0);
}

TEST_F(Camera, AMapNarrowerThanTheScreenRestsAtItsLowerBounds) {
    setFieldSize(10, 200);  // 640 pixels wide
    player().setPosition(300, 3000);
    s_actorManager.updateFollowCamera();
    EXPECT_EQ(s_field.viewX, 0);
    EXPECT_EQ(s_field.viewHalfX, 64);

    // The half-size view takes its margins against half the map.
    setFieldSize(100, 200);
    player().setPosition(3000, 3000);
    s_halfScaleView = 1;
    s_actorManager.updateFollowCamera();
    EXPECT_EQ(s_field.viewX, 3000 - 400);  // the full-size origin stays
    EXPECT_EQ(s_field.viewHalfX, 1500 - 400);
    EXPECT_EQ(s_field.viewHalfY, 1500 - 516 * 7 / 13);
}

TEST_F(Camera, TheSpringSnapsOnItsFirstPlacementAndEasesAfterwards) {
    float t[2];
    s_cameraSpring.getTarget(t);
    ASSERT_EQ(t[0], -1.0f);
    s_actorManager.updateFollowCamera();
    EXPECT_FLOAT_EQ(springX(), 3000.0f);

    // Moved 100 pixels: the view follows the focus at once, the spring eases behind it.
    player().setPosition(3100, 3000);
    s_actorManager.m_cameraEaseFrames = 4;
    s_actorManager.updateFollowCamera();  // eases: the centre is the spring's output
    EXPECT_EQ(s_field.viewX, 3000 - 400);
    s_actorManager.updateFollowCamera();  // the output follows the position one step late
    EXPECT_EQ(s_field.viewX, 3000 - 400);
    s_actorManager.updateFollowCamera();
    EXPECT_EQ(s_field.viewX, 3007 - 400);  // 7.5 pixels after the first step, truncated
    s_actorManager.updateFollowCamera();  // the ease ran out: the focus again
    EXPECT_EQ(s_actorManager.m_cameraEaseFrames, 0);
    EXPECT_EQ(s_field.viewX, 3100 - 400);
}

TEST_F(Camera, AFollowedActorWhoseSlotEmptiesFallsBackToThePlayer) {
    cACTOR& other = s_actors[30];
    other.m_wId = 30;
    other.setPosition(4000, 4000);
    s_actorManager.followActor(30);
    s_actorManager.update();
    EXPECT_EQ(s_field.viewX, 4000 - 400);

    s_actorManager.removeActor(30, 0);
    s_actorManager.update();
    EXPECT_EQ(s_field.viewX, 3000 - 400);  // in the same update
    EXPECT_EQ(s_actorManager.m_infoQueue.count, 1);
    s_actorManager.update();  // sent by this update's flush, then refused while it waits
    EXPECT_EQ(s_actorManager.m_infoQueue.count, 0);
    EXPECT_EQ(s_actorManager.m_infoQueue.wait, kBatchWait);
    EXPECT_EQ(s_actorManager.m_followedActor, 30);

    s_actorManager.clearCameraFocus();
    EXPECT_EQ(s_actorManager.m_followedActor, 0xffff);
}

TEST_F(Camera, AGlideMovesFromTheLastFocusOverItsTime) {
    s_actorManager.updateFollowCamera();
    s_actorManager.startCameraGlide(4000, 3000, 10);  // 100 ms
    plat::advanceManualClock(50'000);
    s_actorManager.update();
    EXPECT_EQ(s_field.viewX, 3500 - 400);
    plat::advanceManualClock(500'000);
    s_actorManager.update();
    EXPECT_EQ(s_field.viewX, 4000 - 400);
    s_actorManager.startCameraGlide(0, 0, 0);
    s_actorManager.update();
    EXPECT_EQ(s_field.viewX, 3000 - 400);
}

// A pan toward cell (60, 90), whose point is (3840, 2880), from the player at (3000, 3000).
struct PanCase {
    int frames;
    int hold;
    int updatesActive;  // updates after which s_panActive is still set
};

class CameraPan : public Camera, public ::testing::WithParamInterface<PanCase> {};

TEST_P(CameraPan, ArrivesAtTheTilesPointInItsFramesHoldsThereThenHandsBackTheView) {
    const PanCase c = GetParam();
    s_actorManager.updateFollowCamera();
    s_panActive = 1;
    s_actorManager.startCameraPan(1, 60, 90, c.frames, c.hold);
    EXPECT_EQ(s_actorManager.m_pan.x, 3000);
    EXPECT_EQ(s_actorManager.m_pan.y, 3032);
    EXPECT_FLOAT_EQ(s_actorManager.m_pan.stepX, (3840.0f - 3000) / c.frames);

    int lastX = 3000;
    for (int u = 1; u <= c.updatesActive; ++u) {
        s_actorManager.update();
        ASSERT_EQ(s_panActive, 1) << "update " << u;
        EXPECT_EQ(s_field.viewX, s_actorManager.m_pan.x - 400) << "update " << u;
        EXPECT_GT(s_actorManager.m_pan.x, lastX - (u > c.frames ? 1 : 0)) << "update " << u;
        lastX = s_actorManager.m_pan.x;
        if (u >= c.frames) {
            // At the tile from the update its frames run out, through the hold.
            EXPECT_EQ(s_actorManager.m_pan.x, 3840) << "update " << u;
            EXPECT_EQ(s_actorManager.m_pan.y, 2880) << "update " << u;
        }
    }
    // The pan ends on the tile's point, and the normal camera places the view in the same
    // update.
    s_actorManager.update();
    EXPECT_EQ(s_panActive, 0);
    EXPECT_EQ(s_actorManager.m_pan.x, 3840);
    EXPECT_EQ(s_actorManager.m_pan.y, 2880);
    EXPECT_EQ(s_field.viewX, 3000 - 400);
}

// frames counts down before the drift: the last frame lands on the tile; each hold update
// keeps the view there.
INSTANTIATE_TEST_SUITE_P(Holds, CameraPan,
                         ::testing::Values(PanCase{4, 0, 3}, PanCase{4, 5, 8}, PanCase{1, 2, 2}, PanCase{7, 1, 7}));

// The pan an independent server sent: tile (25, 22) from a player on tile (20, 20) in eight
// frames with a hold; the camera stands on the tile's point (1600, 704) while it holds.
TEST_F(Camera, APanToATileStandsOnTheTilesPointWhileItHolds) {
    player().setPosition(20 * 64 + 32, 20 * 32 + 16);
    s_panActive = 1;
    s_actorManager.startCameraPan(1, 25, 22, 8, 30);
    for (int u = 0; u < 8 + 10; ++u) s_actorManager.update();
    ASSERT_EQ(s_panActive, 1);
    EXPECT_EQ(s_actorManager.m_pan.x, 1600);
    EXPECT_EQ(s_actorManager.m_pan.y, 704);
    EXPECT_EQ(s_field.viewX, 1600 - 400);
    EXPECT_EQ(s_field.viewY, 704 - 516 * 7 / 13);
}

// An actor far from the player, at the pan's end: the ground pass gives the collectors the
// pan's wide box, so the depth pass takes the actor as the camera arrives.
TEST_F(Camera, ThePanDrawsAnActorAtItsEnd) {
    constexpr uint16_t kFarActor = 40;
    cACTOR& far = s_actors[kFarActor];
    far.m_wId = kFarActor;
    far.setPosition(90 * 64 + 32, 40 * 32 + 16);
    far.m_wPinned = 1;  // kept whatever the ticks' box says: only the draw's box decides
    s_actorManager.rebuildActiveList();
    auto collected = [] {
        const int count = buildSortList();
        for (int i = 0; i < count; ++i)
            if (s_sortList[i].id == 10000 + kFarActor) return true;
        return false;
    };
    s_actorManager.update();
    drawGroundTiles();
    ASSERT_FALSE(collected());  // 2500 pixels away from the player

    s_panActive = 1;
    s_actorManager.startCameraPan(1, 90, 40, 6, 20);
    for (int u = 0; u < 6; ++u) s_actorManager.update();
    drawGroundTiles();
    EXPECT_EQ(s_field.viewX, 90 * 64 - 400);
    EXPECT_TRUE(collected());
    for (int half : {1, 0}) {
        SCOPED_TRACE(half ? "half size" : "full size");
        s_halfScaleView = half;
        s_worldViewRect = {0, 0, 0, 0};
        drawGroundTiles();
        EXPECT_TRUE(collected());
    }
    resetWorldDraw();
}

// The pan's point is the middle of the screen, not its corner; near the map's right edge the
// view stops at its margin, so the screen shows map from 801 pixels left of the point. Actors
// there are on the screen: the live one keeps its tick and the dead one its slot.
TEST_F(Camera, DuringAPanTheActorsOnTheScreenAreNeitherParkedNorRemoved) {
    s_panActive = 1;
    s_actorManager.startCameraPan(1, 99, 100, 8, 30);
    for (int u = 0; u < 8; ++u) s_actorManager.update();
    ASSERT_EQ(s_actorManager.m_pan.x, 6336);
    ASSERT_EQ(s_field.viewX, 6400 - 800 - 65);
    auto creature = [](uint16_t id, int x) -> cACTOR& {
        cACTOR& a = s_actors[id];
        a.m_wId = id;
        a.m_wKind = 2;
        a.m_iHP = a.m_iMaxHP = 100;
        a.setPosition(x, 3200);
        return a;
    };
    cACTOR& live = creature(40, s_field.viewX + 50);
    cACTOR& dead = creature(41, s_field.viewX + 60);
    dead.m_wVanishTimer = 0xffff;
    dead.die(0, 0);
    s_actorManager.rebuildActiveList();
    for (int u = 0; u < 4; ++u) s_actorManager.update();
    ASSERT_EQ(s_panActive, 1);
    EXPECT_NE(live.m_wState, kActorParked);
    EXPECT_EQ(dead.m_wId, 41);
    const IntRect box = getRelevanceBox();
    EXPECT_EQ(box.left, s_field.viewX - 400);
    EXPECT_EQ(box.top, s_field.viewY - 400);
}

// The server's pan on the half-size view: the half-size origin is placed on the pan's point
// halved, so the tile's point stands where the full view would put it on the screen; the
// relevance box covers the map that screen shows, twice its size from twice the half-size
// origin (the pan's point is its middle, not its corner).
TEST_F(Camera, OnTheHalfSizeViewAPanCentresTheTilesPointOnTheScreen) {
    s_halfScaleView = 1;
    s_actorManager.updateFollowCamera();
    ASSERT_EQ(worldToScreenX(player().m_iX), 400);
    s_panActive = 1;
    s_actorManager.startCameraPan(1, 60, 150, 8, 30);
    for (int u = 0; u < 8 + 10; ++u) s_actorManager.update();
    ASSERT_EQ(s_panActive, 1);
    ASSERT_EQ(s_actorManager.m_pan.x, 3840);
    ASSERT_EQ(s_actorManager.m_pan.y, 4800);
    EXPECT_EQ(s_field.viewHalfX, 3840 / 2 - 400);
    EXPECT_EQ(s_field.viewHalfY, 4800 / 2 - 516 * 7 / 13);
    EXPECT_EQ(worldToScreenX(3840), 400);
    EXPECT_EQ(worldToScreenY(4800), 516 * 7 / 13);
    EXPECT_EQ(s_field.viewX, 3840 - 400) << "the full-size origin keeps its own values";
    const IntRect box = getRelevanceBox();
    EXPECT_EQ(box.left, 2 * (3840 / 2 - 400) - 400);
    EXPECT_EQ(box.top, 2 * (4800 / 2 - 516 * 7 / 13) - 400);
    EXPECT_EQ(box.right, 2 * (3840 / 2 - 400) + 1600 + 400);
}

// The relevance box on the half-size view covers the map the screen shows: twice the screen
// from twice the half-size origin, widened by 400. Near the map's corner the full-size box
// would end at 1264 where the screen shows up to 1726.
TEST_F(Camera, OnTheHalfSizeViewTheRelevanceBoxCoversTheMapTheScreenShows) {
    s_halfScaleView = 1;
    player().setPosition(100, 100);
    s_actorManager.updateFollowCamera();
    const IntRect box = getRelevanceBox();
    EXPECT_EQ(box.left, screenToWorldX(0) - 400);
    EXPECT_EQ(box.top, screenToWorldY(0) - 400);
    EXPECT_EQ(box.right, screenToWorldX(800) + 400);
    EXPECT_EQ(box.bottom, screenToWorldY(600) + 400);
    // The screen's bottom right corner shows a map point inside the box.
    EXPECT_LE(screenToWorldX(799), box.right);
    EXPECT_LE(screenToWorldY(599), box.bottom);
    EXPECT_GT(screenToWorldX(799), s_field.viewX + 800 + 400) << "past the full-size box";
    // A creature on the screen's right is ticked, not parked.
    cACTOR& seen = s_actors[40];
    seen.m_wId = 40;
    seen.m_wKind = 2;
    seen.setPosition(1600, 300);
    s_actorManager.rebuildActiveList();
    s_actorManager.update();
    EXPECT_NE(seen.m_wState, kActorParked);
    EXPECT_EQ(seen.m_wId, 40);
}

TEST_F(Camera, APanStartNearTheMapsEdgeKeepsItsStartInside) {
    player().setPosition(100, 50);
    s_actorManager.startCameraPan(0, 0, 0, 0, 0);
    EXPECT_EQ(s_actorManager.m_pan.x, 400);  // half the drawing surface
    EXPECT_EQ(s_actorManager.m_pan.y, 50 + 32);  // y is left alone once x was moved
    player().setPosition(3000, 50);
    s_actorManager.startCameraPan(0, 0, 0, 0, 0);
    EXPECT_EQ(s_actorManager.m_pan.y, 300 + 32);
    EXPECT_EQ(s_actorManager.m_pan.frames, 0);  // off: nothing stored

    s_actorManager.setWideViewRect();
    EXPECT_EQ(s_worldViewRect.left, 3000 - 2000);
    EXPECT_EQ(s_worldViewRect.bottom, 332 + 600 + 2000);
}

}  // namespace
