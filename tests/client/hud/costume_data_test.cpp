// The costume data: "costume.dat" loaded or refused, the part slots, the palette forms and
// the sprites a costume turns into (bodies by kind, parts with their palettes, default wings).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "client/hud/costume_data.h"
#include "engine/core/error_box.h"
#include "engine/core/text_log.h"
#include "engine/render/render_target.h"
#include "engine/sprite/pixel_convert.h"
#include "engine/sprite/animation.h"
#include "platform/msgbox.h"
#include "testkit/actor_sprites.h"
#include "testkit/costume_writers.h"
#include "testkit/data_writers.h"
#include "testkit/temp_dir.h"

namespace {

using testkit::CostumeFileRecord;

// Each test gets its own temporary directory as the start folder, writes the files it needs there,
// loads "costume.dat" through the global s_costumeManager, then checks return values, log lines
// and palette entries. The manager, the text logs and the pixel format outlive a test, so the
// fixture resets them around each one.
class CostumeDataTest : public ::testing::Test {
protected:
    void SetUp() override {
        plat::setHeadless(true);
        savedFormat = s_pixelFormat;
        // Expected colours below are 16-bit 565 values, so the format is fixed before anything
        // loads a palette. The old one is saved first because other tests share the global.
        selectPixelFormat(PIXFMT_RGB565);
        std::snprintf(s_startDir, sizeof s_startDir, "%s", dir.path().c_str());
        // logged() searches every record still held, so a line left by an earlier test could
        // satisfy a check here.
        resetTextLogs();
        s_costumeManager.reset();
    }
    void TearDown() override {
        // The manager is global and its sprites hold colours converted for RGB565, so they are
        // dropped before the former format comes back.
        s_costumeManager.reset();
        selectPixelFormat(savedFormat);
    }
    void write(const std::string& relative, const testkit::Bytes& bytes) { testkit::writeDataFile(dir.path(), relative, bytes); }
    // Returns loadData's own answer: 1 for an accepted file, 0 for a refused one. A test may call
    // it repeatedly, and each call then loads over the state the last one left.
    int load(const testkit::Bytes& file) {
        write("data/costume.dat", file);
        return s_costumeManager.loadData((dir.path() + "/data/costume.dat").c_str());
    }
    // Matches a substring in any record since the last resetTextLogs(), so it proves neither order
    // nor count. Reset first when an earlier step could have logged the same text.
    bool logged(const char* text) {
        for (int i = 0; i < logRecordCount(); ++i)
            if (std::strstr(getLogRecord(i), text)) return true;
        return false;
    }
    // The default body name needs no file on disk: loading the data only reads records, and
    // sprites are looked up when a body or part is asked for.
    static CostumeFileRecord record(uint32_t index, const char* body = "b.sad") {
        CostumeFileRecord r;
        r.index = index;
        r.bodyNames[0] = body;
        return r;
    }

