// The developer utilities write their files from small fixtures.
#include "tools/devutil/devutil.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/error_box.h"
#include "engine/core/tokenizer.h"
#include "engine/render/primitives.h"
#include "engine/render/render_target.h"
#include "engine/sprite/animation.h"
#include "platform/clock.h"
#include "platform/fs.h"
#include "platform/msgbox.h"
#include "testkit/picture_writers.h"
#include "testkit/temp_dir.h"
#include "tests/engine/sprite/picture_fixtures.h"

namespace {

// Fixture that gives each test its own folder, recorded message boxes and a fixed clock, so that
// written files can be compared to the exact text.
class DevUtil : public ::testing::Test {
protected:
    void SetUp() override {
        plat::setHeadless(true);
        plat::clearRecordedMessageBoxes();
        resetErrorBox();
        plat::useManualClock(0);
        // Stamps written under this calendar read 2024-3-9 and 14:5:7, without zero padding.
        plat::setManualCalendar({2024, 3, 9, 14, 5, 7, 6, 0});
    }
    // The manual clock is process-wide and would otherwise stay frozen for later tests.
    void TearDown() override { plat::useSystemClock(); }
    testkit::TempDir dir;
};

// collectScreen is a free function with no state of its own, so the texts land in this shared
// vector; a test clears it before use.
std::vector<std::string> s_screen;
void collectScreen(const char* text, uint32_t colour) {
    EXPECT_EQ(colour, 0xFF00u);
    s_screen.push_back(text);
}

// Covers both outputs of BattleLog, the file and the screen sink, and the digit check beside them.
TEST_F(DevUtil, BattleLogWritesItsLines) {
    BattleLog log;
    ASSERT_EQ(log.open(dir.file("BattleLog.txt").c_str()), 1);
    log.writeExperience(120);
    log.writeAttack("Hero", "Slime", "Slash", 30, 5, 4);
    log.writeAttack("Hero", "Slime", "Slash", 0, 0, 42);
    // With this flag at 0 the log stays open but drops what is written, so the next call must
    // leave no line.
    log.m_fileLogging = 0;
    log.writeExperience(1);
    log.close();
    const std::string text = dir.read("BattleLog.txt");
    // "경험치 획득:120\t시간:2024-3-9\t14:5:7"
    EXPECT_NE(text.find("\xb0\xe6\xc7\xe8\xc4\xa1 \xc8\xb9\xb5\xe6:120\t\xbd\xc3\xb0\xa3:2024-3-9\t14:5:7\r\n"),
              std::string::npos);
    // "... 공격상태 : 결정타\t 물리대미지 : 30 ..."
    EXPECT_NE(text.find(" : Hero\t "), std::string::npos);
    EXPECT_NE(text.find("\xb0\xe1\xc1\xa4\xc5\xb8\t \xb9\xb0\xb8\xae\xb4\xeb\xb9\xcc\xc1\xf6 : 30\t"), std::string::npos);
    EXPECT_NE(text.find("???"), std::string::npos);
    // One experience line and two attack lines make three; a fourth would mean the switched-off
    // call was written.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 3);

    BattleLog::setScreenSink(collectScreen);
    s_screen.clear();
    log.showAttack("Hero", "Slime", "Slash", 3, 4, 0, 0);
    // The calls differ only in the last argument, and the 1 suppresses the text, so one entry is
    // expected.
    log.showAttack("Hero", "Slime", "Slash", 3, 4, 0, 1);  // flagged lines are off
    ASSERT_EQ(s_screen.size(), 1u);
    // Names are padded to ten columns: bracket 1, name 10, arrow with spaces 4, name 10 and the
    // closing part 3 make 28, plus the first two bytes of the next word.
    EXPECT_EQ(s_screen[0].substr(0, 30), "[Hero       -> Slime     ] [\xbd\xba");
    // The sink is static and outlives this log, so it is taken out before the test ends.
    BattleLog::setScreenSink(nullptr);
    EXPECT_EQ(isDigitText("0123"), 1);
    EXPECT_EQ(isDigitText(""), 0);
    EXPECT_EQ(isDigitText("12a"), 0);
}

TEST_F(DevUtil, SkillTableBecomesTheScript) {
    // Each record spans two lines, and the quote before the name is never closed in the input; the
    // exporter closes it in the script.
    dir.write("dev data/skill.txt",
              "7\t\"Fire Ball\r\n\tBurns one foe\tsplash\tmagic\t3\ta\tb\tc\t2.5+0.25L\t1+0.5L\trest\n"
              "8\t\"Heal\r\n\tMends\tnone\tholy\t1\ta\tb\tc\t4+1L\t0+0L\trest\n");
    // The result is the number of skills exported, here Fire Ball and Heal.
    ASSERT_EQ(exportSkillScript(dir.file("dev data/skill.txt").c_str(), dir.file("dev data/exportSkill.txt").c_str()), 2);
    const std::string out = dir.read("dev data/exportSkill.txt");
    EXPECT_NE(out.find("\xbd\xba\xc5\xb3\t\"Fire Ball\";\n{\n"), std::string::npos);
    EXPECT_NE(out.find("\t\xbd\xba\xc5\xb3\xc0\xce\xb5\xa6\xbd\xba\t\t\t\t\t7;\n"), std::string::npos);
    EXPECT_NE(out.find("\t\xbc\xd2\xb8\xf0" "CP\t\t\t\t\t\t250;\n"), std::string::npos);      // 2.5 x 100
    // The part before L is the per-level amount, also scaled by 100: 0.25 gives 25 here, and 0.5
    // in the next formula gives 50 below.
    EXPECT_NE(out.find("\t\xbc\xd2\xb8\xf0" "CPper\xb7\xb9\xba\xa7\t\t\t\t25;\n"), std::string::npos);
    EXPECT_NE(out.find("\t\xbc\xb3\xb8\xed\t\t\t\t\t\t\"Burns one foe\"\n"), std::string::npos);
    EXPECT_NE(out.find("\t\xb1\xe2\xbc\xfa\xb3\xad\xc0\xcc\xb5\xb5\t\t\t\t\t3;\n"), std::string::npos);  // 기술난이도
    EXPECT_NE(out.find("\t\xc8\xb9\xb5\xe6" "CPper\xb7\xb9\xba\xa7\t\t\t\t50;\n"), std::string::npos);
    EXPECT_NE(out.find("\"Heal\""), std::string::npos);
    EXPECT_EQ(exportSkillScript(dir.file("missing.txt").c_str(), dir.file("x.txt").c_str()), -1);
}

TEST_F(DevUtil, TravelListsOrderRecordsAndCountSeconds) {
    const char* east = "\xb5\xbf\xc2\xca\xb8\xb6\xc0\xbb";  // 동쪽마을
    const char* west = "\xbc\xad\xc2\xca\xb8\xb6\xc0\xbb";
    const char* south = "\xb3\xb2\xc2\xca\xb8\xb6\xc0\xbb";
    const char* north = "\xba\xcf\xc2\xca\xb8\xb6\xc0\xbb";
    // The first two records are out of time order and differ in the case of the names, to show
    // that pairs are matched without regard to case and then sorted by time.
    const std::string log = "2024 3 9 10 0 30 \"Ann\" \"Bob\" 5\n"
                            "2024 3 9 10 0 0 \"ann\" \"BOB\" 7\n"
                            "2024 3 9 11 0 0 \"Cid\" \"Dee\" 9\n";
    for (const char* town : {east, west, south, north}) {
        FILE* f = plat::openFile((dir.path() + "/" + town + ".txt").c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fputs(log.c_str(), f);
        std::fclose(f);
    }
    EXPECT_EQ(buildTravelLists(dir.path()), 4);
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(plat::readWholeFile(dir.path() + "/" + east + "list.txt", bytes));
    const std::string list(bytes.begin(), bytes.end());
    // The heading keeps the spelling of the file's first record, though the 10:00:00 one sorts
    // ahead of it. The bracketed count is 30 for the record half a minute later and starts again
    // at 0 for the next pair.
    EXPECT_EQ(list,
              "---------------------------------------\n[Ann/Bob]\n"
              "    [09 10:00:00]        7 [0 \xc3\xca \xb0\xc9\xb8\xb2]\n"
              "    [09 10:00:30]        5 [30 \xc3\xca \xb0\xc9\xb8\xb2]\n\n"
              "---------------------------------------\n[Cid/Dee]\n"
              "    [09 11:00:00]        9 [0 \xc3\xca \xb0\xc9\xb8\xb2]\n\n");

    plat::removeFile(dir.path() + "/" + west + ".txt");
    // East comes before west, so one list is written before the missing log ends the run with a
    // box.
    EXPECT_EQ(buildTravelLists(dir.path()), 1);
    ASSERT_FALSE(plat::recordedMessageBoxes().empty());
    EXPECT_EQ(plat::recordedMessageBoxes().back().caption, "\xbe\xf8\xbe\xee!!");
}

// A script or list the disk refused is no written file: the skill script answers -1, and the
// travel lists stop at the first list that cannot be made (with the box naming it) or written.
TEST_F(DevUtil, AFileThatCannotBeWrittenWholeIsAFailure) {
    dir.write("skill.txt", "7\t\"Fire Ball\r\n\tBurns\tsplash\tmagic\t3\ta\tb\tc\t2.5+0.25L\t1+0.5L\trest\n");
    EXPECT_EQ(exportSkillScript(dir.file("skill.txt").c_str(), "/dev/full"), -1);

    const char* towns[4] = {"\xb5\xbf\xc2\xca\xb8\xb6\xc0\xbb", "\xbc\xad\xc2\xca\xb8\xb6\xc0\xbb",
                            "\xb3\xb2\xc2\xca\xb8\xb6\xc0\xbb", "\xba\xcf\xc2\xca\xb8\xb6\xc0\xbb"};
    struct Case {
        int town;          // the list in the way
        bool full;         // a list on a full disk, else a folder where the list would be
        int written;
        bool box;
    };
    // Lists are made in the order of towns, so the number written equals the index of the blocked
    // one. A full disk fails without a box; a list that cannot be opened brings one.
    const Case cases[] = {{0, true, 0, false}, {1, true, 1, false}, {1, false, 1, true}, {3, false, 3, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.town * 2 + (c.full ? 1 : 0));
        // A new folder for each case, so no list from an earlier case can satisfy the existence
        // checks.
        testkit::TempDir folder;
        plat::clearRecordedMessageBoxes();
        for (const char* town : towns) {
            FILE* f = plat::openFile((folder.path() + "/" + town + ".txt").c_str(), "wb");
            ASSERT_NE(f, nullptr);
            std::fputs("2024 3 9 10 0 30 \"Ann\" \"Bob\" 5\n", f);
            std::fclose(f);
        }
        const std::string blocked = folder.path() + "/" + towns[c.town] + "list.txt";
        if (c.full) {
            // Opening /dev/full succeeds and the failure comes only when data is written out,
            // which tests the write path rather than the open.
            ASSERT_EQ(symlink("/dev/full", plat::nativePath(blocked).c_str()), 0);
        } else {
            plat::makeFolder(blocked);
        }
        EXPECT_EQ(buildTravelLists(folder.path()), c.written);
        for (int t = 0; t < 4; ++t) {
            // The blocked name is taken by the link or folder made above, so its existence proves
            // nothing.
            if (t == c.town) continue;
            EXPECT_EQ(plat::fileExists(folder.path() + "/" + towns[t] + "list.txt"), t < c.town) << t;
        }
        if (c.box) {
            ASSERT_EQ(plat::recordedMessageBoxes().size(), 1u);
            EXPECT_EQ(plat::recordedMessageBoxes()[0].caption, "\xbe\xf8\xbe\xee!!");
            // The box gives the bare list name, without the folder.
            EXPECT_EQ(plat::recordedMessageBoxes()[0].text, std::string(towns[c.town]) + "list.txt");
        } else {
            EXPECT_TRUE(plat::recordedMessageBoxes().empty());
        }
    }
}

// Writes one picture for each sprite file and palette pair. The pixel format is chosen before the
// renderer is set up, and the target is a plain 800 by 600 buffer of 16-bit pixels.
TEST_F(DevUtil, MonsterPhotographsAreWrittenPerPartAndVariant) {
    using namespace picturetest;
    resetRenderer();
    selectPixelFormat(PIXFMT_RGB555);
    initRenderer();
    std::vector<uint16_t> screen(800 * 600);
    setRenderTarget(screen.data(), 800, 600);

    std::vector<FramePic> pics;
    for (int i = 0; i < 4; ++i) pics.push_back(framePic8(6, 5, 3, 4, i + 1));
    testkit::AnimationSpec desc;
    desc.body = bodyOf(pics, false);
    testkit::ActionSpec a;
    a.directions = 8;  // the photographs face direction 5
    a.steps = 1;
    a.stepFlags = {0};
    // One entry per direction and step, 8 x 1, all showing frame 1.
    a.frames.assign(8, 1);
    a.stepValues.assign(8, 0);
    desc.actions = {a, a, a};
    // Writing this empty file also creates the folder that the two animation files go into.
    dir.write("data/monsters/keep", "");
    testkit::writeFile(dir.file("data/monsters/wolf.sad"), testkit::buildAnimationFile(desc));
    testkit::writeFile(dir.file("data/monsters/wolf_01.sad"), testkit::buildAnimationFile(desc));
    // The sheet writer is given relative names, so the current folder must be the test's own.
    testkit::ScopedCurrentDir here(dir.path());

    // In RGB555 red fills the top five colour bits and blue the lowest five, so each palette is
    // one solid colour.
    std::vector<uint16_t> red(256, 0x7C00), blue(256, 0x001F);
    const int written = renderMonsterSheets({{"wolf.sad", "Wolf", {red, blue}}, {"missing.sad", "Nobody", {red}}}, "shots");
    EXPECT_EQ(written, 0);  // "shots" does not exist yet: the first save fails and ends the variants
    plat::makeFolder("shots");
    // Two files, wolf and wolf_01, times two palettes give four pictures; the first number in the
    // name is the file, the second the palette.
    EXPECT_EQ(renderMonsterSheets({{"wolf.sad", "Wolf", {red, blue}}}, "shots"), 4);
    for (const char* name : {"Wolf[00-00].bmp", "Wolf[00-01].bmp", "Wolf[01-00].bmp", "Wolf[01-01].bmp"}) {
        const std::string bmp = dir.read(std::string("shots/") + name);
        // A BMP's file and info headers take 14 + 40 = 54 bytes, so a larger file holds more than
        // headers.
        ASSERT_GT(bmp.size(), 54u) << name;
        EXPECT_EQ(bmp.substr(0, 2), "BM");
    }
    // The palettes differ, so do the pictures.
    EXPECT_TRUE(dir.read("shots/Wolf[00-00].bmp") != dir.read("shots/Wolf[00-01].bmp"));
    // The renderer still points into the local screen buffer, so it is detached before that buffer
    // is destroyed.
    setRenderTarget(nullptr, 0, 0);
}

TEST_F(DevUtil, TextLogFileAndMemoryCodec) {
    {
        // The inner scope destroys the log, so its text is complete on disk before it is read
        // back.
        TextLogFile log(dir.file("t.log").c_str());
        log.writeLine("one");
        log.write("two");
        log.newLine();
    }
    EXPECT_EQ(dir.read("t.log"), "one\r\ntwo\r\n");
    // The constructor does not create missing folders; it reports the failed open by throwing.
    EXPECT_THROW(TextLogFile(dir.file("no/such/folder/t.log").c_str()), std::runtime_error);
    EXPECT_EQ(devUtilityVersion(), 38);
}

}  // namespace
