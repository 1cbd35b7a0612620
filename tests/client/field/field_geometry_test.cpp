// Line tests over the blocking layer, walls, the camera glide and the spring follower.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "client/app/title_mode.h"
#include "client/data/skill_table.h"
#include "client/field/camera_spring.h"
#include "client/field/field_geometry.h"
#include "client/field/field_map.h"
#include "platform/clock.h"

namespace {

void block(int cx, int cy) { s_field.blockLayer[cy * s_field.width + cx] = 1; }
int centreX(int cx) { return cx * 64 + 32; }
int centreY(int cy) { return cy * 32 + 16; }

class FieldLines : public ::testing::Test {
protected:
    void SetUp() override {
        setFieldSize(10, 10);
        s_serverKind12 = 0;
    }
    void TearDown() override {
        resetField();
        s_serverKind12 = 0;
    }
};

TEST_F(FieldLines, LeavingTheMapOrANegativePointIsBlocked) {
    EXPECT_EQ(s_field.isLineBlocked(centreX(2), centreY(2), 700, centreY(2)), 1);
    EXPECT_EQ(s_field.isLineBlocked(centreX(2), centreY(2), centreX(2), 330), 1);
    EXPECT_EQ(s_field.isLineBlocked(-1, centreY(2), centreX(2), centreY(2)), 1);
    EXPECT_EQ(s_field.isLineBlocked(centreX(1), centreY(1), centreX(6), centreY(4)), 0);
}

TEST_F(FieldLines, ALineInsideOneCellIsItsCell) {
    EXPECT_EQ(s_field.isLineBlocked(70, 36, 100, 50), 0);
    block(1, 1);
    EXPECT_EQ(s_field.isLineBlocked(70, 36, 100, 50), 1);
}

TEST_F(FieldLines, ABlockedCellOnTheWayBlocks) {
    block(4, 2);
    EXPECT_EQ(s_field.isLineBlocked(centreX(1), centreY(2), centreX(7), centreY(2)), 1);
    EXPECT_EQ(s_field.isLineBlocked(centreX(1), centreY(3), centreX(7), centreY(3)), 0);
}

TEST_F(FieldLines, ADiagonalStepPastACorner) {
    // From the centre of (2, 2) to the centre of (3, 3) the trace steps diagonally; (3, 2)
    // and (2, 3) are the cells beside the corner.
    IntPoint cells[8];
    IntPoint end{};
    ASSERT_EQ(traceCells(centreX(2), centreY(2), centreX(3), centreY(3), kTraceStep, 8, cells, &end), 2);
    ASSERT_EQ(cells[1].x, 3);
    ASSERT_EQ(cells[1].y, 3);
    struct Case {
        bool sideA, sideB;
        int kind12, expected;
    };
    const Case cases[] = {
        {true, true, 0, 1}, {true, true, 1, 1}, {true, false, 0, 1},
        {true, false, 1, 0}, {false, true, 1, 0}, {false, false, 0, 0},
    };
    for (const Case& c : cases) {
        setFieldSize(10, 10);
        if (c.sideA) block(3, 2);
        if (c.sideB) block(2, 3);
        s_serverKind12 = c.kind12;
        EXPECT_EQ(isSegmentBlocked(centreX(2), centreY(2), centreX(3), centreY(3)), c.expected)
            << c.sideA << c.sideB << " kind12 " << c.kind12;
    }
}

TEST_F(FieldLines, LongLinesAreTracedInPieces) {
    // 300 cells of trace would not fit one piece; a block near the far end is still found.
    setFieldSize(400, 4);
    EXPECT_EQ(isSegmentBlocked(centreX(1), centreY(1), centreX(390), centreY(1)), 0);
    block(380, 1);
    EXPECT_EQ(isSegmentBlocked(centreX(1), centreY(1), centreX(390), centreY(1)), 1);
}

TEST_F(FieldLines, TraceStopsAtItsLimitAndReportsThePixelReached) {
    IntPoint cells[3];
    IntPoint end{};
    EXPECT_EQ(traceCells(10, 10, 600, 10, 4, 3, cells, &end), 3);
    EXPECT_EQ(cells[2].x, 2);
    EXPECT_EQ(end.x, 130);
    EXPECT_EQ(traceCells(10, 10, 100, 10, 4, 3, cells, &end), 2);
    EXPECT_EQ(end.x, 100);
}

TEST_F(FieldLines, WallsMarkTheLineUpToTheLastCell) {
    blockLine(1, 1, 5, 1);
    for (int x = 1; x < 5; ++x) EXPECT_EQ(s_field.blockLayer[1 * 10 + x], 1) << x;
    EXPECT_EQ(s_field.blockLayer[1 * 10 + 5], 0);
    unblockLine(1, 1, 5, 1);
    for (int x = 0; x < 10; ++x) EXPECT_EQ(s_field.blockLayer[1 * 10 + x], 0) << x;

    // Past the edge only the cells inside are marked; a line of more than 100 cells is refused.
    blockLine(8, 2, 14, 2);
    EXPECT_EQ(s_field.blockLayer[2 * 10 + 9], 1);
    EXPECT_EQ(s_field.blockLayer[3 * 10 + 0], 0);
    blockLine(0, 0, 150, 0);
    EXPECT_EQ(s_field.blockLayer[0], 0);
}

TEST(FieldRecords, SoundNameOfASkillRecord) {
    SkillRecord r{};
    std::strcpy(reinterpret_cast<char*>(r.b + 1328 + 2 * 32), "hit.wav");
    EXPECT_STREQ(getSoundName(r, 2), "hit.wav");
    EXPECT_EQ(getSoundName(r, 6), nullptr);
}

TEST(CameraGlide, MovesOnTheClockAndStopsAtItsEnd) {
    plat::useManualClock(1000000);
    CameraGlide glide;
    int32_t p[2] = {};
    EXPECT_EQ(glide.getPoint(p), 0);
    glide.start(0, 0, 100, 200, 100);  // 100 x 10 ms
    plat::advanceManualClock(500 * 1000);
    glide.update();
    ASSERT_EQ(glide.getPoint(p), 1);
    EXPECT_EQ(p[0], 50);
    EXPECT_EQ(p[1], 100);
    plat::advanceManualClock(500 * 1000);
    glide.update();
    glide.getPoint(p);
    EXPECT_EQ(p[0], 100);
    plat::advanceManualClock(700 * 1000);
    glide.update();
    glide.getPoint(p);
    EXPECT_EQ(p[0], 100);
    EXPECT_EQ(p[1], 200);

    glide.start(5, 5, 40, 30, 0);
    glide.getPoint(p);
    EXPECT_EQ(p[0], 40);
    EXPECT_EQ(p[1], 30);
    glide.stop();
    EXPECT_EQ(glide.getPoint(p), 0);
}

TEST(CameraSpring, FollowsItsTargetWithTheCameraParameters) {
    cCameraSpring spring;
    spring.setMode(0);
    spring.setMass(10);
    spring.setDamping(0.1f);
    spring.setStiffness(7.5f);
    spring.setAngleDivisor(5.0f);
    spring.setAngleDamping(0.3f);
    spring.setAngleStiffness(1.5f);
    spring.setTarget(100, 0);
    spring.step();
    EXPECT_FLOAT_EQ(spring.m_position.x, 7.5f);
    float out[2];
    spring.getPosition(out);
    EXPECT_FLOAT_EQ(out[0], 0.0f);  // the output follows one update later
    spring.step();
    spring.getPosition(out);
    EXPECT_FLOAT_EQ(out[0], 7.5f);
    spring.getTarget(out);
    EXPECT_FLOAT_EQ(out[0], 100.0f);
}

// A spring resting on its target stays there; a new target moves it, and a spring that lands
// exactly on its target still moving (here stiffness over mass times damping is 1, so the first
// step lands on it) goes on past it: only a spring with nothing left to move rests.
TEST(CameraSpring, LeavesItsRestOnlyWhenSomethingMovesIt) {
    const auto resting = [](int mass, float damping, float stiffness) {
        cCameraSpring s;
        s.setMass(mass);
        s.setDamping(damping);
        s.setStiffness(stiffness);
        s.setTarget(40, 20);
        s.snapToTarget();
        s.step();
        return s;
    };
    cCameraSpring still = resting(10, 0.5f, 7.5f);
    still.step();
    float out[2];
    still.getPosition(out);
    EXPECT_FLOAT_EQ(out[0], 40.0f);
    EXPECT_FLOAT_EQ(out[1], 20.0f);

    // What a step puts out is where the body stood before the step moved it.
    cCameraSpring pulled = resting(10, 0.5f, 7.5f);
    pulled.setTarget(140, 20);
    pulled.step();
    pulled.step();
    pulled.getPosition(out);
    EXPECT_FLOAT_EQ(out[0], 77.5f);

    cCameraSpring landing = resting(1, 0.5f, 2.0f);
    landing.setTarget(140, 20);
    landing.step();
    landing.step();
    landing.getPosition(out);
    ASSERT_FLOAT_EQ(out[0], 140.0f);  // on its target, with a speed of 100
    landing.step();
    landing.getPosition(out);
    EXPECT_FLOAT_EQ(out[0], 190.0f);
    EXPECT_FLOAT_EQ(out[1], 20.0f);
}

TEST(CameraSpring, AnglesBeyondATurnAndTheShortWayRound) {
    cCameraSpring spring;
    spring.setAngle(370);
    EXPECT_NEAR(spring.m_targetAngle * 180.0f / 3.14159265f, 10.0f, 1e-4);
    spring.setAngle(-370);
    EXPECT_NEAR(spring.m_targetAngle * 180.0f / 3.14159265f, -10.0f, 1e-4);
    // From 10 degrees to 300 the short way lowers the target by a turn.
    cCameraSpring turn;
    turn.m_angle = 10.0f * 3.14159265f / 180.0f;
    turn.setAngle(300);
    EXPECT_NEAR(turn.m_targetAngle * 180.0f / 3.14159265f, -60.0f, 1e-3);
}

}  // namespace
