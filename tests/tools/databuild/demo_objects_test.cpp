// The demo maps as the client reads them: the ground and weather (every map loads its set's
// tiles, every ground word names a tile of the set so the screen has no hole, and the two
// weather maps snow and rain), the object images of each map's set, and the warehouse gate
// of Oldharbor, keyed, shut to a player without its key until the server holds it open.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "client/app/client_config.h"
#include "client/data/job_table.h"
#include "client/data/sprite_registry.h"
#include "client/field/field_list_sprites.h"
#include "client/field/field_map.h"
#include "client/field/field_objects.h"
#include "client/field/ground_draw.h"
#include "client/field/map_object_draw.h"
#include "client/field/map_object_hover.h"
#include "client/field/object_draw.h"
#include "client/field/view_globals.h"
#include "client/field/weather.h"
#include "client/field/world_draw.h"
#include "engine/core/error_box.h"
#include "engine/render/render_target.h"
#include "engine/sprite/animation.h"
#include "engine/sprite/sprite.h"
#include "platform/fs.h"
#include "platform/msgbox.h"
#include "testkit/demo_action_objects.h"
#include "testkit/temp_dir.h"
#include "tests/tools/databuild/demo_steps.h"
#include "tests/tools/databuild/source_folder.h"
#include "tools/databuild/steps.h"

namespace {

class DemoObjects : public demotest::SharedDemoFolder<DemoObjects> {
public:
    static std::span<const char* const> steps() { return {}; }  // every step

protected:
    void SetUp() override {
        SharedDemoFolder::SetUp();
        plat::clearRecordedMessageBoxes();
        resetField();
        resetViewGlobals();
        resetObjectCounts();
        std::snprintf(s_scenarioTitle, sizeof s_scenarioTitle, "Dusk Vale");
        ASSERT_EQ(loadObjectCounts(), 1);
    }
    void TearDown() override {
        resetField();
        resetViewGlobals();
        resetObjectCounts();
        resetJob2Table();
        resetRenderer();
        s_scenarioTitle[0] = 0;
        SharedDemoFolder::TearDown();
    }
};

TEST_F(DemoObjects, EveryMapHasGroundForEachOfItsCellsAndItsWeather) {
    selectPixelFormat(PIXFMT_RGB555);
    initRenderer();
    struct Case {
        const char* map;
        int weather;
    };
    const Case cases[] = {{"[1]Oldharbor.rmd", kWeatherNone},
                          {"[2]Grassland.rmd", kWeatherNone},
                          {"[3]Frostfield.rmd", kWeatherSnow},
                          {"[4]Rainquay.rmd", kWeatherRain}};
    std::vector<uint16_t> screen(800 * 600);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.map);
        ASSERT_EQ(s_field.loadMap(c.map), 1);
        ASSERT_EQ(s_field.loadFieldImageData(), 1);
        EXPECT_EQ(mapWeatherKind(s_field.weatherBits), c.weather);
        const int tiles = s_field.tileSet.count();
        int cells = 0, missing = 0;
        for (int i = 0; i < s_field.width * s_field.height; ++i) {
            const uint16_t word = s_field.groundLayer[i];
            if (word & 0x8000) continue;
            ++cells;
            if ((word & 0x3FFF) >= tiles) ++missing;
        }
        EXPECT_GT(cells, 0);
        EXPECT_EQ(missing, 0);
        // The middle of the map is ground everywhere on screen.
        setRenderTarget(screen.data(), 800, 600);
        s_field.setViewOrigin(s_field.pixelWidth / 2 - 400, s_field.pixelHeight / 2 - 300);
        drawGroundTiles();
        setRenderTarget(nullptr, 0, 0);
        int black = 0;
        for (uint16_t p : screen) black += p == 0;
        EXPECT_EQ(black, 0);
    }
    EXPECT_EQ(plat::recordedMessageBoxes().size(), 0u);
}

