// The narrowed sight: which states narrow it, and the world seen only in the window around
// the player on a black screen.
#include "client/app/limited_sight.h"

#include <gtest/gtest.h>

#include <vector>

#include "client/field/actor.h"
#include "client/field/field_map.h"
#include "client/field/view_globals.h"
#include "engine/render/primitives.h"
#include "engine/render/render_target.h"

namespace {

// Checks when the player's sight is narrowed and which pixels survive it, using a plain memory
// buffer as the screen. A test sets the hero's status words and position, then brackets
// drawTheWorld with beginLimitedSight and endLimitedSight. While sight is limited the world goes
// to another buffer, and the end call brings back only the window around the hero.
constexpr int kW = 800, kH = 600;
// The screen starts white and the world is green, so untouched, drawn and blacked-out (0) pixels
// can be told apart.
constexpr uint16_t kWhite = 0x7FFF, kWorld = 0x03E0;

class LimitedSight : public ::testing::Test {
protected:
    void SetUp() override {
        resetActorTable();
        resetViewGlobals();
        resetLimitedSight();
        s_field.viewX = s_field.viewY = 0;
        screen.assign(static_cast<size_t>(kW) * kH, kWhite);
        setRenderTarget(screen.data(), kW, kH);
        hero = &s_actors[1];
        hero->m_wId = 1;
        hero->m_wState = kActorActive;
        s_pPlayerActor = hero;
    }
    void TearDown() override {
        resetLimitedSight();
        // The target points into screen, which dies with the fixture, so it is detached here.
        setRenderTarget(nullptr, 0, 0);
        resetActorTable();
        resetViewGlobals();
    }
    uint16_t at(int x, int y) const { return screen[static_cast<size_t>(y) * kW + x]; }
    // The world drawn this frame: the whole target filled.
    void drawTheWorld() { fillRect(kWorld, 0, 0, kW - 1, kH - 1); }

    std::vector<uint16_t> screen;
    cACTOR* hero = nullptr;
};

TEST_F(LimitedSight, TheStatesThatNarrowTheSight) {
    // In the last row 0x400 would narrow the sight, but second word 0x10 together with grade 4
    // lifts it; the row does not show which of the two does so.
    struct Case {
        uint32_t first, second;
        uint16_t grade;
        int limited;
    } cases[] = {
        {0, 0, 0, 0},      {0x400, 0, 0, 1},  {0, 0x02, 0, 1}, {0, 0x04, 3, 1}, {0, 0x20, 0, 1},
        {0, 0x40, 0, 0},   {0, 0x01, 0, 0},   {0x200, 0, 0, 0}, {0x400, 0x10, 4, 0},
    };
    for (const Case& c : cases) {
        hero->m_dwStatus[0] = c.first;
        hero->m_dwStatus[1] = c.second;
        hero->m_wDisplayGrade = c.grade;
        EXPECT_EQ(isSightLimited(), c.limited) << std::hex << c.first << " " << c.second << " grade " << c.grade;
    }
    s_pPlayerActor = nullptr;
    EXPECT_EQ(isSightLimited(), 0);
    EXPECT_EQ(beginLimitedSight(), 0);
}

TEST_F(LimitedSight, OnlyTheWindowAroundThePlayerComesBackOnABlackScreen) {
    hero->m_dwStatus[1] = 0x08;
    s_field.viewX = 1000;
    s_field.viewY = 500;
    hero->m_iX = 1400;  // screen (400, 300)
    hero->m_iY = 800;
    ASSERT_EQ(beginLimitedSight(), 1);
    EXPECT_NE(s_renderTarget.pixels, screen.data());
    // The window is 300 by 150 around (400, 300): x from 250 up to but not including 550, y from
    // 225 up to 375.
    EXPECT_EQ(s_renderTarget.clipLeft, 250);
    EXPECT_EQ(s_renderTarget.clipBottom, 375);
    drawTheWorld();
    endLimitedSight();
    EXPECT_EQ(s_renderTarget.pixels, screen.data());
    EXPECT_EQ(s_renderTarget.clipRight, kW) << "the screen's clip comes back";
    EXPECT_EQ(at(250, 225), kWorld);
    EXPECT_EQ(at(549, 374), kWorld);
    EXPECT_EQ(at(249, 300), 0);
    EXPECT_EQ(at(550, 300), 0);
    EXPECT_EQ(at(400, 224), 0);
    EXPECT_EQ(at(400, 375), 0);
    EXPECT_EQ(at(0, 0), 0);

    // By the screen's corner the window is cut to the screen.
    hero->m_iX = 1010;
    hero->m_iY = 520;
    ASSERT_EQ(beginLimitedSight(), 1);
    drawTheWorld();
    endLimitedSight();
    EXPECT_EQ(at(0, 0), kWorld);
    // The hero is at screen (10, 20), so the window would span -140 to 160 and -55 to 95; cut at
    // 0, its last pixel is (159, 94).
    EXPECT_EQ(at(159, 94), kWorld);
    EXPECT_EQ(at(160, 20), 0);
    EXPECT_EQ(at(20, 95), 0);

    // Without the state the world is drawn on the screen itself and the end leaves it.
    hero->m_dwStatus[1] = 0;
    EXPECT_EQ(beginLimitedSight(), 0);
    drawTheWorld();
    // Called although begin returned 0: the end call must then leave the screen alone, and the far
    // corner, outside both earlier windows, shows it.
    endLimitedSight();
    EXPECT_EQ(at(799, 599), kWorld);
}

}  // namespace
