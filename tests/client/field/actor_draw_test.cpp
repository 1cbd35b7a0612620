#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "client/app/game_mode.h"
#include "client/data/body_names.h"
#include "client/data/body_palettes.h"
#include "client/data/item_model.h"
#include "client/data/job_table.h"
#include "client/data/map_monster_preload.h"
#include "client/data/skill_table.h"
#include "client/data/sprite_registry.h"
#include "client/field/actor.h"
#include "client/field/actor_manager.h"
#include "client/field/actor_set.h"
#include "client/field/field_object_list.h"
#include "client/field/actor_palettes.h"
#include "client/field/field_map.h"
#include "client/field/view_globals.h"
#include "client/hero/hero.h"
#include "client/state/config_record.h"
#include "client/state/guild_name_table.h"
#include "client/state/hero.h"
#include "client/state/unit_event_words.h"
#include "engine/core/byte_order.h"
#include "engine/core/error_box.h"
#include "engine/core/text_log.h"
#include "engine/render/pixel_blend.h"
#include "engine/render/render_target.h"
#include "engine/render/sprite_blit.h"
#include "engine/sprite/sprite.h"
#include "engine/ui/tooltip.h"
#include "platform/msgbox.h"
#include "testkit/actor_fixtures.h"
#include "testkit/actor_record_writers.h"
#include "testkit/actor_sprites.h"
#include "testkit/data_writers.h"
#include "testkit/png_writer.h"
#include "testkit/sprite_tree.h"
#include "testkit/temp_dir.h"
#include "testkit/ui_sprites.h"
#include "testkit/ui_surface.h"

namespace {

using namespace testkit;

constexpr int kWidth = 160, kHeight = 120;
constexpr uint16_t kBackground = 0x7FFF;
constexpr uint16_t kShadowedBackground = 0x3DEF;  // each channel of white halved
constexpr int kFeetX = 80, kFeetY = 80;
constexpr uint16_t kFrameCorner = 0x7C00, kFrameBand = 0x03E0;
constexpr uint16_t kWeaponItem = 10, kOffHandItem = 11, kFarLookItem = 12;
constexpr uint16_t kWeaponClass = 18, kOffHandClass = 12;

class ActorDraw : public ::testing::Test {
protected:
    void SetUp() override {
        plat::setHeadless(true);
        resetErrorBox();
        std::snprintf(s_startDir, sizeof s_startDir, "%s", dir.path().c_str());
        resetSpriteRegistry();
        resetItemTables();
        resetViewGlobals();
        resetField();
        resetActorTable();
        s_frameCounter = 0;
        // Palettes are converted to the pixel format when they load.
        selectPixelFormat(PIXFMT_RGB555);
        initRenderer();
        writeActorSprites(dir.path());
        ASSERT_EQ(loadActorSprites(), 1);
        makeWearableTemplate(kWeaponItem, kWeaponClass, 0);
        makeWearableTemplate(kOffHandItem, kOffHandClass, 0);
        makeWearableTemplate(kFarLookItem, kWeaponClass, 18);

        setRenderTarget(screen.data(), kWidth, kHeight);
        clearScreen();

        actor.resetActor();
        actor.m_wId = 0;
        actor.m_wJob = 0;
        actor.m_wMotion = 0;
        actor.m_wRecordValid = 1;
        actor.m_iAction = kActionStand;
        actor.m_iX = kFeetX;
        actor.m_iY = kFeetY;
    }
    void TearDown() override {
        if (HasFailure()) ADD_FAILURE() << dumpRenderTargetForFailure();
        resetFrameBox();
        resetRenderer();
        resetSpriteRegistry();
        resetItemTables();
        resetViewGlobals();
        resetActorTable();
        s_frameCounter = 0;
    }

    void clearScreen() { screen.assign(screen.size(), kBackground); }
    // The shared framed box, in a corner colour and a band colour of its own.
    void useFrameBox() {
        ASSERT_TRUE(loadSolidSprite(frameSprite, dir.file("frame.sd"),
                                    {{4, 4, kFrameCorner}, {300, 3, kFrameBand}, {3, 300, kFrameBand}}));
        TooltipDesc desc;
        desc.leftTop = desc.rightTop = desc.leftBottom = desc.rightBottom = 0;
        desc.topBorder = desc.bottomBorder = 1;
        desc.leftBorder = desc.rightBorder = 2;
        desc.sprite = &frameSprite;
        ASSERT_EQ(s_frameBox.init(desc), 1);
    }
    uint16_t at(int x, int y) const { return screen[static_cast<size_t>(y) * kWidth + x]; }
    int count(uint16_t colour) const {
        int n = 0;
        for (uint16_t p : screen) n += p == colour;
        return n;
    }
    void equip() {
        actor.m_wLookItem0 = kWeaponItem;
        actor.m_wLookItem1 = kOffHandItem;
    }

