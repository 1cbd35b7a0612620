// The ground: the tile file read, converted and shrunk, and refused whole when its header
// disagrees with its length; the ground pass compared pixel for pixel with tiles looked up
// on their own, at full and at half size, with the cells off the map, without ground or
// past the set left black.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "client/field/actor_manager.h"
#include "client/field/field_map.h"
#include "client/field/ground_draw.h"
#include "client/field/tile_set.h"
#include "client/field/view_globals.h"
#include "engine/core/error_box.h"
#include "engine/core/mcu.h"
#include "engine/core/text_log.h"
#include "engine/render/render_target.h"
#include "platform/msgbox.h"
#include "testkit/data_writers.h"
#include "testkit/tile_writer.h"
#include "testkit/temp_dir.h"

namespace {

constexpr int kGrassland = 0;  // map set 0's folder

// Three tiles told apart by colour and by a per-pixel ramp, so that a copy from the wrong
// row or column shows.
std::vector<std::vector<uint16_t>> rampTiles(int n = 3) {
    std::vector<std::vector<uint16_t>> tiles;
    for (int t = 0; t < n; ++t) {
        std::vector<uint16_t> px(64 * 32);
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 64; ++x)
                px[y * 64 + x] = static_cast<uint16_t>((t + 1) << 10 | (y & 31) << 5 | (x & 31));
        tiles.push_back(px);
    }
    return tiles;
}

int floorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

class Ground : public ::testing::Test {
protected:
    void SetUp() override {
        resetTextLogs();
        resetErrorBox();
        plat::clearRecordedMessageBoxes();
        resetField();
        resetViewGlobals();
        selectPixelFormat(PIXFMT_RGB555);
        initRenderer();
        std::snprintf(s_startDir, sizeof s_startDir, "%s", dir.path().c_str());
    }
    void TearDown() override {
        resetField();
        resetViewGlobals();
        resetRenderer();
    }

    void putTiles(const testkit::TileFile& file) { testkit::writeTileFileAt(dir.path(), "Grassland", file); }

    // A map whose ground words come from `word(cx, cy)`, tiles loaded for the view size.
    template <class Word>
    void groundMap(int w, int h, Word word, bool half) {
        setFieldSize(w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) s_field.groundLayer[y * w + x] = word(x, y);
        s_halfScaleView = half ? 1 : 0;
        ASSERT_EQ(s_field.tileSet.Load(kGrassland, s_halfScaleView, nullptr, nullptr), 1);
    }

    // The frame as the tiles say it must look: every screen pixel looked up through its map
    // cell; at half size the pixel is the blend of the pair on the even row of the tile.
    std::vector<uint16_t> expectedFrame(const std::vector<std::vector<uint16_t>>& tiles, int sw, int sh) const {
        const bool half = s_halfScaleView != 0;
        const int cw = half ? 32 : 64, ch = half ? 16 : 32;
        const int ox = half ? s_field.viewHalfX : s_field.viewX, oy = half ? s_field.viewHalfY : s_field.viewY;
        std::vector<uint16_t> out(static_cast<size_t>(sw) * sh, 0);
        for (int sy = 0; sy < sh; ++sy)
            for (int sx = 0; sx < sw; ++sx) {
                const int mx = ox + sx, my = oy + sy;
                const int cx = floorDiv(mx, cw), cy = floorDiv(my, ch);
                if (cx < 0 || cy < 0 || cx >= s_field.width || cy >= s_field.height) continue;
                const uint16_t word = s_field.groundLayer[cy * s_field.width + cx];
                const size_t t = word & 0x3FFF;
                if ((word & 0x8000) || t >= tiles.size()) continue;
                const int tx = mx - cx * cw, ty = my - cy * ch;
                uint16_t p;
                if (half) {
                    const uint16_t a = tiles[t][(2 * ty) * 64 + 2 * tx], b = tiles[t][(2 * ty) * 64 + 2 * tx + 1];
                    p = static_cast<uint16_t>(((a >> 1) & 0x3DEF) + ((b >> 1) & 0x3DEF));
                } else {
                    p = tiles[t][ty * 64 + tx];
                }
                out[static_cast<size_t>(sy) * sw + sx] = p;
            }
        return out;
    }

    // Draws the ground into a frame filled with a colour the ground never has.
    std::vector<uint16_t> drawn(int sw, int sh) {
        std::vector<uint16_t> frame(static_cast<size_t>(sw) * sh, 0x7FFF);
        setRenderTarget(frame.data(), sw, sh);
        drawGround();
        setRenderTarget(nullptr, 0, 0);
        return frame;
    }

    static int mismatches(const std::vector<uint16_t>& a, const std::vector<uint16_t>& b, int sw, std::string* first) {
        int n = 0;
        for (size_t i = 0; i < a.size(); ++i)
            if (a[i] != b[i] && n++ == 0) {
                char text[96];
                std::snprintf(text, sizeof text, "first at (%zu, %zu): %04x, expected %04x", i % sw, i / sw, a[i], b[i]);
                *first = text;
            }
        return n;
    }

