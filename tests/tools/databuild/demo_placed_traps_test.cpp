// The demo set's placed traps read back by the client: the built skill file names the two
// traps' effects, and the demo world's trap list (0x1237) goes through the client's handler
// into the trap list, where the snare plate lies flat (drawn by the ground pass, never a sort
// entry) and the spike post stands (a sort entry at its own depth, drawn by the sorted pass).
// A build without the traps' effects gets no trap skills.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "client/data/skill_table.h"
#include "client/data/sprite_registry.h"
#include "client/field/actor_manager.h"
#include "client/field/combat_services_install.h"
#include "client/field/field_map.h"
#include "client/field/trap_list.h"
#include "client/field/world_draw.h"
#include "client/hero/hero.h"
#include "client/net/agent.h"
#include "client/net/messages/combat_services.h"
#include "client/net/messages/duel_trap_messages.h"
#include "client/state/hero.h"
#include "engine/core/byte_order.h"
#include "engine/core/error_box.h"
#include "engine/core/fixed_math.h"
#include "platform/fs.h"
#include "platform/msgbox.h"
#include "testkit/demo_placed_traps.h"
#include "testkit/temp_dir.h"
#include "testkit/test_server.h"
#include "testkit/test_server_fights.h"
#include "testkit/ui_surface.h"
#include "tests/tools/databuild/demo_steps.h"
#include "tools/databuild/steps.h"

namespace {

constexpr int kSkillFlagsAt = 1680;
constexpr uint32_t kLiesFlat = 0x800000;
constexpr int kTrapSpriteAt = 1614;
// The screen's split: the plate lies left of it, the post stands right of it.
constexpr int kSplitX = 130;

class DemoPlacedTraps : public demotest::DemoEffects {
protected:
    DemoPlacedTraps() : DemoEffects(320, 240) {}
    void SetUp() override {
        resetHero();
        resetTrapInstances();
    }
    void TearDown() override {
        s_field.viewX = s_field.viewY = 0;
        resetTrapInstances();
        setPacketHandler(0x1237, nullptr);
        s_combatServices = {};
        resetHero();
        DemoEffects::TearDown();
    }
    int lit(int left, int right) const { return surface.countNot(left, 0, right, surface.height(), 0); }
};

TEST_F(DemoPlacedTraps, TheWorldsTrapsLieFlatOrStandAsTheirSkillsSay) {
    build({"sprites", "combat data", "skill move effects", "homing missile effects", "cast and strike effects",
           "multi-hit effects", "range and burst effects", "area effects", "placed trap effects", "skill table"});
    for (const testkit::DemoPlacedTrap& t : testkit::kDemoPlacedTraps) {
        SCOPED_TRACE(t.name);
        const SkillRecord* r = getSkillRecord(t.skillId);
        ASSERT_NE(r, nullptr);
        EXPECT_STREQ(r->name(), t.name);
        EXPECT_EQ((r->u32(kSkillFlagsAt) & kLiesFlat) != 0, t.liesFlat);
        EXPECT_NE(s_effectSpriteTable.getSprite(r->u16(kTrapSpriteAt)), nullptr) << "the trap's effect is not loaded";
    }

    // The demo world's announcement, through the client's handler, seen from the hero's side.
    const testkit::DemoWorld world;
    s_hero.m_side = static_cast<uint16_t>(world.join.flags >> 7 & 7);
    installDuelTrapServices();
    registerDuelTrapMessageHandlers();
    const testkit::Frame frame = testkit::makeDemoPlacedTraps(world);
    ASSERT_NE(packetHandler(0x1237), nullptr);
    packetHandler(0x1237)(frame.data());
    const testkit::DemoPlacedTrap& plate = testkit::kDemoPlacedTraps[0];
    const testkit::DemoPlacedTrap& post = testkit::kDemoPlacedTraps[1];
    ASSERT_EQ(s_trapInstances.count, 2);
    ASSERT_NE(s_trapInstances.getEntry(plate.trapId), nullptr);
    ASSERT_NE(s_trapInstances.getEntry(post.trapId), nullptr);
    EXPECT_EQ(s_trapInstances.getEntry(post.trapId)->radius, post.radius);

    // The view puts the plate at x 36 and the post at x 196, both well inside the surface.
    s_field.viewX = world.heroX - 260;
    s_field.viewY = world.heroY - 60;
    const IntRect view{s_field.viewX, s_field.viewY, s_field.viewX + surface.width() - 1,
                       s_field.viewY + surface.height() - 1};
    DrawEntry entries[4];
    ASSERT_EQ(s_trapInstances.collectSortEntries(entries, 4, view), 1) << "only the post stands";
    EXPECT_EQ(entries[0].key, world.heroY + post.dy);
    EXPECT_EQ(entries[0].id, kSortTrapBase + post.trapId);

    surface.clear();
    s_trapInstances.drawGroundTraps(view);
    EXPECT_GT(lit(0, kSplitX), 100) << "the ground pass did not draw the plate";
    EXPECT_EQ(lit(kSplitX, surface.width()), 0) << "the ground pass drew the post";

    surface.clear();
    s_trapInstances.drawTrap(entries[0].id - kSortTrapBase);
    EXPECT_GT(lit(kSplitX, surface.width()), 100) << "the sorted pass did not draw the post";
    EXPECT_EQ(lit(0, kSplitX), 0) << "the sorted pass drew the plate";
}

TEST_F(DemoPlacedTraps, ABuildWithoutTheTrapEffectsHasNoTrapSkills) {
    build({"sprites", "combat data", "skill move effects", "homing missile effects", "cast and strike effects",
           "multi-hit effects", "range and burst effects", "area effects", "skill table"});
    for (const testkit::DemoPlacedTrap& t : testkit::kDemoPlacedTraps)
        EXPECT_EQ(findSkillByName(t.name, 0xffff, 0), 0xffff) << t.name;
}

}  // namespace
