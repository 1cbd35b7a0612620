// The half-size view as a whole: one scene on a map drawn at half size, its camera placed by
// the follow camera far from the map's corner, with a standing creature, a corpse, a portal
// with its rings and a marker, a ground item and its label, a firework, a sprite of each of
// the three pools, a chest, a building, a ground placement, a standing and a flat trap, a sign
// with its title, a player's plate, a speech bubble, a damage number and the map's snow. The
// play view's world draw puts each where the view puts its map point (worldToScreenX/Y), the
// texts at their offsets from it, and the pickers take the actors, the corpse, the marker,
// the chest, the ground item, the traps and the sign where they are drawn; the snow moves as
// the map points do, the relevance box covers the map the screen shows, and a server pan
// keeps the same places.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <tuple>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "client/app/client_config.h"
#include "client/app/play_frame.h"
#include "client/app/scene_utils.h"
#include "client/data/item_model.h"
#include "client/data/skill_table.h"
#include "client/data/sprite_registry.h"
#include "client/field/actor.h"
#include "client/field/actor_manager.h"
#include "client/field/actor_set.h"
#include "client/field/chest_list.h"
#include "client/field/effect_manager.h"
#include "client/field/field_list_sprites.h"
#include "client/field/field_object_list.h"
#include "client/field/field_objects.h"
#include "client/field/field_map.h"
#include "client/field/firework_show.h"
#include "client/field/hover_state.h"
#include "client/field/iso_geometry.h"
#include "client/field/map_object_draw.h"
#include "client/field/map_objects.h"
#include "client/field/open_panel.h"
#include "client/field/sprite_effect_pool.h"
#include "client/field/trap_list.h"
#include "client/field/view_globals.h"
#include "client/field/weather.h"
#include "client/field/world_draw.h"
#include "client/hero/hero.h"
#include "client/hud/drop_clean_profiles.h"
#include "client/hud/ground_items.h"
#include "client/state/config_record.h"
#include "client/state/game_mode_state.h"
#include "client/state/ground_items.h"
#include "client/state/hero.h"
#include "client/state/message_box.h"
#include "engine/core/byte_order.h"
#include "engine/core/error_box.h"
#include "engine/core/fixed_math.h"
#include "engine/core/text_log.h"
#include "engine/display/input_device.h"
#include "engine/render/render_target.h"
#include "engine/ui/tooltip.h"
#include "platform/clock.h"
#include "platform/msgbox.h"
#include "testkit/actor_fixtures.h"
#include "testkit/actor_sprites.h"
#include "testkit/data_writers.h"
#include "testkit/effect_sprites.h"
#include "testkit/picture_writers.h"
#include "testkit/png_writer.h"
#include "testkit/rle_builder.h"
#include "testkit/sprite_effect_writers.h"
#include "testkit/temp_dir.h"
#include "testkit/ui_sprites.h"
#include "testkit/ui_surface.h"
#include "tests/client/hero/item_fixtures.h"

