/*
 * Checks how .plt palette files become body palettes, first from bytes in memory through
 * readBodyPaletteFile, then from a temporary data tree through loadBodyPalettes, which fills the
 * global s_bodyPalettes table. Results are judged both by the palettes kept and by the exact text
 * log, since a corrected count or a rejected palette file shows up there. The table, the log, the
 * start directory and the pixel format are process-wide, so the fixture sets them up before each
 * test. Files have to be written before loadBodyPalettes runs.
 */
#include "client/data/body_palettes.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/error_box.h"
#include "engine/core/text_log.h"
#include "engine/render/render_target.h"
#include "engine/sprite/pixel_convert.h"
#include "platform/msgbox.h"
#include "testkit/palette_writers.h"
#include "testkit/picture_writers.h"
#include "testkit/temp_dir.h"

namespace {

using testkit::countedPltFile;
using testkit::legacyPltFile;
using testkit::Palette;
using testkit::solidPalette;

// Makes each palette one solid colour of its own: 0x0401, 0x0802, 0x0C03 and so on, so a single
// entry tells which palette of the file it came from. The tenth, for example, is 0x0401 * 10 =
// 0x280A.
std::vector<Palette> palettes(int n) {
    std::vector<Palette> out;
    for (int i = 0; i < n; ++i) out.push_back(solidPalette(static_cast<uint16_t>(0x0401 * (i + 1))));
    return out;
}

// Copies the records out in order, so comparing the whole vector also catches extra or missing
// lines, not just wrong text.
std::vector<std::string> logLines() {
    std::vector<std::string> out;
    for (int i = 0; i < logRecordCount(); ++i) out.emplace_back(getLogRecord(i));
    return out;
}

class BodyPalettes : public ::testing::Test {
protected:
    void SetUp() override {
        // The display format is fixed because the load test expects RGB565 files to come out as
        // RGB555.
        selectPixelFormat(PIXFMT_RGB555);
        resetTextLogs();
        resetBodyPalettes();
        plat::setHeadless(true);
        // loadBodyPalettes takes no path; pointing the start directory at the temporary one makes
        // it find what put() writes.
        std::snprintf(s_startDir, sizeof s_startDir, "%s", dir.path().c_str());
    }
    void TearDown() override { resetBodyPalettes(); }
    void put(const std::string& name, const std::vector<uint8_t>& bytes) {
        // The iterator-range constructor keeps zero bytes, which a C string would end at; palette
        // data is full of them.
        dir.write(name, std::string(bytes.begin(), bytes.end()));
    }
    testkit::TempDir dir;
};

// One row of the layout table: a file image and whether it is read as a hero's, then the count,
// layout and log line that must result.
struct FileCase {
    const char* what;
    std::vector<uint8_t> bytes;
    bool hero;
    int count;
    PltLayout layout;
    const char* log;  // the one line expected, or null for none
};

// A counted file is a 2-byte count plus 512 bytes per palette; a legacy file is palettes only. The
// count is first cut to what the file holds, then to 10: 12 stored with three held gives 3 and
// only the size message. Any non-empty legacy file under 512 bytes still gives one palette. Hero
// files are corrected without a log line, and a hero's stored 0 means "take what is held", up to
// 5, so seven held give 5.
TEST_F(BodyPalettes, CountsFollowTheLayoutAndNeverExceedWhatTheFileHolds) {
    // Two palettes take 2 + 2 * 512 = 1026 bytes, while the stored count claims 5.
    std::vector<uint8_t> cut = countedPltFile(palettes(2), 5);  // 1026 bytes
    const FileCase cases[] = {
        {"counted, count beyond size", cut, false, 2, PltLayout::Counted,
         "loadPalette - .plt count 5 > size 1026 [m]"},
        {"counted, twelve held", countedPltFile(palettes(12)), false, 10, PltLayout::Counted,
         "loadPalette - illegal .plt count 12 [m] -> clamp 10"},
        {"counted, twelve stored, three held", countedPltFile(palettes(3), 12), false, 3, PltLayout::Counted,
         "loadPalette - .plt count 12 > size 1538 [m]"},
        {"legacy, 300 bytes", std::vector<uint8_t>(300, 0x11), false, 1, PltLayout::Legacy, nullptr},
        {"legacy, three", legacyPltFile(palettes(3)), false, 3, PltLayout::Legacy, nullptr},
        {"legacy, eleven", legacyPltFile(palettes(11)), false, 10, PltLayout::Legacy,
         "loadPalette - illegal .plt count 11 [m] -> clamp 10"},
        {"hero legacy, eleven", legacyPltFile(palettes(11)), true, 10, PltLayout::Legacy, nullptr},
        {"empty monster file", {}, false, 0, PltLayout::Counted, nullptr},
        {"hero counted", countedPltFile(palettes(3)), true, 3, PltLayout::Counted, nullptr},
        {"hero counted, count beyond size", cut, true, 2, PltLayout::Counted, nullptr},
        {"hero counted, stored 0, two held", countedPltFile(palettes(2), 0), true, 2, PltLayout::Counted, nullptr},
        {"hero counted, stored 0, seven held", countedPltFile(palettes(7), 0), true, 5, PltLayout::Counted,
         nullptr},
        {"hero legacy below 512", std::vector<uint8_t>(100, 1), true, 1, PltLayout::Legacy, nullptr},
        {"hero legacy, empty", {}, true, 0, PltLayout::Legacy, nullptr},
        {"hero legacy, two bytes", {1, 2}, true, 1, PltLayout::Legacy, nullptr},
        {"hero legacy, 5632 bytes", std::vector<uint8_t>(5632, 0), true, 10, PltLayout::Legacy, nullptr},
        {"hero legacy, 5631 bytes", std::vector<uint8_t>(5631, 0), true, 10, PltLayout::Legacy, nullptr},
        {"hero legacy, four", legacyPltFile(palettes(4)), true, 4, PltLayout::Legacy, nullptr},
    };
    for (const FileCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Each row expects its own line or none, so lines left by the previous row would fail it.
        resetTextLogs();
        BodyPaletteSet set;
        EXPECT_EQ(readBodyPaletteFile(c.bytes.data(), c.bytes.size(), c.hero, "m", set), c.layout);
        EXPECT_EQ(set.count, c.count);
        for (int i = 0; i < c.count; ++i) EXPECT_NE(set.palette(i), nullptr);
        // One past the last palette must be null, also where the count was clamped and the file
        // held more.
        EXPECT_EQ(set.palette(c.count), nullptr);
        if (c.log)
            EXPECT_EQ(logLines(), std::vector<std::string>{c.log});
        else
            EXPECT_TRUE(logLines().empty());
    }
}

// Entries are little-endian words, so 0x34 0x12 reads as 0x1234. They come back unconverted
// although this is a legacy file and the display is RGB555: bringing colours to the display format
// belongs to loadBodyPalettes, not to this reader.
TEST_F(BodyPalettes, ShortLegacyPaletteKeepsItsEntriesAndZeroesTheRest) {
    const std::vector<uint8_t> bytes = {0x34, 0x12, 0x78, 0x56, 0x9a};
    BodyPaletteSet set;
    readBodyPaletteFile(bytes.data(), bytes.size(), false, "m", set);
    ASSERT_EQ(set.count, 1);
    EXPECT_EQ(set.palette(0)[0], 0x1234);
    EXPECT_EQ(set.palette(0)[1], 0x5678);
    EXPECT_EQ(set.palette(0)[2], 0);  // the odd last byte is no entry
}

// Counted files already hold RGB555 and keep their values, while legacy ones hold RGB565 and are
// converted. The expected lines follow the table order (201, 204, 206), not the order in which the
// files are written. No .sad pictures exist here, so no palette is compared with a picture's own.
TEST_F(BodyPalettes, LoadReadsMonstersAndHeroesInTheirColoursWithTheLogLines) {
    const uint16_t red555 = pack555(255, 0, 0), red565 = pack565(255, 0, 0);
    put("data/Monsters/SkeletonAxe.plt", countedPltFile({solidPalette(red555), solidPalette(1)}, 5));
    put("data/Monsters/SkeletonSword.plt", legacyPltFile({solidPalette(red565)}));
    put("data/Monsters/Zombie.plt", countedPltFile(palettes(12)));
    put("data/Monsters/Ghost.plt", legacyPltFile(palettes(11)));
    put("data/Heros/Knight01.plt", legacyPltFile({solidPalette(red565), solidPalette(red565)}));
    put("data/Heros/Warrior01.plt", countedPltFile(palettes(1), 0));

    EXPECT_EQ(loadBodyPalettes(), 1);
    EXPECT_EQ(logLines(), (std::vector<std::string>{"loadPalette - .plt count 5 > size 1026 [SkeletonAxe]",
                                                    "loadPalette - illegal .plt count 12 [Zombie] -> clamp 10",
                                                    "loadPalette - illegal .plt count 11 [Ghost] -> clamp 10"}));
    EXPECT_EQ(s_bodyPalettes[201].count, 2);
    EXPECT_EQ(s_bodyPalettes[201].palette(0)[7], red555);
    EXPECT_EQ(s_bodyPalettes[202].count, 1);
    EXPECT_EQ(s_bodyPalettes[202].palette(0)[7], red555);  // RGB565 brought to the display's RGB555
    EXPECT_EQ(s_bodyPalettes[204].count, 10);
    EXPECT_EQ(s_bodyPalettes[206].count, 10);
    EXPECT_EQ(s_bodyPalettes[206].palette(9)[0], rgb565To555(0x0401 * 10));
    EXPECT_EQ(s_bodyPalettes[0].count, 2);  // Knight01
    EXPECT_EQ(s_bodyPalettes[0].palette(1)[255], red555);
    EXPECT_EQ(s_bodyPalettes[3].count, 1);  // Warrior01: stored 0, one held
    EXPECT_EQ(s_bodyPalettes[1].count, 0);  // no file
}

// A picture's own palette wins over a .plt that is far from it, and stands in when there is no
// .plt. After a mismatch the count stays at the file's 2, and the second slot holds the picture's
// palette too. A close .plt is kept as it is, and a missing one is not logged.
TEST_F(BodyPalettes, APictureWithoutPltOrWithAStrayOneGivesItsOwnPalette) {
    testkit::AnimationSpec anim = testkit::sampleAnimation(8, 2, 0, false);
    std::vector<uint16_t>& own = anim.body.palette;
    const std::vector<uint8_t> sad = testkit::buildAnimationFile(anim);
    put("data/Monsters/SkeletonAxe.sad", sad);    // and a palette far from it
    put("data/Monsters/SkeletonAxe.plt", countedPltFile({solidPalette(0x7fff), solidPalette(0x7c00)}));
    put("data/Monsters/Zombie.sad", sad);         // and a palette close to it
    Palette close(own.begin(), own.end());
    // Flipping the lowest bit moves one blue channel by a single step: near enough to be accepted,
    // yet different enough to show below which palette was used.
    close[0] ^= 1;
    put("data/Monsters/Zombie.plt", countedPltFile({close}));
    put("data/Monsters/Ghost.sad", sad);          // no palette file at all

    loadBodyPalettes();
    EXPECT_EQ(logLines(), std::vector<std::string>{
                              "loadPalette - .plt does not match .sad palette [SkeletonAxe] -> use .sad palette"});
    ASSERT_EQ(s_bodyPalettes[201].count, 2);
    ASSERT_EQ(s_bodyPalettes[204].count, 1);
    ASSERT_EQ(s_bodyPalettes[206].count, 1);
    for (int e = 0; e < kPltEntries; ++e) {
        EXPECT_EQ(s_bodyPalettes[201].palette(1)[e], own[e]);
        EXPECT_EQ(s_bodyPalettes[206].palette(0)[e], own[e]);
        EXPECT_EQ(s_bodyPalettes[204].palette(0)[e], close[e]);
    }
}

// Channel differences are added up without regard to sign, so it does not matter which side is
// brighter. Channels of 8 bits drop to 5 by losing three bits: 255 gives 31, 16 and 24 give 2 + 3
// = 5, and three times 8 gives 1 + 1 + 1 = 3, 39 in all.
TEST_F(BodyPalettes, DistanceSumsTheFiveBitChannels) {
    Palette a(256, 0), b(256, 0);
    b[0] = pack555(255, 0, 0);
    b[1] = pack555(0, 16, 24);
    a[2] = pack555(8, 8, 8);
    EXPECT_EQ(paletteDistance555(a.data(), b.data()), 31 + 5 + 3);
}

}  // namespace
