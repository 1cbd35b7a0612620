// The map's own pictures on a real render target: buildings interleaved row by row with the
// sorted items, flat ones first, decorations of the three bands where each pass puts them,
// an instance's state in its frame and palette, captions over highlighted event areas, and
// the outlines of triggered special areas and the ground markers, at full and half size.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "client/app/client_config.h"
#include "client/data/item_model.h"
#include "client/data/sprite_registry.h"
#include "client/field/actor.h"
#include "client/field/actor_manager.h"
#include "client/field/field_map.h"
#include "client/field/field_objects.h"
#include "client/field/iso_geometry.h"
#include "client/field/map_object_draw.h"
#include "client/field/object_draw.h"
#include "client/field/view_globals.h"
#include "client/field/world_draw.h"
#include "client/hero/guild_links.h"
#include "client/hero/hero.h"
#include "client/net/agent.h"
#include "client/net/messages/guild_messages.h"
#include "client/state/config_record.h"
#include "client/state/game_clock.h"
#include "client/state/game_mode_state.h"
#include "client/state/guild_info.h"
#include "client/state/hero.h"
#include "client/state/login_session.h"
#include "engine/core/byte_order.h"
#include "engine/core/datetime.h"
#include "engine/core/error_box.h"
#include "engine/core/fixed_math.h"
#include "engine/core/text_log.h"
#include "engine/render/render_target.h"
#include "platform/font.h"
#include "platform/msgbox.h"
#include "testkit/actor_sprites.h"
#include "testkit/data_writers.h"
#include "testkit/effect_sprites.h"
#include "testkit/map_writer.h"
#include "testkit/guild_message_writers.h"
#include "testkit/picture_writers.h"
#include "testkit/png_writer.h"
#include "testkit/rle_builder.h"
#include "testkit/temp_dir.h"
#include "testkit/ui_surface.h"
#include "tests/client/net/frame_delivery.h"

namespace {

constexpr uint16_t kBackground = 0;
constexpr uint16_t kBlue = 0x001F, kCyan = 0x03FF, kYellow = 0x7FE0, kMagenta = 0x7C1F;
constexpr uint16_t kBody = testkit::kActorBodyColour;

// An object image of one colour, w x h with its anchor at (ox, oy); frame 1 (when asked) in a
// second colour. Bit 0 of the value word stands it upright.
testkit::Bytes solidObject(int w, int h, int ox, int oy, uint16_t colour, bool upright, uint16_t second = 0) {
    testkit::SpriteBody body;
    body.bitsPerPixel = 8;
    body.palette.assign(256, 0);
    body.palette[1] = colour;
    body.palette[2] = second;
    const std::vector<uint8_t> one(static_cast<size_t>(w * h), 1), two(static_cast<size_t>(w * h), 2);
    body.frames = {testkit::buildRleFrame8(w, h, ox, oy, one, uint8_t{0})};
    if (second) body.frames.push_back(testkit::buildRleFrame8(w, h, ox, oy, two, uint8_t{0}));
    return testkit::buildObjectFile({.body = body, .objectValue = upright ? 1u : 0u});
}

class BuildingDraw : public ::testing::Test {
protected:
    static constexpr int kWidth = 160, kHeight = 120;

    void SetUp() override {
        plat::setHeadless(true);
        resetErrorBox();
        resetActorTable();
        resetActorManager();
        resetViewGlobals();
        resetClientConfig();
        resetWorldDraw();
        resetTextLogs();
        resetGameModeState();
        resetField();
        setFieldSize(10, 10);
        std::snprintf(s_startDir, sizeof s_startDir, "%s", dir.path().c_str());
        resetSpriteRegistry();
        resetItemTables();
        selectPixelFormat(PIXFMT_RGB555);
        initRenderer();
        testkit::writeActorSprites(dir.path());
        ASSERT_EQ(testkit::loadActorSprites(), 1);
        setRenderTarget(screen.data(), kWidth, kHeight);
        s_screenWidth = kWidth;
        s_screenHeight = kHeight;
        s_worldViewRect = {0, 0, 6400, 6400};
    }
    void TearDown() override {
        if (HasFailure()) ADD_FAILURE() << testkit::dumpRenderTargetForFailure();
        s_field.objects.release();
        resetRenderer();
        resetSpriteRegistry();
        resetItemTables();
        resetField();
        resetViewGlobals();
        resetActorTable();
        resetActorManager();
    }