namespace {

constexpr int kWidth = 320, kHeight = 240;
constexpr uint16_t kPlayer = 3, kCreature = 20, kCorpse = 21;
constexpr uint16_t kPortalEffect = 8, kMarkerEffect = 9, kRocketEffect = 10, kPoolEffect = 12;
constexpr uint16_t kSwirl = 0x03FF, kSpark = 0x7FE0, kMarker = 0x001F, kRocket = 0x03E0, kPool = 0x4210;
constexpr uint16_t kItemColour = 0x3DEF, kArrow = 200;
constexpr uint16_t kCreatureBody = 150;  // a body set with a hit box
constexpr uint16_t kWhite = 0x7FFF;

// Map points of the scene. The hero stands at (4000, 3000); the camera puts it at (160, 129)
// of a 320 x 240 screen, the half-size origin at (1840, 1371).
struct Place {
    int x, y;
};
constexpr Place kHeroAt{4000, 3000}, kCreatureAt{4100, 3050}, kCorpseAt{3900, 3080}, kPortalAt{3850, 2950},
    kMarkerAt{4250, 3150}, kItemAt{4150, 2900}, kFireworkAt{3950, 2900}, kPoolAt{4050, 2880}, kChestAt{3760, 3100},
    kPlacementAt{4300, 2800}, kSortedPoolAt{3700, 2800}, kUpperPoolAt{3800, 3150};
// A building on cell (60, 86): its centre, map (3872, 2768), stands at (96, 13).
constexpr int kBuildingCol = 60, kBuildingRow = 86;
constexpr Place kBuildingAt{kBuildingCol * 64 + 32, kBuildingRow * 32 + 16};
constexpr uint16_t kChestColour = 0x3C0F, kBuildingColour = 0x0210, kPlacementColour = 0x2108;
constexpr uint16_t kSortedPoolEffect = 13, kUpperPoolEffect = 14, kSortedPool = 0x1CE7, kUpperPool = 0x5294;
// A standing trap and one lying flat, of the hero's own side; a sign of kind 4 (its title 7
// right of its foot) with its own title; a player whose plate shows, one who speaks, and a
// damage number on the creature.
constexpr Place kTrapAt{3720, 3000}, kFlatTrapAt{3740, 2780}, kSignAt{4180, 3142}, kNamedAt{3760, 2980},
    kSpeakerAt{4000, 3200};
constexpr uint16_t kStandingTrapSkill = 201, kFlatTrapSkill = 202, kTrapEffect = 15, kFlatTrapEffect = 16;
constexpr uint16_t kSignEffect = 17, kSignKind = 4;
constexpr uint16_t kTrap = 0x0C63, kFlatTrap = 0x35AD, kSign = 0x2529;
constexpr uint16_t kTitle565 = 0x841F, kTitle = 0x421F;  // (16, 32, 31) in 5-6-5, (16, 16, 31) in 5-5-5
constexpr uint16_t kNamed = 22, kSpeaker = 23;
constexpr uint16_t kBubbleCorner = 0x6B5A, kBubbleBand = 0x3A52, kNumber = 0x5EF7;

// An object image of one colour, w x h with its anchor at (ox, oy), upright.
testkit::Bytes solidObject(int w, int h, int ox, int oy, uint16_t colour) {
    testkit::SpriteBody body;
    body.bitsPerPixel = 8;
    body.palette.assign(256, 0);
    body.palette[1] = colour;
    const std::vector<uint8_t> one(static_cast<size_t>(w * h), 1);
    body.frames = {testkit::buildRleFrame8(w, h, ox, oy, one, uint8_t{0})};
    return testkit::buildObjectFile({.body = body, .objectValue = 1u});
}

class HalfSizeScene : public ::testing::Test {
protected:
    void SetUp() override {
        plat::setHeadless(true);
        plat::useManualClock(1'000'000);
        resetAll();
        std::snprintf(s_startDir, sizeof s_startDir, "%s", dir.path().c_str());
        selectPixelFormat(PIXFMT_RGB555);
        initRenderer();
        testkit::writeActorSprites(dir.path());
        ASSERT_EQ(testkit::loadActorSprites(), 1);
        setRenderTarget(screen.data(), kWidth, kHeight);
        s_screenWidth = kWidth;
        s_screenHeight = kHeight;
        s_fullViewHeight = 1;
        setFieldSize(100, 200);  // 6400 x 6400
        // What a map with the half-size flag leaves after its image load.
        s_halfScaleView = 1;
        s_imageScale = 50;
        s_hero.m_actorIndex = kPlayer;
        s_actorManager.setPlayerActor(s_hero);
        s_pPlayerActor->setPosition(kHeroAt.x, kHeroAt.y);
        s_actorManager.m_inputBox[2] = kWidth;
        s_actorManager.m_inputBox[3] = kHeight;
        installGroundItemHooks();
    }
    void TearDown() override {
        if (HasFailure()) ADD_FAILURE() << testkit::dumpRenderTargetForFailure();
        creatureBody.reset();
        resetAll();
        setRenderTarget(nullptr, 0, 0);
        testkit::resetUiState();
        plat::useSystemClock();
    }
    void resetAll() {
        s_pPlayerActor = nullptr;
        resetActorTable();
        resetActorManager();
        resetViewGlobals();
        resetClientConfig();
        resetWorldDraw();
        resetTextLogs();
        resetErrorBox();
        resetHero();
        resetHoverState();
        resetGroundItemList();
        resetSpriteEffectPools();
        s_fireworkShow.reset();
        resetSpriteRegistry();
        resetItemTables();
        s_arcaList.clear();
        s_field.objects.release();
        resetField();
        s_itemFieldShapeSprite.Release();
        s_arcaSprite.Release();
        s_hitTextSprite.Release();
        s_rainAnims[0].Release();
        resetGameModeState();
        resetFrameBox();
        resetTrapInstances();
        resetFieldObjects();
        s_effectManager.reset();
        resetSkillTable();
        // A box or a panel an earlier test left open holds the pickers and covers the view, and
        // a map title banner it left sliding covers the top of it.
        resetMessageBox();
        resetPanelState();
        resetSceneUtils();
        setDropCleanFolder(dir.path() + "/DC");
    }