    TempDir dir;
    std::vector<uint16_t> screen = std::vector<uint16_t>(kWidth * kHeight, kBackground);
    cACTOR actor;
    cSPRITE frameSprite;
};

// Where the fixture's shapes meet, relative to the feet (sizes of ActorSpriteSizes{}).
constexpr int kEquipmentRow = -12;
constexpr int kWeaponOverlapX = 5, kWeaponOnlyX = 12;
constexpr int kOffHandOverlapX = -6, kOffHandOnlyX = -12;

TEST_F(ActorDraw, EachEquipmentFrameLiesBehindOrInFrontOfTheBodyAsItsDirectionRowSays) {
    equip();
    struct DrawPath {
        const char* name;
        std::function<void(cACTOR&, int direction, int frame)> draw;
    };
    const DrawPath paths[] = {
        {"draw", [](cACTOR& a, int direction, int frame) {
             a.m_iDirection = direction;
             a.m_iFrame = frame;
             a.draw();
         }},
        {"drawBodyFrame", [](cACTOR& a, int direction, int frame) {
             a.drawBodyFrame(kFeetX, kFeetY, frame, direction, FX_OPAQUE, 0xffff, 1);
         }},
    };
    for (const DrawPath& path : paths)
        for (int direction = 0; direction < kActorDirections; ++direction)
            for (int frame = 0; frame < kActorSteps; ++frame) {
                SCOPED_TRACE(std::string(path.name) + " direction " + std::to_string(direction) + " frame " +
                             std::to_string(frame));
                clearScreen();
                path.draw(actor, direction, frame);
                const bool behind = kEquipmentBehind[direction][frame] == 1;
                const int y = kFeetY + kEquipmentRow;
                EXPECT_EQ(at(kFeetX + kWeaponOnlyX, y), kActorWeaponColour);
                EXPECT_EQ(at(kFeetX + kOffHandOnlyX, y), kActorOffHandColour);
                EXPECT_EQ(at(kFeetX + kWeaponOverlapX, y), behind ? kActorBodyColour : kActorWeaponColour);
                EXPECT_EQ(at(kFeetX + kOffHandOverlapX, y), behind ? kActorBodyColour : kActorOffHandColour);
            }
    // The ghost draw lends the frame and direction only for the call.
    actor.m_iDirection = 1;
    actor.m_iFrame = 0;
    actor.drawBodyFrame(kFeetX, kFeetY, 1, 2, FX_OPAQUE, 0xffff, 1);
    EXPECT_EQ(actor.m_iDirection, 1);
    EXPECT_EQ(actor.m_iFrame, 0);
}

TEST_F(ActorDraw, PreviewStandsOnTheGivenPointInColourOrGrayWithItsShadowAtTheFeet) {
    actor.m_iX = 5000;  // the preview ignores the actor's field position
    actor.m_wRecordValid = 0;
    actor.drawPreview(kFeetX, kFeetY, 1);
    EXPECT_EQ(actor.m_wRecordValid, 1);
    EXPECT_EQ(at(kFeetX, kFeetY - 1), kActorBodyColour);
    EXPECT_EQ(at(kFeetX - 8, kFeetY - 24), kActorBodyColour);  // top-left of the body
    EXPECT_EQ(at(kFeetX + 7, kFeetY - 1), kActorBodyColour);   // bottom-right
    EXPECT_EQ(at(kFeetX, kFeetY - 25), kBackground);
    EXPECT_EQ(at(kFeetX + 8, kFeetY - 1), kBackground);
    EXPECT_EQ(at(kFeetX, kFeetY), kShadowedBackground);
    EXPECT_EQ(at(kFeetX, kFeetY + 1), kShadowedBackground);
    EXPECT_EQ(at(kFeetX, kFeetY + 2), kBackground);

    clearScreen();
    actor.drawPreview(kFeetX, kFeetY, 0);
    const uint16_t gray = at(kFeetX, kFeetY - 1);
    EXPECT_NE(gray, kActorBodyColour);
    EXPECT_EQ(gray >> 10 & 31, gray & 31);
    EXPECT_EQ(gray >> 5 & 31, gray & 31);
    EXPECT_NE(gray & 31, 0);

    // The gray palette was the preview's own: the field draw is in colour again.
    clearScreen();
    actor.m_iX = kFeetX;
    actor.draw();
    EXPECT_EQ(at(kFeetX, kFeetY - 1), kActorBodyColour);
}

TEST_F(ActorDraw, SkippedActorsDrawNothingNotEvenTheirShadowOrMount) {
    equip();
    actor.m_wMount = 1;
    actor.m_wAuraKind = 1;
    struct Case {
        const char* name;
        std::function<void(cACTOR&)> change;
    };
    const Case cases[] = {
        {"name hidden (flag 0x4)", [](cACTOR& a) { a.m_dwFlags |= 0x4; }},
        {"status 0x4000 of word 3", [](cACTOR& a) { a.m_dwStatus[3] |= 0x4000; }},
        {"record not valid", [](cACTOR& a) { a.m_wRecordValid = 0; }},
        {"action beyond the set", [](cACTOR& a) { a.m_iAction = kActorActionCount; }},
        {"marked by another player", [](cACTOR& a) { a.m_dwFlags |= 0x1; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cACTOR copy = actor;
        c.change(copy);
        clearScreen();
        copy.draw();
        EXPECT_EQ(count(kBackground), kWidth * kHeight);
        // The see-through redraw behind a building leaves out what the draw leaves out.
        cACTOR behind = actor;
        c.change(behind);
        behind.drawSeeThrough();
        EXPECT_EQ(count(kBackground), kWidth * kHeight);
    }
    actor.draw();  // the unchanged actor does draw
    EXPECT_GT(count(kActorBodyColour), 0);
    clearScreen();
    cACTOR behind = actor;
    behind.drawSeeThrough();  // and is redrawn behind a building
    EXPECT_LT(count(kBackground), kWidth * kHeight);

    // The player's own actor stays out of the picture while another actor carries it: by
    // the hero's carrier word or by the link's carrier.
    s_pPlayerActor = &actor;
    cACTOR carrier;
    const struct {
        const char* name;
        uint16_t word;
        cACTOR* linked;
        bool drawn;
    } carried[] = {
        {"carrier word", 7, nullptr, false},
        {"link's carrier", 0xffff, &carrier, false},
        {"carrier word naming itself", 0, nullptr, true},
        {"not carried", 0xffff, nullptr, true},
    };
    for (const auto& c : carried) {
        SCOPED_TRACE(c.name);
        s_hero.m_leashActorId = c.word;
        s_pCarrierActor = c.linked;
        clearScreen();
        actor.draw();
        EXPECT_EQ(count(kActorBodyColour) > 0, c.drawn);
    }
    s_hero.m_leashActorId = 0xffff;
    s_pCarrierActor = nullptr;
    s_pPlayerActor = nullptr;
}

TEST_F(ActorDraw, MountSevenIsTheFifthCarpetInTheRedDrakePalette) {
    actor.m_wMount = 7;
    actor.draw();
    EXPECT_GT(count(kActorRedDrakeColour), 0);
    EXPECT_EQ(count(kActorCarpetColour), 0);
    EXPECT_GT(count(kActorBodyColour), 0);  // the rider on top
    EXPECT_EQ(actor.m_iAction, kActionStand);  // the riding pose lasts only for the draw

    // Behind a building the carpet is redrawn half transparent.
    clearScreen();
    actor.m_wMount = 1;
    cACTOR behind = actor;
    behind.drawSeeThrough();
    EXPECT_GT(count(halfAverage(kActorCarpetColour, kBackground)), 0);
    EXPECT_EQ(count(kActorCarpetColour), 0);
    EXPECT_EQ(behind.m_iAction, kActionStand);

    // The fifth carpet as mount 5 is in its own colours again.
    clearScreen();
    actor.m_wMount = 5;
    actor.draw();
    EXPECT_GT(count(kActorCarpetColour), 0);
    EXPECT_EQ(count(kActorRedDrakeColour), 0);
}

TEST_F(ActorDraw, KindsBeyondTheirTablesAddNothingToTheDraw) {
    actor.draw();
    const std::vector<uint16_t> plain = screen;

    struct Case {
        const char* name;
        std::function<void(cACTOR&)> change;
    };
    const Case cases[] = {
        {"mount 8", [](cACTOR& a) { a.m_wMount = 8; }},
        {"mount 31", [](cACTOR& a) { a.m_wMount = 31; }},
        {"aura companion 5", [](cACTOR& a) { a.m_wAuraKind = 5; }},
        {"aura companion 7", [](cACTOR& a) { a.m_wAuraKind = 7; }},
        {"left mini-pet 25", [](cACTOR& a) { a.m_wMiniPetLeft = 25; }},
        {"right mini-pet 0xffff", [](cACTOR& a) { a.m_wMiniPetRight = 0xffff; }},
        {"duel buff 5", [](cACTOR& a) { a.m_wDuelBuff = 5; }},
        {"guild buff 5", [](cACTOR& a) { a.m_wGuildBuff = 5; }},
        {"body variation 4", [](cACTOR& a) { a.m_wMotionVariant = 4; }},
        {"a weapon look code beyond the equipment columns", [](cACTOR& a) { a.m_wLookItem0 = kFarLookItem; }},
        {"job beyond the equipment rows",
         [](cACTOR& a) {
             a.m_wJob = 26;
             a.m_wLookItem0 = kWeaponItem;
             a.m_wLookItem1 = kOffHandItem;
         }},
        {"cast overlays beyond the actions", [](cACTOR& a) { a.m_iLinkWord = 0x7fff << 16 | kActorActionCount; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cACTOR copy = actor;
        c.change(copy);
        clearScreen();
        copy.draw();
        EXPECT_TRUE(screen == plain);
    }

    // The first entries of the same tables do draw.
    clearScreen();
    actor.m_wAuraKind = 1;
    actor.m_wMiniPetLeft = 0;
    actor.m_miniPetPos[0] = {kFeetX - 30, kFeetY};
    actor.draw();
    EXPECT_GT(count(kActorAuraColour), 0);
    EXPECT_GT(count(kActorMiniPetColour), 0);
}

// A monster body or variation that will not load is looked for, and logged, once a map: the
// draws after the first leave the disk and the log alone, a variation missing beside a
// preloaded body loads no second copy of the body, and the next map looks again.
TEST_F(ActorDraw, AMonsterBodyThatWillNotLoadIsLookedForOnceAMap) {
    // A body loaded per map whose monsters take their kind's variation.
    int body = 261;
    while (monsterLoadMode(body) != kLoadPerMap) ++body;
    const std::string file = bodyFileName(body);
    const std::string stem = file.substr(0, file.find('.'));
    constexpr int kKind = 5;
    struct Case {
        const char* what;
        std::string omitted;  // a file of the game folder not written
        uint32_t variation;   // the body variation of the map's monster kind
        std::string line;     // what the first draw logs
    };
    const Case cases[] = {
        {"the body's file is missing", "data/Monsters/" + file, 0,
         "body image missing : " + std::to_string(body) + " " + file},
        {"the variation the map lists is missing", "", 2,
         "body image variation missing : " + std::to_string(body) + " 2 " + stem + "_02.sad"},
    };
    auto linesNaming = [&] {
        int n = 0;
        for (int i = 0; i < logRecordCount(); ++i) n += std::strstr(getLogRecord(i), stem.c_str()) != nullptr;
        return n;
    };
    auto logged = [](const std::string& line) {
        for (int i = 0; i < logRecordCount(); ++i)
            if (line == getLogRecord(i)) return true;
        return false;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir game;
        std::snprintf(s_startDir, sizeof s_startDir, "%s", game.path().c_str());
        resetSpriteRegistry();
        SpriteTreeOptions tree;
        tree.omit = {c.omitted};
        writeSpriteTree(game.path(), tree);
        // The registry's monster step: the bodies loaded at start and the objects of the rest.
        ASSERT_EQ(s_effectSpriteTable.loadMonsterAndNpcBodies(nullptr, nullptr), 1);
        // The map's one monster kind wears the body.
        resetJob2Table();
        Job2Entry& e = g_job2Table.entries[kKind + kJob2IndexBase];
        e.ownKind = static_cast<uint16_t>(kKind + kJob2IndexBase);
        e.bodySprite = static_cast<uint32_t>(body);
        e.bodyVariation = c.variation;
        g_job2Table.monsters.assign(256, 0xffff);
        g_job2Table.monsters[0] = kKind;
        g_job2Table.monsterCount = 1;
        ASSERT_EQ(preloadMapMonsterSprites(0, nullptr), 1);

        resetTextLogs();
        cACTOR monster = actor;
        monster.m_wJobEntry = kKind + kJob2IndexBase;
        monster.m_wJob = static_cast<uint16_t>(body);
        monster.computeMotion();
        ASSERT_EQ(monster.m_wMotionVariant, c.variation);
        monster.m_iAction = 0;  // the tree's bodies have the one action
        monster.draw();
        EXPECT_TRUE(logged(c.line));
        monster.draw();
        EXPECT_EQ(linesNaming(), 2) << "the file looked for, and its two lines logged, once";
        EXPECT_EQ(s_bodyFallbackSprites[body] != nullptr, c.variation == 0) << "a second copy of a body with frames";

        ASSERT_EQ(preloadMapMonsterSprites(0, nullptr), 1);  // the next map, with the same kind
        monster.draw();
        monster.draw();
        EXPECT_EQ(linesNaming(), 4);
    }
    resetJob2Table();
    std::snprintf(s_startDir, sizeof s_startDir, "%s", dir.path().c_str());
}

TEST_F(ActorDraw, ADyingActorFadesWithoutItsEquipmentAndStopsThere) {
    equip();
    actor.m_wDeadTimer = 64;  // the body at alpha 64 / 4 = 16 of 32
    actor.m_wAuraKind = 1;
    actor.draw();
    const uint16_t faded = at(kFeetX, kFeetY - 12);
    EXPECT_NE(faded, kActorBodyColour);
    EXPECT_NE(faded, kBackground);
    EXPECT_EQ(at(kFeetX + kWeaponOnlyX, kFeetY + kEquipmentRow), kBackground);
    EXPECT_EQ(count(kActorAuraColour), 0);
}

// The server knocks an actor down by its status word (bit 0x200 of word 3).
TEST_F(ActorDraw, AKnockedDownActorLiesWhereItStands) {
    actor.m_iAction = 1;
    actor.m_iFrame = 0;
    actor.m_dwStatus[3] |= 0x200;
    actor.draw();
    EXPECT_EQ(at(kFeetX, kFeetY - 1), kActorBodyColour);
    EXPECT_EQ(actor.m_iAction, 1);  // the lying pose lasts only for the draw
    EXPECT_EQ(actor.m_iFrame, 0);

    // Moved while down, it lies at its new place.
    clearScreen();
    actor.setPosition(kFeetX - 40, kFeetY);
    actor.draw();
    EXPECT_EQ(at(kFeetX - 40, kFeetY - 1), kActorBodyColour);
    EXPECT_EQ(at(kFeetX, kFeetY - 1), kBackground);
}

TEST_F(ActorDraw, OneMirrorImageStandsBehindTheActorRaisedByItsHover) {
    actor.m_iAngle = 0;           // facing right: behind is 0.6 x 100 % = 60 pixels to the left
    actor.m_wMirrorImages = 1;
    actor.m_wFloatOffset = 5;
    actor.draw();
    // The overlay pass behind the body draws the clone once more at the unraised point, so
    // the lift shows at the top: only the raised copy reaches 5 rows above the body's top.
    const int top = kFeetY - ActorSpriteSizes{}.bodyHeight;
    EXPECT_EQ(at(kFeetX - 60, top - 5), kActorBodyColour);
    EXPECT_EQ(at(kFeetX - 60, top - 6), kBackground);
    EXPECT_EQ(at(kFeetX, kFeetY - 1), kActorBodyColour);  // the actor itself, unraised
}

TEST_F(ActorDraw, AShrunkRaisedBodyCastsItsShadowAtTheWholeLift) {
    // Half height, raised 20 by a scripted move: the body rises 10, its shadow lies 20 below
    // the feet and 10 to the left.
    actor.m_wHeightPct = 50;
    actor.m_iSkillMoveLift = 20;
    actor.draw();
    EXPECT_EQ(at(kFeetX - 10, kFeetY + 20), kShadowedBackground);
    EXPECT_EQ(at(kFeetX - 5, kFeetY + 10), kBackground);
    EXPECT_EQ(at(kFeetX, kFeetY - 15), kActorBodyColour);
    EXPECT_EQ(at(kFeetX, kFeetY - 1), kBackground);
}

TEST(ActorOrbiterKey, FoldsTheUpperCasedNameIntoOneWord) {
    EXPECT_EQ(cACTOR::orbiterNameKey(""), 0u);
    EXPECT_EQ(cACTOR::orbiterNameKey("ab"), 0x03004142u);
    EXPECT_EQ(cACTOR::orbiterNameKey("AB"), 0x03004142u);
    // Four letters pass 24 bits: (0x41424344 mod 0xFFFFFD) with 'A'^'B'^'C'^'D' = 4 on top.
    EXPECT_EQ(cACTOR::orbiterNameKey("abcd"), (0x41424344u % 0xFFFFFDu) | 4u << 24);
}

}  // namespace

namespace {

TEST_F(ActorDraw, PalettesOfTheFrameColourBodyAndWeaponAndGoBackAfterwards) {
    equip();
    actor.m_iDirection = 0;
    actor.m_iFrame = 0;
    const int y = kFeetY + kEquipmentRow;
    // The only tint is the black flag: body and weapon both black.
    actor.m_dwFlags = 0x1;
    s_pPlayerActor = &actor;  // a marked actor shows to its own player
    actor.draw();
    EXPECT_EQ(at(kFeetX, kFeetY - 4), 0);
    EXPECT_EQ(at(kFeetX + kWeaponOnlyX, y), 0);
    EXPECT_EQ(at(kFeetX + kOffHandOnlyX, y), 0);
    s_pPlayerActor = nullptr;

    // A palette set of the body colours it by the look grade; without a tint the sprite
    // takes the set's palette itself.
    actor.m_dwFlags = 0;
    s_bodyPalettes[0].palettes[1] = std::make_unique<uint16_t[]>(256);
    s_bodyPalettes[0].palettes[0] = std::make_unique<uint16_t[]>(256);
    s_bodyPalettes[0].palettes[1][1] = 0x1234;
    s_bodyPalettes[0].count = 2;
    actor.m_wLookGrade = 1;
    clearScreen();
    actor.draw();
    EXPECT_EQ(at(kFeetX, kFeetY - 4), 0x1234);
    EXPECT_EQ(at(kFeetX + kWeaponOnlyX, y), kActorWeaponColour);
    resetBodyPalettes();

    // The glow of row 4 at step 40 blends the weapon 40 % toward orange.
    buildWeaponGlowTable();
    actor.m_wLookGrade = 0;
    actor.m_wLookEffect = 4;
    s_frameCounter = 40;
    clearScreen();
    actor.draw();
    EXPECT_EQ(at(kFeetX + kWeaponOnlyX, y), (12 << 10) | (27 << 5));  // green (0, 31, 0) toward (31, 21, 0)
    EXPECT_EQ(at(kFeetX, kFeetY - 4), kActorBodyColour);
    // A job without a weapon item loses its glow code.
    actor.m_wLookItem0 = 0xffff;
    actor.draw();
    EXPECT_EQ(actor.m_wLookEffect, 0xffff);
}

// Two heroes share the body and weapon sprites: whatever the first left on them, the second
// is drawn in its own look grade and with its own weapon, whether it fades in, lies knocked
// down or stands with a raised clone.
TEST_F(ActorDraw, AnActorDrawnAfterAnotherOfItsBodyWearsItsOwnPalettes) {
    constexpr uint16_t kGradeZero = 0x0421, kGradeOne = 0x1234;
    s_bodyPalettes[0].palettes[0] = std::make_unique<uint16_t[]>(256);
    s_bodyPalettes[0].palettes[1] = std::make_unique<uint16_t[]>(256);
    s_bodyPalettes[0].palettes[0][1] = kGradeZero;
    s_bodyPalettes[0].palettes[1][1] = kGradeOne;
    s_bodyPalettes[0].count = 2;
    buildWeaponGlowTable();
    s_frameCounter = 40;
    equip();
    actor.m_iDirection = 0;
    actor.m_iFrame = 0;
    actor.m_wLookEffect = 4;  // the first one's weapon glows toward orange
    const int top = kFeetY - ActorSpriteSizes{}.bodyHeight;
    struct Case {
        const char* what;
        std::function<void(cACTOR&)> set;
        int bodyX, bodyY;  // a pixel of the second one's body
        bool weaponShows;  // its weapon stands at the usual place
    };
    const Case cases[] = {
        {"appearing", [](cACTOR& b) { b.m_wVanishTimer = 0xfffe; }, kFeetX, kFeetY - 4, true},
        {"knocked down", [](cACTOR& b) { b.m_dwStatus[3] |= 0x200; }, kFeetX, kFeetY - 1, false},
        {"raised clone", [](cACTOR& b) { b.m_wMirrorImages = 1, b.m_wFloatOffset = 5; }, kFeetX - 60, top - 5, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        cACTOR second;
        second.resetActor();
        second.m_wId = 1;
        second.m_wJob = 0;
        second.m_wMotion = 0;
        second.m_wRecordValid = 1;
        second.m_iAction = kActionStand;
        second.m_iX = kFeetX;
        second.m_iY = kFeetY;
        second.m_wLookItem0 = kWeaponItem;
        second.m_wLookGrade = 1;
        c.set(second);
        actor.draw();
        ASSERT_EQ(at(kFeetX, kFeetY - 4), kGradeZero);
        clearScreen();
        second.draw();
        EXPECT_EQ(at(c.bodyX, c.bodyY), kGradeOne);
        if (c.weaponShows) {
            EXPECT_EQ(at(kFeetX + kWeaponOnlyX, kFeetY + kEquipmentRow), kActorWeaponColour);
        }
        clearScreen();
    }
    resetBodyPalettes();
}

TEST_F(ActorDraw, ThePlayersLeftAbilityReachTurnsRoundItsActorWhenAsked) {
    // Black ground, so the white arc shows; the same picture without the arc to compare.
    auto drawn = [&] {
        screen.assign(screen.size(), 0);
        actor.draw();
        return screen;
    };
    // Every changed pixel on the flattened circle round the feet (the vertical distance
    // counts twice), and enough of them for 80 degrees fading as they go.
    auto expectArcOfReach = [&](const std::vector<uint16_t>& arc, const std::vector<uint16_t>& plain, int reach) {
        const int radius = actor.m_wHeightPct * (reach + actor.getRadius(0)) / 100;
        int changed = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const size_t i = static_cast<size_t>(y) * kWidth + x;
                if (arc[i] == plain[i]) continue;
                ++changed;
                const int dx = x - kFeetX, dy = 2 * (y - kFeetY);
                const double d = std::sqrt(double(dx * dx + dy * dy));
                EXPECT_NEAR(d, radius, 3.0) << x << "," << y;
            }
        EXPECT_GT(changed, radius / 2);
    };
    const std::vector<uint16_t> plain = drawn();
    resetHero();
    // The left ability's reach is the first value of the weapon worn.
    SkillRecord& reach = skillRecords()[30];
    SkillRecord::setDefaults(reach);
    writeU16LE(reach.b, 30);
    writeU16LE(reach.b + 192, 100);
    writeU16LE(reach.b + 1078, 10000);
    s_hero.m_skills[3] = {30, 1};
    s_hero.m_equip[0].clear();
    s_hero.m_equip[0].setTemplateIndex(kWeaponItem);
    s_hero.m_equip[0].setCount(1);
    s_hero.m_equip[0].setValue(0, 40);
    s_pPlayerActor = &actor;
    s_hero.m_abilities[0] = 3;
    EXPECT_EQ(drawn(), plain);  // the option is off
    s_clientConfig.flags |= kConfigRangeArc;
    const std::vector<uint16_t> arc = drawn();
    expectArcOfReach(arc, plain, 40);
    // Another weapon: the arc follows at once.
    s_hero.m_equip[0].setValue(0, 25);
    expectArcOfReach(drawn(), plain, 25);
    s_hero.m_equip[0].setValue(0, 40);
    // It turns with the frame counter, and only the player's own actor with a left ability
    // draws it.
    s_frameCounter = 45;
    EXPECT_NE(drawn(), arc);
    s_hero.m_abilities[0] = 0xffff;
    s_frameCounter = 0;
    EXPECT_EQ(drawn(), plain);
    s_hero.m_abilities[0] = 3;
    s_pPlayerActor = nullptr;
    EXPECT_EQ(drawn(), plain);
    resetClientConfig();
    resetHero();
    SkillRecord::setDefaults(reach);
}

}  // namespace

namespace {

int green(uint16_t pixel) { return pixel >> 5 & 31; }
int red(uint16_t pixel) { return pixel >> 10 & 31; }

TEST_F(ActorDraw, ACloakedOrTranslucentActorIsDrawnAtItsSidesLevel) {
    // White ground: a red body keeps its red and lets the ground's green through as far as
    // it is transparent; a shadow darkens the green by its level.
    equip();
    actor.m_iDirection = 1;
    actor.m_iFrame = 0;
    ASSERT_EQ(kEquipmentBehind[1][0], 0);  // the weapon stands in front of the body
    actor.m_wMiniPetLeft = 0;
    actor.m_miniPetPos[0] = {kFeetX - 40, kFeetY};
    actor.m_wId = 7;  // not the hovered actor, which the see-through pass would take
    s_hoveredActor = 0xffff;
    s_hero.m_side = 1;
    s_hero.m_pendingTargetActor = 0xffff;
    struct Case {
        const char* what;
        uint32_t cloak, translucent;  // status bits 0x10000 of words 0 and 3
        uint16_t side;
        int bodyGreen, shadowGreen;
        bool pets;
    };
    const Case cases[] = {
        {"in full view", 0, 0, 2, 0, 15, true},
        {"cloaked, own side", 0x10000, 0, 1, 15, 19, true},  // half transparent, shadow 12
        {"cloaked, other side", 0x10000, 0, 2, 27, 27, false},  // alpha 4, shadow 4
        {"translucent, own side", 0, 0x10000, 1, 15, 19, true},
        {"translucent, other side", 0, 0x10000, 2, 23, 23, true},  // alpha 8, shadow 8
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        actor.m_dwStatus[0] = c.cloak;
        actor.m_dwStatus[3] = c.translucent;
        actor.m_wSide = c.side;
        clearScreen();
        actor.draw();
        EXPECT_GE(red(at(kFeetX, kFeetY - 12)), 30);
        EXPECT_NEAR(green(at(kFeetX, kFeetY - 12)), c.bodyGreen, 1);
        EXPECT_NEAR(green(at(kFeetX, kFeetY + 1)), c.shadowGreen, 1);
        // The weapon (green) takes the body's level: its red is the ground's let through.
        EXPECT_NEAR(red(at(kFeetX + kWeaponOnlyX, kFeetY + kEquipmentRow)), c.bodyGreen, 1);
        EXPECT_EQ(count(kActorMiniPetColour) > 0, c.pets);
    }

    // The player's own cloaked actor is left to the see-through pass: no body or weapon here,
    // only its shadow.
    s_pPlayerActor = &actor;
    actor.m_dwStatus[0] = 0x10000;
    actor.m_dwStatus[3] = 0;
    actor.m_wSide = 1;
    clearScreen();
    actor.draw();
    EXPECT_EQ(at(kFeetX, kFeetY - 12), kBackground);
    EXPECT_EQ(at(kFeetX + kWeaponOnlyX, kFeetY + kEquipmentRow), kBackground);
    EXPECT_NEAR(green(at(kFeetX, kFeetY + 1)), 19, 1);
    s_pPlayerActor = nullptr;
    s_hero.m_side = 0;
}

TEST_F(ActorDraw, MarkedActorsShowToOperatorsAndHiddenMotionsWaitForTheWorld) {
    actor.m_dwFlags = 0x1;
    s_hero.m_privilege = 2;
    actor.draw();
    EXPECT_EQ(count(kBackground), kWidth * kHeight);
    s_hero.m_privilege = 3;
    actor.draw();
    EXPECT_LT(count(kBackground), kWidth * kHeight);
    s_hero.m_privilege = 0;
    actor.m_dwFlags = 0;

    s_bodySprites[254] = s_bodySprites[0];
    actor.m_wMotion = 254;
    for (int frames : {2, 0}) {
        SCOPED_TRACE(frames);
        s_actorManager.m_specialMotionFrames = frames;
        clearScreen();
        actor.draw();
        EXPECT_EQ(count(kActorBodyColour) > 0, frames == 0);
    }
    s_bodySprites[254] = nullptr;
    s_actorManager.m_specialMotionFrames = 0;
}

// An item's transformation (body 211 for the form of item code 329) is the player's own body
// once its actor is bound from the hero; the ended form gives the job's body back. The form's
// body is the fixture's figure drawn larger, so the two tell apart by the pixels they cover.
// A transformation other than the stone one draws its form in the form's own colours, with
// the tints and the hover as any body: never in what the last actor drawn on that picture
// left on it (here a knight blackened by its flag, on the same picture).
TEST_F(ActorDraw, ATransformedActorWearsItsFormsOwnPaletteWithItsTintAndHover) {
    constexpr int kFormSet = 162;  // the set status bit 0x400 of word 3 turns its bearer into
    s_bodySprites[kFormSet] = s_bodySprites[0];
    constexpr uint16_t kGreyRed = (9 << 10) | (9 << 5) | 9;         // red (31, 0, 0) in grey
    constexpr uint16_t kBrightGreyRed = (13 << 10) | (13 << 5) | 13;  // and that at 150 %
    struct Case {
        const char* what;
        uint32_t status0;
        bool hovered;
        uint16_t body;
    };
    const Case cases[] = {
        {"untinted", 0, false, kActorBodyColour},
        {"greyed", 0x80, false, kGreyRed},
        {"greyed and hovered", 0x80, true, kBrightGreyRed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        actor.m_dwFlags = 0x1;
        s_pPlayerActor = &actor;  // a marked actor shows to its own player
        actor.draw();
        s_pPlayerActor = nullptr;
        ASSERT_EQ(at(kFeetX, kFeetY - 4), 0);
        clearScreen();
        cACTOR& form = s_actors[3];
        form.resetActor();
        form.m_wId = 3;
        form.m_wJob = 0;
        form.m_wMotion = 0;
        form.m_wRecordValid = 1;
        form.m_iAction = kActionStand;
        form.m_iX = kFeetX;
        form.m_iY = kFeetY;
        form.m_dwStatus[0] = c.status0;
        form.m_dwStatus[3] = 0x400;
        tickActor(form);  // which marks it transformed
        ASSERT_TRUE(form.m_bTransformed);
        s_hoveredActor = c.hovered ? 3 : 0xffff;
        form.draw();
        EXPECT_EQ(at(kFeetX, kFeetY - 4), c.body);
        clearScreen();
    }
    s_hoveredActor = 0xffff;
    s_bodySprites[kFormSet] = nullptr;
}

TEST_F(ActorDraw, ATransformedHerosOwnActorDrawsTheTransformationBody) {
    ActorSpriteSizes large;
    large.bodyWidth = 30;
    large.bodyHeight = 40;
    writeDataFile(dir.path(), "form.ani", actorBodyFile(large));
    cANM form;
    ASSERT_NE(form.Load(installFile("form.ani").c_str(), 1), 0);
    s_bodySprites[211] = &form;
    resetHero();
    s_hero.m_actorIndex = 5;
    s_hero.m_job = 0;
    auto bodyPixels = [&] {
        s_actorManager.setPlayerActor(s_hero);
        cACTOR& a = *s_pPlayerActor;
        a.m_iX = kFeetX;
        a.m_iY = kFeetY;
        clearScreen();
        a.draw();
        return count(kActorBodyColour);
    };
    const ActorSpriteSizes own;
    EXPECT_EQ(bodyPixels(), own.bodyWidth * own.bodyHeight);

    s_hero.transformByItem(329, 600, 3);
    EXPECT_EQ(bodyPixels(), large.bodyWidth * large.bodyHeight);
    EXPECT_EQ(s_pPlayerActor->m_wJob, 211);
    EXPECT_EQ(s_pPlayerActor->m_wMotion, 211);

    s_hero.endTransformation();
    EXPECT_EQ(bodyPixels(), own.bodyWidth * own.bodyHeight);
    EXPECT_EQ(s_pPlayerActor->m_wJob, 0);
    s_bodySprites[211] = nullptr;
    s_pPlayerActor = nullptr;
    resetHero();
}

TEST_F(ActorDraw, AGuildEmblemTheTableLacksIsAskedForOnceAWhile) {
    std::snprintf(actor.m_szName, sizeof actor.m_szName, "Knight");
    actor.m_wLevel = 30;
    actor.m_wDisplayMark = 7;
    s_guildNameTable.clear();
    struct Step {
        const char* what;
        uint16_t waitBefore, waitAfter;
        bool known;
    };
    const Step steps[] = {
        {"missing: asked, and the wait starts", 0, 128, false},
        {"missing while waiting: not asked", 5, 5, false},
        {"received: drawn, nothing asked", 0, 0, true},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        if (s.known) {
            const uint8_t emblem[16] = {};
            s_guildNameTable.set(7, emblem, 0, 1, 2);
        }
        s_hero.m_drawRequestWait = s.waitBefore;
        ++s_frameCounter;  // one plate a frame
        actor.drawNamePlate(kFeetX, kFeetY);
        EXPECT_EQ(s_hero.m_drawRequestWait, s.waitAfter);
    }
    s_guildNameTable.clear();
    s_hero.m_drawRequestWait = 0;
}

// The plate stands the set's height (+ 20) over the feet; a class body in its frozen action
// (7) takes the frame's own reach above the feet, 15 more, scaled, and 15 more again.
TEST_F(ActorDraw, APlateOverAFrozenClassBodyFollowsItsFramesTop) {
    const int setHeight = getBodyHeight(actor.getAnimationSet());
    const int reach = ActorSpriteSizes{}.bodyHeight;  // the frame's top lies this far above the feet
    s_bodySprites[100] = s_bodySprites[0];              // a creature body of the same picture
    struct Case {
        const char* what;
        int motion, action;
        uint16_t percent;
        int height;
    };
    const Case cases[] = {
        {"standing", 0, kActionStand, 100, setHeight + 20},
        {"frozen class body", 0, kActionFrozen, 100, reach + 15 + 15},
        {"frozen class body at half size", 0, kActionFrozen, 50, (reach + 15) * 50 / 100 + 15},
        {"frozen creature", 100, kActionFrozen, 100, setHeight + 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        actor.m_wMotion = static_cast<uint16_t>(c.motion);
        actor.m_iAction = c.action;
        actor.m_iFrame = 0;
        actor.m_wWidthPct = actor.m_wHeightPct = c.percent;
        EXPECT_EQ(actor.getPlateHeight(), c.height);
    }
    s_bodySprites[100] = nullptr;
}

// The hit-point bar is three frames of the bar sprite laid in order: the row's first frame
// cut to the filled width, its end cap at the plate's right edge, then its middle over the
// first, cut to the plate. With a first frame as wide as the middle, the middle is what shows.
TEST_F(ActorDraw, APlatesHitPointBarLaysItsMiddleOverItsFirstFrame) {
    constexpr uint16_t kFirst = 0x001f, kEnd = 0x7c00, kMiddle = 0x03e0;
    std::vector<SolidFrame> frames(12, SolidFrame{1, 1, kBackground});
    frames[9] = {120, 4, kFirst};  // row 9: a character of the player's side
    frames[10] = {120, 4, kEnd};
    frames[11] = {120, 4, kMiddle};
    ASSERT_TRUE(loadSolidSprite(s_nameBarSprite, dir.file("name_bar.sd"), frames));
    std::snprintf(actor.m_szName, sizeof actor.m_szName, "Knight");
    actor.m_wLevel = 30;
    actor.m_iHP = actor.m_iMaxHP = 100;
    ++s_frameCounter;  // one plate a frame
    actor.drawNamePlate(kFeetX, kFeetY);
    const int w = 40;  // the narrowest plate
    const int left = kFeetX - w / 2, top = kFeetY - actor.getPlateHeight();
    EXPECT_EQ(at(left + 10, top + 1), kMiddle);
    EXPECT_EQ(at(left + w + 2, top + 1), kEnd);
    s_nameBarSprite.Release();
}

TEST_F(ActorDraw, ACharacterBesideASignShowsNoSpeechBubble) {
    useFrameBox();
    actor.m_wSpeechTimer = 50;
    std::snprintf(actor.m_szSpeech, sizeof actor.m_szSpeech, "Hello");
    auto bubbleDrawn = [&] {
        clearScreen();
        actor.drawSpeechBubble(kFeetX, kFeetY);
        return count(kBackground) != kWidth * kHeight;
    };
    EXPECT_TRUE(bubbleDrawn());
    FieldObjectRecord sign;
    sign.indexAndKind = 3;
    sign.flags = kFieldObjectNoOwner;
    sign.x = static_cast<uint16_t>(kFeetX + 100);
    sign.y = static_cast<uint16_t>(kFeetY);
    s_fieldObjects.set(sign, "Shop");
    EXPECT_FALSE(bubbleDrawn());
    actor.m_wKind = 1;  // an NPC still speaks there
    EXPECT_TRUE(bubbleDrawn());
    actor.m_wKind = 0;
    actor.m_iX = kFeetX - 60;  // 160 pixels away: beyond the sign's reach of 150
    EXPECT_TRUE(bubbleDrawn());
    resetFieldObjects();
}

TEST_F(ActorDraw, ASpeechBubbleIsTheSharedFramedBox) {
    useFrameBox();
    actor.m_wSpeechTimer = 50;
    std::snprintf(actor.m_szSpeech, sizeof actor.m_szSpeech, "Hello");
    actor.drawSpeechBubble(kFeetX, kFeetY);
    // The bubble's left edge stands 20 pixels left of the feet, framed by the box's pieces.
    int corners = 0;
    for (int y = 0; y < kHeight; ++y) corners += at(kFeetX - 20, y) == kFrameCorner;
    EXPECT_GT(corners, 0) << "the bubble's left edge carries no corner of the shared frame";
}

// A player's bubble shows what the player typed: colour mark-up is text there, so the bubble
// is as wide as the tag's letters make it. An NPC's bubble keeps its mark-up.
TEST_F(ActorDraw, ACharactersBubblePrintsMarkUpAsText) {
    useCellFontSlots();  // letters with widths, so the bubble's width follows the text
    useFrameBox();
    actor.m_wSpeechTimer = 50;
    auto rightEdge = [&](const char* text) {
        std::snprintf(actor.m_szSpeech, sizeof actor.m_szSpeech, "%s", text);
        clearScreen();
        actor.drawSpeechBubble(kFeetX, kFeetY);
        int edge = -1;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                if (at(x, y) == kFrameCorner) edge = std::max(edge, x);
        return edge;
    };
    const int plain = rightEdge("Hello");
    ASSERT_GT(plain, 0);
    EXPECT_GT(rightEdge("<c:RED>Hello"), plain) << "the tag was taken as mark-up";
    actor.m_wKind = 1;
    EXPECT_EQ(rightEdge("<c:RED>Hello"), rightEdge("Hello"));
    actor.m_wKind = 0;
    resetUiState();
}

TEST_F(ActorDraw, AContinuousHitGhostAsksTheWorldForATargetItDoesNotKnow) {
    constexpr uint16_t kSkill = 300, kUnknown = 77;
    resetSkillTable();
    SkillRecord& r = skillRecords()[kSkill];
    SkillRecord::setDefaults(r);
    writeI16LE(r.b, static_cast<int16_t>(kSkill));
    writeI16LE(r.b + 1524, 1);  // ghosts behind the target
    clearHitInfo(actor.m_hitInfo);
    actor.m_hitInfo.skill = {kSkill, 1};
    actor.m_hitInfo.target = kUnknown;
    actor.m_hitInfo.entries[0].flags = 0;
    actor.m_wPendingHit = 0xfffc;
    actor.m_bHitCursor = 0;
    actor.m_iFrames = 4;
    actor.draw();
    EXPECT_TRUE(s_actorManager.m_infoQueue.contains(kUnknown));
    resetSkillTable();
    resetActorManager();
}

// A ghost-kind skill stands its ghosts beside the first target; without a first target there
// is nowhere to stand them, and the half-tone ghost of a skill without a ghost kind is not
// drawn in their place.
TEST_F(ActorDraw, AGhostKindSkillWithoutATargetDrawsNoGhost) {
    constexpr uint16_t kSkill = 300;
    resetSkillTable();
    SkillRecord& r = skillRecords()[kSkill];
    SkillRecord::setDefaults(r);
    writeI16LE(r.b, static_cast<int16_t>(kSkill));
    writeI16LE(r.b + 1230, 0);
    actor.m_bHitCursor = 0;
    actor.m_iFrames = 4;
    clearHitInfo(actor.m_hitInfo);  // the first target is none
    actor.m_hitInfo.skill = {kSkill, 1};
    actor.m_hitInfo.entries[0].flags = 0;
    clearScreen();
    actor.drawSkillGhosts(kFeetX, kFeetY);
    const std::vector<uint16_t> withoutHits = screen;
    actor.m_wPendingHit = 0xfffc;
    for (const int16_t kind : {1, 2}) {
        writeI16LE(r.b + 1524, kind);
        clearScreen();
        actor.drawSkillGhosts(kFeetX, kFeetY);
        EXPECT_EQ(screen, withoutHits) << "ghost kind " << kind << " drew a ghost without a target";
    }
    writeI16LE(r.b + 1524, 0);
    clearScreen();
    actor.drawSkillGhosts(kFeetX, kFeetY);
    EXPECT_NE(screen, withoutHits) << "a skill without a ghost kind lost its half-tone ghost";
    resetSkillTable();
}

TEST_F(ActorDraw, EveryContinuousHitEntryDrawsItsGhostWhateverTheInterval) {
    constexpr uint16_t kSkill = 300;
    resetSkillTable();
    SkillRecord& r = skillRecords()[kSkill];
    SkillRecord::setDefaults(r);
    writeI16LE(r.b, static_cast<int16_t>(kSkill));  // no ghost kind: half-tone ghosts on the caster
    writeI16LE(r.b + 1230, 0);                      // the hit cursor stays put between the entries
    actor.m_wPendingHit = 0xfffc;
    actor.m_bHitCursor = 0;
    actor.m_iFrames = 4;
    auto ghostsOfEntries = [&](int entries) {
        clearHitInfo(actor.m_hitInfo);
        actor.m_hitInfo.skill = {kSkill, 1};
        for (int i = 0; i < entries; ++i) actor.m_hitInfo.entries[i].flags = 0;
        clearScreen();
        actor.drawSkillGhosts(kFeetX, kFeetY);
        return screen;
    };
    const std::vector<uint16_t> one = ghostsOfEntries(1);
    EXPECT_NE(one, std::vector<uint16_t>(screen.size(), kBackground)) << "no ghost drawn";
    EXPECT_NE(ghostsOfEntries(2), one) << "the second entry's half-tone ghost is not laid over the first";
    resetSkillTable();
}

// Effect sprites for the overlay tests: a 6 x 6 square standing on its draw point.
class ActorEffects : public ActorDraw {
protected:
    void SetUp() override {
        ActorDraw::SetUp();
        writeDataFile(dir.path(), "square.sad", actorCompanionFile(ActorSpriteSizes{}, kSquareColour));
        writeDataFile(dir.path(), "body.sad", actorBodyFile(ActorSpriteSizes{}));
        ASSERT_EQ(square.Load(dir.file("square.sad").c_str(), 1), 1);
        ASSERT_EQ(bodyLike.Load(dir.file("body.sad").c_str(), 1), 1);
        writeI32LE(s_effectSpriteTable.m_header, 10);
        s_effectSprites[kSquare] = &square;
        s_effectSprites[kBodyLike] = &bodyLike;
        // A named actor with a level: a nameless one asks for its info and loses its status.
        std::snprintf(actor.m_szName, sizeof actor.m_szName, "Knight");
        actor.m_wLevel = 5;
    }
    void TearDown() override {
        s_effectSprites[kSquare] = s_effectSprites[kBodyLike] = nullptr;
        for (BuffEffectBinding* row = s_statusSprites; row->mask != 0xffffffff; ++row) row->effectSprite = 0xffff;
        std::memset(s_effectSpriteTable.m_header, 0, sizeof s_effectSpriteTable.m_header);
        s_pPlayerActor = nullptr;
        resetUnitEventWords();
        resetClientConfig();
        ActorDraw::TearDown();
    }
    static void bindStatus(uint32_t bit, uint16_t effect) {
        for (BuffEffectBinding* row = s_statusSprites; row->mask != 0xffffffff; ++row)
            if (row->mask == bit) row->effectSprite = effect;
    }
    static constexpr uint16_t kSquareColour = 0x0210;
    // The square has one action; the body-like sprite has eight, the digits 0-7 when it
    // stands in for the digit effect.
    static constexpr int kSquare = 5, kBodyLike = 6;
    cANM square, bodyLike;
};

TEST_F(ActorEffects, StatusSpritesComeFromTheTableByBitAndTheOptionTurnsThemOff) {
    bindStatus(0x4, kSquare);
    bindStatus(0x40000000, kSquare);
    actor.m_dwStatus[0] = 0x4;
    actor.draw();
    EXPECT_EQ(at(kFeetX, kFeetY - 2), kSquareColour);  // over the body, at the feet
    const int raised = kFeetY - (getBodyHeight(actor.getAnimationSet()) + 20);  // the set's height
    EXPECT_NE(at(kFeetX, raised - 2), kSquareColour);

    actor.m_dwStatus[0] = 0x40000000;  // raised above the head
    clearScreen();
    actor.draw();
    EXPECT_EQ(at(kFeetX, raised - 2), kSquareColour);
    EXPECT_EQ(at(kFeetX, kFeetY - 2), kActorBodyColour);

    actor.m_dwStatus[0] = 0x4 | 0x2;  // 0x2 has no sprite bound
    s_clientConfig.flags |= 0x8000;   // game option 34
    clearScreen();
    actor.draw();
    EXPECT_EQ(count(kSquareColour), 0);
    EXPECT_GT(count(kActorBodyColour), 0);
}

TEST_F(ActorEffects, ThePlayersCountersStandAboveItsHeadAsDigits) {
    writeU16LE(s_effectSpriteTable.m_header + 90, kBodyLike);
    actor.m_iY = 110;
    s_unitEventWords.headCounters[kHeadCounter114] = 7;
    s_unitEventWords.headCounters[kHeadCounterBit2] = 3;
    const uint32_t status3 = 0x10000 | 0x2;
    const int h = getBodyHeight(actor.getAnimationSet()) + 20;  // the set's height, as the plate's
    const int overlayY = 110 - h / 2 - 40;  // the 114 counter
    const int plateY = 110 - 40 - h;        // the plate's counter, 0.4 x the height over the plate
    ASSERT_EQ(overlayY - plateY, 10);
    // A one-digit value stands 5 pixels right of the centre; the digit picture is 24 high,
    // so each is looked for where the other does not reach.
    auto digitAt = [&](int y) { return at(kFeetX + 5, y) == kActorBodyColour; };
    const int overlayRow = overlayY - 2, plateRow = plateY - 20;

    actor.m_dwStatus[3] = status3;
    actor.draw();  // not the player's: no digits
    EXPECT_FALSE(digitAt(overlayRow));
    EXPECT_FALSE(digitAt(plateRow));
    s_pPlayerActor = &actor;
    actor.m_dwStatus[3] = status3;
    ++s_frameCounter;  // a plate is drawn once a frame
    clearScreen();
    actor.draw();
    EXPECT_TRUE(digitAt(overlayRow));
    EXPECT_TRUE(digitAt(plateRow));
}

TEST_F(ActorEffects, TheFirstStatusWordsSpritesLieOverTheTitleIcon) {
    writeU16LE(s_effectSpriteTable.m_header + 46, kBodyLike);  // status bit 0x2000 of word 0, at the head
    actor.m_wTitleIcon = kSquare;                               // the title icon, at the head too
    actor.m_dwStatus[0] = 0x2000;
    actor.draw();
    const int head = kFeetY - (getBodyHeight(actor.getAnimationSet()) + 20);
    EXPECT_EQ(at(kFeetX, head - 2), kActorBodyColour);
}

TEST_F(ActorEffects, TheSkillObjectStandsWhereItsSpringLastPutIt) {
    constexpr uint16_t kSkill = 300;
    resetSkillTable();
    SkillRecord& r = skillRecords()[kSkill];
    SkillRecord::setDefaults(r);
    writeI16LE(r.b, static_cast<int16_t>(kSkill));
    writeU16LE(r.b + 1572, kSquare);  // the skill object sprite
    actor.m_wAttachSprite = kSkill;
    // The spring's last step left its output behind the position it has moved on to.
    actor.m_followCamera.m_position.set(20.0f, 30.0f);
    actor.m_followCamera.m_output.set(130.0f, 60.0f);
    actor.m_followCamera.m_swayOffset.set(7.0f, 7.0f);  // drawn without the sway
    actor.draw();
    EXPECT_EQ(at(130, 58), kSquareColour);
    EXPECT_NE(at(20, 28), kSquareColour);
    EXPECT_NE(at(137, 65), kSquareColour);
    resetSkillTable();
}

TEST_F(ActorEffects, TheOrbitingObjectCastsItsShadowBesideTheBodys) {
    writeU16LE(s_effectSpriteTable.m_header + 26, kBodyLike);  // orbiting kind 0
    actor.m_wSpinKind = 0;
    actor.m_wSpinKind2 = 0xffff;
    actor.m_wSpinDelay = 1;  // shaking, so the object stands on its point without a bob
    const int shadowX = kFeetX + actor.getRadius(1) + 40;
    for (uint16_t angle : {uint16_t{0}, uint16_t{361}}) {
        SCOPED_TRACE(angle);
        actor.m_wSpinAngle = angle;
        clearScreen();
        actor.draw();
        EXPECT_EQ(at(shadowX, kFeetY + 1), angle <= 360 ? kShadowedBackground : kBackground);
    }
}

// A reborn actor's ring of balls rises with its body, once: lifted 20 by a scripted move,
// the ring stands where it stands on an unlifted actor 20 pixels higher, its front half (the
// balls at angles below 180) as its back half.
TEST_F(ActorEffects, ARebornActorsRingRisesOnceWithItsLift) {
    writeU16LE(s_effectSpriteTable.m_header + 2944, kSquare);  // the rebirth balls
    std::vector<uint16_t> palettes(5 * kPaletteEntries, kSquareColour);
    s_rebirthBallPalettes = palettes.data();
    actor.m_dwFlags |= 5u << 16;  // rebirth level 5
    auto ring = [&](int feetY, int lift) {
        actor.m_iY = feetY;
        actor.m_iSkillMoveLift = lift;
        clearScreen();
        actor.draw();
        std::vector<size_t> drawn;
        for (size_t i = 0; i < screen.size(); ++i)
            if (screen[i] == kSquareColour) drawn.push_back(i);
        return drawn;
    };
    for (const int frame : {0, 100}) {  // balls at 0 and 10 degrees (front), at 200 and 210 (behind)
        SCOPED_TRACE(frame);
        s_frameCounter = frame;
        const std::vector<size_t> lifted = ring(kFeetY, 20);
        EXPECT_FALSE(lifted.empty());
        EXPECT_EQ(lifted, ring(kFeetY - 20, 0));
    }
    s_rebirthBallPalettes = nullptr;
}

// A record that sets only the first wobble bit shows that wobble's kind on a fresh unit: the
// second kind stays none, so the second wobble's sprite does not stand in for it.
TEST_F(ActorEffects, ARecordsFirstWobbleShowsItsOwnKindOnAFreshUnit) {
    constexpr uint16_t kKind = 3;
    writeU16LE(s_effectSpriteTable.m_header + 26, kSquare - kKind);  // first wobble, kind 3: the square
    writeU16LE(s_effectSpriteTable.m_header + 28, kBodyLike);        // the second wobble's sprite
    CharacterActorRecord r = testkit::sampleCharacterRecord(0, "Knight", kFeetX, kFeetY);
    r.job = 0;
    r.statusWords[0] = 0x2;  // the first wobble only
    r.wobbleKind = kKind;
    actor.resetActor();
    actor.fillFromCharacterRecord(r);
    ASSERT_LE(actor.m_wSpinAngle, 359);
    actor.m_wSpinAngle = 0;  // beside the body
    clearScreen();
    actor.draw();
    EXPECT_GT(count(kSquareColour), 0);
}

// Motion 258's magical shield shows while its wobble kind is set, as the orbiting object reads
// the same word: 0xffff is none (a death, the wobble's end), kind 0 is a real kind (the tick's
// own wobble), and no wobble runs without its angle (a fresh actor).
TEST_F(ActorEffects, TheMagicalShieldShowsWhileTheWobbleKindIsSet) {
    testkit::InstalledBody body(dir, 258, testkit::uniformBodySet(8, 1));
    ASSERT_TRUE(body.loaded());
    ASSERT_EQ(s_magicalShieldAnim.Load(dir.file("square.sad").c_str(), 1), 1);
    const struct {
        const char* what;
        std::function<void(cACTOR&)> arrange;
        bool shield;
    } cases[] = {
        {"a fresh actor", [](cACTOR&) {}, false},
        {"the tick's wobble of kind 0", [](cACTOR& a) { a.m_wSpinKind = 0, a.m_wSpinAngle = 10; }, true},
        {"a sprite-form wobble of kind 3", [](cACTOR& a) { a.m_wSpinKind = 3, a.m_wSpinAngle = 10; }, true},
        {"the wobble's end", [](cACTOR& a) { a.m_wSpinKind = a.m_wSpinAngle = 0xffff; }, false},
        {"a death during the wobble",
         [](cACTOR& a) {
             a.m_wSpinKind = 3, a.m_wSpinAngle = 10;
             a.die(0, 0);
         },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        actor.resetActor();
        actor.m_wId = 7;
        actor.m_wKind = 2;
        actor.m_wJob = actor.m_wMotion = 258;
        actor.m_wRecordValid = 1;
        actor.m_iHP = actor.m_iMaxHP = 100;
        actor.m_wVanishTimer = 0xffff;  // as every added unit has it
        actor.m_iX = kFeetX;
        actor.m_iY = 110;  // the shield stands 80 pixels over the feet
        actor.setAction(kActionStand);
        c.arrange(actor);
        clearScreen();
        actor.draw();
        EXPECT_EQ(count(kSquareColour) > 0, c.shield);
    }
    s_magicalShieldAnim.Release();
}

}  // namespace
