// BMP and PCX loaders and the image factory: pixels, padding, palettes, expansion, and
// files that are short, hostile or of depths the loaders do not read.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/sprite/pixel_convert.h"
#include "launcher/framework/image.h"
#include "testkit/launcher_images.h"
#include "testkit/picture_writers.h"
#include "testkit/temp_dir.h"
#include "tests/launcher/framework/framework_fixture.h"

using namespace fw;

namespace {

// Takes 0xRRGGBB and keeps the top five bits of each channel, without rounding: 0x081018 becomes
// 1, 2, 3, which is 0x0443.
uint16_t rgb555(uint32_t rgb) {
    return static_cast<uint16_t>(((rgb >> 19) & 31) << 10 | ((rgb >> 11) & 31) << 5 | ((rgb >> 3) & 31));
}

class ImageTest : public FrameworkTest {
protected:
    // Returns the path by value. In the calls below, c_str() of that temporary stays valid until
    // the loader returns, because the temporary lives to the end of the full expression.
    std::string put(const std::string& name, const std::vector<uint8_t>& bytes) {
        dir.write(name, std::string(bytes.begin(), bytes.end()));
        return dir.file(name);
    }
    testkit::TempDir dir;
};

// Two header words, width and height, come before the pixels. The row step is the stored width,
// which includes any padding, so m_iRealWidth would be wrong here.
uint16_t px16(const ::cIMAGE& image, int x, int y) { return image.m_pImage16[2 + y * image.m_pImage16[0] + x]; }
// The header is four elements here, and the row step comes from the first alone. That element
// holds just the low byte of the width, so rows past 0 can be read only in pictures narrower than
// 256.
uint8_t px8(const ::cIMAGE& image, int x, int y) { return image.m_pImage8[4 + y * image.m_pImage8[0] + x]; }

}  // namespace

TEST_F(ImageTest, TwentyFourBitRowsArePaddedToFourWithTheTopLeftColour) {
    std::vector<uint32_t> rgb(15);
    // The multiples give every pixel a colour of its own, so a shifted or swapped row shows up.
    for (size_t i = 0; i < rgb.size(); ++i) rgb[i] = static_cast<uint32_t>(0x081018 * (i + 1));
    cBMP bmp;
    ASSERT_EQ(bmp.Load(put("a.bmp", testkit::buildBmp24(5, 3, rgb)).c_str(), 0), 1);
    EXPECT_EQ(bmp.m_iDepth, 16);
    EXPECT_EQ(bmp.m_iWidth, 8);
    EXPECT_EQ(bmp.m_iRealWidth, 5);
    EXPECT_EQ(bmp.m_pImage16[0], 8);
    // The last colour, 2 * 5 + 4 = 14, must be at the bottom right. BMP files store the bottom row
    // first, so this also checks that the rows come out upright.
    EXPECT_EQ(px16(bmp, 4, 2), rgb555(rgb[14]));
    EXPECT_EQ(px16(bmp, 1, 0), rgb555(rgb[1]));
    // Row 1 is padded with the colour of the whole picture's first pixel, rgb[0], and not with its
    // own first, rgb[5].
    for (int x = 5; x < 8; ++x) EXPECT_EQ(px16(bmp, x, 1), rgb555(rgb[0]));
}