    // An actor standing (or lying, for the corpse) with the fixture's body, at the size a
    // half-size map gives.
    static cACTOR& body(uint16_t id, Place at, uint16_t kind) {
        cACTOR& a = s_actors[id];
        a.m_wId = id;
        a.m_wKind = kind;
        a.m_wSide = 2;
        a.m_wJob = a.m_wMotion = 0;
        a.m_wRecordValid = 1;
        a.m_wVanishTimer = 0xffff;
        a.m_iHP = a.m_iMaxHP = 100;
        a.m_iAction = kActionStand;
        a.m_wWidthPct = a.m_wHeightPct = 50;
        a.setPosition(at.x, at.y);
        return a;
    }
    static void mapObject(int slot, Place at, uint16_t kind, bool drawn) {
        uint8_t r[kMapObjectRecordSize] = {};
        writeI32LE(r + 2, at.x - 10);
        writeI32LE(r + 6, at.y - 10);
        writeI32LE(r + 10, at.x + 10);
        writeI32LE(r + 14, at.y + 10);
        writeU16LE(r + 18, kind);
        r[23] = 1 << 3;  // a marker of category 1: action 0
        writeI16LE(r + 24, 1);
        ASSERT_EQ(s_field.insertMapObject(slot, r, drawn), 1);
    }
    void effect(uint16_t index, const testkit::Bytes& file) {
        ASSERT_TRUE(testkit::installEffectSprite(dir.path(), index, file));
    }
    void buildScene() {
        // The creature and the corpse whose death has played out.
        creatureBody = std::make_unique<testkit::InstalledBody>(dir, kCreatureBody, testkit::uniformBodySet(8, 4));
        cACTOR& creature = body(kCreature, kCreatureAt, 2);
        creature.m_wJob = creature.m_wMotion = kCreatureBody;
        cACTOR& corpse = body(kCorpse, kCorpseAt, 0);
        corpse.m_iAction = kActionDeath;
        corpse.m_wDeadTimer = 0xffff;
        corpse.m_iFrames = testkit::kActorSteps;
        corpse.m_iFrame = testkit::kActorSteps - 1;
        s_actorManager.rebuildActiveList();
        // The portal (swirl, then 2 x 2 sparks) and a marker.
        std::vector<std::vector<testkit::Bytes>> portal{
            {testkit::buildRleFrame16(10, 10, 5, 5, std::vector<uint16_t>(100, kSwirl))}};
        for (int a = 1; a <= 5; ++a)
            portal.push_back({testkit::buildRleFrame16(2, 2, 1, 1, std::vector<uint16_t>(4, kSpark))});
        effect(kPortalEffect, testkit::effectAnimationFile(portal, 64, false));
        effect(kMarkerEffect, testkit::effectAnimationFile(
                                  {{testkit::buildRleFrame16(6, 6, 3, 3, std::vector<uint16_t>(36, kMarker))}}, 64, false));
        writeU16LE(s_effectSpriteTable.m_header + kPortalEffectSlot, kPortalEffect);
        writeU16LE(s_effectSpriteTable.m_header + kMarkerEffectSlot, kMarkerEffect);
        mapObject(3, kPortalAt, kMapObjectPortal, true);
        mapObject(4, kMarkerAt, kMapObjectMarkedPlace, false);
        // A ground item.
        std::strcpy(reinterpret_cast<char*>(itemfix::makeTemplate(kArrow, 43).b + kTplName), "Arrow");
        itemTemplateTable()[kArrow].setU16(148, 1);
        ASSERT_TRUE(testkit::loadSolidSprite(s_itemFieldShapeSprite, dir.file("field.sd"),
                                             {{6, 6, 0}, {6, 6, kItemColour}}));
        GroundItem g;
        g.id = 7;
        g.templateIndex = kArrow;
        g.x = kItemAt.x;
        g.y = kItemAt.y;
        g.amount = 1;
        s_groundItems.addItem(g);
        // A rising firework and a sprite of the lower pool.
        effect(kRocketEffect, testkit::shapedEffectAnimation(std::vector<testkit::EffectActionShape>(5, {3, 64, 1, {}}),
                                                             kRocket));
        writeU16LE(s_effectSpriteTable.m_header + kFireworkRocketSlot, kRocketEffect);
        ASSERT_EQ(s_fireworkShow.add(kFireworkAt.x, kFireworkAt.y, kFireworkAt.x, kFireworkAt.y - 100, 1), 1);
        effect(kPoolEffect, testkit::shapedEffectAnimation({{1, 64, 1, {}}}, kPool));
        ASSERT_NE(s_spriteEffectPools[0].add(kPoolAt.x, kPoolAt.y, kPoolEffect, 0, 0, 0, 0, 1, kSpriteNoKey, 100, 0),
                  nullptr);
        // And one each of the sorted pool and the upper one.
        effect(kSortedPoolEffect, testkit::shapedEffectAnimation({{1, 64, 1, {}}}, kSortedPool));
        effect(kUpperPoolEffect, testkit::shapedEffectAnimation({{1, 64, 1, {}}}, kUpperPool));
        ASSERT_NE(s_spriteEffectPools[1].add(kSortedPoolAt.x, kSortedPoolAt.y, kSortedPoolEffect, 0, 0, 0, 0, 1,
                                             kSpriteNoKey, 100, 0),
                  nullptr);
        ASSERT_NE(s_spriteEffectPools[2].add(kUpperPoolAt.x, kUpperPoolAt.y, kUpperPoolEffect, 0, 0, 0, 0, 1,
                                             kSpriteNoKey, 100, 0),
                  nullptr);
        // A chest of lock level 0 with its map object.
        ASSERT_TRUE(testkit::loadSolidSprite(s_arcaSprite, dir.file("arca.sd"),
                                             {{8, 8, kChestColour}, {8, 8, kChestColour}}));
        s_arcaList.add(9, kChestAt.x, kChestAt.y, 0);
        // A building (the images at the half-size map's scale) and a ground placement.
        cOBJECT& o = s_field.objects;
        loadImage(o.objectImages, 1, solidObject(20, 20, 10, 4, kBuildingColour));
        o.objectImageCount = 2;
        o.instances[2].objectImage = 1;
        o.instances[2].state = kFreshInstanceState;
        s_field.objectLayer[kBuildingRow * s_field.width + kBuildingCol] = 0x4000 + 2;
        loadImage(o.fieldObjectImages, 0, solidObject(8, 8, 4, 8, kPlacementColour));
        o.placementCount = 1;
        o.placements[0] = {kPlacementAt.x, kPlacementAt.y, 0, 0};
        o.groundBands[0] = {0, 0};
        o.groundBands[1] = {1 << 20, 1};
        // The hero knows a trap skill; two traps of its side, one standing, one flat.
        s_hero.m_skills[0] = SkillRef{kStandingTrapSkill, 1};
        for (const auto& [skill, sprite, colour, flat] :
             {std::tuple{kStandingTrapSkill, kTrapEffect, kTrap, false}, std::tuple{kFlatTrapSkill, kFlatTrapEffect, kFlatTrap, true}}) {
            SkillRecord& r = skillRecords()[skill];
            SkillRecord::setDefaults(r);
            writeI16LE(r.b, static_cast<int16_t>(skill));
            writeU16LE(r.b + 196, 1);  // the trap key
            writeU16LE(r.b + 1614, sprite);
            writeU16LE(r.b + 1564, 100);
            writeU32LE(r.b + 1680, flat ? 0x800000u : 0u);
            effect(sprite, testkit::shapedEffectAnimation({{1, 64, 1, {}}}, colour));
        }
        for (const auto& [id, skill, place] :
             {std::tuple{5, kStandingTrapSkill, kTrapAt}, std::tuple{6, kFlatTrapSkill, kFlatTrapAt}}) {
            TrapInstance t;
            t.id = static_cast<uint16_t>(id);
            t.skillId = skill;
            t.x = place.x;
            t.y = place.y;
            t.radius = 12;
            t.bits = static_cast<uint16_t>(s_hero.m_side & 7);
            ASSERT_EQ(s_trapInstances.addIndexedRecord(t), 1);
        }
        // A sign with its own title.
        effect(kSignEffect + kSignKind, testkit::shapedEffectAnimation({{2, 64, 1, {}}}, kSign));
        writeU16LE(s_effectSpriteTable.m_header + kSignSetSlot, kSignEffect);
        s_fieldObjects.set({static_cast<uint16_t>(40 | kSignKind << 10), kTitle565,
                            static_cast<uint16_t>(kFieldObjectNoOwner | kFieldObjectOwnTitle),
                            static_cast<uint16_t>(kSignAt.x), static_cast<uint16_t>(kSignAt.y)},
                           "Shop");
        // A player whose plate shows and one who speaks, in the shared framed box.
        for (const auto& [id, place] : {std::pair{kNamed, kNamedAt}, std::pair{kSpeaker, kSpeakerAt}}) {
            cACTOR& a = body(id, place, 0);
            a.m_wJob = a.m_wMotion = kCreatureBody;
            a.m_wLevel = 30;
            std::snprintf(a.m_szName, sizeof a.m_szName, "Ann");
        }
        s_actors[kSpeaker].m_wSpeechTimer = 50;
        std::snprintf(s_actors[kSpeaker].m_szSpeech, sizeof s_actors[kSpeaker].m_szSpeech, "Hello");
        ASSERT_TRUE(testkit::loadSolidSprite(frameSprite, dir.file("frame.sd"),
                                             {{4, 4, kBubbleCorner}, {300, 3, kBubbleBand}, {3, 300, kBubbleBand}}));
        TooltipDesc desc;
        desc.leftTop = desc.rightTop = desc.leftBottom = desc.rightBottom = 0;
        desc.topBorder = desc.bottomBorder = 1;
        desc.leftBorder = desc.rightBorder = 2;
        desc.sprite = &frameSprite;
        ASSERT_EQ(s_frameBox.init(desc), 1);
        s_actorManager.rebuildActiveList();
        // A damage number of 7 on the creature's head: the hit-text frames n are 1 + n / 10
        // wide and 8 high.
        std::vector<testkit::SolidFrame> digits;
        for (int n = 0; n < 100; ++n) digits.push_back({1 + n / 10, 8, kNumber});
        ASSERT_EQ(testkit::loadSolidSprite(s_hitTextSprite, dir.file("hit_text.sd"), digits), 1);
        numberId = s_actors[kCreature].showDamageNumber(kNoEffect, 700, 3);
        ASSERT_NE(numberId, kNoEffect);
    }
    // The box of the pixels of a colour: left, top, right, bottom (inclusive); left > right
    // when there is none.
    std::vector<int> boxOf(uint16_t colour) const {
        int l = kWidth, t = kHeight, r = -1, b = -1;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                if (at(x, y) == colour) l = std::min(l, x), t = std::min(t, y), r = std::max(r, x), b = std::max(b, y);
        return {l, t, r, b};
    }
    void loadImage(ObjectImageBank& bank, int n, const testkit::Bytes& file) {
        const std::string name = "obj" + std::to_string(n) + (&bank == &s_field.objects.objectImages ? "b" : "p") + ".rso";
        testkit::writeDataFile(dir.path(), name, file);
        cOBJ_ANM& img = bank.slot(n);
        ASSERT_EQ(img.Load((dir.path() + "/" + name).c_str(), 1), 1);
        img.m_scale = static_cast<uint16_t>(s_imageScale);
    }
    // Pixels not of the cleared ground in the box around a screen point.
    int nearAny(int x, int y, int r) const {
        int n = 0;
        for (int py = y - 2 * r; py <= y + r; ++py)
            for (int px = x - r; px <= x + r; ++px) n += at(px, py) != 0;
        return n;
    }