TEST_F(DemoObjects, EachMapFindsItsImagesAndTheWarehouseGateBlocksUntilHeldOpen) {
    for (const char* map : {"[2]Grassland.rmd", "[1]Oldharbor.rmd"}) {
        SCOPED_TRACE(map);
        ASSERT_EQ(s_field.loadMap(map), 1);
        ASSERT_EQ(s_field.loadFieldImageData(), 1);
        EXPECT_EQ(s_field.objects.missingImage, 0);
        EXPECT_NE(s_field.objects.instanceImage(0), nullptr);
        EXPECT_NE(s_field.objects.instanceImage(1), nullptr);
    }
    cFIELD& f = s_field;
    EXPECT_EQ(f.mapObjects[0].keyItem, databuild::kWarehouseKeyItem);
    size_t maskSize = 0;
    EXPECT_NE(f.objects.blockingMask(databuild::kDemoGateImage, &maskSize), nullptr);
    // The gate stands on cell (10, 20); its mask covers it and the cells either side.
    auto gateRow = [] {
        const uint8_t* row = s_field.blockLayer + 20 * s_field.width;
        return std::vector<uint8_t>{row[8], row[9], row[10], row[11], row[12]};
    };
    EXPECT_EQ(gateRow(), (std::vector<uint8_t>{0, 0, 0, 0, 0}));
    f.refreshDoorObjects();
    EXPECT_EQ(gateRow(), (std::vector<uint8_t>{0, 1, 1, 1, 0}));
    f.selectedObject = 0;
    f.refreshDoorObjects();
    EXPECT_EQ(gateRow(), (std::vector<uint8_t>{0, 0, 0, 0, 0}));
    EXPECT_EQ(plat::recordedMessageBoxes().size(), 0u);
}

// Beside the warehouse gate: the cellar door, shut to the walk until the server's door word
// opens it, with the hero's standing place inside its box; the chest and the trap area with
// their chest number and trap level.
TEST_F(DemoObjects, TheCellarDoorBlocksUntilItsDoorWordOpensIt) {
    using namespace testkit;
    ASSERT_EQ(s_field.loadMap("[1]Oldharbor.rmd"), 1);
    ASSERT_EQ(s_field.loadFieldImageData(), 1);
    cFIELD& f = s_field;
    const MapObject& door = f.mapObjects[kDemoDoorObject];
    ASSERT_EQ(door.kind, kMapObjectDoor);
    EXPECT_EQ(door.state, kDemoDoorState);
    EXPECT_FALSE(door.hasKeyItem());
    auto row = [] {
        const uint8_t* r = s_field.blockLayer + kDemoDoorCellY * s_field.width;
        return std::vector<uint8_t>{r[kDemoDoorCellX - 2], r[kDemoDoorCellX - 1], r[kDemoDoorCellX], r[kDemoDoorCellX + 1],
                                    r[kDemoDoorCellX + 2]};
    };
    f.refreshDoorObjects();
    EXPECT_EQ(row(), (std::vector<uint8_t>{0, 1, 1, 1, 0}));
    const int centreX = door.left + (door.right - door.left) / 2, centreY = door.top + (door.bottom - door.top) / 2;
    EXPECT_EQ(f.isCellBlocked(centreX / 64, centreY / 32), 0) << "the approach ends on a blocked cell";
    const uint16_t word = kDemoDoorOpenWord;
    f.setMapObjectFlags(word & 0x3ff, word >> 10 & 1, word >> 11 & 1, word >> 12 & 1, word >> 13 & 1, word >> 14 & 1,
                        word >> 15 & 1);
    f.refreshDoorObjects();
    EXPECT_EQ(row(), (std::vector<uint8_t>{0, 0, 0, 0, 0}));

    EXPECT_EQ(f.mapObjects[kDemoChestObject].kind, kMapObjectChest);
    EXPECT_EQ(f.mapObjects[kDemoChestObject].instance, kDemoChestId);
    EXPECT_EQ(f.mapObjects[kDemoTrapObject].kind, kMapObjectSpecialArea);
    EXPECT_EQ(f.mapObjects[kDemoTrapObject].record[64], kDemoTrapLevel);
}