    // Object image n (objects or field objects) from a file of the folder.
    cOBJ_ANM& image(ObjectImageBank& bank, int n, const testkit::Bytes& file) {
        const std::string name = "obj" + std::to_string(files++) + ".rso";
        testkit::writeDataFile(dir.path(), name, file);
        cOBJ_ANM& img = bank.slot(n);
        EXPECT_EQ(img.Load((dir.path() + "/" + name).c_str(), 1), 1);
        return img;
    }
    cOBJ_ANM& objectImage(int n, const testkit::Bytes& file) {
        s_field.objects.objectImageCount = std::max(s_field.objects.objectImageCount, n + 1);
        return image(s_field.objects.objectImages, n, file);
    }
    // Instance n with object image `img` on the cell.
    static void building(int n, int img, int col, int row) {
        s_field.objects.instances[n].objectImage = static_cast<uint16_t>(img);
        s_field.objects.instances[n].state = kFreshInstanceState;
        s_field.objectLayer[row * s_field.width + col] = static_cast<uint16_t>(0x4000 + n);
    }
    static cACTOR& standing(int id, int x, int y) {
        cACTOR& a = s_actors[id];
        a.m_wId = static_cast<uint16_t>(id);
        a.setPosition(x, y);
        a.m_wJob = 0;
        a.m_wMotion = 0;
        a.m_wRecordValid = 1;
        a.m_iAction = kActionStand;
        return a;
    }
    uint16_t at(int x, int y) const { return screen[static_cast<size_t>(y) * kWidth + x]; }
    // The colour an image shows drawn alone at its scale (a scaled draw filters its pixels).
    uint16_t solo(cOBJ_ANM& img) {
        const std::vector<uint16_t> kept = screen;
        clear();
        img.PutFrame(0, 60, 60);
        const uint16_t c = at(59, 58);  // inside every test image, above its anchor
        screen = kept;
        return c;
    }
    void clear() { screen.assign(screen.size(), kBackground); }

    testkit::TempDir dir;
    int files = 0;
    std::vector<uint16_t> screen = std::vector<uint16_t>(kWidth * kHeight, kBackground);
};

// Buildings 40 x 40 with the anchor 8 rows below their top: a building on the cell of
// centre y c covers rows c - 8 .. c + 31. The actor's body covers the 24 rows above its foot.
TEST_F(BuildingDraw, AnActorIsDrawnBetweenTheBuildingsOfTheRowsAroundItsFoot) {
    objectImage(0, solidObject(40, 40, 20, 8, kBlue, true));
    objectImage(1, solidObject(40, 40, 20, 8, kCyan, true));
    building(1, 0, 1, 0);  // centre (96, 16)
    building(2, 1, 1, 1);  // centre (96, 48)
    const struct {
        int foot;
        int y;
        uint16_t expected;
    } cases[] = {
        {48, 30, kBody},  // after row 0 (centre 16)
        {48, 44, kCyan},  // before row 1: its centre 48 is the foot
        {49, 44, kBody},  // past row 1's centre
        {16, 12, kBlue},  // on row 0's centre: under it
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "foot " << c.foot << " row " << c.y);
        resetActorTable();
        clear();
        standing(20, 96, c.foot);
        s_actorManager.rebuildActiveList();
        drawDepthPass();
        EXPECT_EQ(at(96, c.y), c.expected);
    }
}

// The loader counts the files it finds: with the first file of a set of three missing, the
// count is 2 and the third image, entry 2, is still drawn where its instance stands.
TEST_F(BuildingDraw, AnImageLoadedAfterAMissingFileIsDrawn) {
    testkit::writeDataFile(dir.path(), "data/checkObjectData.dat", testkit::writeObjectCounts({{10, 3, 0, 0}}));
    ASSERT_EQ(loadObjectCounts(), 1);
    testkit::makeMapSetFolders(dir.path(), "Oldharbor");
    const std::string objects = "data/mapset/Oldharbor/Objects/";
    testkit::writeDataFile(dir.path(), objects + "sn__object_0001.rso", solidObject(40, 40, 20, 8, kCyan, true));
    testkit::writeDataFile(dir.path(), objects + "sn__object_0002.rso", solidObject(40, 40, 20, 8, kBlue, true));
    s_field.mapSetIndex = 10;
    ASSERT_EQ(s_field.loadFieldImageData(), 1);
    ASSERT_EQ(s_field.objects.objectImageCount, 2);
    building(1, 2, 1, 0);  // centre (96, 16)
    clear();
    drawDepthPass();
    EXPECT_EQ(at(96, 30), kBlue);
    resetObjectCounts();
}