TEST_F(ImageTest, EightBitDataLiesBehindAShortColourTable) {
    const std::vector<uint8_t> idx = {1, 2, 3, 4, 5, 6};
    std::vector<uint32_t> pal(16);
    for (size_t i = 0; i < pal.size(); ++i) pal[i] = static_cast<uint32_t>(0x100800 * i + 0x18);
    // With 16 colours in the table the pixels start earlier than behind a full one of 256, so a
    // loader that assumed 256 would read the wrong bytes.
    const std::string path = put("p.bmp", testkit::buildBmp8(3, 2, idx, pal, 16));
    cBMP bmp;
    ASSERT_EQ(bmp.Load(path.c_str(), 0), 1);
    EXPECT_EQ(bmp.m_iDepth, 8);
    EXPECT_EQ(bmp.m_iWidth, 4);
    EXPECT_EQ(px8(bmp, 0, 0), 1);
    EXPECT_EQ(px8(bmp, 2, 1), 6);
    EXPECT_EQ(px8(bmp, 3, 0), 1);  // padding takes the top-left index
    EXPECT_EQ(bmp.m_pPalette[5], rgb555(pal[5]));
    cBMP expanded;
    // The second argument 1 turns the indexes into 16-bit pixels, and no 8-bit image is left
    // behind.
    ASSERT_EQ(expanded.Load(path.c_str(), 1), 1);
    EXPECT_EQ(expanded.m_pImage8, nullptr);
    EXPECT_EQ(px16(expanded, 1, 1), rgb555(pal[5]));
    cBMP palette;
    ASSERT_EQ(palette.LoadPalette(path.c_str(), 1), 1);
    EXPECT_EQ(palette.m_rgb[5][0], 0x50);
    // Colour 5 is 0x502818. LoadPalette with 1 packs it with six bits of green: 0x5000 + 0x140 + 3
    // = 0x5143, unlike the five-bit form that Load put into m_pPalette above.
    EXPECT_EQ(palette.m_palette[5], (0x50 & 0xF8) * 256 + (0x28 & 0xFC) * 8 + 0x18 / 8);
    EXPECT_EQ(palette.m_palette[200], 0);  // past the stated colours: black
    EXPECT_EQ(palette.LoadPalette(dir.file("none.bmp").c_str(), 0), 0);
    // Counted from the start of the test: the loads that worked raised nothing, and the missing
    // file raised one error.
    EXPECT_EQ(s_errorCount, 1);
}

namespace {
// Tries each directory of PATH in turn, with a usual pair when the variable is unset. Empty
// entries, as between the colons of "/a::/b", are skipped.
bool onPath(const char* program) {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    size_t start = 0;
    while (start <= dirs.size()) {
        const size_t end = dirs.find(':', start);
        const std::string d = dirs.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!d.empty() && access((d + "/" + program).c_str(), X_OK) == 0) return true;
        // No further colon means this was the last entry; without the break, npos + 1 would wrap
        // to 0 and start the search again.
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return false;
}
}  // namespace

// Files of another writer: 8 and 24 bits load with their pixels; 1 and 4 bits are refused
// without a message, as are all depths below 8.
TEST_F(ImageTest, ImageMagickFilesOfEightAndTwentyFourBitsLoadAndLowerDepthsAreRefused) {
    if (!onPath("convert")) GTEST_SKIP() << "ImageMagick's convert is not installed";
    const int w = 5, h = 4;
    std::vector<uint32_t> rgb;
    // The size in this header must agree with w and h, since the raw bytes that follow carry no
    // row marks.
    std::string ppm = "P6 5 4 255\n";
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The largest values are 192, 192 and 168, so each channel stays within its byte and
            // cannot spill into the next.
            const uint32_t c = static_cast<uint32_t>((x * 48) << 16 | (y * 64) << 8 | ((x + y) * 24));
            rgb.push_back(c);
            ppm += static_cast<char>(c >> 16);
            ppm += static_cast<char>(c >> 8);
            ppm += static_cast<char>(c);
        }
    dir.write("in.ppm", ppm);
    const struct {
        const char* type;
        const char* name;
        // Only zero or not matters to the loop; the other values are not compared with m_iDepth.
        int depth;  // 0: refused
    } cases[] = {{"Palette", "m8.bmp", 8}, {"TrueColor", "m24.bmp", 16}, {"Bilevel", "m1.bmp", 0}};
    for (const auto& c : cases) {
        // Compression is switched off because the BMP loader refuses compressed files.
        const std::string cmd = "convert '" + dir.file("in.ppm") + "' -compress None -type " + c.type + " 'BMP3:" + dir.file(c.name) + "'";
        ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
        cBMP bmp;
        // Loading with 1 expands the 8-bit file too, so one px16 comparison serves both depths.
        const int loaded = bmp.Load(dir.file(c.name).c_str(), 1);
        EXPECT_EQ(loaded, c.depth ? 1 : 0) << c.name;
        if (!loaded) continue;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) EXPECT_EQ(px16(bmp, x, y), rgb555(rgb[static_cast<size_t>(y * w + x)])) << c.name;
    }
    // Six colours make a 4-bit file.
    ASSERT_EQ(std::system(("convert '" + dir.file("in.ppm") + "' -colors 6 -type Palette 'BMP3:" + dir.file("m4.bmp") + "'").c_str()), 0);
    cBMP four;
    EXPECT_EQ(four.Load(dir.file("m4.bmp").c_str(), 0), 0);
    EXPECT_EQ(s_errorCount, 0);
}