    uint16_t at(int x, int y) const {
        if (x < 0 || y < 0 || x >= kWidth || y >= kHeight) return 0;
        return screen[static_cast<size_t>(y) * kWidth + x];
    }
    // Pixels of the colour in the box around a screen point (above it more than below: the
    // sprites stand on their foot).
    int near(uint16_t colour, int x, int y, int r) const {
        int n = 0;
        for (int py = y - 2 * r; py <= y + r; ++py)
            for (int px = x - r; px <= x + r; ++px) n += at(px, py) == colour;
        return n;
    }
    // The bodies are drawn red (the corpse) or magenta (the creature), darkened a little by
    // the actor's light: any such pixel, green clear and red strong.
    int nearBody(int x, int y, int r) const {
        int n = 0;
        for (int py = y - 2 * r; py <= y + r; ++py)
            for (int px = x - r; px <= x + r; ++px) {
                const uint16_t p = at(px, py);
                n += (p & 0x03E0) == 0 && (p & 0x7C00) >= 0x6000;
            }
        return n;
    }
    int everywhere(uint16_t colour) const {
        int n = 0;
        for (uint16_t p : screen) n += p == colour;
        return n;
    }
    static int screenX(Place p) { return worldToScreenX(p.x); }
    static int screenY(Place p) { return worldToScreenY(p.y); }
    // The mouse on a screen point, and its map point as the frame's input makes it.
    static void mouseAt(int x, int y) {
        s_mousePos = {x, y};
        s_worldMouseX = screenToWorldX(x);
        s_worldMouseY = screenToWorldY(y);
    }

