/*
 * Runs the sprite registry, the per-map body preload, the on-demand fallback bodies, the
 * conversion pass and the effect and name tables against small data trees written to a temporary
 * directory. The fixture points the global start directory at that tree, and loadTree writes the
 * files and runs the start-up load in one step. Results are read from global sprite tables, the
 * error count, recorded message boxes and the text log, so the fixture resets the shared state
 * around a test. Tests that must alter a file between writing and loading call the two steps
 * themselves. Preload tests need a finished start-up load first, because it decides which object
 * stands in each body slot.
 */
#include "client/data/sprite_registry.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "client/data/body_names.h"
#include "client/data/equipment_sprites.h"
#include "client/data/skill_table.h"
#include "engine/core/error_box.h"
#include "engine/core/mcu.h"
#include "engine/core/text_log.h"
#include "platform/fs.h"
#include "platform/msgbox.h"
#include "testkit/data_writers.h"
#include "testkit/picture_writers.h"
#include "testkit/rle_builder.h"
#include "testkit/sprite_tree.h"
#include "testkit/temp_dir.h"

namespace {

class SpriteRegistry : public ::testing::Test {
protected:
    // Headless mode and the cleared box list come first, so the boxes a test finds are the ones
    // its own load raised. The registry tables are globals that outlive a test, which is why they
    // are reset here as well as in TearDown.
    void SetUp() override {
        plat::setHeadless(true);
        plat::clearRecordedMessageBoxes();
        resetErrorBox();
        resetTextLogs();
        std::snprintf(s_startDir, sizeof s_startDir, "%s", dir.path().c_str());
        resetSpriteRegistry();
    }
    void TearDown() override {
        resetSpriteRegistry();
        resetErrorBox();
    }

    // Returns the loader's own result, 1 for success and 0 for failure, without asserting it, so
    // tests of failing trees can use it too.
    int loadTree(const testkit::SpriteTreeOptions& options = {}) {
        testkit::writeSpriteTree(dir.path(), options);
        return s_effectSpriteTable.loadSprites(nullptr, nullptr);
    }
    // Matches a part of a record, for lines whose surroundings do not matter. Use logIs when extra
    // text before or after must fail the test.
    bool logHas(const std::string& text) const {
        for (int i = 0; i < logRecordCount(); ++i)
            if (std::string(getLogRecord(i)).find(text) != std::string::npos) return true;
        return false;
    }
    bool logIs(const std::string& text) const {
        for (int i = 0; i < logRecordCount(); ++i)
            if (text == getLogRecord(i)) return true;
        return false;
    }
    bool boxShown(const std::string& caption) const {
        for (const plat::RecordedBox& b : plat::recordedMessageBoxes())
            if (b.caption == caption) return true;
        return false;
    }

    // The read result is not checked: a file that cannot be read gives whatever bytes were filled
    // in, normally none, and the caller's comparison then fails.
    std::string readGameFile(const std::string& relative) const {
        std::vector<uint8_t> bytes;
        plat::readWholeFile(plat::nativePath(dir.path() + "/" + relative), bytes);
        return std::string(bytes.begin(), bytes.end());
    }