TEST_F(ImageTest, PcxPaddedLinesKeepTheirWidthAndPlanesBecomeColours) {
    // Besides a run of three, the data holds 200 and 255. PCX marks run counts by the two top
    // bits, so such values must be stored as a run of one, and the loader must not take them for
    // counts.
    const std::vector<uint8_t> idx = {1, 1, 1, 200, 7, 0, 0, 0, 0, 255};
    std::vector<uint32_t> pal(256);
    pal[200] = 0xF80000;
    pal[255] = 0x0000F8;
    pal[7] = 0x00F800;
    cPCX pcx;
    ASSERT_EQ(pcx.Load(put("a.pcx", testkit::buildPcx8(5, 2, idx, pal, 8)).c_str(), 0), 1);
    EXPECT_EQ(pcx.m_iDepth, 8);
    // Lines are 8 bytes in the file, but the width stays 5; unlike a BMP, it is neither padded to
    // 4 nor taken from the line length.
    EXPECT_EQ(pcx.m_iWidth, 5);
    EXPECT_EQ(px8(pcx, 3, 0), 200);
    EXPECT_EQ(px8(pcx, 0, 1), 0);
    EXPECT_EQ(px8(pcx, 4, 1), 255);
    EXPECT_EQ(pcx.m_pPalette[200], 0x7C00);
    // Loading again into the same object replaces the earlier 8-bit picture.
    ASSERT_EQ(pcx.Load(dir.file("a.pcx").c_str(), 1), 1);
    EXPECT_EQ(pcx.m_pImage8, nullptr);
    EXPECT_EQ(px16(pcx, 4, 0), 0x03E0);
    std::vector<uint32_t> rgb = {0xF80000, 0x00F800, 0x0000F8, 0xFFFFFF, 0x081018, 0};
    cPCX planes;
    // Lines of 4 bytes for 3 pixels put a filler byte at the end of each plane's line, which must
    // not shift the next plane.
    ASSERT_EQ(planes.Load(put("c.pcx", testkit::buildPcx24(3, 2, rgb, 4)).c_str(), 0), 1);
    EXPECT_EQ(planes.m_iDepth, 16);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(px16(planes, i % 3, i / 3), rgb555(rgb[static_cast<size_t>(i)])) << i;
}