    testkit::TempDir dir;
    std::unique_ptr<testkit::InstalledBody> creatureBody;
    cSPRITE frameSprite;
    uint16_t numberId = kNoEffect;
    std::vector<uint16_t> screen = std::vector<uint16_t>(kWidth * kHeight, 0);
};

TEST_F(HalfSizeScene, EveryKindIsDrawnWhereTheViewPutsItsMapPointAndPickedThere) {
    buildScene();
    s_actorManager.updateFollowCamera();
    ASSERT_EQ(s_field.viewHalfX, kHeroAt.x / 2 - kWidth / 2);
    ASSERT_EQ(s_field.viewHalfY, kHeroAt.y / 2 - kHeight * 7 / 13);
    ASSERT_EQ(screenX(kHeroAt), 160);
    ASSERT_EQ(screenY(kHeroAt), 129);

    drawWorldAndHud();
    // Each kind at its map point's screen place, and nowhere else.
    EXPECT_GT(nearBody(screenX(kCreatureAt), screenY(kCreatureAt), 8), 0);
    EXPECT_GT(nearBody(screenX(kCorpseAt), screenY(kCorpseAt), 8), 0);
    EXPECT_EQ(at(screenX(kPortalAt), screenY(kPortalAt)), kSwirl);
    EXPECT_EQ(near(kSwirl, screenX(kPortalAt), screenY(kPortalAt), 8), everywhere(kSwirl));
    EXPECT_EQ(at(screenX(kMarkerAt), screenY(kMarkerAt)), kMarker);
    EXPECT_EQ(near(kMarker, screenX(kMarkerAt), screenY(kMarkerAt), 4), everywhere(kMarker));
    EXPECT_GT(near(kItemColour, screenX(kItemAt), screenY(kItemAt), 4), 0);
    EXPECT_EQ(near(kItemColour, screenX(kItemAt), screenY(kItemAt), 4), everywhere(kItemColour));
    EXPECT_GT(near(kRocket, screenX(kFireworkAt), screenY(kFireworkAt), 4), 0);
    EXPECT_EQ(near(kRocket, screenX(kFireworkAt), screenY(kFireworkAt), 4), everywhere(kRocket));
    EXPECT_LE(everywhere(kRocket), 16) << "at half size";
    EXPECT_GT(near(kPool, screenX(kPoolAt), screenY(kPoolAt), 4), 0);
    EXPECT_EQ(near(kPool, screenX(kPoolAt), screenY(kPoolAt), 4), everywhere(kPool));
    for (const auto& [colour, place] : {std::pair{kSortedPool, kSortedPoolAt}, std::pair{kUpperPool, kUpperPoolAt}}) {
        EXPECT_GT(near(colour, screenX(place), screenY(place), 4), 0) << colour;
        EXPECT_EQ(near(colour, screenX(place), screenY(place), 4), everywhere(colour)) << colour;
    }
    EXPECT_GT(nearAny(screenX(kChestAt), screenY(kChestAt), 4), 0) << "the chest";
    EXPECT_GT(nearAny(screenX(kBuildingAt), screenY(kBuildingAt), 6), 0) << "the building";
    EXPECT_GT(nearAny(screenX(kPlacementAt), screenY(kPlacementAt), 4), 0) << "the placement";
    // The portal's sparks on their rings of 90 and 300 screen pixels, vertical halved.
    int sparks = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            if (at(x, y) != kSpark) continue;
            ++sparks;
            const double d = std::hypot(x - screenX(kPortalAt), 2.0 * (y - screenY(kPortalAt)));
            EXPECT_TRUE(std::abs(d - 90) < 5 || std::abs(d - 300) < 5) << x << "," << y;
        }
    EXPECT_GT(sparks, 0);
    // The traps, at half their scale.
    for (const auto& [colour, place] : {std::pair{kTrap, kTrapAt}, std::pair{kFlatTrap, kFlatTrapAt}}) {
        EXPECT_GT(near(colour, screenX(place), screenY(place), 4), 0) << colour;
        EXPECT_EQ(near(colour, screenX(place), screenY(place), 4), everywhere(colour)) << colour;
        EXPECT_LE(everywhere(colour), 16) << colour;
    }
    // The sign at its foot (its title below, with the other texts).
    EXPECT_GT(near(kSign, screenX(kSignAt), screenY(kSignAt), 6), 0);
    EXPECT_EQ(near(kSign, screenX(kSignAt), screenY(kSignAt), 6), everywhere(kSign));
    // The damage number: one digit at 280 % (just spawned), centred on the creature, its
    // anchor's height and 40 above it.
    const EffectPoolEntry* number = s_effectManager.entry(numberId);
    ASSERT_NE(number, nullptr);
    const std::vector<int> digit = boxOf(kNumber);
    ASSERT_LE(digit[0], digit[2]) << "the damage number";
    const int digits = static_cast<int>(std::strlen(number->text));
    ASSERT_GT(digits, 0);
    EXPECT_EQ(digit[0], screenX(kCreatureAt) + number->x - digits * (280 * 8 / 100) / 2);
    EXPECT_EQ(digit[1], screenY(kCreatureAt) + number->y + number->life - 122);

