// The depth sort of the world draw: actors inside the view box collected by their foot
// point, sorted back to front and closed by the sentinel; finished corpses left to the
// ground pass; and a list that drops (and logs once) what exceeds its room.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "client/app/client_config.h"
#include "client/field/actor.h"
#include "client/field/actor_manager.h"
#include "client/field/field_map.h"
#include "client/field/view_globals.h"
#include "client/field/world_draw.h"
#include "engine/core/text_log.h"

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
    cACTOR& knocked = place(11, 400, 900);
    knocked.m_wKnockedDown = 1;
    knocked.m_knockDownPoint = {400, 150};  // sorted where it is drawn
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

}  // namespace