    testkit::TempDir dir;
    int32_t savedFormat = 0;
};

TEST_F(CostumeDataTest, HeaderChecksRefuseWithTheirLogs) {
    const std::vector<CostumeFileRecord> two = {record(0), record(1)};
    // Each refused case but the last spoils one property of the same two-record file. The cut of
    // 972 + 2004 * 2 - 1 leaves 4979 bytes, one short of room for the second 2004-byte record, so
    // a count of 2 is refused although the header itself is intact.
    const struct {
        testkit::Bytes file;
        int result;
        const char* log;
    } cases[] = {
        {testkit::costumeFile(two), 1, "costume.dat loaded : records=2"},
        {testkit::costumeFile(two, {.recordSize = 2003}), 0, "costume.dat invalid header : size=2003 count=2"},
        {testkit::costumeFile(two, {.storedCount = 0}), 0, "costume.dat invalid header : size=2004 count=0"},
        {testkit::costumeFile(two, {.storedCount = 601}), 0, "invalid header : size=2004 count=601"},
        // The count claims more records than the body holds.
        {testkit::costumeFile(two, {.storedCount = 3}), 0, "invalid header : size=2004 count=3"},
        {testkit::costumeFile(two, {.bodyCut = 972 + 2004 * 2 - 1}), 0, "invalid header"},
        // A body too short for its header words.
        {testkit::costumeFile(two, {.bodyCut = 20}), 0, "invalid header : size=0 count=0"},
        {testkit::Bytes(16, 0), 0, "costume.dat too small"},
    };
    for (const auto& c : cases) {
        // Several cases expect nearly the same "invalid header" text, so each must start with
        // empty logs to prove its own line.
        resetTextLogs();
        EXPECT_EQ(load(c.file), c.result) << c.log;
        EXPECT_TRUE(logged(c.log)) << c.log;
        EXPECT_EQ(s_costumeManager.isLoaded(), c.result);
        // The first case loads record 1 successfully, so a null here after the next, refused case
        // also shows that a refusal drops the records loaded before it.
        EXPECT_EQ(s_costumeManager.getRecord(1) != nullptr, c.result == 1) << c.log;
    }
    resetTextLogs();
    EXPECT_EQ(s_costumeManager.loadData((dir.path() + "/data/none.dat").c_str()), 0);
    EXPECT_TRUE(logged("costume.dat not found"));
}

TEST_F(CostumeDataTest, RecordsKeepTheirFieldsAndTheLaterOfOneIndexWins) {
    CostumeFileRecord first = record(7, "first.sad");
    CostumeFileRecord later = record(7, "later.sad");
    later.type = 5;
    later.series = 13;
    later.enhancement = 9;
    later.kept = 0xDEADBEEF;
    later.text = "Starseer";
    later.partNames[17] = std::string(64, 'n');  // fills its field: kept with a terminator
    // Index 600 is just past the range that can be looked up. The record does not make the load
    // fail; it is merely unreachable through getRecord.
    CostumeFileRecord outside = record(600);
    ASSERT_EQ(load(testkit::costumeFile({first, later, outside}, {.seed = -12345})), 1);
    // Counts the records in the file, not the distinct indexes: both records of index 7 and the
    // unreachable 600 are included.
    EXPECT_EQ(s_costumeManager.recordCount(), 3);
    const CostumeRecord* r = s_costumeManager.getRecord(7);
    ASSERT_NE(r, nullptr);
    EXPECT_STREQ(r->bodyNames[0], "later.sad");
    EXPECT_EQ(r->type, 5u);
    EXPECT_EQ(r->series, 13u);
    EXPECT_EQ(r->enhancement, 9u);
    EXPECT_EQ(r->kept, 0xDEADBEEFu);
    EXPECT_STREQ(r->text, "Starseer");
    EXPECT_EQ(std::strlen(r->partNames[17]), 64u);
    EXPECT_EQ(s_costumeManager.getRecord(600), nullptr);
    EXPECT_EQ(s_costumeManager.getRecord(-1), nullptr);
    // Index 8 is within range but no record defined it, which gives null just like an index out of
    // range.
    EXPECT_EQ(s_costumeManager.getRecord(8), nullptr);
    // A refused file clears what an earlier one defined.
    EXPECT_EQ(load(testkit::costumeFile({first}, {.recordSize = 1})), 0);
    EXPECT_EQ(s_costumeManager.getRecord(7), nullptr);
}

TEST(CostumePartSlots, ByNameThenByKind) {
    // The name outranks the kind: "coat_ch.sad" of kind 5 goes to slot 0, while "plain.sad" of the
    // same kind goes to slot 8. Case does not matter, and an effect piece gets a slot of its own:
    // "angelwing.sad" is 3, "ABC_WG_FX.sad" is 7. Kind 23 has no slot and gives -1.
    const struct {
        const char* name;
        int kind;
        int slot;
    } cases[] = {
        {"abc_swing.sad", 0, 8},    {"x_wp_eff.sad", 9, 8},   {"coat_front.sad", 0, 9},
        {"coat_skin_eff.sad", 5, 4}, {"coat_ch.sad", 5, 0},    {"a_ch_b.sad", 5, 0},
        {"big_mw.sad", 0, 1},        {"weaponry.sad", 0, 1},   {"x_sw.sad", 0, 2},
        {"ABC_WG_FX.sad", 0, 7},     {"angelwing.sad", 0, 3},  {"robe_pt.sad", 13, 5},
        // No piece decides: the kind does.
        {"plain.sad", 0, 0},         {"plain.sad", 2, 3},      {"plain.sad", 5, 8},
        {"plain.sad", 10, 2},        {"plain.sad", 22, 9},     {"plain.sad", 23, -1},
        {"plain_fx.sad", 3, 6},      {"plain_fx.sad", 22, 9},
    };
    for (const auto& c : cases) EXPECT_EQ(classifyCostumePart(c.name, c.kind), c.slot) << c.name << " " << c.kind;
}

TEST_F(CostumeDataTest, PaletteFormsCountsAndColours) {
    // The size alone decides the form. 2562 is 2 + 5 * 512, a counted file of 5. 2560 would also
    // divide into five 512-byte blocks, but a multiple of 1280 is taken first and gives 2.
    // Otherwise whole 512-byte blocks count, so 1000 gives 1 and 511 gives 0; 21 blocks are held
    // to 11.
    const struct {
        int64_t size;
        int count;
    } counts[] = {{2562, 5}, {2560, 2}, {1024, 2}, {514, 1}, {1000, 1}, {511, 0}, {512 * 21, 11}, {1280 * 8, 8}, {0, 0}, {-1, 0}};
    for (const auto& c : counts) EXPECT_EQ(costumePaletteCount(c.size), c.count) << c.size;

    testkit::Palette a(256, 0), b(256, 0);
    a[1] = 0x7FFF;  // white in 15 bits
    a[2] = 0x03E0;  // full green: the new low green bit copies the top one
    b[1] = 0x0010;
    write("data/cosbody/h.plt", testkit::countedPltFile({a, b}));
    write("data/cosbody/s.plt", testkit::strided1280PltFile({a, b}));
    const std::string h = dir.path() + "/data/cosbody/h.plt", s = dir.path() + "/data/cosbody/s.plt";
    uint16_t* p = loadCostumePalette(h.c_str(), 0);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p[1], 0xFFFF);
    // Green 31 moves from bits 5-9 to bits 6-10, giving 0x07C0, and the copied top bit adds
    // 0x0020.
    EXPECT_EQ(p[2], 0x07E0);
    // The caller owns the returned buffer and must release it with std::free.
    std::free(p);
    p = loadCostumePalette(s.c_str(), 1);  // the second 1280-byte block, stored as it is
    ASSERT_NE(p, nullptr);
    // 0x0010 lies in the blue bits, which 555 and 565 place alike, so the value shows which block
    // was read.
    EXPECT_EQ(p[1], 0x0010);
    std::free(p);
    // A number past the file gives null here; it is not held to the last palette as
    // applyBodyPalette does.
    EXPECT_EQ(loadCostumePalette(s.c_str(), 2), nullptr);
    EXPECT_EQ(loadCostumePalette(h.c_str(), -1), nullptr);
    EXPECT_EQ(loadCostumePalette((dir.path() + "/none.plt").c_str(), 0), nullptr);
    write("data/cosbody/short.plt", testkit::Bytes(300, 1));
    // 300 bytes cannot hold one palette of 256 two-byte colours, which takes 512.
    EXPECT_EQ(loadCostumePalette((dir.path() + "/data/cosbody/short.plt").c_str(), 0), nullptr);
}

