// What the minimap reads of the quests and the world map for its marks and labels: an NPC's
// quest state for the hero (20 while it offers a quest the hero has not done), the kind of
// the hero's quest whose step names it, the marks that follow; and a portal label's level
// range, taken from the world map's tables read afresh: the first neighbour area of the
// hero's area that has a range and whose map's name occurs in the destination's name.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "client/data/quest_table.h"
#include "client/field/actor.h"
#include "client/field/field_map.h"
#include "client/field/map_list.h"
#include "client/hud/minimap_rules.h"
#include "client/hud/quest_markers.h"
#include "client/hud/quest_routes.h"
#include "client/panels/world_map_data.h"
#include "client/state/hero.h"
#include "engine/core/byte_order.h"
#include "engine/core/error_box.h"
#include "platform/fs.h"
#include "testkit/temp_dir.h"
#include "testkit/world_map_writers.h"
#include "tests/client/data/quest_record_at.h"

namespace {

constexpr int kTown = 10, kField = 11, kMarsh = 12, kPeak = 13;

class MinimapQuestMarks : public ::testing::Test {
protected:
    void SetUp() override {
        std::memcpy(savedQuests, s_hero.m_quests, sizeof savedQuests);
        std::memcpy(savedDone, s_hero.m_questDone, sizeof savedDone);
        savedMap = s_hero.m_mapNumber;
        std::memcpy(savedStart, s_startDir, sizeof s_startDir);
        std::snprintf(s_startDir, sizeof s_startDir, "%s", dir.path().c_str());
        resetMapList();
        const std::pair<int, const char*> maps[] = {{kTown, "Town"}, {kField, "Field"}, {kMarsh, "Marsh"}, {kPeak, "Peak"}};
        for (const auto& [map, name] : maps) {
            s_mapList[map].id = static_cast<uint16_t>(map);
            std::snprintf(s_mapList[map].name, sizeof s_mapList[map].name, "%s", name);
        }
        resetWorldMapData();
        installWorldMapSearch();
        resetQuestTables();
        g_questTables[0].allocate(4);
        for (uint32_t& q : s_hero.m_quests) q = 0;
        std::memset(s_hero.m_questDone, 0, sizeof s_hero.m_questDone);
        s_hero.m_mapNumber = kTown;
        npc.m_wKind = 23;
        std::snprintf(npc.m_szName, sizeof npc.m_szName, "Ilse");
        npc.m_wMapNpcSlot = 0xffff;
    }
    void TearDown() override {
        std::memcpy(s_hero.m_quests, savedQuests, sizeof savedQuests);
        std::memcpy(s_hero.m_questDone, savedDone, sizeof savedDone);
        s_hero.m_mapNumber = savedMap;
        std::memcpy(s_startDir, savedStart, sizeof s_startDir);
        resetWorldMapData();
        resetQuestTables();
        resetMapList();
    }
    // A quest of `kind` that the NPC of that name gives to every job and level; its step 0
    // names `target` on the town.
    static QuestRecord& quest(int index, int kind, const char* giver, const char* target = nullptr) {
        QuestRecord& q = questAt(0, static_cast<uint32_t>(index));
        std::snprintf(reinterpret_cast<char*>(q.b + 2), 64, "Quest %d", index);
        writeU16LE(q.b + 378, static_cast<uint16_t>(kind));
        std::snprintf(reinterpret_cast<char*>(q.b + 602), 18, "%s", giver);
        writeU32LE(q.b + 758, 0xFFFFFFFFu);
        writeU16LE(q.b + 762, 3);
        if (target) q.scripts[0].npcs = {{static_cast<uint16_t>(kTown), -1, target}};
        return q;
    }
    // Town, field, marsh and peak; the town's roads lead to the marsh first, then the field,
    // then the peak.
    void writeWorld(int fieldLow, int fieldHigh) {
        testkit::writeWorldMapFiles(dir.path(),
                                    {{.id = 0, .map = kTown, .code = "Tow", .x1 = 10, .y1 = 10},
                                     {.id = 1, .map = kField, .code = "Fld", .x1 = 10, .y1 = 10, .lowLevel = fieldLow,
                                      .highLevel = fieldHigh},
                                     {.id = 2, .map = kMarsh, .code = "Mar", .x1 = 10, .y1 = 10},
                                     {.id = 3, .map = kPeak, .code = "Pea", .x1 = 10, .y1 = 10, .lowLevel = 30,
                                      .highLevel = 40}},
                                    {}, {{1, 0, 2, 5, {}}, {2, 0, 1, 5, {}}, {3, 0, 3, 5, {}}});
    }