TEST_F(BuildingDraw, FlatBuildingsGoUnderEverythingAndAreLeftOutAtHalfSize) {
    // On row 3 (centre 112, covering 104..143) an actor whose foot is 110 is drawn before the
    // row's buildings: only a flat image stays under it.
    const struct {
        bool upright;
        bool half;
        uint16_t expected;
    } cases[] = {
        {false, false, kBody},
        {true, false, kYellow},
        {false, true, kBackground},  // at half size a flat building is not drawn at all
        {true, true, kYellow},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "upright " << c.upright << " half " << c.half);
        s_field.objects.release();
        cOBJ_ANM& img = objectImage(0, solidObject(40, 40, 20, 8, kYellow, c.upright));
        building(3, 0, 1, 3);
        img.m_scale = c.half ? 50 : 100;  // half-size images are loaded at 50 %
        const uint16_t expected = c.expected == kYellow ? solo(img) : c.expected;
        resetActorTable();
        clear();
        s_halfScaleView = c.half;
        if (c.half) {
            s_imageScale = 50;
            // Half size: the cell's centre is (48, 56), the image covers rows 52..71.
            s_actorManager.rebuildActiveList();
            drawDepthPass();
            EXPECT_EQ(at(48, 60), expected);
            continue;
        }
        standing(20, 96, 110);
        s_actorManager.rebuildActiveList();
        drawDepthPass();
        EXPECT_EQ(at(96, 106), expected);
    }
}

TEST_F(BuildingDraw, DecorationsOfEachBandAreDrawnWhereTheirPassPutsThem) {
    // A building on row 1 (cyan, centre (96, 48)); decorations 8 x 8 anchored at their bottom
    // centre: on the ground band under it, on the sorted band before (key 44) and after (key
    // 70) its row, and on the upper band over it.
    cOBJECT& o = s_field.objects;
    image(o.fieldObjectImages, 0, solidObject(8, 8, 4, 8, kMagenta, true));
    objectImage(1, solidObject(40, 40, 20, 8, kCyan, true));
    building(2, 1, 1, 1);
    o.placementCount = 4;
    o.placements[0] = {96, 60, 0, 0};  // ground
    o.placements[1] = {96, 44, 0, 0};  // sorted, before row 1
    o.placements[2] = {80, 70, 0, 0};  // sorted, after row 1
    o.placements[3] = {110, 56, 0, 0};  // upper
    o.groundBands[0] = {0, 0};
    o.groundBands[1] = {1000, 1};
    o.sortedBands[0] = {0, 1};
    o.sortedBands[1] = {1000, 3};
    o.upperBands[0] = {0, 3};
    s_worldViewRect = {0, 0, 320, 240};
    const struct {
        int mapX, mapY;  // a pixel inside the decoration, in map pixels
        uint16_t expected;
    } points[] = {{94, 56, kCyan}, {94, 42, kCyan}, {78, 66, kMagenta}, {108, 52, kMagenta}};
    for (const bool half : {false, true}) {
        SCOPED_TRACE(half ? "half size" : "full size");
        clear();
        s_halfScaleView = half;
        s_imageScale = half ? 50 : 100;
        o.fieldObjectImages.get(0)->m_scale = static_cast<uint16_t>(s_imageScale);
        o.objectImages.get(1)->m_scale = static_cast<uint16_t>(s_imageScale);
        const uint16_t cyan = solo(*o.objectImages.get(1)), magenta = solo(*o.fieldObjectImages.get(0));
        drawGroundPlacements();
        drawDepthPass();
        for (const auto& p : points) {
            const int x = half ? p.mapX / 2 : p.mapX, y = half ? p.mapY / 2 : p.mapY;
            EXPECT_EQ(at(x, y), p.expected == kCyan ? cyan : magenta) << p.mapX << "," << p.mapY;
        }
    }
    // Each decoration is logged the first time only.
    int lines = 0;
    for (int i = 0; i < logRecordCount(); ++i) lines += std::strncmp(getLogRecord(i), "PUTT", 4) == 0;
    EXPECT_EQ(lines, 4);
}

