// The mark over an NPC on a real render target: the hero's four quest tests in order pick the
// action of the quest-mark set (an offered quest, an active quest's step that concerns the
// NPC, one that names it as a target, one that names it), and an NPC none of them holds for
// shows the mark of its kind from the shop-icon set.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "client/data/quest_table.h"
#include "client/data/sprite_registry.h"
#include "client/field/actor.h"
#include "client/field/hero_hooks.h"
#include "client/field/view_globals.h"
#include "client/hero/hero.h"
#include "client/state/game_mode_state.h"
#include "client/state/hero.h"
#include "engine/core/byte_order.h"
#include "engine/render/render_target.h"
#include "platform/msgbox.h"
#include "testkit/data_writers.h"
#include "testkit/effect_sprites.h"
#include "testkit/png_writer.h"
#include "testkit/rle_builder.h"
#include "testkit/temp_dir.h"
#include "tests/client/data/quest_record_at.h"

namespace {

constexpr int kWidth = 80, kHeight = 80;
constexpr uint16_t kBackground = 0;
constexpr uint16_t kTown = 10;
constexpr int kX = 40, kY = 60;  // the NPC's feet; without a body the mark stands 30 above them

// Action a of the quest-mark set is colour 0x0400 + a, of the shop-icon set 0x0800 + a.
uint16_t questColour(int action) { return static_cast<uint16_t>(0x0400 + action); }
uint16_t shopColour(int action) { return static_cast<uint16_t>(0x0800 + action); }

testkit::Bytes markSet(uint16_t (*colour)(int), int actions) {
    std::vector<std::vector<testkit::Bytes>> list;
    for (int a = 0; a < actions; ++a)
        list.push_back({testkit::buildRleFrame16(6, 6, 3, 3, std::vector<uint16_t>(36, colour(a)))});
    return testkit::effectAnimationFile(list, 64, false);
}

class NpcMark : public ::testing::Test {
protected:
    void SetUp() override {
        plat::setHeadless(true);
        resetSpriteRegistry();
        resetViewGlobals();
        resetHero();
        resetHeroHooks();
        resetQuestTables();
        selectPixelFormat(PIXFMT_RGB555);
        initRenderer();
        setRenderTarget(screen.data(), kWidth, kHeight);
        testkit::writeDataFile(dir.path(), "quest.sad", markSet(questColour, 10));
        testkit::writeDataFile(dir.path(), "shop.sad", markSet(shopColour, 30));
        ASSERT_EQ(s_questNpcMarkAnim.Load((dir.path() + "/quest.sad").c_str(), 1), 1);
        ASSERT_EQ(s_shopIconAnim.Load((dir.path() + "/shop.sad").c_str(), 1), 1);
        installHeroHooks();
        g_questTables[0].allocate(4);
        s_hero.m_mapNumber = kTown;
        s_frameCounter = 0;
        npc.resetActor();
        npc.m_wId = 0;  // with frame 0 the bob is 0
        npc.m_wKind = 23;
        npc.m_wMapNpcSlot = 0xffff;
        std::snprintf(npc.m_szName, sizeof npc.m_szName, "Ilse");
    }
    void TearDown() override {
        if (HasFailure()) ADD_FAILURE() << testkit::dumpRenderTargetForFailure();
        resetRenderer();
        resetSpriteRegistry();
        resetHeroHooks();
        resetQuestTables();
        resetHero();
        resetViewGlobals();
    }
    // Quest `index` of the main table, given by `giver` to every job and level.
    static QuestRecord& quest(int index, const char* giver) {
        QuestRecord& q = questAt(0, static_cast<uint32_t>(index));
        std::snprintf(reinterpret_cast<char*>(q.b + 2), 64, "Quest %d", index);
        std::snprintf(reinterpret_cast<char*>(q.b + 602), 18, "%s", giver);
        writeU32LE(q.b + 758, 0xFFFFFFFFu);
        writeU16LE(q.b + 762, 3);
        return q;
    }
    // The hero holds quest `index` of the main table in slot 0, at step 0.
    static void take(int index) {
        s_hero.setQuestDone(0, index);
        s_hero.m_quests[0] = 1u | static_cast<uint32_t>(index) << 7;
    }
    uint16_t markDrawn() {
        screen.assign(screen.size(), kBackground);
        npc.drawNpcMark(kX, kY);
        return screen[static_cast<size_t>(kY - 30) * kWidth + kX];
    }

    testkit::TempDir dir;
    std::vector<uint16_t> screen = std::vector<uint16_t>(kWidth * kHeight, kBackground);
    cACTOR npc;
};

TEST_F(NpcMark, TheFirstOfTheHerosFourQuestTestsPicksTheMark) {
    EXPECT_EQ(markDrawn(), shopColour(0)) << "no quest: kind 23 shows its kind's mark";

    quest(0, "Ilse");
    EXPECT_EQ(markDrawn(), questColour(3)) << "an available quest";

    // Taken, the quest is no longer offered; its step sends the hero to the NPC.
    quest(0, "Ilse").scripts[0].npcs = {{kTown, -1, "ilse"}};
    take(0);
    EXPECT_EQ(markDrawn(), questColour(7));

    // A step that names the NPC among its targets on the hero's map.
    QuestRecord& hunt = quest(1, "Brannoch");
    hunt.scripts[0].monsters = {{kTown, -1, "Ilse"}};
    take(1);
    EXPECT_EQ(markDrawn(), questColour(9));
    s_hero.m_mapNumber = kTown + 1;
    EXPECT_EQ(markDrawn(), shopColour(0)) << "the step's target counts on its own map only";
    s_hero.m_mapNumber = kTown;

    // The NPC gave the active quest, whose step concerns someone else.
    QuestRecord& errand = quest(2, "Ilse");
    errand.scripts[0].npcs = {{kTown, -1, "Orvel"}};
    take(2);
    EXPECT_EQ(markDrawn(), questColour(1));

    // Kind 19 never takes a quest mark; it keeps its own, as a nameless NPC does.
    npc.m_wKind = 19;
    EXPECT_EQ(markDrawn(), shopColour(20));
    npc.m_wKind = 23;
    npc.m_szName[0] = 0;
    EXPECT_EQ(markDrawn(), shopColour(0));
}

}  // namespace
