/*
 * Checks that 16-bit pictures survive being written and read as BMP and TGA files. A generated
 * pixel pattern goes through the save functions, and the result is compared with expected header
 * bytes, with what cTGA loads back and, where it is installed, with what ImageMagick reads from
 * the same file. Hand-built TGA files cover bottom-up rows, image IDs, colour maps and input that
 * must be refused. The ImageMagick parts come last in their tests, so the other checks have
 * already run when a test is skipped.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/byte_order.h"
#include "engine/core/text_log.h"
#include "engine/render/render_target.h"
#include "engine/sprite/bmp.h"
#include "engine/sprite/tga.h"
#include "platform/fs.h"
#include "testkit/picture_writers.h"
#include "testkit/temp_dir.h"
#include "tests/engine/sprite/picture_fixtures.h"

using testkit::Bytes;

namespace {

class BmpTgaTest : public picturetest::PictureTest {};

// ImageMagick's own programs (the real ones, not a wrapper earlier in PATH), or "" when absent.
std::string magickTool(const char* name) {
    // The full path is tried first, and the shell searches PATH only if it is missing. In that
    // case the bare name is returned, and the shell started by run() resolves it again.
    const std::string direct = std::string("/usr/bin/") + name;
    if (plat::fileExists(direct)) return direct;
    const std::string probe = std::string("command -v ") + name + " >/dev/null 2>&1";
    return std::system(probe.c_str()) == 0 ? name : "";
}

// Collects the command's standard output in pieces of up to 255 characters. The exit status is
// dropped, so a failed command shows only through its output or the files it leaves. If popen
// fails, the result is an empty string.
std::string run(const std::string& command) {
    std::string out;
    FILE* p = popen(command.c_str(), "r");
    if (!p) return out;
    char buf[256];
    while (std::fgets(buf, sizeof buf, p)) out += buf;
    pclose(p);
    return out;
}

// Pixels of any picture file as 8-bit R, G, B triplets, read by ImageMagick (top row first:
// ImageMagick keeps a TGA's bottom-left origin as a tag until it is asked to apply it).
Bytes magickRgb(const std::string& convert, const std::string& path, const testkit::TempDir& dir) {
    const std::string out = dir.file("pixels.rgb");
    // The rgb: format has no header, so the result must be width * height * 3 bytes long, which
    // the callers check before indexing into it.
    run(convert + " '" + path + "' -auto-orient -depth 8 rgb:'" + out + "' 2>&1");
    return testkit::readFile(out);
}

// Fills a picture, top row first, with RGB555 values whose channels change at different rates in x
// and y, so that swapped rows or channels show up as mismatches. Pixel (1, 1) has red 3, green 5
// and blue 2, which packs to 0x0CA2. The top bit stays 0.
std::vector<uint16_t> pattern(int w, int h) {
    std::vector<uint16_t> p(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) p[y * w + x] = static_cast<uint16_t>(((x * 3) & 31) << 10 | ((y * 5) & 31) << 5 | ((x + y) & 31));
    return p;
}


TEST_F(BmpTgaTest, ScreenshotOf800x600IsAReadableBmp) {
    testkit::TempDir dir;
    const std::vector<uint16_t> px = pattern(800, 600);
    const std::string path = dir.file("shot.bmp");
    ASSERT_EQ(saveBmp16(path.c_str(), px.data(), 800, 600, 1), 1);
    const Bytes file = testkit::readFile(path);
    // A row is 800 * 3 = 2400 bytes, already a multiple of 4, so the size is 54 + 2400 * 600. The
    // fields read next are the file size at offset 2, the start of the pixels at 10 and the
    // horizontal pixels per metre at 38.
    ASSERT_EQ(file.size(), 1440054u);
    EXPECT_EQ(readU32LE(file.data() + 2), 1440054u);
    EXPECT_EQ(readU32LE(file.data() + 10), 54u);
    EXPECT_EQ(readU32LE(file.data() + 38), 2834u);
    // Bottom row first, blue-green-red: pixel (0, 599) is the first one stored.
    EXPECT_EQ(file[54 + 2], ((px[599 * 800] >> 10) & 31) << 3);

    const std::string identify = magickTool("identify"), convert = magickTool("convert");
    if (identify.empty() || convert.empty()) GTEST_SKIP() << "ImageMagick is not installed";
    EXPECT_EQ(run(identify + " -format '%w %h %m' '" + path + "'").rfind("800 600 BMP", 0), 0u);  // BMP or BMP3
    const Bytes rgb = magickRgb(convert, path, dir);
    ASSERT_EQ(rgb.size(), 800u * 600u * 3u);
    int mismatches = 0;
    for (size_t i = 0; i < px.size(); ++i) {
        // Five bits become eight by a plain shift, so full intensity 31 is expected as 248, not
        // 255.
        const uint8_t r = ((px[i] >> 10) & 31) << 3, g = ((px[i] >> 5) & 31) << 3, b = (px[i] & 31) << 3;
        mismatches += rgb[3 * i] != r || rgb[3 * i + 1] != g || rgb[3 * i + 2] != b;
    }
    EXPECT_EQ(mismatches, 0);
}

TEST_F(BmpTgaTest, RowsArePaddedAndExistingNamesAreKept) {
    // 1219 * 3 = 3657 bytes, rounded up to the next multiple of 4.
    EXPECT_EQ(bmpRowSize(1219), 3660);
    testkit::TempDir dir;
    const std::vector<uint16_t> px = pattern(1219, 2);
    const std::string path = dir.file("wide.bmp");
    ASSERT_EQ(saveBmp16(path.c_str(), px.data(), 1219, 2, 0), 1);
    EXPECT_EQ(testkit::readFile(path).size(), 54u + 2 * 3660u);
    // Saving to an existing name must fail and leave the file alone. A 10 x 1 picture would take
    // 54 + 32 = 86 bytes, so the unchanged size shows that it did not replace the first one.
    EXPECT_EQ(saveBmp16(path.c_str(), px.data(), 10, 1, 0), 0);
    EXPECT_EQ(testkit::readFile(path).size(), 54u + 2 * 3660u);

    // Screenshots take the first free counter.
    const plat::LocalTime t = plat::localTime();
    char first[64];
    std::snprintf(first, sizeof first, "DuskVale %.2d.%.2d.%.2d[%.2d].bmp", t.year % 100, t.month, t.day, 0);
    // Counter 00 is taken by a three-byte file, so the screenshot has to go to 01. The sizes tell
    // them apart: 3 bytes against 54 + 2 * 12 = 78.
    testkit::writeFile(dir.file(first), {1, 2, 3});
    ASSERT_EQ(saveScreenshot(dir.path().c_str(), px.data(), 4, 2), 1);
    char second[64];
    std::snprintf(second, sizeof second, "DuskVale %.2d.%.2d.%.2d[%.2d].bmp", t.year % 100, t.month, t.day, 1);
    EXPECT_EQ(testkit::readFile(dir.file(first)).size(), 3u);
    EXPECT_EQ(testkit::readFile(dir.file(second)).size(), 54u + 2 * 12u);
}

TEST_F(BmpTgaTest, TgaReadsBottomUpRowsAndColourMaps) {
    testkit::TempDir dir;
    // The pixels are given top row first, so the third value, 0x001F, is the left pixel of the
    // bottom row and comes right after the 18-byte header in the file.
    testkit::writeFile(dir.file("a.tga"), testkit::buildTga16(2, 2, {0x7C00, 0x03E0, 0x001F, 0x7FFF}));
    cTGA tga;
    ASSERT_EQ(tga.Load(dir.file("a.tga").c_str(), 0), 1);
    ASSERT_NE(tga.m_pImage16, nullptr);
    // Slots 0 and 1 hold width and height, so pixel (x, y) is at 2 + y * width + x.
    EXPECT_EQ(tga.m_pImage16[0], 2);
    const Bytes raw = testkit::readFile(dir.file("a.tga"));
    EXPECT_EQ(readU16LE(raw.data() + 18), 0x001F);  // bottom row stored first...
    EXPECT_EQ(tga.m_pImage16[2 + 2], 0x001F);       // ...and loaded as row 1
    EXPECT_EQ(tga.m_pImage16[2 + 0], 0x7C00);

    std::vector<uint8_t> map;
    for (int i = 0; i < 256; ++i) {
        map.push_back(static_cast<uint8_t>(i));        // B
        map.push_back(static_cast<uint8_t>(255 - i));  // G
        map.push_back(0x80);                           // R
    }
    testkit::writeFile(dir.file("p.tga"), testkit::buildTga8(2, 1, {3, 200}, map));
    cTGA pal;
    // With 0 as the second argument a colour-mapped file keeps its 8-bit indices and gets a packed
    // palette. With 1, as below, the indices are resolved to 16-bit pixels and m_pImage8 stays
    // null.
    ASSERT_EQ(pal.Load(dir.file("p.tga").c_str(), 0), 1);
    ASSERT_NE(pal.m_pImage8, nullptr);
    EXPECT_EQ(pal.m_pPalette[3], s_packPixel(0x80, 252, 3));
    cTGA to16;
    ASSERT_EQ(to16.Load(dir.file("p.tga").c_str(), 1), 1);
    EXPECT_EQ(to16.m_pImage8, nullptr);
    ASSERT_NE(to16.m_pImage16, nullptr);
    EXPECT_EQ(to16.m_pImage16[2 + 1], s_packPixel(0x80, 55, 200));
}

// An image ID and colour maps of every entry size, read where the format puts them: the ID
// and the map come before the pixels (a map is there even in a true-colour file), and map
// entry k stands for index firstEntry + k.
TEST_F(BmpTgaTest, TgaSkipsTheImageIdAndReadsEveryColourMapEntrySize) {
    testkit::TempDir dir;
    const std::vector<uint16_t> px = {0x7C00, 0x03E0, 0x001F, 0x7FFF, 0x4210, 0x0421};
    std::vector<uint8_t> map;  // B, G, R; multiples of 8 survive every entry size
    for (int k = 0; k < 12; ++k) {
        map.push_back(static_cast<uint8_t>(8 * k));
        map.push_back(static_cast<uint8_t>(248 - 8 * k));
        map.push_back(static_cast<uint8_t>(8 * (k % 5)));
    }
    struct Case {
        std::string name;
        testkit::TgaOptions options;
        bool wide;
    };
    // The options are the image ID, the bits per map entry and the index of the first entry. The
    // 255-character ID is the longest that the one-byte length field allows.
    const Case cases[] = {
        {"16-bit, ID", {"minimap of the field", 24, 0}, true},
        {"16-bit, unused 16-bit map", {"", 16, 0}, true},
        {"16-bit, ID and unused 32-bit map", {"x", 32, 3}, true},
        {"8-bit, 15-bit map", {"", 15, 0}, false},
        {"8-bit, 16-bit map and ID", {"id", 16, 0}, false},
        {"8-bit, 24-bit map from entry 10", {"", 24, 10}, false},
        {"8-bit, 32-bit map and ID", {std::string(255, 'i'), 32, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<uint8_t> indices = {0, 3, 5, 11, 7, 1};
        std::vector<uint8_t> shifted = indices;
        // The file stores indices counted from firstEntry, while map itself starts at 0. With
        // firstEntry 10, index 11 is written as 21 and must still give the colour at position 11
        // of map.
        for (uint8_t& i : shifted) i = static_cast<uint8_t>(i + c.options.firstEntry);
        testkit::writeFile(dir.file("t.tga"), c.wide ? testkit::buildTga16(3, 2, px, c.options, map)
                                                    : testkit::buildTga8(3, 2, shifted, map, c.options));
        cTGA tga;
        ASSERT_EQ(tga.Load(dir.file("t.tga").c_str(), 1), 1);
        ASSERT_NE(tga.m_pImage16, nullptr);
        EXPECT_EQ(tga.m_pImage16[0], 3);
        EXPECT_EQ(tga.m_pImage16[1], 2);
        for (int i = 0; i < 6; ++i) {
            // The expected colour uses the unshifted index: for index 11, e points at byte 33 and
            // holds B 88, G 160, R 8.
            const uint8_t* e = map.data() + 3 * indices[i];
            EXPECT_EQ(tga.m_pImage16[2 + i], c.wide ? px[i] : s_packPixel(e[2], e[1], e[0])) << i;
        }
    }
}

TEST_F(BmpTgaTest, TgaRefusesWhatItCannotRead) {
    testkit::TempDir dir;
    struct Case {
        std::string name;
        Bytes bytes;
        std::string log;
    };
    std::vector<Case> cases;
    {
        Bytes b = testkit::buildTga16(2, 2, {1, 2, 3, 4});
        b[16] = 24;
        cases.push_back({"24 bits", b, "Error!! this .TGA File '24' Bits Format"});
    }
    {
        // An 8-bit index can reach only 256 entries, so a map of 300 is refused.
        std::vector<uint8_t> map(3 * 300, 7);
        cases.push_back({"map of 300", testkit::buildTga8(1, 1, {0}, map), "colour map"});
    }
    {
        const Bytes b = testkit::buildTga16(4, 4, std::vector<uint16_t>(16, 9));
        // The complete file has 18 + 32 = 50 bytes. One case lacks the last pixel byte, the other
        // ends inside the header.
        cases.push_back({"short rows", Bytes(b.begin(), b.end() - 1), "short"});
        cases.push_back({"short header", Bytes(b.begin(), b.begin() + 10), "short"});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testkit::writeFile(dir.file("x.tga"), c.bytes);
        cTGA tga;
        EXPECT_NE(tga.Load(dir.file("x.tga").c_str(), 1), 1);
        // A refused file must leave no picture behind, and the newest log record must name the
        // cause.
        EXPECT_EQ(tga.m_pImage16, nullptr);
        EXPECT_EQ(tga.m_pImage8, nullptr);
        ASSERT_GT(logRecordCount(), 0);
        EXPECT_NE(std::string(getLogRecord(logRecordCount() - 1)).find(c.log), std::string::npos)
            << getLogRecord(logRecordCount() - 1);
    }
    cTGA none;
    EXPECT_EQ(none.Load(dir.file("missing.tga").c_str(), 1), 0);
}

TEST_F(BmpTgaTest, TgaSaveAndImageMagickAgree) {
    testkit::TempDir dir;
    const std::vector<uint16_t> px = pattern(7, 5);
    const std::string path = dir.file("saved.tga");
    ASSERT_EQ(cTGA::Save(path.c_str(), px.data(), 7, 5, 0), 1);
    EXPECT_EQ(cTGA::Save(path.c_str(), px.data(), 1, 1, 0), 0);  // exists, not overwritten
    EXPECT_EQ(testkit::readFile(path).size(), 18u + 7 * 5 * 2);
    cTGA back;
    ASSERT_EQ(back.Load(path.c_str(), 1), 1);
    EXPECT_TRUE(std::equal(px.begin(), px.end(), back.m_pImage16 + 2));

    const std::string identify = magickTool("identify"), convert = magickTool("convert");
    if (identify.empty() || convert.empty()) GTEST_SKIP() << "ImageMagick is not installed";
    EXPECT_EQ(run(identify + " -format '%w %h %m' '" + path + "'"), "7 5 TGA");
    const Bytes rgb = magickRgb(convert, path, dir);
    ASSERT_EQ(rgb.size(), px.size() * 3);
    for (size_t i = 0; i < px.size(); ++i) {
        // Only the top five bits are compared, so it does not matter how ImageMagick fills the low
        // three when it widens a channel.
        EXPECT_EQ(rgb[3 * i] >> 3, (px[i] >> 10) & 31) << i;
        EXPECT_EQ(rgb[3 * i + 1] >> 3, (px[i] >> 5) & 31) << i;
        EXPECT_EQ(rgb[3 * i + 2] >> 3, px[i] & 31) << i;
    }

    // Files ImageMagick writes: 16-bit true colour and 8-bit colour-mapped. Both load with the
    // pixels ImageMagick itself shows once it applies the files' bottom-left origin.
    Bytes ppm;
    const std::string head = "P6\n3 2\n255\n";
    ppm.insert(ppm.end(), head.begin(), head.end());
    const uint8_t colours[6][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}, {0, 0, 0}, {128, 64, 32}};
    for (const auto& c : colours) ppm.insert(ppm.end(), c, c + 3);
    testkit::writeFile(dir.file("src.ppm"), ppm);
    run(convert + " '" + dir.file("src.ppm") + "' -compress none -depth 5 '" + dir.file("im16.tga") + "'");
    run(convert + " '" + dir.file("src.ppm") + "' -compress none -type Palette '" + dir.file("im8.tga") + "'");
    // With a comment ImageMagick writes an image ID; at depth 5 its colour map has 16-bit entries.
    run(convert + " '" + dir.file("src.ppm") + "' -compress none -depth 5 -set comment 'field map' '" +
        dir.file("im16id.tga") + "'");
    run(convert + " '" + dir.file("src.ppm") + "' -compress none -type Palette -set comment 'field map' '" +
        dir.file("im8id.tga") + "'");
    run(convert + " '" + dir.file("src.ppm") + "' -compress none -type Palette -depth 5 '" + dir.file("im8d5.tga") +
        "'");
    const Bytes withId = testkit::readFile(dir.file("im8id.tga"));
    ASSERT_GT(withId.size(), 18u);
    EXPECT_GT(withId[0], 0);  // the ID is there
    EXPECT_EQ(testkit::readFile(dir.file("im8d5.tga")).at(7), 16);  // 16-bit map entries
    for (const char* name : {"im16.tga", "im8.tga", "im16id.tga", "im8id.tga", "im8d5.tga"}) {
        SCOPED_TRACE(name);
        cTGA im;
        ASSERT_EQ(im.Load(dir.file(name).c_str(), 1), 1);
        ASSERT_NE(im.m_pImage16, nullptr);
        EXPECT_EQ(im.m_pImage16[0], 3);
        EXPECT_EQ(im.m_pImage16[1], 2);
        const Bytes shown = magickRgb(convert, dir.file(name), dir);
        ASSERT_EQ(shown.size(), 18u);
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(im.m_pImage16[2 + i], s_packPixel(shown[3 * i], shown[3 * i + 1], shown[3 * i + 2])) << i;
    }
}

}  // namespace
