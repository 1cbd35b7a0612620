// The framework's sprite sets: a file loaded by the client's loader, drawn through the
// framework's table (16- and 8-bit sets, effects, progress bars), with shadows and layers.
#include <gtest/gtest.h>

#include "engine/core/byte_order.h"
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

TEST_F(SpriteSetTest, FrameByFrameSetReadsEachFrameFromItsFileWhenDrawn) {
    testkit::SpriteBody body;
    body.frames.push_back(testkit::buildRleFrame16(3, 2, 0, 0, std::vector<uint16_t>(6, 0x7C00)));
    body.frames.push_back(testkit::buildRleFrame16(2, 2, 0, 0, std::vector<uint16_t>(4, 0x03E0)));
    // A frame over 204800 bytes: 330 x 330 opaque pixels.
    body.frames.push_back(testkit::buildRleFrame16(330, 330, 0, 0, std::vector<uint16_t>(330 * 330, 0x001F)));
    const std::string path = write(body);
    fw::cSPRITEQ set;
    ASSERT_EQ(set.Load(path.c_str()), 1);
    EXPECT_EQ(set.Path(), path);
    EXPECT_EQ(set.m_pFile, nullptr);  // nothing held open between draws
    useTarget(16, 8, 0x7FFF);
    EXPECT_EQ(set.Put(1, 1, 0), 1);
    EXPECT_EQ(at(1, 1), 0x7C00);
    EXPECT_EQ(at(3, 2), 0x7C00);
    EXPECT_EQ(set.Put(6, 1, 1, 100, 100, FX_ALPHA, 16, 0), 1);
    EXPECT_EQ(at(6, 1), (0x03E0 >> 1 & 0x03E0) + 0x3DEF);
    EXPECT_EQ(set.Put(0, 0, 2), 0);  // too large for a frame-by-frame draw
    EXPECT_EQ(at(0, 0), 0x7FFF);
    EXPECT_EQ(set.Put(0, 0, 3), 0);  // at the count
    EXPECT_EQ(set.Put(0, 0, -1), 0);
    // The file is opened by its path for every frame: once it is gone, nothing is drawn.
    ASSERT_EQ(std::remove(path.c_str()), 0);
    EXPECT_EQ(set.Put(10, 5, 0), 0);
    EXPECT_EQ(at(10, 5), 0x7FFF);
    fw::cSPRITEQ missing;
    EXPECT_EQ(missing.Load(dir.file("none.sd").c_str()), 0);
    EXPECT_EQ(missing.Put(0, 0, 0), 0);  // no index: quietly nothing
    EXPECT_EQ(s_errorCount, 0);
    EXPECT_TRUE(plat::recordedMessageBoxes().empty());
}

// A file with the right signature but a body that does not fit (cut short, counts or
// offsets past its data) is refused by every loader of the framework without a box.
TEST_F(SpriteSetTest, DamagedBodiesFailQuietly) {
    testkit::SpriteBody body;
    body.frames.push_back(testkit::buildRleFrame16(3, 2, 0, 0, std::vector<uint16_t>(6, 0x7C00)));
    body.frames.push_back(testkit::buildRleFrame16(2, 2, 0, 0, std::vector<uint16_t>(4, 0x03E0)));
    const testkit::Bytes good = testkit::buildSpriteFile(body);
    const size_t offsets = 64;  // a 16-bit set's frame offset table follows the header
    auto changed = [&](auto edit) {
        testkit::Bytes f = good;
        edit(f.data());
        return f;
    };
    const struct {
        const char* name;
        testkit::Bytes bytes;
    } damaged[] = {
        {"cut inside the pixels", testkit::Bytes(good.begin(), good.begin() + offsets + 12 + 6)},
        {"cut inside the layer block", testkit::Bytes(good.begin(), good.end() - 3)},
        {"frame count past the file", changed([](uint8_t* f) { writeU16LE(f + 56, 60000); })},
        {"pixel block past the file", changed([&](uint8_t* f) { writeU32LE(f + offsets + 4 * 2, 0x7FFFFFF0); })},
    };
    for (const auto& d : damaged) {
        SCOPED_TRACE(d.name);
        const std::string path = dir.file("damaged.sd");
        testkit::writeFile(path, d.bytes);
        fw::cSPRITE whole;
        EXPECT_EQ(whole.Load(path.c_str()), 0);
        fw::cSPRITEQ frameByFrame;
        EXPECT_EQ(frameByFrame.Load(path.c_str()), 0);
        fw::cSPRITE fromMemory;
        EXPECT_EQ(fromMemory.LoadFromMemory(2, d.bytes.data(), d.bytes.size()), 0);
        EXPECT_EQ(s_errorCount, 0);
        EXPECT_STREQ(lastBoxText(), "");
    }
}