    testkit::TempDir dir;
};

TEST_F(Ground, TilesAreConvertedToTheDisplayFormatAndShrunkForTheHalfView) {
    testkit::TileFile file;
    file.tiles = rampTiles(2);
    file.headerStart.assign(40, 0xAB);
    putTiles(file);
    cTILE& tiles = s_field.tileSet;
    ASSERT_EQ(tiles.Load(kGrassland, 0, nullptr, nullptr), 1);
    EXPECT_EQ(tiles.count(), 2);
    EXPECT_EQ(tiles.mapSet, kGrassland);
    EXPECT_EQ(tiles.header[0], 0xAB);  // the free header bytes are kept
    EXPECT_EQ(tiles.tile(1)[31 * 64 + 63], file.tiles[1][31 * 64 + 63]);
    EXPECT_EQ(tiles.tile(2), nullptr);

    // 565: red and blue keep their place, green moves up a bit.
    selectPixelFormat(PIXFMT_RGB565);
    ASSERT_EQ(tiles.Load(kGrassland, 0, nullptr, nullptr), 1);
    EXPECT_EQ(tiles.tile(0)[0], 0x0800);                  // 555 0x0400: red 1
    EXPECT_EQ(tiles.tile(0)[1 * 64 + 1], 0x0800 | 0x40 | 1);  // green 1 becomes 2
    selectPixelFormat(PIXFMT_BGR565);
    ASSERT_EQ(tiles.Load(kGrassland, 0, nullptr, nullptr), 1);
    EXPECT_EQ(tiles.tile(0)[1 * 64 + 1], 0x0800 | 0x40 | 1);  // red 1, blue 1 exchanged

    // Half size: tile 1 starts 1024 bytes in; its pixel (3, 2) blends row 4's pixels 6 and 7.
    selectPixelFormat(PIXFMT_RGB555);
    ASSERT_EQ(tiles.Load(kGrassland, 1, nullptr, nullptr), 1);
    EXPECT_TRUE(tiles.halfSize());
    const uint16_t a = file.tiles[1][4 * 64 + 6], b = file.tiles[1][4 * 64 + 7];
    EXPECT_EQ(tiles.tile(1), tiles.pixels + 32 * 16);
    EXPECT_EQ(tiles.tile(1)[2 * 32 + 3], ((a >> 1) & 0x3DEF) + ((b >> 1) & 0x3DEF));

    // From the arena: the tile set never frees them, and forgets them on release.
    cMCU arena;
    ASSERT_EQ(arena.init(1 << 20, "tiles"), 1);
    ASSERT_EQ(tiles.Load(kGrassland, 0, nullptr, &arena), 1);
    EXPECT_EQ(tiles.fromArena, 1);
    EXPECT_TRUE(arena.ownsPiece(tiles.pixels));
    tiles.release();
    EXPECT_EQ(tiles.pixels, nullptr);
    EXPECT_EQ(tiles.mapSet, kNoTileSet);
    EXPECT_EQ(s_errorCount, 0);
}

