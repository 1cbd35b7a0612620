// The framework's sprite sets: a file loaded by the client's loader, drawn through the
// framework's table (16- and 8-bit sets, effects, progress bars), with shadows and layers.
#include <gtest/gtest.h>

#include "launcher/framework/sprite_set.h"
#include "testkit/picture_writers.h"
#include "testkit/rle_builder.h"
#include "testkit/temp_dir.h"
#include "tests/launcher/framework/framework_fixture.h"

using namespace fw;

namespace {

class SpriteSetTest : public FrameworkTest {
protected:
    std::string write(const testkit::SpriteBody& body) {
        const std::string path = dir.file("set.sd");
        testkit::writeFile(path, testkit::buildSpriteFile(body));
        return path;
    }
    testkit::TempDir dir;
};

}  // namespace

TEST_F(SpriteSetTest, SixteenBitSetDrawsThroughTheTableWithItsShadowAndLayer) {
    testkit::SpriteBody body;
    body.frames.push_back(testkit::buildRleFrame16(4, 2, 0, 0, std::vector<uint16_t>(8, 0x7C00)));
    body.shadow = true;
    body.shadowFrames.push_back(testkit::buildMaskFrame(2, 1, 0, 0, {1, 1}));
    body.layer = true;
    body.layerFrames.push_back(testkit::buildMaskFrame(1, 1, 0, 0, {1}));
    fw::cSPRITE set;
    ASSERT_EQ(set.Load(write(body).c_str()), 1);
    useTarget(16, 8, 0x7FFF);
    EXPECT_EQ(set.Put(1, 1, 0), 1);
    EXPECT_EQ(at(1, 1), 0x7C00);
    EXPECT_EQ(at(4, 2), 0x7C00);
    EXPECT_EQ(at(5, 1), 0x7FFF);
    // A progress bar: the completed percentage as the horizontal scale.
    set.Put(8, 5, 0, 50, 100, 7, 32, 0);
    EXPECT_EQ(at(9, 5), 0x7C00);
    EXPECT_EQ(at(10, 5), 0x7FFF);
    set.Put(1, 4, 0, 100, 100, FX_ALPHA, 16, 0);
    EXPECT_EQ(at(1, 4), (0x7C00 >> 1 & 0x7C00) + 0x3DEF);
    EXPECT_EQ(set.PutShadow(12, 7, 0), 1);
    EXPECT_EQ(at(12, 7), 0x3DEF);
    EXPECT_EQ(set.PutLayer(0, 0, 0), 1);
    EXPECT_EQ(at(0, 0), 0x03E0);
    uint16_t w = 0, h = 0;
    EXPECT_EQ(set.GetFrameSize(0, &w, &h), 1);
    EXPECT_EQ(w, 4);
    EXPECT_EQ(h, 2);
    EXPECT_EQ(set.Put(0, 0, 1), 0);      // no such frame: nothing, no box
    EXPECT_EQ(set.Put(0, 0, 0, 100, 100, 11), 0);
    EXPECT_EQ(s_errorCount, 0);
}

TEST_F(SpriteSetTest, EightBitSetUsesItsPaletteAndMissingFilesFailQuietly) {
    testkit::SpriteBody body;
    body.bitsPerPixel = 8;
    body.palette.assign(256, 0);
    body.palette[3] = 0x001F;
    body.frames.push_back(testkit::buildRleFrame8(2, 1, 1, 0, {3, 3}));
    fw::cSPRITE set;
    ASSERT_EQ(set.Load(write(body).c_str()), 1);
    set.Put(5, 2, 0, 100, 100, 7, 32, 1);  // mirrored about the origin: columns 5 and 6
    EXPECT_EQ(at(5, 2), 0x001F);
    EXPECT_EQ(at(6, 2), 0x001F);
    EXPECT_EQ(at(4, 2), 0);
    fw::cSPRITE missing;
    EXPECT_EQ(missing.Load(dir.file("none.sd").c_str()), 0);
    testkit::writeFile(dir.file("junk.sd"), testkit::Bytes(200, 'x'));
    EXPECT_EQ(missing.Load(dir.file("junk.sd").c_str()), 0);
    EXPECT_EQ(s_errorCount, 0);
}