// A 4 x 4 instance whose first frame has the grey (12, 12, 12) and second frame blue.
TEST_F(BuildingDraw, AnInstanceShowsItsStateInItsFrameTintAndBrightness) {
    const uint16_t grey = (12 << 10) | (12 << 5) | 12;
    objectImage(0, solidObject(4, 4, 2, 2, grey, true, kBlue));
    s_field.objects.instances[0].objectImage = 0;
    const auto level = [](int v) { return static_cast<uint16_t>((v << 10) | (v << 5) | v); };
    // The tints keep one channel of the grey's luminance (12) at their level: red, or blue
    // with a little green.
    const auto redGrey = [](int r) { return static_cast<uint16_t>(r << 10); };
    const auto cyanGrey = [](int g, int b) { return static_cast<uint16_t>((g << 5) | b); };
    constexpr uint16_t A = kInstanceStateApplied, NC = kInstanceStateNotClosed, NB = kInstanceStateNotBlocking,
                       NUB = kInstanceStateNotUnlockB, L = kInstanceStateLocked, MA = kInstanceStateMarkA,
                       MB = kInstanceStateMarkB, K = kInstanceStateKeyItem, H = kInstanceStateHighlighted;
    const struct {
        uint16_t state;
        int frameCounter;
        uint16_t expected;
    } cases[] = {
        {kFreshInstanceState, 0, grey},        // no state applied: plain
        {kFreshInstanceState | H, 25, level(24)},  // highlighted: the pulse's top, 200 %
        {kFreshInstanceState | H, 0, grey},    // and its bottom, 100 %
        {A | NC | NB, 0, kBlue},               // open and passable: the second frame
        {A | L, 0, grey},                      // locked without the mark: plain
        {A | L | H, 25, grey},                 // and no pulse either
        {A | NC | MB, 0, redGrey(22)},         // the player's mark opened it: red grey, 12 x 1.9
        {A | NC | MB | NUB, 0, grey},          // the mark does not unlock it
        {A | NC | K, 0, cyanGrey(9, 23)},      // a key opened it: cyan grey 195, 12 + 97 - 100
        {A | NC | L | MA, 0, cyanGrey(9, 23)},  // locked with the first mark: cyan grey too
        {A | NC | MB | H, 25, redGrey(31)},    // tint and pulse: 22 x 2 saturates
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "state 0x" << std::hex << c.state << std::dec << " at " << c.frameCounter);
        clear();
        s_frameCounter = c.frameCounter;
        s_field.objects.instances[0].state = c.state;
        drawBuildingInstance(0, 20, 20, false);
        EXPECT_EQ(at(20, 20), c.expected);
    }
    EXPECT_EQ(buildingPulseLevel(-25), 200);
    EXPECT_EQ(buildingPulseLevel(37), 100 + 13 * 4);
}

// The guild information message's 30 flags are the six special images' overlays, five each:
// a flag shows its frame over its own image on a map in object state mode, and a release
// forgets them.
TEST_F(BuildingDraw, TheGuildsFlagsShowTheSpecialImagesOverlayFrames) {
    resetHero();
    resetGuildInfo();
    resetGuildServices();
    registerPacketHandlers();
    installGuildServices();
    const uint16_t grey = (12 << 10) | (12 << 5) | 12;
    constexpr int kFirstSpecial = 219;
    objectImage(kFirstSpecial, solidObject(4, 4, 2, 2, grey, true, kBlue));
    s_field.objects.instances[0].objectImage = kFirstSpecial;
    s_field.objects.instances[0].state = kFreshInstanceState;
    s_field.objects.objectStateMode = 1;
    const auto shown = [&](int flag) {
        GuildHeaderRecord header;
        header.guildId = 12;
        if (flag >= 0) header.skillFlags[flag] = 1;
        nettest::deliverFrame(testkit::makeGuildHeader(header));
        clear();
        drawBuildingInstance(0, 20, 20, false);
        return at(20, 20);
    };
    EXPECT_EQ(shown(-1), grey);
    EXPECT_EQ(shown(0), kBlue) << "flag 0: frame 1 over the first special image";
    EXPECT_EQ(shown(5), grey) << "flag 5 belongs to the second special image";
    s_field.objects.objectStateMode = 0;
    EXPECT_EQ(shown(0), grey) << "only a map in object state mode shows them";
    s_field.objects.release();
    for (const auto& image : s_field.objects.overlayFlags)
        for (uint8_t f : image) EXPECT_EQ(f, 0);
    resetGuildServices();
    resetGuildInfo();
    resetHero();
}