// A PCX's colours are packed in the current pixel format, as a 24-bit BMP's are.
TEST_F(ImageTest, PcxColoursTakeTheCurrentPixelFormat) {
    selectPixelFormat(PIXFMT_RGB565);
    // Green 0xFC has its sixth bit set, which a 5-5-5 packing would drop, so these colours tell
    // the two formats apart.
    const std::vector<uint32_t> rgb = {0x00FC00, 0xF80000, 0x0000F8, 0x08FC10};
    std::vector<uint32_t> pal(256);
    for (size_t i = 0; i < rgb.size(); ++i) pal[i] = rgb[i];
    cPCX eight, planes;
    // This one is expanded through its palette, while the other two files hold the colours
    // directly; all three ways must give the same pixels.
    ASSERT_EQ(eight.Load(put("e.pcx", testkit::buildPcx8(4, 1, {0, 1, 2, 3}, pal)).c_str(), 1), 1);
    ASSERT_EQ(planes.Load(put("p.pcx", testkit::buildPcx24(4, 1, rgb)).c_str(), 0), 1);
    cBMP bmp;
    ASSERT_EQ(bmp.Load(put("b.bmp", testkit::buildBmp24(4, 1, rgb)).c_str(), 0), 1);
    for (int x = 0; x < 4; ++x) {
        const uint32_t c = rgb[static_cast<size_t>(x)];
        const uint16_t want = pack565(static_cast<int>(c >> 16), static_cast<int>((c >> 8) & 0xFF), static_cast<int>(c & 0xFF));
        EXPECT_EQ(px16(eight, x, 0), want) << x;
        EXPECT_EQ(px16(planes, x, 0), want) << x;
        EXPECT_EQ(px16(bmp, x, 0), want) << x;
    }
}

TEST_F(ImageTest, ShortAndForeignFilesAreRefused) {
    std::vector<uint32_t> rgb(12, 0x123456);
    const std::vector<uint8_t> idx(12, 3);
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
    } files[] = {{"s8.bmp", testkit::buildBmp8(4, 3, idx, {0xFFFFFF})},
                 {"s24.bmp", testkit::buildBmp24(4, 3, rgb)},
                 {"s8.pcx", testkit::buildPcx8(4, 3, idx, {0xFFFFFF})},
                 {"s24.pcx", testkit::buildPcx24(4, 3, rgb)}};
    for (const auto& f : files) {
        // Tries every shorter length, from an empty file to one byte missing, so a cut in the
        // header, the pixels or the palette has to be noticed.
        for (size_t cut = 0; cut < f.bytes.size(); ++cut) {
            const std::string path = put(f.name, std::vector<uint8_t>(f.bytes.begin(), f.bytes.begin() + static_cast<long>(cut)));
            std::unique_ptr<fw::cIMAGE> image(loadImageFile(path.c_str(), 1));
            ASSERT_EQ(image, nullptr) << f.name << " cut at " << cut;
        }
    }
    // Compressed and top-down BMPs, and a 4-bit one, without a message.
    std::vector<uint8_t> bmp = testkit::buildBmp8(4, 3, idx, {});
    std::vector<uint8_t> compressed = bmp, topDown = bmp, fourBit = bmp;
    // Byte 30 starts the compression field, where 0 means plain rows.
    compressed[30] = 1;
    // Bytes 22 to 25 are the signed height, low byte first. The 0xFF on top makes it negative,
    // which is how a BMP says its rows run from the top down.
    topDown[25] = 0xFF;
    topDown[22] = 0xFD;
    // Byte 28 is the number of bits a pixel.
    fourBit[28] = 4;
    // Clears the count left by the cut files, so the check below sees these three loads alone.
    resetErrorBox();
    cBMP b;
    for (const auto& bytes : {compressed, topDown, fourBit}) EXPECT_EQ(b.Load(put("x.bmp", bytes).c_str(), 0), 0);
    EXPECT_EQ(s_errorCount, 0);
    std::vector<uint8_t> notPcx = testkit::buildPcx8(4, 3, idx, {});
    // Byte 1 is the PCX version. Unlike the BMPs above, a refused PCX does raise a box, with the
    // path in its text.
    notPcx[1] = 3;
    cPCX p;
    EXPECT_EQ(p.Load(put("x.pcx", notPcx).c_str(), 0), 0);
    EXPECT_EQ(lastBoxText(), "It's not a PCX File '" + dir.file("x.pcx") + "'");
    EXPECT_EQ(p.Load(dir.file("missing.pcx").c_str(), 0), 0);
    EXPECT_EQ(plat::recordedMessageBoxes().back().caption, "Error in cPCX::Load");
}

