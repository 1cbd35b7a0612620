// The server's messages reaching the creating calls through the real handlers and the
// field's hook table: a hit series, the multi-hit casts by effect type, an effect's u32
// amounts, a linked hit, a guardian post's strike, and an actor that leaves ending the
// effects it takes part in.
#include "tests/client/effects/effects_fixture.h"

#include "client/effects/effect_hooks_install.h"
#include "client/field/actor_manager.h"
#include "client/field/combat_services_install.h"
#include "client/field/effect_manager.h"
#include "client/field/field_map.h"
#include "client/field/skill_effect_hooks.h"
#include "client/net/agent.h"
#include "client/net/messages/combat_services.h"
#include "testkit/combat_message_writers.h"
#include "testkit/multi_hit_writers.h"
#include "tests/client/net/frame_delivery.h"

namespace {

using nettest::deliverFrame;

using namespace fx;
using testkit::Frame;

constexpr uint16_t kStrike = 230;  // type 2
constexpr uint16_t kRush = 231;    // type 9
constexpr uint16_t kFall = 232;    // type 10
constexpr uint16_t kChain = 233;   // type 94
constexpr uint16_t kPunch = 234;   // type 0: a plain attack

class EffectMessagesTest : public EffectsTest {
protected:
    void SetUp() override {
        EffectsTest::SetUp();
        registerPacketHandlers();
        installCombatServices();
        installSkillEffectHooks();
        registerStandIns();
        setFieldSize(100, 200);
        for (uint16_t id : {kStrike, kRush, kFall}) writeU16LE(defineSkill(id, 2).b + 16, 0xffff);
        writeU16LE(skillRecords()[kRush].b + 4, 9);
        writeU16LE(skillRecords()[kFall].b + 4, 10);
        for (uint16_t id : {kOwner, kTarget}) {
            actor(id)->m_wJob = 1;
            actor(id)->m_wSide = 1;
        }
    }
    void TearDown() override {
        resetSkillEffectHooks();
        resetCombatServices();
        resetActorManager();
        resetField();
        EffectsTest::TearDown();
    }
    static MultiHitRecord multiHit(uint16_t skill) {
        MultiHitRecord m;
        m.opcode = 0x1188;
        m.caster = kOwner, m.target = kTarget, m.value = 6, m.level = 1, m.skillId = skill;
        m.casterX = 1300, m.casterY = 2030;
        m.counts.hits = 3;
        m.counts.totalA = 90;
        return m;
    }
};

TEST_F(EffectMessagesTest, APairMessageStartsAShrinkingHitSeries) {
    PairEffectRecord m;
    m.skillId = kStrike, m.caster = kOwner, m.target = kTarget;
    m.amount = 50, m.count = 3, m.step = 5, m.percent = 80;
    deliverFrame(testkit::makePairEffect(m));
    ASSERT_EQ(starts().size(), 3u);
    const int64_t amounts[] = {4000, 3200, 2560};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(starts()[i].type, 41);
        EXPECT_EQ(starts()[i].amount, amounts[i]);
        EXPECT_EQ(starts()[i].delay, 5 * i);
        EXPECT_EQ(slot(i).m_owner, actor(kOwner));
        EXPECT_EQ(slot(i).m_target, actor(kTarget));
    }
}

TEST_F(EffectMessagesTest, TheMultiHitCastPicksItsCallByEffectType) {
    deliverFrame(testkit::makeMultiHit(multiHit(kStrike)));
    ASSERT_EQ(s_skillManager.liveCount(), 1);
    EXPECT_EQ(slot(0).m_type, 2);
    EXPECT_EQ(slot(0).dataWord(0), 3);  // the hit count
    EXPECT_EQ(slot(0).dataWord(1), 6);  // the message's value
    EXPECT_EQ(actor(kOwner)->m_wPendingHit, 0);
    EXPECT_EQ(slot(0).m_posY, actor(kOwner)->m_iY - actor(kOwner)->getLiftHeight(1));

    deliverFrame(testkit::makeMultiHit(multiHit(kRush)));
    ASSERT_EQ(s_skillManager.liveCount(), 1);  // the new cast stopped the first effect
    EXPECT_EQ(slot(0).m_type, 9);
    EXPECT_EQ(slot(0).dataWord(3), 3);
    EXPECT_EQ(slot(0).m_posY, actor(kOwner)->m_iY);  // the feet

    // Other types fill the hits without an effect; the rush may not be interrupted and runs on.
    deliverFrame(testkit::makeMultiHit(multiHit(kFall)));
    EXPECT_EQ(s_skillManager.liveCount(), 1);
    EXPECT_EQ(slot(0).m_type, 9);
    EXPECT_EQ(actor(kOwner)->m_wPendingHit, 0xffff);
}