TEST_F(CostumeDataTest, FilesAreFoundInTheCostumeFoldersOnlyAndNamesStayInside) {
    // One byte is enough for these files, since the search looks only for the name and never reads
    // the sprite.
    write("data/equipment/Rizarizir Odida/deep.sad", {1});
    write("data/cosequipment/mid.sad", {1});
    write("data/cosbody/mid.sad", {1});
    write("data/secret.sad", {1});
    std::string path;
    int folder = -1;
    ASSERT_TRUE(findCostumeFile("mid.sad", path, &folder));
    EXPECT_EQ(folder, 0);  // cosbody comes first
    ASSERT_TRUE(findCostumeFile("deep.sad", path, &folder));
    EXPECT_EQ(folder, 8);  // equipment's second subfolder: the last place looked at
    // data/secret.sad does exist one level above the costume folders, so a false here means the
    // name was refused, not that the file was absent.
    EXPECT_FALSE(findCostumeFile("../secret.sad", path));
    EXPECT_FALSE(findCostumeFile("..\\..\\data\\secret.sad", path));
    EXPECT_FALSE(findCostumeFile("/etc/passwd", path));
    EXPECT_FALSE(findCostumeFile("", path));
}

TEST_F(CostumeDataTest, DemoCostumesGiveBodiesPalettesAndParts) {
    testkit::writeDemoCostumes(dir.path());
    ASSERT_EQ(s_costumeManager.loadData((dir.path() + "/data/costume.dat").c_str()), 1);
    // Kind 1 asks for variant 1, which is empty: variant 0 stands in, loaded once.
    cANM* body = s_costumeManager.getBodyAnimation(0, 1);
    ASSERT_NE(body, nullptr);
    // The same pointer for both variants means they share one sprite, so a palette applied through
    // one shows in the other.
    EXPECT_EQ(s_costumeManager.getBodyAnimation(0, 0), body);
    EXPECT_EQ(body->m_sprite.m_pPalette[1], rgb555To565(testkit::kDemoCostumeBodyColours[0]));
    EXPECT_EQ(s_costumeManager.countPalettes(0, 0), 3);
    EXPECT_EQ(s_costumeManager.countPalettes(1, 4), 2);  // 1280-byte palettes, variant 0 stands in
    // The file has three palettes, so 2 is the last valid number and the one a larger number is
    // held to.
    ASSERT_EQ(s_costumeManager.applyBodyPalette(0, 0, 2), 1);
    EXPECT_EQ(body->m_sprite.m_pPalette[1], 0xFFFF);
    // A palette number past the file is held to its last palette.
    ASSERT_EQ(s_costumeManager.applyBodyPalette(0, 0, 9), 1);
    EXPECT_EQ(body->m_sprite.m_pPalette[1], 0xFFFF);
    // The first palette gives the body its own colours back.
    ASSERT_EQ(s_costumeManager.applyBodyPalette(0, 0, 0), 1);
    EXPECT_EQ(body->m_sprite.m_pPalette[1], rgb555To565(testkit::kDemoCostumeBodyColours[0]));
    EXPECT_EQ(s_costumeManager.applyBodyPalette(5, 0, 0), 0);

    // The guard: its body as a slot-0 part, its weapon piece with its own palette file.
    ASSERT_EQ(s_costumeManager.getPartCount(1), 2);
    const CostumePart* weapon = s_costumeManager.getPart(1, 1);
    ASSERT_NE(weapon, nullptr);
    EXPECT_STREQ(weapon->sprite, "cos_guard_mw.sad");
    EXPECT_EQ(weapon->slot, 1u);
    EXPECT_EQ(weapon->kind, 5u);
    EXPECT_STREQ(weapon->palette, "cos_guard_mw.plt");
    EXPECT_EQ(weapon->paletteCount, 2u);
    EXPECT_EQ(weapon->paletteFolder, 1u);
    // Loads the sprite and applies palette 1, the second of its two, in one call.
    cANM* w = s_costumeManager.loadPartWithPalette(1, 1, 1);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->m_sprite.m_pPalette[1], rgb555To565(0x03E0));
    // Parts differ from bodies: with two palettes, number 2 is not held to 1 but returns 0 and
    // puts the sprite's own palette back.
    EXPECT_EQ(s_costumeManager.applyPartPalette(1, 1, 2), 0);  // past the count: its own colours
    EXPECT_EQ(w->m_sprite.m_pPalette, w->m_sprite.m_pOwnPalette);
    EXPECT_EQ(s_costumeManager.getPart(1, 2), nullptr);

    // The winged costume gets both default wings, always behind.
    ASSERT_EQ(s_costumeManager.getPartCount(2), 3);
    // Starts at 1 to pass over the body in part 0; the two wings then have kinds equal to their
    // part numbers.
    for (int n = 1; n <= 2; ++n) {
        const CostumePart* wing = s_costumeManager.getPart(2, n);
        ASSERT_NE(wing, nullptr);
        EXPECT_EQ(wing->slot, 3u);
        EXPECT_EQ(wing->alwaysBehind, 1u);
        EXPECT_EQ(wing->kind, static_cast<uint32_t>(n));
        EXPECT_NE(s_costumeManager.loadPartSprite(2, n), nullptr);
    }
    EXPECT_STREQ(s_costumeManager.getPart(2, 1)->sprite, "10_WG_L.sad");
    EXPECT_STREQ(s_costumeManager.getPart(2, 2)->palette, "10_WG_R.plt");
    // Released parts load again.
    s_costumeManager.releaseSprites();
    // The part list outlives its sprites, so a released wing is loaded again on demand. No sprite
    // pointer taken before the release is used after it.
    EXPECT_NE(s_costumeManager.loadPartSprite(2, 1), nullptr);
}