// The hall's overlays are the guild's, not the map's: a map change that loads the hall's set
// shows the flags the guild already holds, and a reset of all the guild's skills takes them
// off at once.
TEST_F(BuildingDraw, TheHallsOverlaysOutliveAMapChangeAndGoWithTheSkillReset) {
    resetHero();
    resetGuildInfo();
    resetGuildServices();
    registerPacketHandlers();
    installGuildServices();
    constexpr int kFirstSpecial = 219, kGuildHallSet = 20;
    testkit::writeDataFile(dir.path(), "data/checkObjectData.dat",
                           testkit::writeObjectCounts({{kGuildHallSet, kFirstSpecial + 1, 0, 0}}));
    ASSERT_EQ(loadObjectCounts(), 1);
    testkit::makeMapSetFolders(dir.path(), "GuildHall");
    const uint16_t grey = (12 << 10) | (12 << 5) | 12;
    testkit::writeDataFile(dir.path(), "data/mapset/GuildHall/Objects/sn__object_0219.rso",
                           solidObject(4, 4, 2, 2, grey, true, kBlue));
    GuildHeaderRecord header;
    header.guildId = 12;
    header.skillFlags[0] = 1;
    nettest::deliverFrame(testkit::makeGuildHeader(header));  // heard on the map before the hall
    s_field.mapSetIndex = kGuildHallSet;
    ASSERT_EQ(s_field.loadFieldImageData(), 1);
    s_field.objects.objectStateMode = 1;
    s_field.objects.instances[0].objectImage = kFirstSpecial;
    s_field.objects.instances[0].state = kFreshInstanceState;
    clear();
    drawBuildingInstance(0, 20, 20, false);
    EXPECT_EQ(at(20, 20), kBlue) << "flag 0 still lays frame 1 over the hall's first special image";
    nettest::deliverFrame(testkit::makeGuildSkillChange({.skill = kGuildSkillResetAll}));
    clear();
    drawBuildingInstance(0, 20, 20, false);
    EXPECT_EQ(at(20, 20), grey);
    resetObjectCounts();
    resetGuildServices();
    resetGuildInfo();
    resetHero();
}

TEST_F(BuildingDraw, ACaptionNamesAHighlightedEventAreaOverItsBuilding) {
    static std::vector<plat::DrawnText> drawn;
    static std::vector<std::string> texts;
    testkit::useCellFontSlots();
    plat::observeDrawnText([](const plat::DrawnText& d) {
        drawn.push_back(d);
        texts.emplace_back(d.text, static_cast<size_t>(d.length));
    });
    objectImage(0, solidObject(40, 40, 20, 8, kCyan, true));
    building(2, 0, 1, 1);  // centre (96, 48), top row 40
    uint8_t r[kMapObjectRecordSize] = {};
    writeI32LE(r + 2, 64);
    writeI32LE(r + 6, 32);
    writeI32LE(r + 10, 127);
    writeI32LE(r + 14, 63);
    writeU16LE(r + 18, kMapObjectEventArea);
    std::memcpy(r + 26, "Inn", 3);
    writeU16LE(r + 60, 2);
    const struct {
        bool highlighted, captioned, half;
        bool shown;
    } cases[] = {
        {true, true, false, true},
        {false, true, false, false},
        {true, false, false, false},  // the area does not ask for a caption
        {true, true, true, false},    // none at half size
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.highlighted << c.captioned << c.half);
        s_field.clearMapObjects();
        writeU16LE(r + 62, c.captioned ? 1 : 0);
        s_field.addMapObject(r);
        s_field.objects.setInstanceHighlight(2, c.highlighted);
        s_halfScaleView = c.half;
        drawn.clear();
        texts.clear();
        drawDepthPass();
        if (!c.shown) {
            EXPECT_TRUE(texts.empty());
            continue;
        }
        ASSERT_FALSE(texts.empty());
        for (const std::string& t : texts) EXPECT_EQ(t, "Inn");
        // Centred over the building, 20 rows above its top row.
        EXPECT_NEAR((drawn[0].left + drawn[0].right) / 2, 96, 2);
        EXPECT_GE(drawn[0].top, 40 - 20);
        EXPECT_LT(drawn[0].bottom, 40);
    }
    // The draw looks the area up without taking the mouse's hover, locked or not.
    s_halfScaleView = 0;
    s_field.hoverObject = s_field.hoverLock = 9;
    texts.clear();
    drawDepthPass();
    EXPECT_FALSE(texts.empty());
    EXPECT_EQ(s_field.hoverObject, 9u);
    plat::observeDrawnText(nullptr);
    testkit::resetUiState();
}

