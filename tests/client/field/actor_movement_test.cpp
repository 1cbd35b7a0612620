// Walking over small maps drawn as text ('#' blocked): steps and arrival, the corner rule in
// both server modes, map edges, the detour and its memory, landing, passengers, and the
// server's move and stop records.
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <string>

#include "client/app/title_mode.h"
#include "client/field/actor.h"
#include "client/field/actor_manager.h"
#include "client/field/field_map.h"
#include "client/field/screen_shake.h"
#include "client/state/hero.h"

namespace {

// Walking works on global state, so the fixture clears it on both sides of a test. SetUp installs
// no map; a test calls drawMap or openMap before it checks cells or walks an actor.
class ActorMovement : public ::testing::Test {
protected:
    void SetUp() override {
        resetActorTable();
        resetActorManager();
        resetDetourMemory();
        s_serverKind12 = 0;
    }
    void TearDown() override {
        resetActorTable();
        resetActorManager();
        resetDetourMemory();
        resetField();
        s_serverKind12 = 0;
        // The join-map flags and the shake pool are cleared only after a test, so a test that
        // changes them must go through this fixture. The shake test relies on the pool starting
        // empty.
        s_hero.m_joinMapFlags = 0;
        s_screenShakePool.reset();
    }

    static void drawMap(std::initializer_list<const char*> rows) {
        // The first row sets the width, so the list must not be empty and the other rows must be
        // at least as long, since the copy reads each row up to this width.
        const int width = static_cast<int>(std::strlen(*rows.begin()));
        setFieldSize(width, static_cast<int>(rows.size()));
        int y = 0;
        for (const char* row : rows) {
            // Cells are stored row by row: on a map 10 wide, cell (5, 3) is entry 3 * 10 + 5 = 35.
            for (int x = 0; x < width; ++x) s_field.blockLayer[y * width + x] = row[x] == '#';
            ++y;
        }
    }
    static void openMap(int width, int height) {
        setFieldSize(width, height);
    }

    // The id serves as table index and as m_wId, so a reference by id, such as m_wPassenger, finds
    // the entry. Only the fields below are written; whatever else an earlier use left in the slot
    // stays there.
    cACTOR& actorAt(int id, int x, int y, int speed) {
        cACTOR& a = s_actors[id];
        a.m_wId = static_cast<uint16_t>(id);
        a.m_wState = kActorActive;
        a.m_iHP = 100;
        a.setPosition(x, y);
        a.m_iWalkSpeed = speed;
        return a;
    }

    // Ticks until the walk ends, at most limit.
    static int walkOut(cACTOR& a, int limit = 2000) {
        int ticks = 0;
        // The limit keeps a walk that never arrives from hanging the run. A result below the limit
        // means the walk ended.
        while (a.m_bMoving && ticks < limit) {
            a.moveStep();
            ++ticks;
        }
        return ticks;
    }