TEST_F(EffectMessagesTest, AnEffectsAmountsAreClampedIntoItsWords) {
    AmountEffectRecord m;
    m.actor = kTarget, m.skillId = kFall, m.value = 77;
    m.first = 50'000'000'000;  // x100 is far beyond a u32
    m.second = -5;
    deliverFrame(testkit::makeAmountEffect(m));
    ASSERT_EQ(s_skillManager.liveCount(), 1);
    const SkillEffect& e = slot(0);
    EXPECT_TRUE(starts().empty());
    EXPECT_EQ(e.m_skill.level, 10);
    EXPECT_EQ(e.dataU32(2), UINT32_MAX);
    EXPECT_EQ(e.dataU32(4), 0u);
    EXPECT_EQ(e.dataWord(0), 77);

    m.first = 12;
    deliverFrame(testkit::makeAmountEffect(m));
    EXPECT_EQ(slot(1).dataU32(2), 1200u);
}

TEST_F(EffectMessagesTest, HitMessagesLaunchTheirShots) {
    LinkedHitRecord linked;
    linked.caster = kOwner, linked.skillId = kStrike, linked.mode = 2;
    linked.entry.target = kTarget;
    linked.entry.first = 7;
    linked.entry.flags = kHitLanded;
    deliverFrame(testkit::makeLinkedHit(linked));
    ASSERT_EQ(s_skillManager.liveCount(), 1);
    EXPECT_EQ(slot(0).m_type, 39);
    EXPECT_EQ(slot(0).m_hitInfo.damage, 700);
    EXPECT_EQ(slot(0).dataWord(1), 2);

    testkit::GuardianPostHead post;
    post.owner = kBystander, post.skillId = kStrike, post.level = 1, post.x = 40, post.y = 50, post.kind = 1;
    CastHitEntry hit{};
    hit.target = kTarget;
    hit.first = 3;
    deliverFrame(testkit::makeGuardianPost(post, {hit}));
    ASSERT_EQ(s_skillManager.liveCount(), 2);
    EXPECT_EQ(slot(1).m_type, 40);
    EXPECT_EQ(slot(1).m_owner, nullptr);
    EXPECT_EQ(slot(1).m_posX, 40);
    EXPECT_EQ(slot(1).m_posY, 50);
    EXPECT_EQ(slot(1).m_hitInfo.damage, 300);
}

TEST_F(EffectMessagesTest, AContinuousResultRunsFromTheCastersFeetWithEveryTargetsId) {
    defineSkill(kChain, 94);
    HitResultsRecord r;
    r.caster = kOwner, r.skillId = kChain, r.level = 1, r.heroMp = 0x7fff, r.count = 2;
    r.entries[0] = {kTarget, 4, 0, kHitLanded, 0};
    r.entries[1] = {kBystander, 5, 0, kHitLanded, 0};
    deliverFrame(testkit::makeHitResults(r));
    ASSERT_EQ(s_skillManager.liveCount(), 1);
    const SkillEffect& e = slot(0);
    EXPECT_EQ(e.m_type, 94);
    EXPECT_EQ(e.m_posY, actor(kOwner)->m_iY);     // the caster's feet, not lifted
    EXPECT_EQ(e.m_targetY, actor(kTarget)->m_iY);  // the first target's feet
    EXPECT_EQ(e.dataWord(0), kTarget);
    EXPECT_EQ(e.dataWord(1), kBystander);
    EXPECT_EQ(e.dataWord(kEffectTargetCountWord), 2);
    EXPECT_EQ(actor(kOwner)->m_wPendingHit, 0);
    EXPECT_EQ(actor(kOwner)->m_castSkill.id, kChain);

    // A refused start leaves nothing pending and asks for the caster again.
    refuseStarts() = 1;
    deliverFrame(testkit::makeHitResults(r));
    EXPECT_EQ(actor(kOwner)->m_wPendingHit, 0xffff);
    EXPECT_TRUE(s_actorManager.m_infoQueue.contains(kOwner));
}