TEST_F(BuildingDraw, AnEventAreaShowsItsReplacementImageInsideItsDateWindow) {
    objectImage(0, solidObject(4, 4, 2, 2, kCyan, true));
    objectImage(1, solidObject(4, 4, 2, 2, kMagenta, true));
    s_field.objects.instances[2].objectImage = 0;
    uint8_t r[kMapObjectRecordSize] = {};
    writeU16LE(r + 18, kMapObjectEventArea);
    writeU16LE(r + 60, 2);
    writeU32LE(r + 70, 1);
    // Window: bit 1; start month 13 stored (December) and no end.
    writeU16LE(r + 62, static_cast<uint16_t>(2 | (13 << 9)));
    s_field.addMapObject(r);
    const struct {
        int month;
        int image;
    } cases[] = {{12, 1}, {11, 0}, {1, 0}};
    for (const auto& c : cases) {
        s_gameClock.now = cDATETIME(2026, c.month, 10, 12, 0, 0);
        EXPECT_EQ(instanceImageNumber(2), c.image) << "month " << c.month;
    }
    // Year, day, hour and minute bounds, each on its own field.
    MapObject area;
    area.dateWords[0] = static_cast<uint16_t>(2 | ((26 + 1) << 2));                // from 2026
    area.dateWords[1] = static_cast<uint16_t>((10 + 1) | ((8 + 1) << 5));           // day 10, 08:00 on
    area.dateWords[2] = static_cast<uint16_t>(27 | (20 << 11));                    // before 2027, day 20
    area.dateWords[3] = static_cast<uint16_t>(18 | ((30 + 1) << 5));               // before 18h, minute 30
    const struct {
        cDATETIME date;
        bool holds;
    } windows[] = {
        {cDATETIME(2026, 5, 10, 8, 0, 0), true},
        {cDATETIME(2025, 5, 10, 8, 0, 0), false},
        {cDATETIME(2027, 5, 10, 8, 0, 0), false},
        {cDATETIME(2026, 5, 9, 8, 0, 0), false},
        {cDATETIME(2026, 5, 20, 8, 0, 0), false},
        {cDATETIME(2026, 5, 10, 7, 59, 0), false},
        {cDATETIME(2026, 5, 10, 17, 29, 0), true},
        {cDATETIME(2026, 5, 10, 17, 30, 0), false},
    };
    for (const auto& w : windows)
        EXPECT_EQ(eventAreaWindowHolds(area, w.date), w.holds)
            << w.date.m_wYear << "-" << w.date.m_wMonth << "-" << w.date.m_wDay << " " << w.date.m_wHour << ":"
            << w.date.m_wMinute;
    // A stored minute end of 1 ends before minute 0: no minute is inside it.
    area.dateWords[3] = static_cast<uint16_t>(18 | (1 << 5));
    EXPECT_FALSE(eventAreaWindowHolds(area, cDATETIME(2026, 5, 10, 8, 0, 0)));
    area.dateWords[3] = 18;
    EXPECT_TRUE(eventAreaWindowHolds(area, cDATETIME(2026, 5, 10, 8, 59, 0)));
    area.dateWords[0] &= ~2;
    EXPECT_FALSE(eventAreaWindowHolds(area, cDATETIME(2026, 5, 10, 8, 0, 0)));
}

TEST_F(BuildingDraw, TriggeredSpecialAreasUpToTheLevelAreOutlined) {
    uint8_t r[kMapObjectRecordSize] = {};
    writeI32LE(r + 2, 20);
    writeI32LE(r + 6, 20);
    writeI32LE(r + 10, 59);
    writeI32LE(r + 14, 39);
    writeU16LE(r + 18, kMapObjectSpecialArea);
    writeU16LE(r + 64, 3);  // its level
    ASSERT_EQ(s_field.insertMapObject(7, r, false), 1);
    const struct {
        bool triggered;
        int level;
        bool half;
        bool drawn;
    } cases[] = {{true, 3, false, true}, {true, 2, false, false}, {false, 9, false, false}, {true, 5, true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.triggered << " " << c.level << " " << c.half);
        clear();
        s_halfScaleView = c.half;
        if (c.triggered)
            s_field.setTriggered(7);
        else
            s_field.clearTriggered(7);
        drawSpecialAreas(c.level);
        const int x1 = c.half ? 10 : 20, y1 = c.half ? 10 : 20, x2 = c.half ? 29 : 59;
        EXPECT_EQ(at(x1, y1) != kBackground, c.drawn);       // the outline
        EXPECT_EQ(at(x1 + 5, y1 + 5) != kBackground, c.drawn);  // the fill
        EXPECT_EQ(at(x2 + 1, y1), kBackground);
    }
}

TEST_F(BuildingDraw, MarkersTakeTheirActionFromTheirCategory) {
    const struct {
        int category, previous, action;
    } cases[] = {{1, 4, 0}, {2, 4, 0}, {4, 0, 4}, {3, 0, -1}, {5, 0, -1}, {6, 4, 4}, {11, 2, 2},
                 {20, 0, 0}, {7, 4, 2}, {0, 4, 2}, {10, 0, 2}};
    for (const auto& c : cases) EXPECT_EQ(markerAction(c.category, c.previous), c.action) << c.category;
}