TEST_F(CostumeDataTest, WingedCostumeWithItsOwnWingsAndFailuresNotRetried) {
    CostumeFileRecord r = record(3, "missing.sad");
    r.type = 5;
    // A body name's kind is its index. Part names continue from 5, which is why partNames[1] below
    // is kind 6.
    r.bodyNames[1] = "own_wg_l.sad";   // kind 1, slot 3
    r.bodyNames[2] = "own_wing.sad";   // kind 2, slot 3
    r.partNames[0] = "own_wing.sad";   // already listed: not again
    r.partNames[1] = "pal.plt";        // kind 6: never a part
    CostumeFileRecord none = record(4, "");
    ASSERT_EQ(load(testkit::costumeFile({r, none})), 1);
    // The body is a part of slot 0; the two wings of kinds 1 and 2 keep the defaults away.
    ASSERT_EQ(s_costumeManager.getPartCount(3), 3);
    EXPECT_STREQ(s_costumeManager.getPart(3, 0)->sprite, "missing.sad");
    EXPECT_STREQ(s_costumeManager.getPart(3, 1)->sprite, "own_wg_l.sad");
    EXPECT_STREQ(s_costumeManager.getPart(3, 2)->sprite, "own_wing.sad");
    EXPECT_EQ(s_costumeManager.getBodyAnimation(3, 0), nullptr);
    EXPECT_TRUE(logged("costume body not found : 3 missing.sad"));
    // The file appears later: the failed body stays failed.
    write("data/cosbody/missing.sad", testkit::actorBodyFile({}));
    EXPECT_EQ(s_costumeManager.getBodyAnimation(3, 0), nullptr);
    EXPECT_EQ(s_costumeManager.getBodyAnimation(4, 0), nullptr);  // no body named at all
    EXPECT_EQ(s_costumeManager.getPartCount(4), 0);
    EXPECT_EQ(s_costumeManager.loadPartSprite(3, 1), nullptr);
    EXPECT_TRUE(logged("costume part missing : 3 own_wg_l.sad"));
    // A damaged sprite file is refused with its own line.
    write("data/cosbody/own_wing.sad", {1, 2, 3});
    // This is the first request for part 2, after its file was written. Three bytes make the file
    // present but unreadable, so the log says "load failed" where part 1 said "missing".
    EXPECT_EQ(s_costumeManager.loadPartSprite(3, 2), nullptr);
    EXPECT_TRUE(logged("costume part load failed : 3 own_wing.sad"));
}