    testkit::TempDir dir;
};

// Tells a slot that merely holds an object from one whose animation data has arrived. Null counts
// as not loaded, so a false result alone does not say which of the two it was.
bool loaded(const cANM_BASE* s) { return s && s->m_pActions; }

TEST_F(SpriteRegistry, AWholeTreeFillsEveryTableInItsSlots) {
    ASSERT_EQ(loadTree(), 1);
    EXPECT_EQ(s_errorCount, 0);

    EXPECT_EQ(s_effectSpriteTable.effectCount(), 6);
    EXPECT_TRUE(loaded(s_effectSpriteTable.getSprite(0)));
    EXPECT_NE(dynamic_cast<cANMQ*>(s_effectSpriteTable.getSprite(0)), nullptr);  // kind 0: file-backed
    EXPECT_NE(dynamic_cast<cANM*>(s_effectSpriteTable.getSprite(1)), nullptr);
    // Six effects occupy indexes 0 to 5, so 6 is the first index past the end. Both it and a
    // negative index must give null.
    EXPECT_EQ(s_effectSpriteTable.getSprite(6), nullptr);
    EXPECT_EQ(s_effectSpriteTable.getSprite(-1), nullptr);

    // Heroes, the summoned slots, the transformation bodies and the file-backed NPCs.
    EXPECT_TRUE(loaded(s_bodySprites[0]));
    EXPECT_EQ(s_bodySprites[21], s_ownedBodySprites[21]);  // a "null" hero name: created, not loaded
    EXPECT_FALSE(loaded(s_bodySprites[21]));
    EXPECT_TRUE(loaded(s_bodySprites[86]));
    EXPECT_TRUE(loaded(s_bodySprites[100]));
    EXPECT_EQ(s_bodySprites[160], &s_transformSprites[0]);
    EXPECT_TRUE(loaded(&s_transformSprites[2]));
    EXPECT_TRUE(loaded(s_bodySprites[101]));
    EXPECT_TRUE(loaded(s_bodySprites[98]));

    // Monsters by load mode: whole at start, file-backed big body, per map (not yet).
    EXPECT_TRUE(loaded(s_bodySprites[201]));
    // The big-monster arrays start at body 201, so body 203 uses element 2. At start the slot
    // points to the streaming object; a map preload can switch it to the one in
    // s_bigMonsterSprites.
    EXPECT_EQ(s_bodySprites[203], &s_bigMonsterStreams[203 - 201]);
    EXPECT_TRUE(loaded(s_bodySprites[203]));
    EXPECT_NE(s_bodySprites[206], nullptr);
    EXPECT_FALSE(loaded(s_bodySprites[206]));
    EXPECT_NE(s_bodyVariationSprites[206][1], nullptr);
    EXPECT_EQ(s_bodyVariationSprites[203][1], nullptr);

    EXPECT_EQ(s_effectSpriteTable.m_paletteCount, 3);
    // Palettes lie one after another, 256 entries apiece, so this is index 513: entry 1 of palette
    // 2. The expected value is 259.
    EXPECT_EQ(s_effectSpriteTable.m_paletteBank[256 * 2 + 1], 257 + 2);
    EXPECT_GT(s_guildIconShapeSprites[2].m_iCount, 0);
    EXPECT_EQ(s_guildIconShapeSprites[3].m_iCount, 0);
    EXPECT_TRUE(loaded(&s_magicCarpetAnims[1]));
    EXPECT_FALSE(loaded(&s_magicCarpetAnims[2]));
    EXPECT_TRUE(loaded(&s_jobIconSprites[25]));
    EXPECT_GT(s_loadingSprite.m_iCount, 0);

    // Equipment: shared columns point at the objects of the columns they name.
    ASSERT_NE(s_weaponSprites[10][0], nullptr);
    for (int col = 0; col < 6; ++col) EXPECT_EQ(s_weaponSprites[11][col], s_weaponSprites[10][col]);
    EXPECT_EQ(s_weaponSprites[19][3], s_weaponSprites[19][2]);
    EXPECT_EQ(s_weaponSprites[13][5], s_weaponSprites[13][4]);
    EXPECT_TRUE(loaded(s_weaponSprites[0][10]));
    EXPECT_EQ(s_weaponSprites[3][0], nullptr);
    EXPECT_TRUE(loaded(&s_offHandSprites[4][5]));
    EXPECT_TRUE(loaded(&s_wingSprites[5]));
}

// One row of the table below: the single file left out of an otherwise whole tree, and what the
// load must then do.
struct FailureCase {
    const char* omitted;
    int result;
    const char* box;  // caption of the box shown, or null for none
};

class RegistryFailures : public SpriteRegistry, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(RegistryFailures, AMissingFileFailsOrIsSkippedByItsRule) {
    const FailureCase& c = GetParam();
    testkit::SpriteTreeOptions options;
    options.omit = {c.omitted};
    EXPECT_EQ(loadTree(options), c.result) << c.omitted;
    if (c.box) { EXPECT_TRUE(boxShown(c.box)) << c.omitted; }
    // When the load goes on without the file, the omission must not have been counted as an error
    // either. Failing rows leave the count unchecked.
    if (c.result) { EXPECT_EQ(s_errorCount, 0) << c.omitted; }
}

// Whether a file is required depends on when it is needed. SkeletonAxe.sad belongs to body 201,
// which is loaded whole at start, so its absence fails the load. Ghost.sad belongs to body 206,
// which is loaded per map, so its absence shows only at the preload.
INSTANTIATE_TEST_SUITE_P(
    Files, RegistryFailures,
    ::testing::Values(FailureCase{"data/interface/game/TriggerGauge.sd", 1, nullptr},
                      FailureCase{"data/interface/popupBox.sd", 1, nullptr},
                      FailureCase{"data/interface/game/magic_carpet00.sad", 1, nullptr},
                      FailureCase{"data/interface/game/help.sad", 0, nullptr},
                      FailureCase{"data/misc/iconSkill.smi", 0, nullptr},
                      FailureCase{"data/interface/game/guild_mark_palette.plt", 0, "data open error"},
                      FailureCase{"data/interface/game/guild_mark_base_color.plt", 0, "data open error"},
                      FailureCase{"data/interface/game/red_drake.plt", 0, nullptr},
                      FailureCase{"data/effects/rebirth_ball_03.plt", 0, "loading error!!"},
                      FailureCase{"data/effects/effect.plt", 0, nullptr},
                      FailureCase{"data/Heros/Knight01.sad", 0, nullptr},
                      FailureCase{"data/Heros/summon_beast_02_02.sad", 0, nullptr},
                      FailureCase{"data/NPC/frog.sad", 0, "error!!"},
                      FailureCase{"data/interface/game/job_icon_maid.sad", 0, nullptr},
                      FailureCase{"data/Monsters/SkeletonAxe.sad", 0, nullptr},
                      FailureCase{"data/Monsters/GhostArmor.sad", 0, nullptr},
                      FailureCase{"data/Monsters/Ghost.sad", 1, nullptr},
                      FailureCase{"data/NPC/MAN2.sad", 1, nullptr},
                      FailureCase{"data/equipment/knight - Kris.sad", 1, nullptr},
                      FailureCase{"data/Effects/effect_003.sad", 1, nullptr}));

TEST_F(SpriteRegistry, AMissingEffectFileLeavesAnUnloadedObjectAndOneLogLine) {
    testkit::SpriteTreeOptions options;
    options.omit = {"data/Effects/effect_003.sad"};
    ASSERT_EQ(loadTree(options), 1);
    cANM_BASE* s = s_effectSpriteTable.getSprite(3);
    // The slot keeps an object even though its file is missing, so callers must test for loaded
    // data and not only for null. Effect 4 shows that the loop carries on past the gap.
    ASSERT_NE(s, nullptr);
    EXPECT_FALSE(loaded(s));
    EXPECT_TRUE(loaded(s_effectSpriteTable.getSprite(4)));
    EXPECT_EQ(readGameFile("data/Effects/effect_load_error.log"), "cannot load effect file : effect_003.sad\n");
}

// Unlike the effects, this list is not skipped over: only MAN2.sad is left out, yet body 103 stays
// unloaded too, because loading stops at 102. The load as a whole still succeeds.
TEST_F(SpriteRegistry, ANpcBodyThatIsMissingEndsTheNpcListThere) {
    testkit::SpriteTreeOptions options;
    options.omit = {"data/NPC/MAN2.sad"};
    ASSERT_EQ(loadTree(options), 1);
    EXPECT_TRUE(loaded(s_bodySprites[101]));
    EXPECT_FALSE(loaded(s_bodySprites[102]));
    EXPECT_FALSE(loaded(s_bodySprites[103]));
}

TEST_F(SpriteRegistry, TheGuildIconShapesEndAtTheFirstMissingNumber) {
    testkit::SpriteTreeOptions options;
    options.omit = {"data/interface/game/guild_icon_shape01.sd"};
    // The shapes live as long as the process: an earlier test's would stand for the missing file.
    for (cSPRITE& shape : s_guildIconShapeSprites) {
        shape.Release();
        shape.Clear();
    }
    ASSERT_EQ(loadTree(options), 1);
    EXPECT_GT(s_guildIconShapeSprites[0].m_iCount, 0);
    EXPECT_EQ(s_guildIconShapeSprites[1].m_iCount, 0);
    // The tree does contain shape 2, but the numbered search stopped at 1 and never reached it.
    EXPECT_EQ(s_guildIconShapeSprites[2].m_iCount, 0);
}

TEST_F(SpriteRegistry, AnEffectPaletteBankOfAPartEntryIsRefusedWithoutABox) {
    testkit::writeSpriteTree(dir.path());
    // Written after the tree so that it replaces the good file. 2561 is 5 times 512 plus one, so a
    // single stray byte is enough for refusal.
    testkit::writeDataFile(dir.path(), "data/effects/effect.plt", testkit::Bytes(2561, 0));
    EXPECT_EQ(s_effectSpriteTable.loadSprites(nullptr, nullptr), 0);
    EXPECT_TRUE(plat::recordedMessageBoxes().empty());
}

TEST_F(SpriteRegistry, APaletteFileShorterThanAPaletteIsRefused) {
    testkit::writeSpriteTree(dir.path());
    // 510 bytes make 255 two-byte values, one short of the 256 in a palette.
    testkit::writeDataFile(dir.path(), "data/interface/game/guild_mark_palette.plt", testkit::Bytes(510, 0));
    EXPECT_EQ(s_effectSpriteTable.loadSprites(nullptr, nullptr), 0);
    EXPECT_TRUE(boxShown("data open error"));
}

// Runs two maps in a row through the same arena, to show both what a preload brings in and what it
// must undo.
TEST_F(SpriteRegistry, PerMapPreloadLoadsTheListedBodiesAndLetsGoOfTheLastMapsOnes) {
    ASSERT_EQ(loadTree(), 1);
    cMCU arena;
    ASSERT_EQ(arena.init(4u << 20, "bodies"), 1);
    EffectSpriteTable& t = s_effectSpriteTable;
    // An entry is a body number and a variation. Listing 206 twice is allowed, and asking for
    // variation 1 loads the plain body as well.
    t.m_mapBodies[0] = {206, 1};
    t.m_mapBodies[1] = {206, 1};
    t.m_mapBodies[2] = {203, 0};
    t.m_mapBodies[3] = {201, 0};  // loaded whole at start: skipped
    t.m_mapBodies[4] = {252, 0};
    t.m_mapBodies[5] = {210, 2};  // variation 2 does not exist
    t.m_mapBodyCount = 6;
    // The result is nonzero although the list names a variation that does not exist: a missing
    // body costs a log line, not the preload.
    ASSERT_NE(loadLocalBody(nullptr, &arena), 0);
    EXPECT_TRUE(loaded(getMonsterSprite(206)));
    EXPECT_TRUE(loaded(getMonsterVariationSprite(206, 1)));
    // The preload redirects the slot from the streaming object to the one it filled, so code
    // holding the old pointer would not see the change.
    EXPECT_EQ(s_bodySprites[203], &s_bigMonsterSprites[203 - 201]);
    EXPECT_TRUE(loaded(s_bodySprites[203]));
    EXPECT_TRUE(loaded(&s_sageStoneAnim));
    // The line names the variation's file, as the other body lines name theirs.
    std::string stem = bodyFileName(210);
    // Cuts the extension so that the variation suffix can go before it. This needs a name with a
    // dot: for a name without one, find gives npos and resize would throw.
    stem.resize(stem.find('.'));
    EXPECT_TRUE(logIs("body variation missing : 210 2 " + stem + "_02.sad"));

    // The next map lists other bodies; the arena is emptied first, as the map loader does.
    arena.clear();
    t.m_mapBodies[0] = {207, 0};
    // Only the count limits the list. Entry 1 still holds {206, 1} from the first map, and body
    // 206 must nevertheless end up unloaded.
    t.m_mapBodyCount = 1;
    ASSERT_NE(loadLocalBody(nullptr, &arena), 0);
    EXPECT_FALSE(loaded(getMonsterSprite(206)));
    // The slot has to return to the streaming object, or it would go on pointing at a body whose
    // arena memory was given up.
    EXPECT_EQ(s_bodySprites[203], &s_bigMonsterStreams[203 - 201]);
    EXPECT_FALSE(loaded(&s_sageStoneAnim));
    EXPECT_TRUE(loaded(getMonsterSprite(207)));
}

TEST_F(SpriteRegistry, APreloadedBodyWhoseFileIsMissingIsLogged) {
    testkit::SpriteTreeOptions options;
    options.omit = {"data/Monsters/Ghost.sad"};
    ASSERT_EQ(loadTree(options), 1);
    s_effectSpriteTable.m_mapBodies[0] = {206, 0};
    s_effectSpriteTable.m_mapBodyCount = 1;
    // No arena is passed here, and the missing file still does not make the preload fail.
    EXPECT_NE(loadLocalBody(nullptr, nullptr), 0);
    EXPECT_TRUE(logHas("body file missing : 206 Ghost.sad"));
}

TEST_F(SpriteRegistry, LowMemoryKeepsEveryMonsterFileBackedAndSkipsThePreload) {
    // Has to be set before the load, since that is when each monster slot gets its kind of object.
    s_effectSpriteTable.m_lowMemory = 1;
    ASSERT_EQ(loadTree(), 1);
    // Body 206 is a per-map body in the normal mode and would stay unloaded at start. Here it is a
    // cANMQ, the file-backed type, and is ready at once.
    EXPECT_NE(dynamic_cast<cANMQ*>(s_bodySprites[206]), nullptr);
    EXPECT_TRUE(loaded(s_bodySprites[206]));
    EXPECT_EQ(s_bodyVariationSprites[206][1], nullptr);
    s_effectSpriteTable.m_mapBodies[0] = {203, 0};
    s_effectSpriteTable.m_mapBodyCount = 1;
    EXPECT_NE(loadLocalBody(nullptr, nullptr), 0);
    // The call reports success but must have done nothing: the whole-body object for 203 stays
    // empty.
    EXPECT_FALSE(loaded(&s_bigMonsterSprites[203 - 201]));
}

TEST_F(SpriteRegistry, ABodyWithoutFramesIsDrawnFromItsFallbackLoadedOnDemand) {
    ASSERT_EQ(loadTree(), 1);
    // The slot itself is not null at this point. getMonsterSprite looks for frames, first in the
    // primary and then in the fallback, and gives null when neither has them.
    EXPECT_EQ(getMonsterSprite(206), nullptr);  // the primary holds no frames, no fallback yet
    // 150 is not a monster body, so the call returns 0 and must not create a fallback object
    // either.
    EXPECT_EQ(loadMonsterBody(150, 0), 0);
    EXPECT_EQ(s_bodyFallbackSprites[150], nullptr);
    EXPECT_EQ(loadMonsterBody(206, 1), 1);
    EXPECT_EQ(getMonsterSprite(206), s_bodyFallbackSprites[206]);
    EXPECT_TRUE(loaded(getMonsterSprite(206)));
    EXPECT_TRUE(loaded(getMonsterVariationSprite(206, 1)));
    releaseFallbackBodies();
    EXPECT_EQ(getMonsterSprite(206), nullptr);

    plat::removeFile(plat::nativePath(dir.path() + "/data/Monsters/Npc_Inarhis_Fox_Expo.sad"));
    // A result of 1 does not prove that an image was loaded: a missing file also gives 1 and is
    // reported only in the log.
    EXPECT_EQ(loadMonsterBody(499, 0), 1);
    EXPECT_TRUE(logHas("body image missing : 499 Npc_Inarhis_Fox_Expo.sad"));
    EXPECT_EQ(loadMonsterBody(210, 2), 1);  // variation 2 does not exist
    std::string stem = bodyFileName(210);
    stem.resize(stem.find('.'));
    EXPECT_TRUE(logIs("body image variation missing : 210 2 " + stem + "_02.sad"));
}

// The packed skill file binds a buff state's effect sprite only below the number of effect
// sprites the registry loaded (six in the tree); the raw file keeps any index.
TEST_F(SpriteRegistry, PackedSkillFilesBindOnlyLoadedEffectSprites) {
    // The tree must be loaded before the skill file, because the effect count is the limit the
    // skill loader checks against.
    ASSERT_EQ(loadTree(), 1);
    ASSERT_EQ(s_effectSpriteTable.effectCount(), 6);
    resetSkillTable();
    // Builds a raw record by starting from the defaults and overwriting fields at their byte
    // offsets, then returns a copy of its bytes. The mask picks the status entry and the sprite is
    // the index under test.
    auto skill = [](int16_t id, uint32_t mask, uint16_t sprite) {
        SkillRecord r;
        SkillRecord::setDefaults(r);
        writeI16LE(r.b, id);
        writeU32LE(r.b + 1708, 0x18000);
        writeU32LE(r.b + 1644, mask);
        writeU16LE(r.b + 1648, sprite);
        return testkit::Bytes(r.b, r.b + sizeof r.b);
    };
    testkit::PackedSkillFile f;
    // The two sprites sit on either side of the limit of six: 5 is the last valid index and 6 the
    // first invalid one.
    f.records = {testkit::packSkillRecord(skill(12, 0x4, 5), f.recordSize),
                 testkit::packSkillRecord(skill(13, 0x8, 6), f.recordSize)};
    testkit::writeDataFile(dir.path(), "data/skill2.dat", testkit::writePackedSkillFile(f));
    ASSERT_EQ(loadSkillTable(dir.file("data/skill2.dat").c_str()), 1);
    // The entry number is not the bit number: 0x4 is bit 2 but fills entry 0, and 0x8 is bit 3 but
    // fills entry 2.
    EXPECT_EQ(s_statusSprites[0].effectSprite, 5);       // mask 0x4
    EXPECT_EQ(s_statusSprites[2].effectSprite, 0xffff);  // mask 0x8: sprite 6 is not loaded
    // The skill table is global and the fixture's TearDown does not call this reset, so the test
    // clears it itself.
    resetSkillTable();
}

// Accepts a table only if its count is not negative, fits the fixed table and is covered by the
// entries present, and if the kinds are known. An empty table is valid. The negative count is the
// lowest 32-bit integer, written as a subtraction because its positive counterpart does not fit an
// int.
TEST(EffectData, DamagedTablesAreRefused) {
    std::vector<testkit::EffectFileEntry> two = {{"a.sad", 0}, {"b.sad", 1}};
    struct Case {
        const char* what;
        testkit::Bytes bytes;
        bool ok;
    } cases[] = {
        {"valid", testkit::effectDataFile(two), true},
        {"empty", testkit::effectDataFile({}), true},
        {"short header", testkit::Bytes(100, 0), false},
        {"negative count", testkit::effectDataFile(two, -1 - 0x7fffffff), false},
        {"count above the table", testkit::effectDataFile(two, 1434), false},
        {"count beyond the entries", testkit::effectDataFile(two, 3), false},
        {"kind 2", testkit::effectDataFile({{"a.sad", 2}}), false},
    };
    static EffectDataFile out;
    for (Case& c : cases) {
        // Set to null again for each case, so a non-null value afterwards proves that this refusal
        // gave a reason.
        const char* reason = nullptr;
        EXPECT_EQ(parseEffectData(c.bytes.data(), c.bytes.size(), out, &reason), c.ok) << c.what;
        if (!c.ok) { EXPECT_NE(reason, nullptr) << c.what; }
    }
    // The loop reused the same output for the later cases, so the valid table is parsed again
    // before its contents are checked. The reason pointer may be null.
    ASSERT_TRUE(parseEffectData(cases[0].bytes.data(), cases[0].bytes.size(), out, nullptr));
    EXPECT_EQ(out.count, 2);
    EXPECT_STREQ(out.entries[1].fileName, "b.sad");
    EXPECT_EQ(out.entries[0].kind, 0);
}

TEST_F(SpriteRegistry, TheConversionPassMarksUnreadableEffectsSoTheLoadSkipsThem) {
    testkit::writeSpriteTree(dir.path());
    testkit::writeDataFile(dir.path(), "data/effects/effect_002.sad", testkit::Bytes(40, 7));
    // An unreadable effect does not fail the pass; it only sets the flag at that effect's index.
    ASSERT_EQ(s_effectSpriteTable.convertSpriteFiles(), 1);
    EXPECT_EQ(s_effectUnloadable[2], 1);
    EXPECT_EQ(s_effectUnloadable[1], 0);
    // The load logs it again without trying the file.
    testkit::writeDataFile(dir.path(), "data/effects/effect_002.sad", testkit::tinyAnimationFile(1));
    // The file is readable by now, so an unloaded sprite 2 can only come from the flag.
    ASSERT_EQ(s_effectSpriteTable.loadSprites(nullptr, nullptr), 1);
    EXPECT_FALSE(loaded(s_effectSpriteTable.getSprite(2)));
    // The first line comes from the conversion and the second from the load, which shows that the
    // log is appended to, not started afresh.
    EXPECT_EQ(readGameFile("data/Effects/effect_load_error.log"),
              "cannot load effect file : effect_002.sad\ncannot load effect file : effect_002.sad\n");
}

// An enciphered effect file is decoded and tried, never rewritten; one that does not decode
// is marked like any other unreadable effect.
TEST_F(SpriteRegistry, TheConversionPassDecodesContainersAndLeavesThemAsTheyAre) {
    testkit::writeSpriteTree(dir.path());
    testkit::AnimationSpec animation;
    // The smallest useful animation: one 4 by 4 frame, hence 16 pixels. One step in one direction
    // means that each per-step list below needs exactly one value.
    animation.body.frames = {testkit::buildRleFrame16(4, 4, 2, 4, std::vector<uint16_t>(16, 0x7c00))};
    testkit::ActionSpec action;
    action.steps = 1;
    action.directions = 1;
    action.stepFlags = {0};
    action.frames = {0};
    action.stepValues = {0};
    animation.actions = {action};
    const testkit::Bytes container = testkit::buildContainerFile(animation);
    testkit::Bytes broken = container;
    // XOR with a nonzero value changes each byte it touches, at most the 92 from offset 28 to 119.
    // The first 28 bytes stay intact, so the file still begins like the good one.
    for (size_t i = 28; i < broken.size() && i < 120; ++i) broken[i] ^= 0x5a;  // the enciphered head
    testkit::writeDataFile(dir.path(), "data/effects/effect_001.sad", container);
    testkit::writeDataFile(dir.path(), "data/effects/effect_002.sad", broken);
    ASSERT_EQ(s_effectSpriteTable.convertSpriteFiles(), 1);
    EXPECT_EQ(s_effectUnloadable[1], 0);
    EXPECT_EQ(s_effectUnloadable[2], 1);
    const std::string kept = readGameFile("data/effects/effect_001.sad");
    // Compares the whole content, so a decoded or re-encoded file written back would fail here
    // even if it still loaded.
    EXPECT_EQ(kept, std::string(container.begin(), container.end()));
}

// Hero bodies are required by the conversion: one missing file makes it return 0, whereas an
// unreadable effect is only marked.
TEST_F(SpriteRegistry, AMissingHeroBodyFailsTheConversionWithABox) {
    testkit::SpriteTreeOptions options;
    options.omit = {"data/Heros/Wizard02.sad"};
    testkit::writeSpriteTree(dir.path(), options);
    EXPECT_EQ(s_effectSpriteTable.convertSpriteFiles(), 0);
    EXPECT_EQ(s_errorCount > 0, true);
}

TEST(BodyNames, TheNameTablesLineUpWithTheBodySlots) {
    // Hero names carry no extension while monster and NPC names do, so code that builds a path
    // must treat the ranges differently.
    EXPECT_STREQ(bodyFileName(121), "Knight01");
    EXPECT_STREQ(bodyFileName(198), "Cannoneer03");
    // The hero list closes with the ordinary string "end", not with null, so a loop that waits for
    // null would run past it.
    EXPECT_STREQ(bodyFileName(199), "end");
    EXPECT_STREQ(bodyFileName(201), "SkeletonAxe.sad");
    EXPECT_STREQ(bodyFileName(499), "Npc_Inarhis_Fox_Expo.sad");
    EXPECT_STREQ(bodyFileName(501), "MAN1.sad");
    EXPECT_STREQ(bodyFileName(600), "NPC_Haze.sad");
    // Numbers outside the name tables give null, which must be checked before a string is built
    // from the result.
    EXPECT_EQ(bodyFileName(120), nullptr);
    EXPECT_EQ(bodyFileName(602), nullptr);
    EXPECT_EQ(monsterLoadMode(251), kLoadWhole);
    // 279 and 280 are neighbours with different modes, which pins the edge between them.
    EXPECT_EQ(monsterLoadMode(279), kLoadBig);
    EXPECT_EQ(monsterLoadMode(280), kLoadPerMap);
}

}  // namespace