    // The pickers, the mouse on each drawn place.
    mouseAt(screenX(kCreatureAt), screenY(kCreatureAt) - 2);
    s_actorManager.pickHoveredActor();
    EXPECT_EQ(s_hoveredActor, kCreature);
    resetHoverState();
    s_hoveredActor = 0xffff;
    mouseAt(screenX(kCorpseAt), screenY(kCorpseAt) - 2);
    s_actorManager.pickHoveredCorpse();
    EXPECT_EQ(s_hoveredActor, kCorpse);
    s_hoveredActor = 0xffff;
    mouseAt(screenX(kMarkerAt), screenY(kMarkerAt));
    EXPECT_EQ(s_field.findMapObjectAt(s_worldMouseX, s_worldMouseY, true, false), 4u);
    mouseAt(screenX(kChestAt), screenY(kChestAt) - 2);
    const ChestEntry* chest = s_arcaList.find(9);
    ASSERT_NE(chest, nullptr);
    EXPECT_EQ(s_field.findMapObjectAt(s_worldMouseX, s_worldMouseY, true, false), chest->mapObject);
    s_field.hoverObject = kNoMapObject;
    mouseAt(screenX(kItemAt), screenY(kItemAt) - 1);
    EXPECT_EQ(pickGroundItem(s_worldMouseX, s_worldMouseY, 1), 1);
    EXPECT_EQ(s_groundItems.hovered, 7);
    for (const auto& [id, place] : {std::pair{5, kTrapAt}, std::pair{6, kFlatTrapAt}}) {
        mouseAt(screenX(place), screenY(place) - 1);
        EXPECT_EQ(s_trapInstances.pickTrap(s_worldMouseX, s_worldMouseY), id);
    }