// The mouse finds the gate and the harbour master's house by their pictures: a point on the
// picture hits, the same screen point with the view moved away does not.
TEST_F(DemoObjects, TheGateAndTheHouseAreHitWhereTheirPicturesAre) {
    ASSERT_EQ(s_field.loadMap("[1]Oldharbor.rmd"), 1);
    ASSERT_EQ(s_field.loadFieldImageData(), 1);
    s_field.viewX = s_field.viewY = 0;
    const MapObject& gate = s_field.mapObjects[0];
    const MapObject& house = s_field.mapObjects[1];
    ASSERT_EQ(house.kind, kMapObjectEventArea);
    // Scan up from a cell centre for the first point the picture covers.
    auto firstHitAbove = [](int cx, int cy, auto hit) {
        for (int dy = 0; dy < 200; ++dy)
            if (hit(cx * 64 + 32, cy * 32 + 16 - dy)) return dy;
        return -1;
    };
    const int gateDy = firstHitAbove(10, 20, [&](int x, int y) { return hitDoorImages(gate, x, y); });
    ASSERT_GE(gateDy, 0) << "the gate's picture is not hit above its cell";
    const BuildingInstance& inst = s_field.objects.instances[house.instance];
    const int houseDy = firstHitAbove(inst.x >> 6, inst.y >> 5, [&](int x, int y) { return hitEventAreaImage(house, x, y); });
    ASSERT_GE(houseDy, 0) << "the house's picture is not hit above its cell";
    EXPECT_FALSE(hitDoorImages(gate, 5, 5));
    EXPECT_FALSE(hitEventAreaImage(house, 5, 5));

    s_field.viewX = 1000;
    EXPECT_FALSE(hitDoorImages(gate, 10 * 64 + 32, 20 * 32 + 16 - gateDy));
    EXPECT_FALSE(hitEventAreaImage(house, (inst.x & ~63) + 32, (inst.y & ~31) + 16 - houseDy));
}

// The gate and the house stand upright with their shadows, the gate opens in its second
// frame; Oldharbor marks its quay and Grassland draws its portal, each from the effect table's
// marker and portal slots, and the portals to the other maps carry the marker too.
TEST_F(DemoObjects, BuildingsCastShadowsAndTheMarkersHaveTheirAnimations) {
    for (const char* map : {"[1]Oldharbor.rmd", "[2]Grassland.rmd"}) {
        SCOPED_TRACE(map);
        ASSERT_EQ(s_field.loadMap(map), 1);
        ASSERT_EQ(s_field.loadFieldImageData(), 1);
        for (int instance : {0, 1}) {
            const cOBJ_ANM* image = s_field.objects.instanceImage(instance);
            ASSERT_NE(image, nullptr);
            EXPECT_TRUE(isUprightImage(image));
            EXPECT_NE(image->shadowFrame(0), nullptr);
            EXPECT_NE(s_field.objects.instances[instance].shadow, 0);
        }
        EXPECT_NE(s_field.objects.objectImage(databuild::kDemoGateImage)->frameData(1), nullptr);
        // After them, the portals the minimap reads (one on Oldharbor, two on Grassland),
        // linked to the marker set.
        const bool oldharbor = std::string(map) == "[1]Oldharbor.rmd";
        ASSERT_EQ(s_field.drawCount, oldharbor ? 2 : 3);
        for (int i = 1; i < s_field.drawCount; ++i) {
            const MapObject& portal = s_field.mapObjects[s_field.drawList[i]];
            EXPECT_EQ(portal.kind, kMapObjectMarkedPlace);
            EXPECT_EQ(portal.name[0], '[');
        }
        const MapObject& marked = s_field.mapObjects[s_field.drawList[0]];
        EXPECT_EQ(marked.kind, oldharbor ? kMapObjectMarkedPlace : kMapObjectPortal);
    }
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(plat::readWholeFile(plat::nativePath(dir_->path() + "/data/effect_data.dat"), bytes));
    auto table = std::make_unique<EffectDataFile>();
    const char* reason = nullptr;
    ASSERT_TRUE(parseEffectData(bytes.data(), bytes.size(), *table, &reason)) << reason;
    for (int slot : {kPortalEffectSlot, kMarkerEffectSlot}) {
        const uint16_t effect = effectIndexSlot(table->header, slot);
        ASSERT_LT(effect, table->count);
        cANM anim;
        EXPECT_EQ(anim.Load(plat::nativePath(dir_->path() + "/data/Effects/" + table->entries[effect].fileName).c_str(), 1), 1);
        EXPECT_GE(anim.m_iActionCount, 6);
    }
}

}  // namespace