// The marker set: each action one 6 x 6 frame anchored at its centre, action a in colour
// kColours[a].
TEST_F(BuildingDraw, MarkersStandAtTheirBoxCentreInBothStylesAndBothSizes) {
    static const uint16_t kColours[] = {kBlue, kCyan, kYellow, kMagenta, 0x7FFF, 0x4210};
    std::vector<std::vector<testkit::Bytes>> actions;
    for (uint16_t c : kColours)
        actions.push_back({testkit::buildRleFrame16(6, 6, 3, 3, std::vector<uint16_t>(36, c))});
    testkit::writeDataFile(dir.path(), "marker.sad", testkit::effectAnimationFile(actions, 64, false));
    cANM marker;
    ASSERT_EQ(marker.Load((dir.path() + "/marker.sad").c_str(), 1), 1);
    writeI32LE(s_effectSpriteTable.m_header, 10);
    writeU16LE(s_effectSpriteTable.m_header + kMarkerEffectSlot, 9);
    s_effectSprites[9] = &marker;
    const auto place = [](int slot, int category, uint16_t flags) {
        uint8_t r[kMapObjectRecordSize] = {};
        writeI32LE(r + 2, 40 * slot);
        writeI32LE(r + 6, 40);
        writeI32LE(r + 10, 40 * slot + 20);
        writeI32LE(r + 14, 60);
        writeU16LE(r + 18, kMapObjectMarkedPlace);
        r[23] = static_cast<uint8_t>(category << 3);
        writeI16LE(r + 24, 1);  // linked: drawn on the ground
        writeU16LE(r + 58, flags);
        ASSERT_EQ(s_field.insertMapObject(slot, r, false), 1);
    };
    place(1, 4, 0);       // action 4 at (50, 50)
    place(2, 1, 0);       // action 0 at (90, 50), 1 while under the mouse
    place(3, 7, 0xF000);  // action 2, hidden, at (130, 50)
    s_field.hoverObject = 2;
    for (const bool half : {false, true}) {
        for (const bool second : {false, true}) {
            SCOPED_TRACE(testing::Message() << "half " << half << " second " << second);
            clear();
            s_halfScaleView = half;
            s_imageScale = half ? 50 : 100;
            s_serverKind12 = 0;
            drawMapObjectMarkers(0, 0, 0, second);
            const int d = half ? 2 : 1;
            EXPECT_EQ(at(50 / d, 50 / d), kColours[4]);
            EXPECT_EQ(at(90 / d, 50 / d), kColours[1]);
            EXPECT_EQ(at(130 / d, 50 / d), kBackground);
            s_serverKind12 = 1;
            drawMapObjectMarkers(0, 0, 0, second);
            EXPECT_EQ(at(130 / d, 50 / d), kColours[2]);
        }
    }
    s_effectSprites[9] = nullptr;
    s_serverKind12 = 0;
}

// A portal: its swirl (action 0, 10 x 10) on the box's centre where the view puts it, its
// sparks (actions 1-5, 2 x 2 each) on two flattened rings of radius 90 and 300 screen
// pixels around it, on both view sizes and far from the map's corner.
TEST_F(BuildingDraw, APortalSwirlsWithTwoRingsOfSparks) {
    constexpr uint16_t kSwirl = kCyan, kSpark = kYellow;
    std::vector<std::vector<testkit::Bytes>> actions{
        {testkit::buildRleFrame16(10, 10, 5, 5, std::vector<uint16_t>(100, kSwirl))}};
    // Two pixels square, so that a spark still shows at half size.
    for (int a = 1; a <= 5; ++a) actions.push_back({testkit::buildRleFrame16(2, 2, 1, 1, std::vector<uint16_t>(4, kSpark))});
    testkit::writeDataFile(dir.path(), "portal.sad", testkit::effectAnimationFile(actions, 64, false));
    cANM portal;
    ASSERT_EQ(portal.Load((dir.path() + "/portal.sad").c_str(), 1), 1);
    writeI32LE(s_effectSpriteTable.m_header, 10);
    writeU16LE(s_effectSpriteTable.m_header + kPortalEffectSlot, 8);
    s_effectSprites[8] = &portal;
    setFieldSize(80, 160);  // 5120 x 5120
    s_field.setViewOrigin(1000, 1000);
    const auto place = [](int cx, int cy, bool drawn) {
        uint8_t r[kMapObjectRecordSize] = {};
        writeI32LE(r + 2, cx - 10);
        writeI32LE(r + 6, cy - 10);
        writeI32LE(r + 10, cx + 10);
        writeI32LE(r + 14, cy + 10);
        writeU16LE(r + 18, kMapObjectPortal);
        return s_field.insertMapObject(3, r, drawn);
    };
    ASSERT_EQ(place(1080, 1060, false), 1);  // not drawn without the map's flag
    drawMapObjectMarkers(1000, 1000, 7, false);
    EXPECT_EQ(at(80, 60), kBackground);
    for (const bool half : {false, true}) {
        SCOPED_TRACE(half ? "half size" : "full size");
        clear();
        s_halfScaleView = half;
        s_imageScale = half ? 50 : 100;
        s_field.viewHalfX = 1500;
        s_field.viewHalfY = 1200;
        // The portal's map point lands on (80, 60) of the screen.
        const int cx = half ? 2 * 1500 + 160 : 1080, cy = half ? 2 * 1200 + 120 : 1060;
        ASSERT_EQ(worldToScreenX(cx), 80);
        ASSERT_EQ(worldToScreenY(cy), 60);
        ASSERT_EQ(place(cx, cy, true), 1);
        drawMapObjectMarkers(half ? 1500 : 1000, half ? 1200 : 1000, 7, false);
        EXPECT_EQ(at(80, 60), kSwirl);
        EXPECT_EQ(at(80 + (half ? 4 : 4), 60), half ? kBackground : kSwirl) << "the swirl at the images' scale";
        int sparks = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                if (at(x, y) != kSpark) continue;
                ++sparks;
                // Each lies on an ellipse of half height around the centre. A spark also covers
                // the pixels above and to the left of its point, which the move rounds down,
                // and a row counts twice here: a covered pixel can lie 4.7 off the ellipse.
                const double d = std::hypot(x - 80.0, 2.0 * (y - 60.0));
                EXPECT_TRUE(std::abs(d - 90) < 5 || std::abs(d - 300) < 5) << x << "," << y;
            }
        EXPECT_GE(sparks, 5);
    }
    s_effectSprites[8] = nullptr;
}