    // With the labels shown, the hovered item's label is drawn centred over the item and is
    // hit at its ends.
    s_clientConfig.flags = kConfigGroundLabels;
    updateGroundItemLabels();
    const GroundItem& item = s_groundItems.slots[7];
    ASSERT_TRUE(item.laidOut());
    const int w = item.label[2] - item.label[0];
    screen.assign(screen.size(), 0);
    drawWorldAndHud();
    const int labelY = worldToScreenY(item.label[1] + 8) - 8 + 1;
    EXPECT_EQ(at(screenX(kItemAt) - w / 2, labelY), kWhite);
    EXPECT_EQ(at(screenX(kItemAt) + w / 2, labelY), kWhite);
    EXPECT_NE(at(screenX(kItemAt) - w / 2 - 2, labelY), kWhite);
    EXPECT_NE(at(screenX(kItemAt) + w / 2 + 2, labelY), kWhite);
    for (const int x : {screenX(kItemAt) - w / 2, screenX(kItemAt) + w / 2}) {
        mouseAt(x, labelY);
        s_groundItems.hovered = kNoGroundItem;
        EXPECT_EQ(pickGroundItem(s_worldMouseX, s_worldMouseY, 1), 1) << x;
    }

    // The relevance box holds every map point the screen shows.
    const IntRect box = getRelevanceBox();
    for (const int x : {0, kWidth - 1})
        for (const int y : {0, kHeight - 1}) {
            EXPECT_TRUE(isPointInRect(box, screenToWorldX(x), screenToWorldY(y))) << x << "," << y;
        }
}

// The texts the world draws over its places, with a font: the sign's title centred 7 right of
// its foot and 94 above it, inside the box the mouse picks (87 either side, 108 to 80 above),
// and picked there; the plate's name centred over the player's feet, its top the body's
// scaled height and 20 above them; the speaker's bubble from 20 left of its feet, its bottom
// 10 over the body's scaled height.
TEST_F(HalfSizeScene, TheTitlesPlatesAndBubblesStandAtTheirOffsetsFromTheirMapPoints) {
    testkit::useCellFontSlots();
    buildScene();
    s_actorManager.updateFollowCamera();
    ASSERT_EQ(screenX(kHeroAt), 160);
    // Another player's plate shows while the mouse is on it.
    mouseAt(screenX(kNamedAt), screenY(kNamedAt) - 2);
    s_actorManager.pickHoveredActor();
    ASSERT_EQ(s_hoveredActor, kNamed);
    drawWorldAndHud();
    const std::vector<int> title = boxOf(kTitle);
    const int titleX = screenX(kSignAt) + signOffset(kSignKind), titleY = screenY(kSignAt) - 94;
    ASSERT_LE(title[0], title[2]) << "the sign's title";
    EXPECT_NEAR((title[0] + title[2]) / 2, titleX, 2);
    EXPECT_NEAR((title[1] + title[3]) / 2, titleY, 4);
    EXPECT_GE(title[1], screenY(kSignAt) - 108);
    EXPECT_LE(title[3], screenY(kSignAt) - 80);
    cANM_BASE* set = s_actors[kNamed].getAnimationSet();
    ASSERT_NE(set, nullptr);
    const int plateTop = screenY(kNamedAt) - (getBodyHeight(set) * 50 / 100 + 20);
    const std::vector<int> plateBox = [&] {
        int l = kWidth, t = kHeight, r = -1, b = -1;
        for (int y = plateTop; y < plateTop + 16; ++y)
            for (int x = screenX(kNamedAt) - 40; x <= screenX(kNamedAt) + 40; ++x)
                if (at(x, y) == kWhite) l = std::min(l, x), t = std::min(t, y), r = std::max(r, x), b = std::max(b, y);
        return std::vector<int>{l, t, r, b};
    }();
    ASSERT_LE(plateBox[0], plateBox[2]) << "the plate's name";
    EXPECT_NEAR((plateBox[0] + plateBox[2]) / 2, screenX(kNamedAt), 2);
    EXPECT_GE(plateBox[1], plateTop + 2);
    mouseAt((title[0] + title[2]) / 2, (title[1] + title[3]) / 2);
    s_fieldObjects.update(1);
    EXPECT_EQ(s_fieldObjects.selectedFieldObject, 40);
    const std::vector<int> bubble = boxOf(kBubbleCorner);
    ASSERT_LE(bubble[0], bubble[2]) << "the speech bubble";
    EXPECT_EQ(bubble[0], screenX(kSpeakerAt) - 20);
    const int bubbleBottom = screenY(kSpeakerAt) - (getBodyHeight(set) * 50 / 100 + 10);
    EXPECT_NEAR(bubble[3], bubbleBottom, 4);
}

