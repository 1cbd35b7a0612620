// The tracked quests' route records, searched in world-map files on disk through the
// search the start-up installs, and the minimap marking the portal a route takes.
#include "client/hud/quest_routes.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "client/data/item_model.h"
#include "client/data/quest_table.h"
#include "engine/core/error_box.h"
#include "client/data/text_table.h"
#include "client/field/field_map.h"
#include "client/field/map_list.h"
#include "client/data/sprite_registry.h"
#include "client/hud/minimap.h"
#include "client/hud/quest_markers.h"
#include "client/hud/tracked_quests.h"
#include "client/state/config_record.h"
#include "engine/render/render_target.h"
#include "testkit/ui_sprites.h"
#include "client/panels/world_map_data.h"
#include "client/state/hero.h"
#include "engine/core/byte_order.h"
#include "testkit/temp_dir.h"
#include "testkit/world_map_writers.h"
#include "tests/client/data/quest_record_at.h"

namespace {

// Maps of the fixture: the hero's town, a field, a far town and a cave of three floors.
constexpr int kTown = 10, kField = 11, kFar = 12, kCaveF01 = 20, kCaveB01 = 21, kCaveB03 = 23, kNowhere = 99;

// Everything under test lives in globals: the hero, the map list, the field, the tracked quests
// and the route records. SetUp therefore saves the hero's quests, his map and the start directory
// before touching them, and resets the rest. A test adds quests with track() and portals with
// addPortal(), then calls build(), and may rewrite the world files and build again.
class QuestRoutes : public ::testing::Test {
protected:
    void SetUp() override {
        std::memcpy(savedQuests, s_hero.m_quests, sizeof savedQuests);
        savedMap = s_hero.m_mapNumber;
        std::memcpy(savedStart, s_startDir, sizeof s_startDir);
        // The start directory must point at the temporary directory before any search runs, since
        // the world-map files are written there and read back through it.
        std::snprintf(s_startDir, sizeof s_startDir, "%s", dir.path().c_str());
        resetMapList();
        // The names matter as well as the numbers: the three cave floors share the stem "Cave" and
        // differ in the floor suffix. kNowhere (99) gets no entry here and no area in the world.
        const std::pair<int, const char*> maps[] = {{kTown, "Tow.rmd"},       {kField, "Fld.rmd"},
                                                    {kFar, "Far.rmd"},        {kCaveF01, "Cave_F01.rmd"},
                                                    {kCaveB01, "Cave_B01.rmd"}, {kCaveB03, "Cave_B03.rmd"}};
        for (const auto& [map, name] : maps) {
            s_mapList[map].id = static_cast<uint16_t>(map);
            std::snprintf(s_mapList[map].name, sizeof s_mapList[map].name, "%s", name);
        }
        s_field.clearMapObjects();
        // The field's file name agrees with the map list entry of kTown, the map the hero is put
        // on below.
        std::snprintf(s_field.fileName, sizeof s_field.fileName, "Tow.rmd");
        resetWorldMapData();
        installWorldMapSearch();
        resetTrackedQuests();
        resetQuestRoutes();
        resetQuestTables();
        g_questTables[0].allocate(8);
        // A zero quest word means an empty slot, so each test starts with nothing tracked and adds
        // only its own quests.
        for (uint32_t& q : s_hero.m_quests) q = 0;
        s_hero.m_mapNumber = kTown;
        writeWorld(4);
        messages.assign(3000, nullptr);
        // The text table borrows the vector's storage, so `messages` must not grow after this. Its
        // 3000 entries cover the highest index used here, 2246, and the rest stay null.
        g_textTables[kMessageSlot] = messages.data();
        s_loadTextData.m_counts[kMessageSlot] = static_cast<int>(messages.size());
        messages[1332] = const_cast<char*>("Daily");
        messages[2245] = const_cast<char*>("%s: %d to go");
        messages[2246] = const_cast<char*>("%s: here");
        messages[1105] = const_cast<char*>("NPC");
        messages[1103] = const_cast<char*>("MAP");
        messages[1104] = const_cast<char*>("ITEM");
        messages[435] = const_cast<char*>("STEP");
    }
    void TearDown() override {
        // The table is detached here because `messages` is destroyed with the fixture, right after
        // TearDown.
        g_textTables[kMessageSlot] = nullptr;
        s_loadTextData.m_counts[kMessageSlot] = 0;
        std::memcpy(s_hero.m_quests, savedQuests, sizeof savedQuests);
        s_hero.m_mapNumber = savedMap;
        std::memcpy(s_startDir, savedStart, sizeof s_startDir);
        s_field.clearMapObjects();
        std::memset(s_field.fileName, 0, sizeof s_field.fileName);
        resetWorldMapData();
        resetTrackedQuests();
        resetQuestRoutes();
        resetQuestTables();
        resetMapList();
    }
    // Areas 0 town, 1 field, 2 far town with the cave; extra areas hang in a chain after 2.
    void writeWorld(int extraChain) {
        // The three cave floors belong to dungeon 0, which hangs off area 2, so a search for any
        // of them ends at area 2.
        std::vector<testkit::WorldMapAreaRow> areas = {
            {.id = 0, .map = kTown, .code = "Tow", .x1 = 10, .y1 = 10},
            {.id = 1, .map = kField, .code = "Fld", .x1 = 10, .y1 = 10},
            {.id = 2, .map = kFar, .code = "Far", .x1 = 10, .y1 = 10, .dungeons = {0}},
        };
        // Each road row starts with its own id and then the two areas it joins: road 1 joins 0 and
        // 1, road 2 joins 1 and 2. The town therefore reaches the far town only through the field.
        std::vector<testkit::WorldMapRoadRow> roads = {{1, 0, 1, 5, {}}, {2, 1, 2, 5, {}}};
        // Each turn adds one area and the road from the area before it. With extraChain 42 the
        // last turn (i = 41) adds area 44 on map 241, making 45 areas in one line from the town.
        for (int i = 0; i < extraChain; ++i) {
            areas.push_back({.id = 3 + i, .map = 200 + i, .code = "X", .x1 = 10, .y1 = 10});
            roads.push_back({3 + i, 2 + i, 3 + i, 1, {}});
        }
        testkit::writeWorldMapFiles(dir.path(), areas, {{.id = 0, .maps = {kCaveF01, kCaveB01, kCaveB03}}}, roads);
    }
    // Quest `index` in hero slot `slot`, its step 2 naming these target maps.
    void track(int slot, int index, const std::vector<uint16_t>& targets) {
        // The targets go into scripts[2] because the quest word below puts the hero on step 2; the
        // two must agree or the targets would not be found.
        questAt(0, static_cast<uint32_t>(index)).scripts[2].fields = targets;
        // The word packs a state of 1 in the low bits, the step from bit 3 and the quest index
        // from bit 7. For index 3 that is 1 + 16 + 384 = 401.
        s_hero.m_quests[slot] = 1u | (2u << 3) | (static_cast<uint32_t>(index) << 7);
    }
    void addPortal(int slot, const char* name, uint8_t type = 0) {
        // The digits of the name give the destination, so "P011" leads to map 11. The object is
        // not entered in the field's active list; tests that list portal areas or draw markers do
        // that themselves.
        MapObject& o = s_field.mapObjects[slot];
        o.slot = static_cast<uint16_t>(slot);
        o.kind = kMapObjectMarkedPlace;
        o.categoryDirection = type;
        std::snprintf(o.name, sizeof o.name, "%s", name);
    }
    void build() {
        // Routes are built from the tracked rows, so the rows must be refreshed from the hero's
        // quest words first.
        refreshTrackedQuests();
        buildQuestRoutes(s_field);
    }
    static std::vector<uint32_t> path(const QuestRouteRecord& r) {
        std::vector<uint32_t> out;
        // Unused entries are skipped wherever they stand. A searched route gives its area ids
        // starting with the hero's own area, while a direct record, whose path[0] is free, gives
        // just the map number.
        for (uint32_t p : r.path) {
            if (p != kQuestRouteFree) out.push_back(p);
        }
        return out;
    }