    testkit::TempDir dir;
    cACTOR npc;
    uint32_t savedQuests[6] = {};
    uint8_t savedDone[sizeof s_hero.m_questDone] = {};
    uint16_t savedMap = 0;
    char savedStart[sizeof s_startDir] = {};
};

TEST_F(MinimapQuestMarks, AnNpcThatOffersAQuestNotDoneCarriesTheQuestMark) {
    quest(0, 0, "Brannoch");
    quest(1, 1, "Ilse");
    EXPECT_EQ(npcQuestState(npc), 20);
    EXPECT_EQ(minimapActorMark(npc.m_wKind, true, npcQuestState(npc), heroQuestKindAt(npc)), 20);
    // Done, the quest is no longer offered: the NPC keeps its type's mark.
    s_hero.setQuestDone(0, 1);
    EXPECT_EQ(npcQuestState(npc), 0);
    EXPECT_EQ(minimapActorMark(npc.m_wKind, true, npcQuestState(npc), heroQuestKindAt(npc)), 3);
    // A nameless actor offers nothing.
    npc.m_szName[0] = 0;
    EXPECT_EQ(npcQuestState(npc), 0);
}

TEST_F(MinimapQuestMarks, TheHerosQuestWhoseStepNamesTheNpcGivesItsKindsMark) {
    quest(2, 3, "Brannoch", "Ilse");
    EXPECT_EQ(heroQuestKindAt(npc), -1) << "not in a slot";
    s_hero.m_quests[4] = 1u | (2u << 7);
    EXPECT_EQ(heroQuestKindAt(npc), 3);
    EXPECT_EQ(minimapActorMark(npc.m_wKind, true, npcQuestState(npc), heroQuestKindAt(npc)), 13);
    // The step names the NPC on the town only; elsewhere it is not tied.
    s_hero.m_mapNumber = kField;
    EXPECT_EQ(heroQuestKindAt(npc), -1);
    s_hero.m_mapNumber = kTown;
    // A step past the quest's scripts names nobody.
    s_hero.m_quests[4] = 1u | (7u << 3) | (2u << 7);
    EXPECT_EQ(heroQuestKindAt(npc), -1);
}

TEST_F(MinimapQuestMarks, APortalLabelTakesTheFirstNamedNeighboursLevelRange) {
    struct Case {
        const char* destination;
        int fieldLow, fieldHigh;
        int found, low, high;
    };
    const Case cases[] = {
        {"Field Gate", 5, 9, 1, 5, 9},
        // The marsh comes first on the roads but has no range; the field's high level alone counts.
        {"Field Gate", 0, 9, 1, 0, 9},
        {"Field Gate", 0, 0, 0, -1, -1},
        {"Peak Road", 5, 9, 1, 30, 40},
        {"Nowhere", 5, 9, 0, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.destination) + " " + std::to_string(c.fieldLow));
        writeWorld(c.fieldLow, c.fieldHigh);
        int low = -1, high = -1;
        ASSERT_NE(s_worldMapSearch.neighbourLevelRange, nullptr);
        EXPECT_EQ(s_worldMapSearch.neighbourLevelRange(kTown, c.destination, &low, &high), c.found);
        EXPECT_EQ(low, c.low);
        EXPECT_EQ(high, c.high);
    }
    // Tables that cannot be read end the labels.
    ASSERT_TRUE(plat::removeFile(dir.file("data/interface/game/wm_road.csv")));
    EXPECT_EQ(s_worldMapSearch.neighbourLevelRange(kTown, "Field Gate", nullptr, nullptr), -1);
}

}  // namespace