// The map's snow: as the camera follows the hero, every flake moves on the screen as the map
// points do (besides its own fall and drift), so it stays on the world.
TEST_F(HalfSizeScene, TheSnowMovesWithTheMapPointsAsTheCameraFollows) {
    constexpr uint16_t kFlake = 0x2D6B;
    testkit::writeDataFile(dir.path(), "flake.ani", testkit::shapedEffectAnimation({{1, 64, 1, {}}}, kFlake, 4, 4));
    ASSERT_EQ(s_rainAnims[0].Load((dir.path() + "/flake.ani").c_str(), 1), 1);
    buildScene();
    s_gameModeState.phase = kPhaseRun;
    s_field.fieldReady = 1;
    s_field.weatherBits = kWeatherSnow << 1;
    ASSERT_EQ(mapWeatherKind(s_field.weatherBits), kWeatherSnow);
    s_actorManager.updateFollowCamera();
    drawWorldAndHud();
    EXPECT_GT(everywhere(kFlake), 0);
    const std::vector<cSnow> before(std::begin(s_field.snow), std::end(s_field.snow));
    const int x0 = screenX(kHeroAt), y0 = screenY(kHeroAt);
    s_pPlayerActor->setPosition(kHeroAt.x + 64, kHeroAt.y + 32);
    s_actorManager.updateFollowCamera();
    const int dx = screenX(kHeroAt) - x0, dy = screenY(kHeroAt) - y0;
    ASSERT_NE(dx, 0);
    ASSERT_NE(dy, 0);
    screen.assign(screen.size(), 0);
    drawWorldAndHud();
    int followed = 0;
    for (size_t i = 0; i < before.size(); ++i) {
        if (!before[i].alive) continue;
        ++followed;
        EXPECT_FLOAT_EQ(s_field.snow[i].x, before[i].x + before[i].driftX + static_cast<float>(dx)) << i;
        EXPECT_FLOAT_EQ(s_field.snow[i].y, before[i].y + before[i].speedY + static_cast<float>(dy)) << i;
    }
    EXPECT_GT(followed, 0);
}

TEST_F(HalfSizeScene, AServerPanKeepsThePlacesOfTheDrawAndThePicking) {
    buildScene();
    s_actorManager.updateFollowCamera();
    // A pan to the creature's tile: it stands in the middle of the screen as the pan holds.
    const int cellX = kCreatureAt.x / 64, cellY = kCreatureAt.y / 32;
    s_panActive = 1;
    s_actorManager.startCameraPan(1, cellX, cellY, 6, 20);
    for (int u = 0; u < 6 + 2; ++u) s_actorManager.update();
    ASSERT_EQ(s_panActive, 1);
    EXPECT_EQ(worldToScreenX(cellX * 64), kWidth / 2);
    EXPECT_EQ(worldToScreenY(cellY * 32), kHeight * 7 / 13);
    screen.assign(screen.size(), 0);
    drawWorldAndHud();
    EXPECT_GT(nearBody(screenX(kCreatureAt), screenY(kCreatureAt), 8), 0);
    EXPECT_EQ(at(screenX(kPortalAt), screenY(kPortalAt)), kSwirl);
    const IntRect box = getRelevanceBox();
    EXPECT_TRUE(isPointInRect(box, kCreatureAt.x, kCreatureAt.y));
}

}  // namespace