TEST_F(Ground, ATileFileThatDisagreesWithItsLengthGetsTheErrorBoxAndLoadsNothing) {
    struct Case {
        const char* what;
        testkit::TileFile file;
        const char* text;
    };
    auto with = [](auto change) {
        testkit::TileFile f;
        f.tiles = rampTiles(3);
        change(f);
        return f;
    };
    const Case cases[] = {
        {"cut short", with([](testkit::TileFile& f) { f.cutAt = 46 + 2 * 4096 + 100; }), "holds"},
        {"over-counted", with([](testkit::TileFile& f) { f.count = 4; }), "holds"},
        {"under-counted", with([](testkit::TileFile& f) { f.count = 2; }), "holds"},
        {"header only", with([](testkit::TileFile& f) { f.cutAt = 30; }), "too short"},
        {"other tile size", with([](testkit::TileFile& f) { f.width = 32; }), "not 64 x 32"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        resetErrorBox();
        plat::clearRecordedMessageBoxes();
        // A good set first: the refused file must not leave it half replaced.
        testkit::TileFile good;
        good.tiles = rampTiles(1);
        putTiles(good);
        ASSERT_EQ(s_field.tileSet.Load(kGrassland, 0, nullptr, nullptr), 1);
        putTiles(c.file);
        EXPECT_EQ(s_field.tileSet.Load(kGrassland, 0, nullptr, nullptr), 0);
        EXPECT_EQ(s_field.tileSet.count(), 0);
        EXPECT_EQ(s_field.tileSet.tile(0), nullptr);
        EXPECT_EQ(s_field.tileSet.mapSet, kNoTileSet);
        ASSERT_EQ(plat::recordedMessageBoxes().size(), 1u);
        EXPECT_NE(plat::recordedMessageBoxes()[0].text.find(c.text), std::string::npos)
            << plat::recordedMessageBoxes()[0].text;
        EXPECT_EQ(s_errorCount, 1);
    }
}

TEST_F(Ground, AMissingTileFileFailsTheMapsImageLoad) {
    setFieldSize(4, 4);
    s_field.mapSetIndex = kGrassland;
    EXPECT_EQ(s_field.loadFieldImageData(), 0);
    ASSERT_EQ(plat::recordedMessageBoxes().size(), 1u);
    const plat::RecordedBox& box = plat::recordedMessageBoxes()[0];
    EXPECT_EQ(box.caption + " - " + box.text, "Error in cTILE::Load - 'data/mapset/Grassland/tile.mpr' file not found");
    bool logged = false;
    for (int i = 0; i < logRecordCount(); ++i) logged = logged || std::string(getLogRecord(i)) == "tile image failed!!";
    EXPECT_TRUE(logged);

    // A set without a folder name has no file to find either.
    s_field.mapSetIndex = 99;
    EXPECT_EQ(s_field.loadFieldImageData(), 0);
    EXPECT_EQ(s_errorCount, 2);
}

TEST_F(Ground, TheGroundPassCopiesTheVisibleTilesAtFullAndHalfSize) {
    testkit::TileFile file;
    file.tiles = rampTiles(3);
    putTiles(file);
    // 20 x 30 cells: a cell without ground, a see-through cell (it still has its tile) and
    // an index past the set; the map ends inside the screen at some origins.
    auto word = [](int x, int y) -> uint16_t {
        if (x == 2 && y == 3) return 0x8000;
        if (x == 3 && y == 3) return 0x4000 | 1;
        if (x == 4 && y == 4) return 7;
        return static_cast<uint16_t>((x + 2 * y) % 3);
    };
    struct Case {
        bool half;
        int x, y;  // viewX/viewY, or viewHalfX/viewHalfY
        int sw, sh;
    };
    const Case cases[] = {
        {false, 0, 0, 800, 600},    {false, 70, 40, 800, 600},  {false, 63, 31, 800, 600},
        {false, 500, 400, 800, 600}, {false, -10, -5, 800, 600}, {false, 33, 17, 1024, 768},
        {true, 0, 0, 800, 600},     {true, 35, 20, 800, 600},   {true, 31, 15, 800, 600},
        {true, -7, -3, 800, 600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << (c.half ? "half " : "full ") << c.x << ", " << c.y << " on " << c.sw);
        groundMap(20, 30, word, c.half);
        if (c.half) {
            s_field.viewHalfX = c.x;
            s_field.viewHalfY = c.y;
        } else {
            s_field.viewX = c.x;
            s_field.viewY = c.y;
        }
        std::string first;
        EXPECT_EQ(mismatches(drawn(c.sw, c.sh), expectedFrame(file.tiles, c.sw, c.sh), c.sw, &first), 0) << first;
    }
}

TEST_F(Ground, TheViewsCellsAndMapBoxAreSetForTheFrame) {
    testkit::TileFile file;
    file.tiles = rampTiles(1);
    putTiles(file);
    groundMap(40, 40, [](int, int) -> uint16_t { return 0; }, false);
    s_field.viewX = 70;
    s_field.viewY = 40;
    drawn(800, 600);
    EXPECT_EQ(s_field.visibleCols, 13);
    EXPECT_EQ(s_field.visibleRows, 19);
    EXPECT_EQ(s_field.viewCellX, 1);
    EXPECT_EQ(s_field.viewCellY, 1);
    EXPECT_EQ(s_field.cellOffsetX, 6);
    EXPECT_EQ(s_field.cellOffsetY, 8);
    EXPECT_EQ(s_worldViewRect.left, -330);
    EXPECT_EQ(s_worldViewRect.bottom, 1040);

    groundMap(40, 40, [](int, int) -> uint16_t { return 0; }, true);
    s_field.viewHalfX = 100;
    s_field.viewHalfY = 50;
    drawn(800, 600);
    EXPECT_EQ(s_field.visibleCols, 26);
    EXPECT_EQ(s_field.visibleRows, 38);
    EXPECT_EQ(s_field.viewHalfCellX, 3);
    EXPECT_EQ(s_field.cellOffsetY, 2);
    EXPECT_EQ(s_worldViewRect.left, -600);
    EXPECT_EQ(s_worldViewRect.right, 2600);

    // A scripted pan gives the box: the pan's point widened by 2000 on each side.
    s_panActive = 1;
    s_actorManager.m_pan.x = 1000;
    s_actorManager.m_pan.y = 700;
    s_worldViewRect = {1, 2, 3, 4};
    drawn(800, 600);
    EXPECT_EQ(s_worldViewRect.left, 1000 - 2000);
    EXPECT_EQ(s_worldViewRect.right, 1000 + 800 + 2000);
    EXPECT_EQ(s_worldViewRect.bottom, 700 + 600 + 2000);
    s_actorManager.m_pan = CameraPan{};
}

}  // namespace