TEST_F(CostumeDataTest, FrameMissingUnlessTheFrameIsThere) {
    write("data/cosbody/b.sad", testkit::actorBodyFile({}));
    ASSERT_EQ(load(testkit::costumeFile({record(0)})), 1);
    cANM* body = s_costumeManager.getBodyAnimation(0, 0);
    ASSERT_NE(body, nullptr);
    // The palette's name comes from the body's, b.sad to b.plt. Its absence is logged, but the
    // body still loads with its own colours.
    EXPECT_TRUE(logged("costume palette missing : 0 b.plt"));
    EXPECT_EQ(isCostumeFrameMissing(body, 2, 0, 1), 0);
    // Steps count from 0, so kActorSteps is the first one past the end; the action limit in the
    // next check works the same way.
    EXPECT_EQ(isCostumeFrameMissing(body, 2, 0, testkit::kActorSteps), 1);
    EXPECT_EQ(isCostumeFrameMissing(body, testkit::kActorActionCount, 0, 0), 1);
    EXPECT_EQ(isCostumeFrameMissing(body, 2, -1, 0), 1);
    // No body counts as a missing frame, so a caller can pass on a failed getBodyAnimation result
    // without testing it first.
    EXPECT_EQ(isCostumeFrameMissing(nullptr, 2, 0, 0), 1);
}

}  // namespace