TEST_F(EffectMessagesTest, ASprungTrapShowsItsMarkerAtThePointForThePlayersActor) {
    writeU16LE(skillRecords()[kStrike].b + 1574, 9);  // the trap's sprite
    s_pPlayerActor = actor(kOwner);
    TrapSkillHitsRecord m;
    m.skillId = kStrike, m.level = 1, m.x = 700, m.y = 800;
    deliverFrame(testkit::makeTrapSkillHits(m));
    EXPECT_EQ(s_skillManager.liveCount(), 0);  // not shown: the hits alone
    m.showEffect = 1;
    deliverFrame(testkit::makeTrapSkillHits(m));
    ASSERT_EQ(s_skillManager.liveCount(), 1);
    EXPECT_EQ(slot(0).m_type, 31);
    EXPECT_EQ(slot(0).m_owner, actor(kOwner));
    EXPECT_EQ(slot(0).m_posX, 700);
    EXPECT_EQ(slot(0).m_posY, 800);
    s_pPlayerActor = nullptr;
}

TEST_F(EffectMessagesTest, AnEffectOnTheTargetTakesAPlainAttackAsABarrier) {
    defineSkill(kPunch, 0);
    writeU16LE(skillRecords()[kStrike].b + 1584, 55);  // the barrier's hit sprite
    cACTOR* t = actor(kTarget);
    const uint16_t s = s_skillManager.createEffect(t, actor(kOwner), SkillRef{kStrike, 1}, 0);
    ASSERT_NE(s, 0xffff);
    slot(s).m_liftY = 30;
    t->m_wSkillSlot = s;
    const HitEntry blow{5000, 0, kHitLanded, 0};
    EXPECT_EQ(t->applyHit(actor(kOwner), SkillRef{kPunch, 1}, blow, 0, 0, 1), 0);
    EXPECT_GE(t->m_wStunTicks, 32);
    int flashes = 0;
    for (uint16_t id : t->m_wEffectIds)
        if (const EffectPoolEntry* p = s_effectManager.entry(id); p && p->effect == 55) {
            ++flashes;
            EXPECT_EQ(p->y, -20);  // two thirds up the effect's lift
            EXPECT_EQ(p->numberKind, kNoEffect);
        }
    EXPECT_EQ(flashes, 1);

    // A slot word that names no running effect is no barrier.
    s_skillManager.removeEffect(s);
    t->m_wStunTicks = 0;
    EXPECT_EQ(t->applyHit(actor(kOwner), SkillRef{kPunch, 1}, blow, 0, 0, 1), 5000);
    EXPECT_EQ(t->m_wStunTicks, 0);
    s_effectManager.reset();
}

TEST_F(EffectMessagesTest, ActorsThatLeaveOrStopEndTheirEffects) {
    deliverFrame(testkit::makeMultiHit(multiHit(kStrike)));
    ASSERT_EQ(s_skillManager.liveCount(), 1);
    // The caster stops its action: a type-2 strike may be interrupted.
    actor(kOwner)->stopAction(1);
    EXPECT_EQ(s_skillManager.liveCount(), 0);

    deliverFrame(testkit::makeMultiHit(multiHit(kStrike)));
    ASSERT_EQ(s_skillManager.liveCount(), 1);
    // The target is removed from the table: the strike ends with it.
    s_actorManager.removeActor(kTarget, 0);
    EXPECT_EQ(s_skillManager.liveCount(), 0);
}

TEST_F(EffectMessagesTest, TheActorReadsTheEffectItCarries) {
    cACTOR* o = actor(kOwner);
    const uint16_t s = s_skillManager.createEffect(o, actor(kTarget), SkillRef{kStrike, 1}, 0);
    ASSERT_NE(s, 0xffff);
    // The running effect is the one the pending hit names, only while that slot is live.
    o->m_wPendingHit = s;
    EXPECT_EQ(o->getSkillEffectSlot(), &slot(s));
    o->m_wPendingHit = static_cast<uint16_t>(s + 1);
    EXPECT_EQ(o->getSkillEffectSlot(), nullptr);
    o->m_wPendingHit = 0xfffe;  // the caster's own hit frame: no effect
    EXPECT_EQ(o->getSkillEffectSlot(), nullptr);
    slot(s).m_liftY = 30;
    o->m_wHeightPct = 50;
    o->m_wSkillSlot = s;
    // The carried slot's lift, scaled like the body's own.
    EXPECT_EQ(o->getLiftHeight(0), (30 + kLift) / 2);
    // Dying ends what may be interrupted of it and forgets the slot.
    o->m_wVanishTimer = 0xffff;  // dies where it stands
    o->die(0, 0);
    EXPECT_EQ(o->m_wSkillSlot, 0xffff);
    EXPECT_FALSE(slot(s).isLive());
    EXPECT_EQ(o->getLiftHeight(0), 0);
    o->m_wPendingHit = s;
    EXPECT_EQ(o->getSkillEffectSlot(), nullptr);
}

}  // namespace
