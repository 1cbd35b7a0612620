// A hit result (0x1150) with the demo set's skill 1, Spark, as a server sends it after the
// join: one landed hit of 37 on a creature of 50000 hit points takes 37 off the creature's
// bar and shows 37 over it. Hits count against units that are not the player's own only for
// skills that say so, and a hit result shows its number only for a skill of an element, so
// the demo skill carries both.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "client/data/skill_table.h"
#include "client/data/sprite_registry.h"
#include "client/field/actor.h"
#include "client/field/actor_manager.h"
#include "client/field/combat_services_install.h"
#include "client/field/effect_manager.h"
#include "client/field/field_map.h"
#include "client/hero/hero.h"
#include "client/net/agent.h"
#include "client/net/messages/combat_services.h"
#include "engine/core/error_box.h"
#include "platform/msgbox.h"
#include "testkit/combat_message_writers.h"
#include "testkit/temp_dir.h"
#include "tests/client/net/frame_delivery.h"
#include "tools/databuild/steps.h"

namespace {

constexpr uint16_t kHeroActor = 3, kCreature = 300;
constexpr uint16_t kSpark = 1;

TEST(DemoHitResults, ALandedSparkTakesItsAmountOffACreatureAndShowsIt) {
    testkit::TempDir dir;
    databuild::BuildContext ctx{dir.path(), ""};
    for (const char* step :
         {"sprites", "combat data", "skill move effects", "homing missile effects", "area effects", "skill table"})
        ASSERT_TRUE(databuild::runStep(ctx, step)) << step;
    plat::setHeadless(true);
    resetErrorBox();
    resetSkillTable();
    {
        testkit::ScopedCurrentDir here(dir.path());
        ASSERT_EQ(loadSkillTable("data/skill2.dat"), 1);
    }
    ASSERT_NE((SkillRef{kSpark, 1}.getRecord()), nullptr);

    resetActorTable();
    resetActorManager();
    resetHero();
    resetField();
    s_effectManager.reset();
    registerPacketHandlers();
    installCombatServices();
    setFieldSize(100, 200);
    for (uint16_t id : {kHeroActor, kCreature}) {
        cACTOR& a = s_actors[id];
        a.m_wId = id;
        a.m_wWidthPct = a.m_wHeightPct = 100;
        a.setPosition(1000 + id, 1000);
    }
    cACTOR& creature = s_actors[kCreature];
    creature.m_wKind = 2;
    creature.m_wSide = 1;
    creature.m_iHP = creature.m_iMaxHP = 50000 * 100;
    s_hero.m_actorIndex = kHeroActor;
    s_pPlayerActor = &s_actors[kHeroActor];

    HitResultsRecord r;
    r.caster = kHeroActor, r.skillId = kSpark, r.level = 1, r.heroMp = 0x7fff, r.count = 1;
    r.entries[0] = {kCreature, 37, 0, 0x1, 0};  // landed
    nettest::deliverFrame(testkit::makeHitResults(r));

    EXPECT_EQ(creature.m_iHP, 50000 * 100 - 3700);
    std::vector<std::string> shown;
    for (uint16_t e : creature.m_wEffectIds)
        if (const EffectPoolEntry* p = s_effectManager.entry(e); p && p->numberKind != kNoEffect) shown.push_back(p->text);
    EXPECT_EQ(shown, std::vector<std::string>{"37"});

    s_pPlayerActor = nullptr;
    resetCombatServices();
    resetActorTable();
    resetActorManager();
    resetHero();
    resetField();
    resetSkillTable();
    resetSpriteRegistry();
    s_effectManager.reset();
}

}  // namespace
