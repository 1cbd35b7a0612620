#include "testkit/in_game_frame_scene.h"

#include <cstdio>
#include <string>

#include "client/app/client_config.h"
#include "client/app/game_mode.h"
#include "client/app/in_game_scene.h"
#include "client/app/play_frame.h"
#include "client/data/sprite_registry.h"
#include "client/field/actor.h"
#include "client/field/actor_manager.h"
#include "client/field/field_map.h"
#include "client/field/view_globals.h"
#include "client/state/game_mode_state.h"
#include "engine/core/error_box.h"
#include "engine/render/render_target.h"
#include "testkit/actor_sprites.h"
#include "testkit/data_writers.h"
#include "testkit/map_writer.h"
#include "testkit/picture_writers.h"
#include "testkit/rle_builder.h"

namespace testkit {

namespace {

constexpr int kMapCells = InGameFrameScene::kMapCells;
constexpr uint16_t kWeaponItem = 10, kOffHandItem = 11;
constexpr int kBuildingStride = 4;  // cells between buildings, across and down

// A w x h object image of a few colour bands anchored at its bottom centre, with a shadow
// of its width; bit 0 of its value word stands it upright.
Bytes objectFile(int w, int h, bool upright) {
    SpriteBody body;
    body.bitsPerPixel = 8;
    body.palette.assign(256, 0);
    for (int i = 1; i < 8; ++i) body.palette[i] = static_cast<uint16_t>((i * 4) << 10 | (i * 3) << 5 | (31 - i * 2));
    std::vector<uint8_t> pixels(static_cast<size_t>(w * h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) pixels[static_cast<size_t>(y * w + x)] = (x + y) % 9 == 0 ? 0 : 1 + y * 7 / h;
    body.frames = {buildRleFrame8(w, h, w / 2, h - 1, pixels, uint8_t{0})};
    body.shadow = true;
    body.shadowFrames = {buildMaskFrame(w, h / 3, 0, h / 3 - 1, std::vector<uint8_t>(static_cast<size_t>(w * (h / 3)), 1))};
    return buildObjectFile({.body = body, .objectValue = upright ? 1u : 0u});
}

// Buildings on every fourth cell, one in three lying flat, and a decoration between each
// four of them; the images of map set 0.
void addBuildings(const std::string& root, MapFile& map) {
    writeDataFile(root, "data/checkObjectData.dat", writeObjectCounts({{0, 2, 1, 0}}));
    writeDataFile(root, "data/mapset/Grassland/Objects/sn__object_0000.rso", objectFile(96, 96, true));
    writeDataFile(root, "data/mapset/Grassland/Objects/sn__object_0001.rso", objectFile(128, 48, false));
    writeDataFile(root, "data/mapset/Grassland/Objects/sn__object_0000.rfo", objectFile(24, 32, true));
    map.mapSet = 0;
    map.objects.assign(static_cast<size_t>(kMapCells * kMapCells), 0);
    MapObjectsSection& section = map.objectSection;
    for (int cy = 0; cy < kMapCells; cy += kBuildingStride)
        for (int cx = 0; cx < kMapCells; cx += kBuildingStride) {
            const auto n = static_cast<uint16_t>(section.instances.size());
            const uint16_t image = (cx / kBuildingStride + cy / kBuildingStride) % 3 == 0 ? 1 : 0;
            section.instances.push_back({n, static_cast<uint16_t>(cx * 64 + 32), static_cast<uint16_t>(cy * 32 + 16),
                                         image, {}, 1});
            map.objects[static_cast<size_t>(cy * kMapCells + cx)] = static_cast<uint16_t>(0x4000 + n);
            section.placements.push_back({(cx + 2) * 64 + 32, (cy + 2) * 32 + 16, 0, 0});
        }
    section.sortedBands = {{0, 0}};
}

}  // namespace

InGameFrameScene::InGameFrameScene(uint32_t mapFlags) : screen(static_cast<size_t>(s_screenWidth) * s_screenHeight, 0) {
    selectPixelFormat(PIXFMT_RGB555);  // before the palettes load
    initRenderer();
    std::snprintf(s_startDir, sizeof s_startDir, "%s", dir.path().c_str());
    ActorSpriteSizes sizes;
    sizes.bodyWidth = 56;
    sizes.bodyHeight = 96;
    sizes.equipmentWidth = 48;
    sizes.equipmentHeight = 16;
    sizes.equipmentOverlap = 16;
    writeActorSprites(dir.path(), sizes);
    if (loadActorSprites() != 1) {
        error = "the actor sprites did not load";
        return;
    }
    makeWearableTemplate(kWeaponItem, 18, 0);
    makeWearableTemplate(kOffHandItem, 12, 0);
    setRenderTarget(screen.data(), s_screenWidth, s_screenHeight);
    resetViewGlobals();
    resetField();
    resetActorManager();

    MapFile map;
    map.width = map.height = kMapCells;
    map.name = "Bench Field";
    map.mapFlags = mapFlags;
    addBuildings(dir.path(), map);
    writeMapFileAt(dir.path(), "Dusk Vale", "[1]Bench Field.rmd", map);
    std::snprintf(s_scenarioTitle, sizeof s_scenarioTitle, "Dusk Vale");
    if (!loadObjectCounts() || !s_field.loadMap("[1]Bench Field.rmd") || !s_field.loadFieldImageData()) {
        error = "the demo map did not load";
        return;
    }
    if (s_field.objects.instanceCount == 0 || !s_field.objects.objectImage(0) || !s_field.objects.objectImage(1)) {
        error = "the buildings did not load";
        return;
    }

    // A crowd in the middle of the map, feet 40 pixels apart
    // across and 50 down, facing the eight ways in turn and walking on the spot.
    const int cx = kMapCells * 64 / 2, cy = kMapCells * 32 / 2;
    for (int i = 0; i < kActors; ++i) {
        cACTOR& a = s_actors[i];
        a.resetActor();
        a.m_wId = static_cast<uint16_t>(i);
        a.m_wJob = 0;
        a.m_wMotion = 0;
        a.m_wRecordValid = 1;
        a.m_wLookItem0 = kWeaponItem;
        a.m_wLookItem1 = kOffHandItem;
        a.m_iX = cx - 400 + i % 20 * 40;
        a.m_iY = cy - 250 + i / 20 * 50;
        a.m_iAngle = i % 8 * 45;
        a.setAction(0);
        a.m_iFrame = i % kActorSteps;
    }
    // The player stands in the middle of the crowd, so the camera has all of it in view.
    s_pPlayerActor = &s_actors[kActors / 2 + 10];
    s_actorManager.rebuildActiveList();
    s_gameModeState.currentMode = s_gameModeState.nextMode = kModeInGame;
    s_gameModeState.phase = s_gameModeState.nextPhase = kPhaseRun;
    // Counted from the map's entry, as the scene counts them: the glows and tones pulse with it.
    s_frameCounter = 0;
}

void playInGameFrame() {
    ++s_frameCounter;
    updatePlayFrame();
    drawInGameScene();
}

uint64_t pictureHash(const std::vector<uint16_t>& pixels) {
    uint64_t h = 1469598103934665603ull;
    for (uint16_t p : pixels) {
        h = (h ^ (p & 0xFF)) * 1099511628211ull;
        h = (h ^ (p >> 8)) * 1099511628211ull;
    }
    return h;
}

}  // namespace testkit
