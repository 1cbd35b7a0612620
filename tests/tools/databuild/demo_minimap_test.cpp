// The demo maps' minimap pictures and portals, and the demo quests, read back through the
// client's own loaders: each map has its picture beside it, its portals lead to the
// neighbouring maps, and the scenario's quest table holds the quest that crosses them.
#include <gtest/gtest.h>

#include <cstdio>
#include <span>
#include <string>
#include <vector>

#include "client/data/item_model.h"
#include "client/data/job_table.h"
#include "client/data/quest_table.h"
#include "client/data/scenario_project.h"
#include "client/field/field_map.h"
#include "client/hud/quest_routes.h"
#include "engine/core/error_box.h"
#include "engine/sprite/pixel_convert.h"
#include "engine/sprite/tga.h"
#include "platform/fs.h"
#include "platform/msgbox.h"
#include "platform/system_info.h"
#include "testkit/temp_dir.h"
#include "tests/tools/databuild/demo_steps.h"
#include "tests/tools/databuild/source_folder.h"
#include "tools/databuild/minimap_pictures.h"
#include "tools/databuild/quest_demo.h"
#include "tools/databuild/steps.h"
#include "tests/client/data/quest_record_at.h"

namespace {

using databuild::rgb;

int red(uint16_t p) { return p >> 10 & 31; }
int green(uint16_t p) { return p >> 5 & 31; }
int blue(uint16_t p) { return p & 31; }
int brightness(uint16_t p) { return red(p) + green(p) + blue(p); }

// Four cells by two, two pixels per cell: water at (0, 0), so (1, 0), (0, 1) and (1, 1) are
// shore; a building on (2, 1); (3, 0) and (3, 1) the same tile, the lower one blocked.
TEST(MinimapPicture, WaterShoreBuildingsAndBlockedCellsReadApart) {
    testkit::MapFile m;
    m.width = 4;
    m.height = 2;
    m.ground = {0x8000, 1, 1, 2, 1, 1, 1, 2};
    m.objects = {0, 0, 0, 0, 0, 0, 0x4000, 0};
    m.block = {0, 0, 0, 0, 0, 0, 0, 1};
    const databuild::Picture p = databuild::drawMinimapPicture(m, 8, 4);
    auto at = [&](int cx, int cy) { return p.pixels[static_cast<size_t>(cy * 2) * 8 + cx * 2]; };
    EXPECT_GT(blue(at(0, 0)), red(at(0, 0)) + 8) << "water";
    EXPECT_EQ(at(1, 0), rgb(196, 180, 128)) << "shore";
    EXPECT_EQ(at(1, 1), rgb(196, 180, 128)) << "shore, diagonally";
    EXPECT_GT(red(at(2, 1)), green(at(2, 1)) + 8) << "roof";
    EXPECT_LT(brightness(at(3, 1)), brightness(at(3, 0))) << "blocked";
    EXPECT_GT(green(at(3, 0)), red(at(3, 0))) << "grass";
}

class DemoMinimap : public demotest::SharedDemoFolder<DemoMinimap> {
public:
    static std::span<const char* const> steps() { return {}; }  // every step

protected:
    void SetUp() override {
        SharedDemoFolder::SetUp();
        std::snprintf(s_scenarioTitle, sizeof s_scenarioTitle, "Dusk Vale");
    }
    void TearDown() override {
        resetField();
        resetScenarioProject();
        resetItemTables();
        resetJob2Table();
        s_scenarioTitle[0] = 0;
        SharedDemoFolder::TearDown();
    }
};

// The portals of a loaded map that lead to a map: destination by object order. (Oldharbor's
// "Quay" is a marked place of the same kind whose name holds no map number.)
std::vector<int> portalDestinations() {
    std::vector<int> out;
    for (const MapObject& o : s_field.mapObjects)
        if (o.slot != kNoMapObject && o.kind == 3 && isRoutePortal(o) && portalDestinationMap(o) > 0)
            out.push_back(portalDestinationMap(o));
    return out;
}

TEST_F(DemoMinimap, EachMapHasItsPictureAndPortalsToItsNeighbours) {
    struct Case {
        const char* map;
        std::vector<int> portals;
    };
    for (const Case& c : {Case{"[1]Oldharbor.rmd", {2}}, Case{"[2]Grassland.rmd", {1, 3}}}) {
        SCOPED_TRACE(c.map);
        cTGA picture;
        const std::string path = dir_->file(std::string("data/scenario/Dusk Vale/map/") + c.map + ".tga");
        ASSERT_EQ(picture.Load(path.c_str(), 1), 1);
        ASSERT_NE(picture.m_pImage16, nullptr);
        EXPECT_EQ(picture.m_iWidth, databuild::kMinimapPictureWidth);
        EXPECT_EQ(picture.m_iHeight, databuild::kMinimapPictureHeight);
        ASSERT_EQ(s_field.loadMap(c.map), 1);
        EXPECT_EQ(portalDestinations(), c.portals);
    }
    // Oldharbor's harbour water along the top and the harbour master's roof at cell (20, 10).
    cTGA picture;
    ASSERT_EQ(picture.Load(dir_->file("data/scenario/Dusk Vale/map/[1]Oldharbor.rmd.tga").c_str(), 1), 1);
    const uint16_t* pixels = picture.m_pImage16 + 2;
    const databuild::Picture drawn = databuild::drawMinimapPicture(databuild::demoMapFile(1));
    for (const auto& [x, y] : {std::pair{200, 2}, std::pair{205, 52}, std::pair{100, 150}})
        EXPECT_EQ(pixels[y * picture.m_iWidth + x], rgb555ToCurrent(drawn.pixels[static_cast<size_t>(y) * drawn.width + x]))
            << x << "," << y;
    EXPECT_GT(blue(drawn.pixels[2 * drawn.width + 200]), red(drawn.pixels[2 * drawn.width + 200]) + 8);
    EXPECT_GT(red(drawn.pixels[52 * drawn.width + 205]), green(drawn.pixels[52 * drawn.width + 205]) + 8);
}

// The scenario carries the demo quests in its main table: each step's target maps, NPCs,
// monsters and text as the quest window and the tracked list read them.
TEST_F(DemoMinimap, TheScenarioCarriesTheDemoQuestsStepByStep) {
    char title[128];
    ASSERT_EQ(loadScenarioProject(title, "dusk vale.rpd"), 1);
    EXPECT_STREQ(title, "Dusk Vale");
    EXPECT_EQ(s_errorCount, 0);
    const std::vector<databuild::DemoQuest>& quests = databuild::demoQuests();
    ASSERT_EQ(g_questTables[0].count(), quests.size());
    EXPECT_EQ(g_questTables[1].count(), databuild::demoSecondQuests().size());
    for (size_t i = 0; i < quests.size(); ++i) {
        const QuestRecord& q = questAt(0, static_cast<uint32_t>(i));
        SCOPED_TRACE(quests[i].name);
        EXPECT_EQ(q.name(), quests[i].name);
        EXPECT_EQ(q.kind(), quests[i].kind);
        for (size_t s = 0; s < kQuestStages; ++s) {
            const QuestScript& got = q.scripts[s];
            if (s >= quests[i].steps.size()) {
                EXPECT_TRUE(got.fields.empty() && got.npcs.empty() && got.scriptText.empty()) << "step " << s;
                continue;
            }
            const databuild::DemoQuestStep& want = quests[i].steps[s];
            EXPECT_EQ(got.fields, want.maps);
            std::vector<std::string> npcs, monsters;
            for (const QuestNameEntry& e : got.npcs) npcs.push_back(e.name);
            for (const QuestNameEntry& e : got.monsters) {
                monsters.push_back(e.name);
                EXPECT_EQ(e.number, want.maps.front()) << "a monster target names its map";
            }
            EXPECT_EQ(npcs, want.npcs);
            EXPECT_EQ(monsters, want.monsters);
            EXPECT_EQ(got.scriptText, want.text);
        }
    }
    // The first quest leads away from Oldharbor: Grassland, then Frostfield, then home.
    EXPECT_EQ(quests[0].steps[0].maps, std::vector<uint16_t>{2});
    EXPECT_EQ(quests[0].steps[1].maps, std::vector<uint16_t>{3});
}

}  // namespace