namespace {

// Around the field-extras scene on Oldharbor's square (the hero at cell (20, 14)): the lamp
// posts and barrels come out of the sorted band to stand among the actors, the drain grates
// only out of the ground band, and nothing is left for the band drawn over everything.
TEST_F(DemoObjects, TheSquaresDecorationsStandAmongTheActorsAndTheGratesLieUnder) {
    ASSERT_EQ(s_field.loadMap("[1]Oldharbor.rmd"), 1);
    ASSERT_EQ(s_field.loadFieldImageData(), 1);
    EXPECT_EQ(s_field.objects.missingImage, 0);
    const IntRect view{1312 - 400, 464 - 270, 1312 + 400, 464 + 330};
    DrawEntry out[16];
    const int n = collectPlacements(out, 16, view);
    EXPECT_EQ(n, 5);
    const cOBJECT& o = s_field.objects;
    for (int i = 0; i < n; ++i) {
        const Placement& p = o.placements[out[i].id];
        EXPECT_TRUE(p.image == databuild::kDemoBarrelImage || p.image == databuild::kDemoLampImage) << p.image;
        EXPECT_NE(o.fieldObjectImages.get(p.image), nullptr);
    }
    const PlacementRange ground = o.placementsInView(o.groundBands, view);
    EXPECT_EQ(ground.end - ground.first, 2);
    for (int i = ground.first; i < ground.end; ++i) EXPECT_EQ(o.placements[i].image, databuild::kDemoGrateImage);
    const PlacementRange upper = o.placementsInView(o.upperBands, view);
    EXPECT_EQ(upper.end, upper.first);
}

// The field lists' pictures: the chest shut and open, the banner's ten label frames, and the
// effect table's guardian post, ten signs of two frames and two markers lit and plain.
TEST_F(DemoObjects, TheFieldListsHaveTheirPictures) {
    cSPRITE chest, banner;
    ASSERT_EQ(chest.Load(plat::nativePath(dir_->path() + "/data/misc/arca.sd").c_str(), 1), 1);
    EXPECT_NE(chest.m_pOwnPalette, nullptr);  // the hovered chest pulses through its palette
    EXPECT_GT(chest.getFrameWidth(1), 0);
    ASSERT_EQ(banner.Load(plat::nativePath(dir_->path() + "/data/misc/banner.sd").c_str(), 1), 1);
    EXPECT_GT(banner.getFrameWidth(9), 0);

    std::vector<uint8_t> bytes;
    ASSERT_TRUE(plat::readWholeFile(plat::nativePath(dir_->path() + "/data/effect_data.dat"), bytes));
    auto table = std::make_unique<EffectDataFile>();
    const char* reason = nullptr;
    ASSERT_TRUE(parseEffectData(bytes.data(), bytes.size(), *table, &reason)) << reason;
    const struct {
        int slot, count, actions, frames;
    } sets[] = {{kGuardianPostSlot, 1, 1, 6}, {kSignSetSlot, kSignKinds, 1, 2}, {kMarkerSetSlot, kMarkerSprites, 2, 4}};
    for (const auto& s : sets) {
        const uint16_t first = effectIndexSlot(table->header, s.slot);
        for (int k = 0; k < s.count; ++k) {
            SCOPED_TRACE(testing::Message() << "slot " << s.slot << " + " << k);
            ASSERT_LT(first + k, table->count);
            cANM anim;
            ASSERT_EQ(anim.Load(plat::nativePath(dir_->path() + "/data/Effects/" + table->entries[first + k].fileName).c_str(), 1), 1);
            EXPECT_EQ(anim.m_iActionCount, s.actions);
            EXPECT_EQ(anim.action(0)->m_iSteps, s.frames);
        }
    }
}

}  // namespace