    // Packs six 16-bit words, low byte first, from byte 6 on; the bytes before them stay zero. The
    // last word holds the speed above two low bits, with bit 0 for running: 96 << 2 | 1 is 385,
    // stored as 0x81 0x01.
    static std::string moveRecord(int id, int sx, int sy, int dx, int dy, int word) {
        std::string m(kMoveRecordSize, '\0');
        const int v[] = {id, sx, sy, dx, dy, word};
        for (int i = 0; i < 6; ++i) {
            m[6 + 2 * i] = static_cast<char>(v[i] & 0xff);
            m[7 + 2 * i] = static_cast<char>(v[i] >> 8);
        }
        return m;
    }
    // The first word combines the id in its low bits with bit 11 (ignore), a direction from bit 12
    // up and bit 15 (snap). Id 5 with direction 4 and the snap bit gives 0xC005.
    static std::string stopRecord(int word, int x, int y) {
        std::string m(kStopRecordSize, '\0');
        const int v[] = {word, x, y};
        for (int i = 0; i < 3; ++i) {
            m[6 + 2 * i] = static_cast<char>(v[i] & 0xff);
            m[7 + 2 * i] = static_cast<char>(v[i] >> 8);
        }
        return m;
    }
    // The pointer is valid only while the string lives. A temporary record passed straight into a
    // call lasts until that full statement ends.
    static const uint8_t* bytes(const std::string& s) { return reinterpret_cast<const uint8_t*>(s.data()); }
};

TEST_F(ActorMovement, AWalkArrivesExactlyAndStops) {
    openMap(20, 20);
    // The targets cover both directions along each axis and two slanted lines, whose uneven slopes
    // would show any rounding left over at arrival.
    const IntPoint targets[] = {{600, 300}, {200, 300}, {400, 500}, {400, 120}, {587, 411}, {213, 173}};
    for (const IntPoint& t : targets) {
        cACTOR& a = actorAt(7, 400, 300, 128);
        ASSERT_EQ(a.walkTo(t.x, t.y, 0, 0, 0), 1) << t.x << "," << t.y;
        EXPECT_EQ(a.m_bMoving, 1);
        const int ticks = walkOut(a);
        EXPECT_LT(ticks, 2000) << "walk toward " << t.x << "," << t.y << " never ended";
        EXPECT_EQ(a.m_iX, t.x);
        EXPECT_EQ(a.m_iY, t.y);
        // A cell is 64 px wide and 32 px high, so the shifts divide by those sizes: (587, 411)
        // lies in cell (9, 12).
        EXPECT_EQ(a.m_iCellX, t.x >> 6);
        EXPECT_EQ(a.m_iCellY, t.y >> 5);
        EXPECT_EQ(a.m_bMoving, 0);
    }
}

TEST_F(ActorMovement, WalksThatDoNotStart) {
    openMap(20, 20);
    cACTOR& a = actorAt(7, 400, 300, 128);
    EXPECT_EQ(a.walkTo(400, 300, 1, 0, 0), 0) << "own position";
    EXPECT_EQ(a.walkTo(401, 300, 1, 0, 0), 0) << "within one step";
    EXPECT_EQ(a.m_bMoving, 0);
    // No speed and no animation set to take one from: the step table would never arrive.
    a.m_iWalkSpeed = 0;
    EXPECT_EQ(a.walkTo(600, 300, 1, 0, 0), 0);
    EXPECT_EQ(a.m_bMoving, 0);
    // The speed is restored first, so the status bit alone accounts for the next refusal.
    a.m_iWalkSpeed = 64;
    a.m_dwStatus[0] = 0x80;  // disabled
    EXPECT_EQ(a.walkTo(600, 300, 1, 0, 0), 0);
    EXPECT_EQ(a.m_bMoving, 0);
}

TEST_F(ActorMovement, AWallStopsTheWalkerOrPutsItOnTheDestination) {
    drawMap({
        "..........",
        "..........",
        "..........",
        ".....#....",
        "..........",
        "..........",
    });
    // Row 3 covers y 96 to 127, so a level walk at y 112 runs straight into the blocked cell (5,
    // 3), which begins at x 320.
    cACTOR& a = actorAt(7, 200, 112, 128);  // cell (3, 3)
    ASSERT_EQ(a.walkTo(500, 112, 0, 0, 0), 1);
    walkOut(a);
    EXPECT_EQ(a.m_iCellX, 4) << "stops before the blocked cell";
    EXPECT_EQ(a.m_iCellY, 3);
    // The destination is pulled back to the place where the walker stopped, so no unfinished
    // target remains.
    EXPECT_EQ(a.m_iDestX, a.m_iX);

    cACTOR& b = actorAt(8, 200, 112, 128);
    // Only the fourth argument differs from the first walk: with it set, a walker held up by the
    // wall is put on its destination beyond it.
    ASSERT_EQ(b.walkTo(500, 112, 0, 1, 0), 1);
    walkOut(b);
    EXPECT_EQ(b.m_iX, 500);
    EXPECT_EQ(b.m_iY, 112);
    EXPECT_EQ(b.m_bMoving, 0);
}

TEST_F(ActorMovement, MapEdgesAreRefused) {
    openMap(8, 8);
    cACTOR& a = actorAt(7, 300, 100, 128);
    EXPECT_EQ(a.checkCell(-1, 3), 2);
    EXPECT_EQ(a.checkCell(3, -1), 2);
    EXPECT_EQ(a.checkCell(7, 3), 2) << "the last column counts as blocked";
    EXPECT_EQ(a.checkCell(3, 7), 2) << "the last row counts as blocked";
    EXPECT_EQ(a.checkCell(6, 3), 0);
    // x 511 lies in column 7, which is refused, yet the walk starts: the obstacle is met on the
    // way and not when the walk is requested.
    ASSERT_EQ(a.walkTo(511, 100, 0, 0, 0), 1);
    walkOut(a);
    EXPECT_EQ(a.m_iCellX, 6) << "the walker stops before the last column";
}

TEST_F(ActorMovement, DiagonalNeighbourNeedsBothCornerCellsFree) {
    drawMap({
        "......",
        "..#...",
        "......",
        "......",
        "......",
    });
    cACTOR& a = actorAt(7, 100, 80, 64);  // cell (1, 2)
    EXPECT_EQ(a.checkCell(2, 2), 0);
    EXPECT_EQ(a.checkCell(2, 1), 2) << "blocked itself";
    EXPECT_EQ(a.checkCell(1, 1), 0);
    // The answer depends on the cell the actor stands in: (1, 1) was free for the first actor
    // directly below it, but is refused from here.
    cACTOR& b = actorAt(8, 180, 80, 64);  // cell (2, 2): toward (1, 1) the corner (2, 1) is blocked
    EXPECT_EQ(b.checkCell(1, 1), 2);
    EXPECT_EQ(b.checkCell(3, 1), 2);
    // Toward (3, 3) the corner cells are (3, 2) and (2, 3), both free, so the diagonal is allowed.
    EXPECT_EQ(b.checkCell(3, 3), 0);
}

// In normal mode one blocked corner cell is enough to stop a diagonal step; with s_serverKind12
// set, both must be blocked.
TEST_F(ActorMovement, LinesPastACornerFollowTheServerMode) {
    // The diagonal step from cell (3, 4) to cell (4, 3) passes the corner cells (3, 3), (4, 4).
    struct Case {
        const char* name;
        std::initializer_list<const char*> rows;
        int normal, kind12;
    };
    const Case cases[] = {
        {"open", {"......", "......", "......", "......", "......", "......"}, 0, 0},
        {"one corner cell blocked", {"......", "......", "......", "...#..", "......", "......"}, 1, 0},
        {"both corner cells blocked", {"......", "......", "......", "...#..", "....#.", "......"}, 1, 1},
    };
    for (const Case& c : cases) {
        drawMap(c.rows);
        cACTOR& a = actorAt(7, 100, 100, 64);
        s_serverKind12 = 0;
        EXPECT_EQ(a.checkDiagonalPair(3, 4, 4, 3), c.normal) << c.name;
        // The mode is changed between two calls on the same map and actor, so it has to be read at
        // each check and not stored with either.
        s_serverKind12 = 1;
        EXPECT_EQ(a.checkDiagonalPair(3, 4, 4, 3), c.kind12) << c.name;
    }
}

TEST_F(ActorMovement, LongLinesMeetBlockedCells) {
    drawMap({
        "..........",
        "..........",
        "..........",
        ".....#....",
        "..........",
        "..........",
        "..........",
    });
    cACTOR& a = actorAt(7, 100, 100, 64);
    EXPECT_EQ(a.isPathBlocked(200, 112, 500, 112), 1) << "horizontal";
    EXPECT_EQ(a.isPathBlocked(350, 70, 350, 150), 1) << "vertical";
    // The blocked cell covers x 320 to 383 and y 96 to 127. This line is at y 104 when x is 320,
    // so it enters the cell from the left.
    EXPECT_EQ(a.isPathBlocked(200, 80, 500, 140), 1) << "slanted";
    // This line runs from row 4 into row 5 and stays below the blocked cell throughout.
    EXPECT_EQ(a.isPathBlocked(200, 150, 500, 170), 0);
}

TEST_F(ActorMovement, BlockedStartTriesOneSideStepAndRemembersAFailure) {
    drawMap({
        "..........",
        "..........",
        "..........",
        "....#.....",
        "..........",
        "..........",
    });
    // The actor stands on the last pixel of column 3 and the first of row 3, so its very first
    // step toward the upper right meets the blocked cell (4, 3).
    cACTOR& a = actorAt(7, 255, 96, 64);  // top right corner of cell (3, 3)
    EXPECT_EQ(a.walkTo(500, 90, 0, 0, 0), 0) << "no detour asked for";
    ASSERT_EQ(a.walkTo(500, 90, 1, 0, 0), 1);
    EXPECT_EQ(a.m_iDestX, 255) << "the side step up, since the one to the right is blocked";
    // The side step is one cell height: 96 - 32 = 64, in the free cell (3, 2).
    EXPECT_EQ(a.m_iDestY, 64);

    // Now the cell above the start is blocked as well, so both side steps fail.
    drawMap({
        "..........",
        "..........",
        "...#......",
        "....#.....",
        "..........",
        "..........",
    });
    cACTOR& b = actorAt(8, 255, 96, 64);
    EXPECT_EQ(b.walkTo(500, 90, 1, 0, 0), 0);
    EXPECT_EQ(b.m_bDetour, 1);
    // The same destination again: no side step is tried, so the destination stays as asked.
    EXPECT_EQ(b.walkTo(500, 90, 1, 0, 0), 0);
    EXPECT_EQ(b.m_iDestX, 500);
    EXPECT_EQ(b.m_iDestY, 90);
    // Another destination searches again and ends on its last side step.
    EXPECT_EQ(b.walkTo(500, 80, 1, 0, 0), 0);
    // The failed search leaves its last attempt in the destination, which tells it apart from the
    // remembered case above, where the requested point stays.
    EXPECT_EQ(b.m_iDestX, 255);
    EXPECT_EQ(b.m_iDestY, 64);
    // Along an axis there is no side step.
    b.m_bDetour = 0;
    EXPECT_EQ(b.walkTo(500, 96, 1, 0, 0), 0);
    EXPECT_EQ(b.m_iDestY, 96);
}

TEST_F(ActorMovement, AWalkerCloseToItsDestinationLandsOnIt) {
    openMap(20, 20);
    cACTOR& a = actorAt(7, 400, 300, 640);  // reach (640 / 64 + 3)^2 = 169
    ASSERT_EQ(a.walkTo(412, 301, 0, 0, 0), 1);
    // The squared distance is 12 * 12 + 1 * 1 = 145, below 169, so the first step lands on the
    // point instead of stopping short of it.
    EXPECT_EQ(a.moveStep(), 1);
    EXPECT_EQ(a.m_iX, 412);
    EXPECT_EQ(a.m_iY, 301);
    EXPECT_EQ(a.m_bMoving, 0);
}

TEST_F(ActorMovement, APassengerMovesByTheSameDifference) {
    openMap(20, 20);
    cACTOR& carrier = actorAt(7, 400, 300, 128);
    cACTOR& rider = actorAt(9, 410, 290, 0);
    carrier.m_wPassenger = 9;
    ASSERT_EQ(carrier.walkTo(600, 300, 0, 0, 0), 1);
    // Only the carrier is ticked and the rider has speed 0, so the rider's 200 px come entirely
    // from the carrier, and its offset of (10, -10) is kept.
    walkOut(carrier);
    EXPECT_EQ(rider.m_iX, 610);
    EXPECT_EQ(rider.m_iY, 290);
}

TEST_F(ActorMovement, MoveRecordSnapsFromFarAndWalksOn) {
    openMap(40, 40);
    cACTOR& a = actorAt(7, 1000, 500, 0);
    a.m_wKind = 2;
    const std::string far = moveRecord(7, 750, 500, 900, 500, 96 << 2 | 1);
    a.applyMoveRecord(bytes(far));
    EXPECT_EQ(a.m_iX, 750) << "250 px from the start: put on the start first";
    EXPECT_EQ(a.m_iY, 500);
    EXPECT_EQ(a.m_iDestX, 900);
    EXPECT_EQ(a.m_bMoving, 1);
    EXPECT_EQ(a.m_bRunMode, 1);
    EXPECT_EQ(a.m_iWalkSpeed, 96);

    cACTOR& b = actorAt(8, 800, 500, 0);
    // The actor is already 20 px past the start toward the destination, so it keeps the record's
    // speed of 96 and has nothing to catch up.
    const std::string near = moveRecord(8, 780, 500, 1000, 500, 96 << 2);
    b.applyMoveRecord(bytes(near));
    EXPECT_EQ(b.m_iX, 800) << "close to the start: walks on from where it stands";
    EXPECT_EQ(b.m_iWalkSpeed, 96);
    EXPECT_EQ(b.m_bMoving, 1);

    // Speed 0 and no animation set to take a speed from: nothing starts.
    cACTOR& c = actorAt(9, 800, 600, 0);
    const std::string still = moveRecord(9, 800, 600, 1000, 600, 0);
    c.applyMoveRecord(bytes(still));
    EXPECT_EQ(c.m_bMoving, 0);
    EXPECT_EQ(c.m_iX, 800);
}

TEST_F(ActorMovement, CatchUpDistanceByKindAndTheJoinMapFlag) {
    // 70 px behind the start of a move at speed 96: the walk speed is half the distance to
    // the catch-up point (2 x 96 / m past the start) times m.
    openMap(40, 40);
    struct Case {
        int kind, job, joinMapFlags, speed;
    };
    const Case cases[] = {
        {0, 1, 0, 166},   // a character: m = 2, catch-up point 846
        {0, 1, 1, 236},   // the flag gives characters m = 4, catch-up point 798
        {2, 150, 1, 166}, // a creature keeps m = 2 whatever the flag
        {2, 51, 0, 236},  // a summoned kind always uses m = 4
    };
    for (const Case& c : cases) {
        s_hero.m_joinMapFlags = static_cast<uint32_t>(c.joinMapFlags);
        cACTOR& a = actorAt(7, 680, 500, 0);
        a.m_wKind = static_cast<uint16_t>(c.kind);
        a.m_wJob = static_cast<uint16_t>(c.job);
        // With m = 2 the point is 750 + 96 = 846, which is 166 px away, and 166 / 2 * 2 = 166.
        // With m = 4 it is 750 + 48 = 798, 118 px away, and 118 / 2 * 4 = 236.
        a.applyMoveRecord(bytes(moveRecord(7, 750, 500, 1100, 500, 96 << 2)));
        EXPECT_EQ(a.m_iWalkSpeed, c.speed) << "kind " << c.kind << " job " << c.job << " flags " << c.joinMapFlags;
        EXPECT_EQ(a.m_bMoving, 1);
        // The walk is still running here, so the slot is cleared before the next case uses it
        // again.
        resetActorTable();
    }
}

TEST_F(ActorMovement, TheServerPuttingThePlayerBackShakesTheView) {
    openMap(40, 40);
    cACTOR& player = actorAt(5, 800, 500, 64);
    s_pPlayerActor = &player;
    s_hero.m_moveAwaitingAnswer = 1;
    // Bit 15 forces the position even though the actor is only about 100 px away, and the answer
    // ends the player's wait for its move.
    player.applyStopRecord(bytes(stopRecord(5 | 4 << 12 | 0x8000, 900, 520)));
    EXPECT_EQ(player.m_iX, 900);
    EXPECT_EQ(player.m_iY, 520);
    EXPECT_EQ(s_hero.m_moveAwaitingAnswer, 0u);
    ASSERT_EQ(s_screenShakePool.liveCount(), 1);
    const ShakeSource& shake = s_screenShakePool.entry(0);
    EXPECT_EQ(shake.x, 900);
    EXPECT_EQ(shake.y, 520);
    EXPECT_EQ(shake.strength, 3);
    EXPECT_EQ(shake.duration, 500);
    EXPECT_EQ(shake.radius, 0);

    // Without the snap bit the player's actor only loses its move word; nothing shakes.
    player.applyStopRecord(bytes(stopRecord(5, 1000, 520)));
    EXPECT_EQ(player.m_iX, 900);
    EXPECT_EQ(s_screenShakePool.liveCount(), 1);
}

TEST_F(ActorMovement, StopRecordWalksTheRestOrSnaps) {
    openMap(40, 40);
    cACTOR& near = actorAt(7, 800, 500, 0);
    near.m_iAngle = 123;
    near.m_iDirection = 5;
    // The actor has speed 0 and a stop record carries none, so applying the record has to supply
    // the speed for this short walk.
    near.applyStopRecord(bytes(stopRecord(7 | 2 << 12, 805, 501)));
    EXPECT_EQ(near.m_bMoving, 1);
    EXPECT_EQ(near.m_iDestX, 805);
    EXPECT_EQ(near.m_iAngle, 123) << "within 10 px the facing stays";
    EXPECT_EQ(near.m_iDirection, 5);
    EXPECT_EQ(near.m_wForcedDir, 2);
    walkOut(near);
    EXPECT_EQ(near.m_iX, 805);
    EXPECT_EQ(near.m_iY, 501);

    cACTOR& far = actorAt(8, 800, 500, 0);
    // No snap bit is set here: the 300 px distance alone puts the actor on the stop position.
    far.applyStopRecord(bytes(stopRecord(8, 1100, 500)));
    EXPECT_EQ(far.m_iX, 1100);
    EXPECT_EQ(far.m_bMoving, 0);

    cACTOR& ignored = actorAt(9, 800, 500, 64);
    // The distance is the same 300 px that made the previous actor jump, so the unchanged position
    // shows that bit 11 cancels the whole record.
    ignored.applyStopRecord(bytes(stopRecord(9 | 0x800, 1100, 500)));
    EXPECT_EQ(ignored.m_iX, 800) << "bit 11 changes nothing";
    EXPECT_EQ(ignored.m_bMoving, 0);
}

}  // namespace
