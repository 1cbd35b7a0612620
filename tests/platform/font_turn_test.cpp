// Text turned a quarter (escapement 900): every pixel of a rendered level glyph lands turned
// to the left, running upwards from the pen; the cell face's blocks stand where the turn puts
// them; clipping and the drawn-text report follow the turned cells.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/font.h"

namespace {

constexpr int kSize = 64;

struct Picture {
    std::vector<uint16_t> pixels = std::vector<uint16_t>(kSize * kSize, 0);
    plat::GlyphTarget target(int clipLeft = 0, int clipTop = 0, int clipRight = kSize, int clipBottom = kSize) {
        plat::GlyphTarget t;
        t.pixels = pixels.data();
        t.width = t.height = t.pitch = kSize;
        t.clipLeft = clipLeft;
        t.clipTop = clipTop;
        t.clipRight = clipRight;
        t.clipBottom = clipBottom;
        t.pixelFormat = 1;
        return t;
    }
    uint16_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * kSize + x]; }
};

plat::FontId makeFont(const char* face, int height, int escapement) {
    plat::FontRequest r;
    r.face = face;
    r.height = height;
    r.escapement = escapement;
    return plat::createFont(r);
}

std::vector<plat::DrawnText> g_drawn;

class FontTurnTest : public ::testing::Test {
protected:
    void TearDown() override {
        plat::observeDrawnText(nullptr);
        plat::resetFonts();
    }
};

// A real face: the turned picture is the level picture turned, pixel for pixel, blends and all.
TEST_F(FontTurnTest, RenderedGlyphsLandTurnedALeftQuarter) {
    const plat::FontId level = makeFont("MS Gothic", 16, 0);
    const plat::FontId turned = makeFont("MS Gothic", 16, 900);
    ASSERT_NE(level, 0u);
    ASSERT_NE(turned, 0u);
    const char text[] = "Fg7";
    const int extent = plat::textExtent(turned, text, 3);
    ASSERT_EQ(extent, plat::textExtent(level, text, 3)) << "the extent along the text is the level one";
    Picture flat, up;
    const uint16_t colour = 0x7FFF;
    EXPECT_EQ(plat::drawText(level, flat.target(), 2, 4, text, 3, colour), 2 + extent);
    EXPECT_EQ(plat::drawText(turned, up.target(), 10, 60, text, 3, colour), 10) << "the pen moves up, not along x";
    int inked = 0;
    for (int v = 0; v < 20; ++v)
        for (int u = 0; u < extent; ++u) {
            const uint16_t p = flat.at(2 + u, 4 + v);
            inked += p != 0;
            ASSERT_EQ(up.at(10 + v, 60 - 1 - u), p) << "u " << u << " v " << v;
        }
    EXPECT_GT(inked, 30);
    int total = 0;
    for (uint16_t p : up.pixels) total += p != 0;
    EXPECT_EQ(total, inked) << "nothing else is drawn";
}

// The cell face: "A" is a block half the height wide, "AB" turned stands 16 wide and 16 high
// above the pen; a clip cuts it along the turned rows; the report gives the turned cells.
TEST_F(FontTurnTest, CellBlocksTurnClipAndReportTheTurnedCells) {
    const plat::FontId turned = makeFont(plat::kFixedCellFace, 16, 900);
    ASSERT_NE(turned, 0u);
    g_drawn.clear();
    plat::observeDrawnText([](const plat::DrawnText& d) { g_drawn.push_back(d); });
    Picture whole;
    plat::drawText(turned, whole.target(), 20, 50, "AB", 2, 0x1F);
    int inside = 0, outside = 0;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const bool in = x >= 20 && x < 36 && y >= 34 && y < 50;
            (in ? inside : outside) += whole.at(x, y) == 0x1F;
        }
    EXPECT_EQ(inside, 16 * 16);
    EXPECT_EQ(outside, 0);
    ASSERT_EQ(g_drawn.size(), 1u);
    EXPECT_EQ(g_drawn[0].left, 20);
    EXPECT_EQ(g_drawn[0].right, 36);
    EXPECT_EQ(g_drawn[0].top, 34);
    EXPECT_EQ(g_drawn[0].bottom, 50);
    // A clip above the second character keeps only the first.
    Picture cut;
    plat::drawText(turned, cut.target(0, 42, kSize, kSize), 20, 50, "AB", 2, 0x1F);
    int kept = 0;
    for (uint16_t p : cut.pixels) kept += p == 0x1F;
    EXPECT_EQ(kept, 16 * 8);
    EXPECT_EQ(cut.at(20, 41), 0);
    EXPECT_EQ(cut.at(35, 42), 0x1F);
    // Other escapements draw level.
    const plat::FontId other = makeFont(plat::kFixedCellFace, 16, 450);
    Picture flat;
    plat::drawText(other, flat.target(), 0, 0, "A", 1, 0x1F);
    EXPECT_EQ(flat.at(7, 15), 0x1F);
    EXPECT_EQ(flat.at(8, 0), 0);
}

}  // namespace