    void name(int index, const char* text, uint16_t kind = 0) {
        QuestRecord& q = questAt(0, static_cast<uint32_t>(index));
        // The title sits at byte 2 of the record and gets at most 63 characters and a terminator;
        // byte 378 holds the kind.
        std::snprintf(reinterpret_cast<char*>(q.b + 2), 64, "%s", text);
        q.b[378] = static_cast<uint8_t>(kind);
    }

    testkit::TempDir dir;
    std::vector<char*> messages;
    // SetUp and TearDown copy sizeof savedQuests bytes, so this array has to keep the same size as
    // the hero's m_quests.
    uint32_t savedQuests[6];
    uint16_t savedMap = 0;
    char savedStart[sizeof s_startDir];
};

TEST_F(QuestRoutes, OneRecordPerTargetMap) {
    // Hero slots 1 and 4 become rows 0 and 1, as tracked rows are numbered without the empty slots
    // between them. The records' questSlot holds that row, not the hero's slot.
    track(1, 0, {kTown, kFar, kCaveB03, kNowhere});
    track(4, 3, {kField});
    build();
    struct Expected {
        uint32_t slot, target, direct;
        std::vector<uint32_t> path;
        const char* why;
    };
    const Expected expected[] = {
        {0, 0, 1, {kTown}, "the hero stands on the target"},
        {0, 1, 0, {0, 1, 2}, "a route through the field"},
        {0, 2, 0, {0, 1, 2}, "a lower floor: the route to its first floor's area"},
        {0, 3, 1, {kNowhere}, "no area: the map itself, directly"},
        {1, 0, 0, {0, 1}, "the second tracked row takes the next record"},
    };
    for (size_t r = 0; r < std::size(expected); ++r) {
        const QuestRouteRecord& got = s_questRoutes[r];
        EXPECT_EQ(got.questSlot, expected[r].slot) << expected[r].why;
        EXPECT_EQ(got.targetIndex, expected[r].target) << expected[r].why;
        EXPECT_EQ(got.direct, expected[r].direct) << expected[r].why;
        EXPECT_EQ(path(got), expected[r].path) << expected[r].why;
        if (got.direct) { EXPECT_EQ(got.path[0], kQuestRouteFree) << "a direct record names the map in path[1]"; }
    }
    // Four targets and one target fill records 0 to 4, so record 5 is the first free one.
    EXPECT_FALSE(s_questRoutes[5].used());
}

TEST_F(QuestRoutes, APortalToTheFirstFloorLeadsThereDirectly) {
    // Cave_B03 is looked up by its first floor, Cave_F01 on map 20, and portal "P020" leads there.
    // The record therefore names map 20 in path[1], not the target's own 23.
    track(0, 0, {kCaveB03, kCaveF01});
    addPortal(7, "P020");
    addPortal(9, "P012", 16);  // a category that leads nowhere
    build();
    EXPECT_EQ(s_questRoutes[0].direct, 1u);
    EXPECT_EQ(s_questRoutes[0].path[1], static_cast<uint32_t>(kCaveF01));
    // A first floor itself is searched in the world map even with a portal to it.
    EXPECT_EQ(s_questRoutes[1].direct, 0u);
    EXPECT_EQ(path(s_questRoutes[1]), (std::vector<uint32_t>{0, 1, 2}));
}

TEST_F(QuestRoutes, LimitsAndAMissingWorldMap) {
    // 31 targets over six quests: the 31st has no record.
    for (int slot = 0; slot < 6; ++slot) track(slot, slot, std::vector<uint16_t>(slot == 5 ? 6 : 5, kFar));
    build();
    for (const QuestRouteRecord& r : s_questRoutes) ASSERT_TRUE(r.used());
    // Five quests with five targets take records 0 to 24. The sixth has six targets but only five
    // records left, so the last record holds its target index 4 and index 5 is dropped.
    EXPECT_EQ(s_questRoutes[29].questSlot, 5u);
    EXPECT_EQ(s_questRoutes[29].targetIndex, 4u);

    // A route of 45 areas keeps its first 40.
    writeWorld(42);
    // The six quests from the first part would otherwise stay tracked and claim records of their
    // own.
    for (uint32_t& q : s_hero.m_quests) q = 0;
    // Map 241 is area 44, the end of the chain, so the full route runs over areas 0 to 44.
    track(0, 0, {200 + 41});
    build();
    ASSERT_EQ(s_questRoutes[0].direct, 0u);
    const std::vector<uint32_t> kept = path(s_questRoutes[0]);
    ASSERT_EQ(kept.size(), 40u);
    EXPECT_EQ(kept[0], 0u);
    EXPECT_EQ(kept[1], 1u);

    // Without the world map every target gets its first floor directly.
    std::remove(dir.file("data/interface/game/wm_field.csv").c_str());
    // Reusing slot 0 and quest 0 replaces the old targets. Far.rmd has no floors and stands for
    // itself, while Cave_B03 becomes Cave_F01.
    track(0, 0, {kFar, kCaveB03});
    build();
    EXPECT_EQ(s_questRoutes[0].direct, 1u);
    EXPECT_EQ(s_questRoutes[0].path[1], static_cast<uint32_t>(kFar));
    EXPECT_EQ(s_questRoutes[1].direct, 1u);
    EXPECT_EQ(s_questRoutes[1].path[1], static_cast<uint32_t>(kCaveF01));
}

TEST_F(QuestRoutes, PortalsOnTheRoutesAndTheirLabels) {
    track(1, 0, {kFar});     // row 0: two areas ahead through the field
    track(4, 3, {kField});   // row 1: the field is the target
    track(5, 5, {kTown, kField});  // row 2: the hero's own map, then the field
    name(0, "Wolves");
    name(3, "Letter");
    name(5, "Errand", 3);
    s_hero.m_quests[5] |= 1u << 28;
    build();
    // The result is a mask with bit n for row n. All three rows have a record whose path[1] is
    // area 1, the field, so bits 0 to 2 are set.
    EXPECT_EQ(rowsRoutedThrough(kField, 1), 0b111u);
    EXPECT_EQ(rowsRoutedThrough(kTown, 0), 0b100u) << "a direct record by its map";
    EXPECT_EQ(rowsRoutedThrough(kFar, 2), 0u) << "path[1] decides, not the target";
    EXPECT_EQ(rowsRoutedThrough(kField, -1), 0u) << "a portal outside the world map leads no route";

    std::string label = "Fld";
    appendPortalRouteLabel(label, kField, 1);
    // The count leaves out the hero's own area: Wolves' path {0, 1, 2} has 2 to go. A route ending
    // at the portal's area, such as {0, 1}, reads "here" instead.
    EXPECT_EQ(label, "Fld\nWolves: 2 to go\nLetter: here\nErrand: here");
    appendPortalRouteLabel(label, kField, 1);
    EXPECT_EQ(label, "Fld\nWolves: 2 to go\nLetter: here\nErrand: here") << "no title twice";

    s_trackedQuests.selectedRow = 1;
    EXPECT_EQ(rowsRoutedThrough(kField, 1), 0b010u) << "only the selected row";
    label.clear();
    appendPortalRouteLabel(label, kField, 1);
    // The line break only separates entries, so a label that starts out empty gets none in front.
    EXPECT_EQ(label, "Letter: here");

    EXPECT_EQ(trackedRowText(0), "Wolves");
    EXPECT_EQ(trackedRowText(2), "Daily (<c:LTGREEN>C<n>)");
    EXPECT_EQ(trackedRowText(3), "- EMPTY -");
}

TEST_F(QuestRoutes, APortalNamedWithoutANumberLeadsNowhere) {
    // A tracked row whose route goes straight to map 0: a plain "Quay" must not pass for
    // a portal there, nor take the area of a map it does not name.
    track(0, 0, {kField});
    build();
    // The searched record is overwritten by hand with a direct one to map 0, the number a name
    // without digits could be mistaken for.
    s_questRoutes[0].direct = 1;
    s_questRoutes[0].path[1] = 0;
    addPortal(3, "Quay");
    addPortal(4, "P011");
    for (int slot : {3, 4}) s_field.activeList[s_field.activeCount++] = static_cast<uint16_t>(slot);
    listPortalAreas();
    ASSERT_EQ(portalAreaCount(), 2) << "one area per portal, in object order";
    EXPECT_EQ(portalArea(0), -1);
    EXPECT_EQ(portalArea(1), 1);
    const MapObject& quay = s_field.mapObjects[3];
    EXPECT_EQ(rowsRoutedThrough(portalDestinationMap(quay), portalAreaOfObject(quay)), 0u);
    std::string label;
    appendPortalRouteLabel(label, portalDestinationMap(quay), portalAreaOfObject(quay));
    EXPECT_EQ(label, "");
    s_field.activeCount = 0;
}

TEST_F(QuestRoutes, TheDetailBoxOfARow) {
    // The word is 1 + 16 + 256 = 273: quest 2 on step 2, matching the record and step the script
    // is parsed into below.
    s_hero.m_quests[0] = 1u | (2u << 3) | (2u << 7);
    refreshTrackedQuests();
    // Holding 2 of the 3 needed keeps the line white; the third turns it green.
    const int savedCount = g_itemTemplateCount;
    // Item 7, which the script asks for, must lie below the template count.
    g_itemTemplateCount = 8;
    QuestRecord* q = g_questTables[0].record(2);
    ASSERT_TRUE(parseQuestScript(*q, 2, "npc 0 'Keeper'\nnpc 1 'Warden'\nfield 11 12 ;\nitem 3 '7'\nchecker 'Done!'\n"
                                        "_codeEnd\nFind them."));
    const uint16_t savedBagSize = s_hero.m_bagSize;
    const ItemInstance savedItem = s_hero.m_bag[0];
    s_hero.m_bagSize = 4;
    // The item's number is stored at byte 4 in little-endian order and its count at byte 6.
    writeU16LE(s_hero.m_bag[0].b + 4, 7);
    s_hero.m_bag[0].b[6] = 2;
    // The name is read from the table, so the expected text holds whatever that entry contains.
    const char* name = itemTemplateTable()[7].name();
    EXPECT_EQ(trackedQuestDetailText(0),
              std::string("<c:CTBLUE>NPC<n>\n  <c:LTYELLOW>Keeper<n>  \n  <c:LTYELLOW>Warden<n>  \n"
                          "\n<c:CTBLUE>MAP<n>\n  <c:LTYELLOW>Fld.rmd<n>    <c:LTYELLOW>Far.rmd<n>  "
                          "\n<c:CTBLUE>ITEM<n>\n<c:WHITE>") + name + " - 2/<c:LTYELLOW>3<n>" +
                  "\n<c:CTBLUE>STEP<n>\nFind them.");
    s_hero.m_bag[0].b[6] = 3;
    // No refresh follows the changed count and flag, so the text has to come from the hero's
    // current bag and quest word.
    s_hero.m_quests[0] |= 1u << 28;
    const std::string done = trackedQuestDetailText(0);
    EXPECT_NE(done.find("<c:LTGREEN>"), std::string::npos);
    EXPECT_EQ(done.substr(done.size() - 5), "Done!") << "the completed text once the flag is set";
    EXPECT_EQ(trackedQuestDetailText(1), "");
    // The fixture does not save the bag or the template count, so this test puts them back itself.
    s_hero.m_bag[0] = savedItem;
    s_hero.m_bagSize = savedBagSize;
    g_itemTemplateCount = savedCount;
}

TEST_F(QuestRoutes, TheMinimapMarksThePortalTheRouteTakes) {
    track(1, 0, {kFar});  // through the field
    addPortal(3, "P011");  // to the field, area 1
    addPortal(4, "P099");  // to a map outside the world map
    for (int slot : {3, 4}) {
        MapObject& o = s_field.mapObjects[slot];
        o.left = o.right = 1000;
        o.top = o.bottom = slot == 3 ? 1000 : 200;
        // The portals must be active before the layout below, which lists their areas in this
        // order.
        s_field.activeList[s_field.activeCount++] = static_cast<uint16_t>(slot);
    }
    s_screenWidth = 800;
    s_screenHeight = 600;
    resetMinimap();
    layoutMinimap();
    EXPECT_EQ(s_trackedQuests.trackedSlots[0], 1) << "the layout refreshes the tracked quests";
    ASSERT_TRUE(s_questRoutes[0].used()) << "and builds their routes";
    ASSERT_EQ(portalAreaCount(), 2);
    EXPECT_EQ(portalArea(0), 1);
    EXPECT_EQ(portalArea(1), 0) << "a map the world map lacks takes the current map's area";
    EXPECT_EQ(rowsRoutedThrough(kField, 1), 1u);
    EXPECT_EQ(isQuestMarkerKindOn(kQuestMarkerField), true);
    EXPECT_EQ(portalAreaOfObject(s_field.mapObjects[3]), 1);

    // Frame 52 (the bubble) and the edge arrows 278-285 in colours of their own.
    std::vector<testkit::SolidFrame> frames(286, testkit::SolidFrame{2, 2, 0x001f});
    // Bubble and arrows get different colours from the other frames, so the counts below can tell
    // which was drawn. Each frame is 2 by 2, so one marker covers 4 pixels.
    frames[52].pixel = 0x7c00;
    for (int f = 278; f <= 285; ++f) frames[f].pixel = 0x03e0;
    ASSERT_TRUE(testkit::loadSolidSprite(s_interface2Sprite, dir.file("interface2.sd"), frames));
    selectPixelFormat(PIXFMT_RGB555);
    initRenderer();
    std::vector<uint16_t> pixels(200 * 200, 0);
    setRenderTarget(pixels.data(), 200, 200);
    // A field of 2000 pixels shown on 200 scales by ten, taking 1000 to 100 and 200 to 20.
    s_field.pixelWidth = s_field.pixelHeight = 2000;
    const MinimapPlacement p{0, 0, 0, 0, 200, 200};  // the portals land at (100, 100) and (100, 20)
    const auto count = [&](uint16_t colour) {
        int n = 0;
        for (uint16_t px : pixels) n += px == colour;
        return n;
    };
    drawRouteMarkers(p, {0, 0, 199, 199});
    const uint16_t bubble = pixels[100 * 200 + 100];  // the sprite's red in the screen's format
    EXPECT_NE(bubble, 0) << "the bubble on the field's portal";
    EXPECT_EQ(count(bubble), 4) << "the other portal leads no route";

    std::fill(pixels.begin(), pixels.end(), 0);
    // The portal at (100, 100) now lies outside the drawing area, whose last pixel is (59, 59), so
    // an arrow replaces the bubble.
    drawRouteMarkers(p, {0, 0, 59, 59});
    EXPECT_EQ(count(bubble), 0);
    EXPECT_EQ(count(0), 200 * 200 - 4) << "an arrow at the edge toward the portal outside the area";
    int arrowX = 0, arrowY = 0;
    for (int i = 0; i < 200 * 200; ++i)
        if (pixels[i] != 0) {
            arrowX = i % 200;
            arrowY = i / 200;
            break;
        }
    // The portal lies diagonally beyond the bottom right corner, so the arrow's first pixel must
    // fall in the last ten columns and rows.
    EXPECT_TRUE(arrowX >= 50 && arrowX <= 59 && arrowY >= 50 && arrowY <= 59) << arrowX << "," << arrowY;

    std::fill(pixels.begin(), pixels.end(), 0);
    s_minimapQuestFilter.SetCheck(kQuestMarkerField, 0);
    drawRouteMarkers(p, {0, 0, 199, 199});
    EXPECT_EQ(count(0), 200 * 200) << "the Quest FIELD toggle off";
    // The renderer must let go of `pixels` before that local vector is destroyed.
    setRenderTarget(nullptr, 0, 0);
    s_interface2Sprite.Release();
    s_field.activeCount = 0;
    resetMinimapState();
}

}  // namespace
