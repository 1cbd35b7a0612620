// A single-target cast from the server (0x1125) delivered on a real body animation: the
// caster plays the skill's action toward its target, and at the action's hit frame the
// stored hit lands: the number rises over the target and its bar falls. Frames are the
// clock. The message's frame delay of 0 keeps the action's own speed.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "client/data/skill_table.h"
#include "client/field/actor.h"
#include "client/field/actor_manager.h"
#include "client/field/actor_set.h"
#include "client/field/chest_list.h"
#include "client/field/combat_services_install.h"
#include "client/field/effect_manager.h"
#include "client/field/field_map.h"
#include "client/field/view_globals.h"
#include "client/hero/hero.h"
#include "client/net/agent.h"
#include "client/net/messages/combat_services.h"
#include "client/state/game_mode_state.h"
#include "engine/core/byte_order.h"
#include "engine/render/render_target.h"
#include "platform/clock.h"
#include "testkit/actor_fixtures.h"
#include "testkit/combat_message_writers.h"
#include "testkit/temp_dir.h"

namespace {

constexpr int kBody = 150;
constexpr uint16_t kSkill = 300;

class CastHitFrame : public ::testing::Test {
protected:
    void SetUp() override {
        plat::useManualClock(1'000'000);
        resetActorTable();
        resetActorManager();
        resetViewGlobals();
        resetHero();
        resetField();
        resetSkillTable();
        s_effectManager.reset();
        s_frameCounter = 1;
        setFieldSize(200, 400);
        pixels.assign(800 * 600, 0);
        setRenderTarget(pixels.data(), 800, 600);
        registerPacketHandlers();
        installCombatServices();

        testkit::BodySetLayout layout = testkit::uniformBodySet(9, 3);
        layout.actions[kActionFirstAttack].flags = {0, kFrameHit, 0};
        body = std::make_unique<testkit::InstalledBody>(dir, kBody, layout);
        ASSERT_TRUE(body->loaded());
        SkillRecord& r = skillRecords()[kSkill];
        SkillRecord::setDefaults(r);
        writeI16LE(r.b, static_cast<int16_t>(kSkill));
        r.setField(SkillField::castAction, kActionFirstAttack);
        writeU16LE(r.b + 60, 1);        // numbers shown
        writeU16LE(r.b + 1586, 1);
        writeU32LE(r.b + 208, 0x200);   // hurts units that are not the player's own
        for (uint16_t id : {uint16_t{5}, uint16_t{6}}) {
            cACTOR& a = s_actors[id];
            a.m_wId = id;
            a.m_wKind = 2;
            a.m_wJob = a.m_wMotion = kBody;
            a.m_wWidthPct = a.m_wHeightPct = 100;
            a.m_iHP = a.m_iMaxHP = 10000;
            a.m_wSide = 1;
            a.setPosition(id == 5 ? 600 : 660, 500);
        }
        s_actorManager.rebuildActiveList();
    }
    void TearDown() override {
        resetCombatServices();
        resetActorTable();
        resetActorManager();
        resetHero();
        resetSkillTable();
        s_arcaList.clear();
        resetField();
        s_effectManager.reset();
        setRenderTarget(nullptr, 0, 0);
        plat::useSystemClock();
    }

    std::vector<uint16_t> pixels;
    testkit::TempDir dir;
    std::unique_ptr<testkit::InstalledBody> body;
};

TEST_F(CastHitFrame, TheStoredHitLandsAtTheCastersHitFrame) {
    SkillOnTargetRecord cast;
    cast.opcode = 0x1125;
    cast.caster = 5, cast.target = 6, cast.skillId = kSkill, cast.level = 1, cast.casterX = 600, cast.casterY = 500;
    cast.entry = {6, 25, 0, 0x1, 0};
    const testkit::Frame f = testkit::makeSkillOnTarget(cast);
    packetHandler(0x1125)(f.data());
    cACTOR& caster = s_actors[5];
    cACTOR& target = s_actors[6];
    ASSERT_EQ(caster.m_iAction, kActionFirstAttack);
    EXPECT_EQ(target.m_iHP, 10000);

    tickActor(caster);  // frame 0
    EXPECT_EQ(target.m_iHP, 10000);
    tickActor(caster);  // frame 1, the hit frame
    EXPECT_EQ(caster.m_iFrame, 1);
    EXPECT_EQ(caster.m_bHitFrame, 1);
    EXPECT_EQ(caster.m_wPendingHit, 0xfffe);
    EXPECT_EQ(caster.m_iAction, kActionFirstAttack);
    EXPECT_EQ(target.m_iHP, 10000 - 2500);
    int numbers = 0;
    for (uint16_t id : target.m_wEffectIds)
        if (const EffectPoolEntry* e = s_effectManager.entry(id); e && e->numberKind != kNoEffect) {
            EXPECT_STREQ(e->text, "25");
            ++numbers;
        }
    EXPECT_EQ(numbers, 1);
    EXPECT_EQ(caster.m_hitInfo.target, kNoActor);  // delivered once
}

// The hero's skill on a map object or a chest gives MP back at the hit frame, as a hit on
// an actor does: the skill's base value.
TEST_F(CastHitFrame, TheHerosHitOnAnObjectGivesItsMpBack) {
    installHeroHooks();
    writeU16LE(skillRecords()[kSkill].b + 76, 40);  // the base value: 40 + level x 0
    s_hero.m_actorIndex = 5;
    s_pPlayerActor = &s_actors[5];  // the caster's body stays the test's
    s_hero.m_mpFlat = 100;  // room above the MP the test starts with
    MapObject& door = s_field.mapObjects[3];
    door.left = 640, door.right = 680, door.top = 480, door.bottom = 520;
    s_arcaList.add(0, 660, 500, 0);
    ASSERT_NE(s_arcaList.find(0), nullptr);

    for (uint16_t kind : {uint16_t{0}, uint16_t{1}}) {
        s_hero.m_mp = 700;
        ObjectSkillRecord r;
        r.actor = 5, r.objectKind = kind, r.objectId = kind == 0 ? 3 : 0, r.skillId = kSkill;
        r.entry.first = 20, r.entry.flags = 0x1;
        r.actorX = 600, r.actorY = 500;
        packetHandler(0x1251)(testkit::makeObjectSkill(r).data());
        cACTOR& hero = s_actors[5];
        ASSERT_EQ(hero.m_wPendingHit, kind == 0 ? 0xfffb : 0xfffa) << kind;
        ASSERT_EQ(hero.m_iAction, kActionFirstAttack) << kind;
        tickActor(hero);
        tickActor(hero);  // the hit frame
        EXPECT_EQ(hero.m_hitInfo.target, kNoActor) << kind;
        EXPECT_EQ(s_hero.m_mp, 740) << kind;
        tickActor(hero);  // once only
        EXPECT_EQ(s_hero.m_mp, 740) << kind;
        hero.stopAction(1);
    }
}

}  // namespace