// Each spark stands where the ground's move by a direction puts it: at 90 pixels toward
// ((base + n) x 12) degrees for n = 30 down to 11 and at 300 toward ((base + n) x 3) for
// n = 120 down to 81, the vertical part halved, base being the frame, the view origin and
// the centre's screen point added. One-pixel sparks on a screen that holds the outer ring
// show each where it lands, on frames that turn the rings apart.
TEST_F(BuildingDraw, APortalsSparksStandWhereTheFlattenedMovePutsThem) {
    constexpr int kW = 640, kH = 400, kCx = 320, kCy = 200;
    constexpr uint16_t kSwirl = kCyan, kSpark = kYellow;
    std::vector<uint16_t> big(kW * kH, kBackground);
    setRenderTarget(big.data(), kW, kH);
    s_screenWidth = kW;
    s_screenHeight = kH;
    std::vector<std::vector<testkit::Bytes>> actions{{testkit::buildRleFrame16(1, 1, 0, 0, {kSwirl})}};
    for (int a = 1; a <= 5; ++a) actions.push_back({testkit::buildRleFrame16(1, 1, 0, 0, {kSpark})});
    testkit::writeDataFile(dir.path(), "portal.sad", testkit::effectAnimationFile(actions, 64, false));
    cANM portal;
    ASSERT_EQ(portal.Load((dir.path() + "/portal.sad").c_str(), 1), 1);
    writeI32LE(s_effectSpriteTable.m_header, 10);
    writeU16LE(s_effectSpriteTable.m_header + kPortalEffectSlot, 8);
    s_effectSprites[8] = &portal;
    setFieldSize(80, 160);
    s_field.setViewOrigin(1000, 1000);
    uint8_t r[kMapObjectRecordSize] = {};
    writeI32LE(r + 2, 1000 + kCx - 10);
    writeI32LE(r + 6, 1000 + kCy - 10);
    writeI32LE(r + 10, 1000 + kCx + 10);
    writeI32LE(r + 14, 1000 + kCy + 10);
    writeU16LE(r + 18, kMapObjectPortal);
    ASSERT_EQ(s_field.insertMapObject(3, r, true), 1);
    for (const int frame : {0, 7, 100}) {
        SCOPED_TRACE(testing::Message() << "frame " << frame);
        big.assign(big.size(), kBackground);
        drawMapObjectMarkers(1000, 1000, frame, false);
        EXPECT_EQ(big[kCy * kW + kCx], kSwirl);
        const int base = frame + 1000 + 1000 + kCx + kCy;
        std::set<std::pair<int, int>> expected, drawn;
        const auto ring = [&](int first, int last, int stride, int radius) {
            for (int n = first; n >= last; --n) {
                IntPoint p{kCx, kCy};
                moveByDirectionIso(&p, (base + n) * stride % 360, radius);
                expected.insert({p.x, p.y});
            }
        };
        ring(30, 11, 12, 90);
        ring(120, 81, 3, 300);
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x)
                if (big[static_cast<size_t>(y) * kW + x] == kSpark) drawn.insert({x, y});
        EXPECT_EQ(drawn, expected);
    }
    s_effectSprites[8] = nullptr;
}

}  // namespace
