// What the minimap reads of the quests and the world map for its marks and labels: an NPC's
// quest state for the hero (20 while it offers a quest the hero has not done), the kind of
// the hero's quest whose step names it, the marks that follow; and a portal label's level
// range, taken from the world map's tables as the minimap's layout read them: the first
// neighbour area of the hero's area that has a range and whose map's name occurs in the
// destination's name. The hover
// labels of the drawn minimap: only marks inside the shown view are named.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "client/data/quest_table.h"
#include "client/data/text_table.h"
#include "client/field/actor.h"
#include "client/field/actor_manager.h"
#include "client/field/chest_list.h"
#include "client/field/field_map.h"
#include "client/field/map_list.h"
#include "client/hud/minimap.h"
#include "client/hud/minimap_rules.h"
#include "client/hud/quest_markers.h"
#include "client/hud/quest_routes.h"
#include "client/state/config_record.h"
#include "client/panels/world_map_data.h"
#include "client/state/hero.h"
#include "engine/core/byte_order.h"
#include "engine/core/error_box.h"
#include "engine/sprite/tga.h"
#include "engine/ui/text.h"
#include "platform/fs.h"
#include "testkit/temp_dir.h"
#include "testkit/ui_surface.h"
#include "testkit/world_map_writers.h"
#include "tests/client/data/quest_record_at.h"
#include "tests/client/panels/drawn_texts.h"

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
        listPortalAreas();  // the layout's read
        int low = -1, high = -1;
        ASSERT_NE(s_worldMapSearch.neighbourLevelRange, nullptr);
        EXPECT_EQ(s_worldMapSearch.neighbourLevelRange(kTown, c.destination, &low, &high), c.found);
        EXPECT_EQ(low, c.low);
        EXPECT_EQ(high, c.high);
    }
    // Tables that cannot be read end the labels.
    ASSERT_TRUE(plat::removeFile(dir.file("data/interface/game/wm_road.csv")));
    listPortalAreas();
    EXPECT_EQ(s_worldMapSearch.neighbourLevelRange(kTown, "Field Gate", nullptr, nullptr), -1);
}

// The drawn minimap names what lies under the pointer only inside its shown view: a mark past
// the view's edge is not drawn, so the pointer beside the minimap names nothing there (an
// actor, the marked chest, a portal). The
// portal's level range comes from the world map's tables as the layout read them, not from a
// new read at every hovered frame.
TEST_F(MinimapQuestMarks, HoverLabelsNameOnlyMarksInTheViewFromTheTablesTheLayoutRead) {
    testkit::UiSurface surface(800, 600);
    testkit::useCellFontSlots();
    cTEXT text;
    text.SetFont(0, 1);
    setUpMinimap(&text);
    s_screenWidth = 800;
    s_screenHeight = 600;
    // A 256 x 128 picture of a 2560 x 1280 map: a tenth of every map point.
    const std::vector<uint16_t> pixels(256 * 128, 0x1234);
    ASSERT_TRUE(cTGA::Save(dir.file("map.tga").c_str(), pixels.data(), 256, 128, 1));
    setFieldSize(40, 40);
    if (!s_field.minimap) s_field.minimap = std::make_unique<cTGA>();
    ASSERT_TRUE(s_field.minimap->Load(dir.file("map.tga").c_str(), 1));
    s_field.clearMapObjects();
    std::snprintf(s_mapList[kMarsh].name, sizeof s_mapList[kMarsh].name, "map012Field");
    writeWorld(5, 9);
    // The names of the marks and of the marked chest.
    std::vector<char*> marks(24, nullptr), messages(1400, nullptr);
    char guard[] = "Guard", chestName[] = "Chest";
    marks[23] = guard;
    messages[1364] = chestName;
    g_textTables[7] = marks.data();
    s_loadTextData.m_counts[7] = 24;
    g_textTables[kMessageSlot] = messages.data();
    s_loadTextData.m_counts[kMessageSlot] = 1400;
    // The camera on the map's middle: the 170 x 70 view shows map x 430..2129, y 290..989.
    s_actorManager.reset();
    cACTOR hero;
    hero.m_iX = 1280;
    hero.m_iY = 640;
    s_pPlayerActor = &hero;
    constexpr int kInX = 1280, kOutX = 200, kY = 640;
    for (const int x : {kInX, kOutX}) {
        MapObject& o = s_field.mapObjects[s_field.activeCount];
        o.slot = static_cast<uint16_t>(s_field.activeCount);
        o.kind = kMapObjectMarkedPlace;
        o.categoryDirection = x == kInX ? 0 : 8;  // the second asks for no level range
        o.left = o.right = x;
        o.top = o.bottom = kY;
        std::snprintf(o.name, sizeof o.name, "P012");
        s_field.activeList[s_field.activeCount++] = o.slot;
    }
    cACTOR& npc = s_actors[5];
    npc.m_wId = 5;
    npc.m_wKind = 23;  // named by entry 23
    npc.m_iY = kY;
    s_actorManager.rebuildActiveList();
    s_arcaList.clear();
    resetMinimap();
    layoutMinimap();
    const MinimapRect& area = s_field.minimapState.innerRect;
    // Read once: the files gone after the layout leave the labels as they were.
    for (const char* file : {"wm_field.csv", "wm_dungeon.csv", "wm_road.csv"})
        plat::removeFile(dir.file(std::string("data/interface/game/") + file));
    paneltest::DrawnTexts drawn;
    struct Case {
        int mapX;
        bool inView;
    };
    for (const Case c : {Case{kInX, true}, Case{kOutX, false}}) {
        SCOPED_TRACE(c.mapX);
        // The guard and the marked chest stand at the portal.
        npc.m_iX = c.mapX;
        s_arcaList.add(0x7FFF, static_cast<uint16_t>(c.mapX), kY, 0);
        s_mousePos.x = area.x0 - 43 + c.mapX / 10;  // the view starts at picture x 43, y 29
        s_mousePos.y = area.y0 - 29 + kY / 10;
        EXPECT_EQ(area.contains(s_mousePos.x, s_mousePos.y), c.inView);
        for (int frame = 0; frame < 2; ++frame) {
            drawn.clear();
            drawMinimap();
            EXPECT_EQ(drawn.height("Field") >= 0, c.inView);
            EXPECT_EQ(drawn.height("Lv") >= 0, c.inView) << "the level range";
            EXPECT_EQ(drawn.height("Guard") >= 0, c.inView);
            EXPECT_EQ(drawn.height("Chest") >= 0, c.inView);
        }
    }
    s_pPlayerActor = nullptr;
    s_actorManager.reset();
    s_arcaList.clear();
    s_field.clearMapObjects();
    resetMinimapState();
    resetField();
    setUpMinimap(nullptr);
    g_textTables[7] = g_textTables[kMessageSlot] = nullptr;
    s_loadTextData.m_counts[7] = s_loadTextData.m_counts[kMessageSlot] = 0;
    testkit::resetUiState();
}

}  // namespace
