/*
 * Builds image set files, loads them with cSMI and checks the pixels that Put draws on a small
 * RGB555 canvas. Two specifications, one of 16-bit pixels and one of 8-bit indices with a palette,
 * serve as the sound input, and damaged copies of their files serve as the input that load must
 * refuse. Put is given no target, so a Canvas has to exist before it is called.
 */
#include "engine/sprite/image_set.h"

#include <gtest/gtest.h>

#include "engine/core/byte_order.h"
#include "testkit/temp_dir.h"
#include "tests/engine/sprite/picture_fixtures.h"

using namespace picturetest;
using testkit::Bytes;

namespace {

class ImageSetTest : public PictureTest {};

testkit::SmiSpec smi16() {
    testkit::SmiSpec s;
    s.bitsPerPixel = 16;
    s.images.push_back({3, 2, {1, 2, 3, 4, 5, 6}, {}});
    s.images.push_back({2, 2, {0x7C00, 0x03E0, 0x001F, 0x7FFF}, {}});
    return s;
}
// Palette entries are packed as 565, with six bits of green, so entry 1 is 0x0821.
testkit::SmiSpec smi8() {
    testkit::SmiSpec s;
    s.bitsPerPixel = 8;
    s.images.push_back({2, 2, {}, {1, 2, 3, 4}});
    s.images.push_back({1, 3, {}, {5, 6, 7}});
    for (int i = 0; i < 256; ++i) s.palette.push_back(static_cast<uint16_t>((i & 31) << 11 | (i & 63) << 5 | (i & 31)));
    return s;
}

TEST_F(ImageSetTest, WholeAndKeptOpenSetsDrawTheirImages) {
    testkit::TempDir dir;
    testkit::writeFile(dir.file("a.smi"), testkit::buildImageSetFile(smi16()));
    for (int kept = 0; kept < 2; ++kept) {
        SCOPED_TRACE(kept ? "iLoad" : "load");
        cSMI set;
        ASSERT_EQ(kept ? set.iLoad(dir.file("a.smi").c_str()) : set.load(dir.file("a.smi").c_str()), 1);
        EXPECT_EQ(set.m_iCount, 2);
        rendertest::Canvas c(8, 8, PIXFMT_RGB555);
        // Image 1 is 2 x 2, so its last pixel, 0x7FFF, lands at (3, 4). All four of its pixels are
        // non-zero, which lets the count below show that the calls with a bad index drew nothing.
        set.Put(1, 2, 3);
        EXPECT_EQ(c.at(2, 3), 0x7C00);
        EXPECT_EQ(c.at(3, 3), 0x03E0);
        EXPECT_EQ(c.at(3, 4), 0x7FFF);
        set.Put(2, 0, 0);  // outside the set
        set.Put(-1, 0, 0);
        EXPECT_EQ(countNonZero(c), 4);
    }
}

TEST_F(ImageSetTest, EightBitPaletteIsStoredAs565) {
    testkit::TempDir dir;
    testkit::writeFile(dir.file("p.smi"), testkit::buildImageSetFile(smi8()));
    cSMI set;
    ASSERT_EQ(set.load(dir.file("p.smi").c_str()), 1);
    ASSERT_NE(set.GetImage8(1), nullptr);
    EXPECT_EQ(set.GetImage16(0), nullptr);
    rendertest::Canvas c(8, 8, PIXFMT_RGB555);
    set.Put(0, 1, 1);
    // Going from 565 to 555 drops the lowest green bit: 0x0821 becomes 0x0401, with red 1, green 0
    // and blue 1.
    const uint16_t p565 = static_cast<uint16_t>((1 & 31) << 11 | (1 & 63) << 5 | 1);
    EXPECT_EQ(c.at(1, 1), static_cast<uint16_t>(((p565 >> 1) & 0x7FE0) | (p565 & 31)));
}

TEST_F(ImageSetTest, OtherDepthsLoadAsSixteenBit) {
    testkit::SmiSpec s = smi16();
    s.bitsPerPixel = 24;
    testkit::TempDir dir;
    testkit::writeFile(dir.file("d.smi"), testkit::buildImageSetFile(s));
    cSMI set;
    ASSERT_EQ(set.load(dir.file("d.smi").c_str()), 1);
    EXPECT_EQ(set.m_iBpp, 16);
    ASSERT_NE(set.GetImage16(1), nullptr);
    EXPECT_EQ(set.GetImage16(1)[2], 0x7C00);
}

TEST_F(ImageSetTest, HostileSetsAreRefused) {
    const Bytes good = testkit::buildImageSetFile(smi16());
    const Bytes good8 = testkit::buildImageSetFile(smi8());
    std::vector<std::pair<std::string, Bytes>> bad;
    // Every fifth length from 0 up to the end is tried, so the cuts fall in the header as well as
    // in the image data.
    for (size_t cut = 0; cut < good.size(); cut += 5) bad.push_back({"cut " + std::to_string(cut), Bytes(good.begin(), good.begin() + cut)});
    bad.push_back({"no palette", Bytes(good8.begin(), good8.end() - 2)});
    {
        Bytes f = good;
        writeU32LE(f.data() + 64, 0x00FFFFFF);  // count
        bad.push_back({"count", f});
    }
    {
        Bytes f = good;
        writeU16LE(f.data() + 64 + 4 + 12, 200);  // image 0 wider than its record
        bad.push_back({"width", f});
    }
    {
        Bytes f = good;
        writeU32LE(f.data() + 68, 10);  // image 0 would end before it starts: records are stored in order
        bad.push_back({"backwards", f});
    }
    testkit::TempDir dir;
    for (const auto& [name, bytes] : bad) {
        SCOPED_TRACE(name);
        testkit::writeFile(dir.file("x.smi"), bytes);
        // Created before load, so that added() covers this case alone, and checked before iLoad
        // runs, so that nothing iLoad reports is counted.
        const BoxWatch boxes;
        cSMI set;
        EXPECT_EQ(set.load(dir.file("x.smi").c_str()), 0);
        EXPECT_EQ(boxes.added(), 1);
        EXPECT_NE(boxes.lastText().find("cSMI::load"), std::string::npos) << boxes.lastText();
        cSMI kept;
        // Either result is accepted here. If iLoad does open a damaged file, drawing from it must
        // still stay inside the canvas.
        const int ok = kept.iLoad(dir.file("x.smi").c_str());
        rendertest::Canvas c(8, 8, PIXFMT_RGB555);
        // Runs from one below the first index to one past the last of the two images. Put is also
        // called on the set whose load failed, which must do no harm.
        for (int i = -1; i < 3; ++i) {
            set.Put(i, 0, 0);
            if (ok) kept.Put(i, 0, 0);
        }
        EXPECT_TRUE(c.guardIntact());
    }
}

}  // namespace