// A header may ask for any size; memory is taken only for a picture that the bytes after it
// can make (a run gives at most 63 pixels for its two bytes) and that fits a screen.
TEST_F(ImageTest, PcxHeaderAskingForMoreThanItsBytesOrAScreenIsRefusedBeforeMemoryIsTaken) {
    // 277 bytes whose header claims 31237 x 32771 pixels in three planes of 0xfffe bytes a line.
    std::vector<uint8_t> huge(277, 0xC1);
    std::fill(huge.begin(), huge.begin() + 128, 0);
    huge[0] = 10;
    huge[1] = 5;
    huge[2] = 1;
    huge[3] = 8;
    // Sizes are stored low byte first and both ends count: 0x7A04 - 0 + 1 = 31237 wide and 2 +
    // 32768 + 1 = 32771 high.
    huge[8] = 0x04, huge[9] = 0x7A;   // maximum x 0x7a04
    huge[6] = 0x00, huge[7] = 0x80;   // minimum y -32768
    huge[10] = 2;                     // maximum y 2
    huge[65] = 3;
    huge[66] = 0xFE, huge[67] = 0xFF;  // 0xfffe bytes a line
    // A 2048 x 1 picture, the widest a side may be, loads; one pixel wider is no picture of a
    // screen; lines longer than its runs of 63 can fill are refused.
    std::vector<uint8_t> widest = testkit::buildPcx8(2048, 1, std::vector<uint8_t>(2048, 7), {0x102030});
    std::vector<uint8_t> tooWide = testkit::buildPcx8(2049, 1, std::vector<uint8_t>(2049, 7), {0x102030});
    std::vector<uint8_t> shortRuns = widest;
    shortRuns[66] = 0xFF, shortRuns[67] = 0x7F;  // 32767 bytes a line that the runs cannot make
    const struct {
        const char* name;
        // A reference, so the vectors above must outlive the table.
        const std::vector<uint8_t>& bytes;
        int result;
    } cases[] = {{"huge.pcx", huge, 0}, {"widest.pcx", widest, 1}, {"wide.pcx", tooWide, 0}, {"lines.pcx", shortRuns, 0}};
    for (const auto& c : cases) {
        resetErrorBox();
        cPCX p;
        EXPECT_EQ(p.Load(put(c.name, c.bytes).c_str(), 0), c.result) << c.name;
        if (c.result == 1) {
            EXPECT_EQ(p.m_iWidth, 2048);
            // Row 0 is the one row that px8 can read at this width.
            EXPECT_EQ(px8(p, 2047, 0), 7);
            continue;
        }
        // A refusal must leave the object without a picture of either kind.
        EXPECT_EQ(p.m_pImage8, nullptr);
        EXPECT_EQ(p.m_pImage16, nullptr);
        EXPECT_EQ(lastBoxText(), std::string("It's not a PCX File '") + dir.file(c.name) + "'") << c.name;
    }
}

TEST_F(ImageTest, FactoryPicksTheLoaderByExtensionInAnyCase) {
    std::vector<uint32_t> rgb(4, 0xF80000);
    const std::string bmp = put("PIC.BMP", testkit::buildBmp24(2, 2, rgb));
    std::unique_ptr<fw::cIMAGE> image(loadImageFile(bmp.c_str(), 0));
    ASSERT_NE(image, nullptr);
    // The factory returns the base type and the caller owns the result; the cast shows which
    // loader was chosen.
    EXPECT_NE(dynamic_cast<cBMP*>(image.get()), nullptr);
    const auto tga = testkit::buildTga16(2, 1, {0x7C00, 0x001F});
    std::unique_ptr<fw::cIMAGE> t(loadImageFile(put("p.Tga", tga).c_str(), 0));
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->m_iDepth, 16);
    // The bytes are the same TGA that loaded above, so the name alone decides, not the content.
    EXPECT_EQ(loadImageFile(put("p.txt", tga).c_str(), 0), nullptr);
    EXPECT_EQ(loadImageFile(dir.file("noext").c_str(), 0), nullptr);
}
