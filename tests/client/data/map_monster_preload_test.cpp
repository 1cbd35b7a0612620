/*
 * Runs preloadMapMonsterSprites on a generated sprite tree and checks which monster bodies it
 * leaves loaded. The fixture ties kinds to body and variation pairs in g_job2Table, a test lists
 * the kinds of a map, and the preload reduces that list to distinct pairs in s_effectSpriteTable.
 * The registry and the job table are globals, so both are reset before and after each test.
 */
#include "client/data/map_monster_preload.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <initializer_list>

#include "client/data/job_table.h"
#include "client/data/sprite_registry.h"
#include "engine/core/error_box.h"
#include "engine/core/mcu.h"
#include "engine/core/text_log.h"
#include "platform/msgbox.h"
#include "testkit/sprite_tree.h"
#include "testkit/temp_dir.h"

namespace {

class MapMonsterPreload : public ::testing::Test {
protected:
    void SetUp() override {
        plat::setHeadless(true);
        resetErrorBox();
        resetTextLogs();
        std::snprintf(s_startDir, sizeof s_startDir, "%s", dir.path().c_str());
        resetSpriteRegistry();
        resetJob2Table();
        testkit::writeSpriteTree(dir.path());
        ASSERT_EQ(s_effectSpriteTable.loadSprites(nullptr, nullptr), 1);
        ASSERT_EQ(arena.init(4u << 20, "bodies"), 1);
        // Kinds 5 and 6 share one body; kind 7 has another.
        kind(5, 206, 1);
        kind(6, 206, 1);
        kind(7, 207, 0);
        kind(8, 210, 0);
    }
    void TearDown() override {
        resetSpriteRegistry();
        resetJob2Table();
        resetErrorBox();
    }
    static void kind(int k, uint32_t body, uint32_t variation) {
        Job2Entry& e = g_job2Table.entries[k + kJob2IndexBase];
        e.ownKind = static_cast<uint16_t>(k + kJob2IndexBase);
        e.bodySprite = body;
        e.bodyVariation = variation;
    }
    static void mapMonsters(std::initializer_list<uint16_t> kinds) {
        // Slots past the given kinds hold 0xffff, which names no kind. The copy is unchecked, so a
        // test may list at most 256 kinds.
        g_job2Table.monsters.assign(256, 0xffff);
        std::copy(kinds.begin(), kinds.end(), g_job2Table.monsters.begin());
        g_job2Table.monsterCount = static_cast<uint32_t>(kinds.size());
    }

    testkit::TempDir dir;
    cMCU arena;
};

// A sprite object without actions counts as not loaded, just like a null pointer.
bool loaded(const cANM_BASE* s) { return s && s->m_pActions; }

TEST_F(MapMonsterPreload, LoadsEachDistinctBodyOfTheMapsMonstersIntoTheArena) {
    mapMonsters({5, 6, 0xffff, 7});  // a kind outside the table has no body
    ASSERT_EQ(preloadMapMonsterSprites(1, &arena), 1);
    const EffectSpriteTable& t = s_effectSpriteTable;
    // Four slots give two pairs: 5 and 6 both mean 206 with variation 1, 0xffff gives none, and 7
    // gives 207 with variation 0.
    ASSERT_EQ(t.m_mapBodyCount, 2);
    EXPECT_EQ(t.m_mapBodies[0].body, 206);
    EXPECT_EQ(t.m_mapBodies[0].variation, 1);
    EXPECT_EQ(t.m_mapBodies[1].body, 207);
    EXPECT_TRUE(loaded(getMonsterSprite(206)));
    EXPECT_TRUE(loaded(getMonsterVariationSprite(206, 1)));
    EXPECT_TRUE(loaded(getMonsterSprite(207)));
    EXPECT_GT(arena.getUsedSize(), 0u);
}

TEST_F(MapMonsterPreload, AMapWhoseBodiesAreLoadedKeepsTheArenaButLetsGoOfTheFallbacks) {
    mapMonsters({7, 5});
    ASSERT_EQ(preloadMapMonsterSprites(1, &arena), 1);
    const uint32_t used = arena.getUsedSize();
    loadMonsterBody(210, 0);  // drawn on demand while the map ran
    ASSERT_NE(s_bodyFallbackSprites[210], nullptr);

    // Kind 6 repeats the pair of kind 5, so the set is still 207/0 and 206/1 and the arena use
    // must not change.
    mapMonsters({5, 7, 6});  // the same pairs in another order
    ASSERT_EQ(preloadMapMonsterSprites(1, &arena), 1);
    EXPECT_EQ(arena.getUsedSize(), used);
    EXPECT_EQ(s_bodyFallbackSprites[210], nullptr);
    EXPECT_TRUE(loaded(getMonsterSprite(207)));

    mapMonsters({8});  // another body: the arena starts again
    ASSERT_EQ(preloadMapMonsterSprites(1, &arena), 1);
    EXPECT_EQ(s_effectSpriteTable.m_mapBodyCount, 1);
    EXPECT_TRUE(loaded(getMonsterSprite(210)));
    EXPECT_FALSE(loaded(getMonsterSprite(206)));
}

}  // namespace
