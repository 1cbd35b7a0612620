// The multi-hit, queued-attack, guardian-post, drain and sprite messages applied to the field
// through the real handlers: totals split over the hits (as sent or times 100), counts that
// do not fit filling nothing, queued attacks landing hit by hit on the frame clock and the
// twenty-first one dropped, posts removed before anything else, the hero's MP only where the
// hero is named, sprites on many units and the caster's cast sprite, and a drain that cannot
// wrap into a heal.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "client/data/skill_table.h"
#include "client/field/actor.h"
#include "client/field/actor_manager.h"
#include "client/field/combat_services_install.h"
#include "client/field/effect_manager.h"
#include "client/field/field_map.h"
#include "client/field/view_globals.h"
#include "client/hero/hero.h"
#include "client/net/agent.h"
#include "client/net/messages/combat_services.h"
#include "client/net/net_services.h"
#include "client/state/game_mode_state.h"
#include "engine/core/byte_order.h"
#include "engine/core/text_log.h"
#include "platform/clock.h"
#include "platform/crt_random.h"
#include "testkit/multi_hit_writers.h"
#include "tests/client/net/frame_delivery.h"

namespace {

using nettest::deliverFrame;

using testkit::Frame;

constexpr uint16_t kSkill = 300;
constexpr uint16_t kAimedSkill = 301;  // effect type 2: needs its target
constexpr uint16_t kLinkSkill = 302;
constexpr uint16_t kHero = 1;
constexpr uint16_t kTarget = 5;
constexpr uint16_t kCaster = 6;
constexpr uint16_t kSprite = 40, kVariantSprite = 41, kTypeThreeSprite = 42, kCasterSprite = 43, kTimedSprite = 44;

void defineSkill(uint16_t id, uint16_t type) {
    SkillRecord& r = skillRecords()[id];
    SkillRecord::setDefaults(r);
    writeI16LE(r.b, static_cast<int16_t>(id));
    writeU16LE(r.b + 4, type);
    r.setField(SkillField::castAction, kActionFirstAttack);
    writeU16LE(r.b + 14, 4);  // hits the caster's own hit frame delivers
    writeU16LE(r.b + 16, 0xffff);
    writeU16LE(r.b + 60, 1);  // numbers shown
    writeU32LE(r.b + 208, 0x200);  // hurts units that are not the player's own
    writeU16LE(r.b + 1576, kSprite);
    writeU16LE(r.b + 1578, kVariantSprite);
    writeU16LE(r.b + 1590, kTypeThreeSprite);
    writeU16LE(r.b + 1602, kTimedSprite);
    writeU16LE(r.b + 1620, kCasterSprite);
}

class MultiHitSteps : public ::testing::Test {
protected:
    void SetUp() override {
        plat::useManualClock(1'000'000);
        resetAll();
        registerPacketHandlers();
        installCombatServices();
        setFieldSize(100, 200);
        defineSkill(kSkill, 0);
        writeU32LE(skillRecords()[kSkill].b + 1708, 0);  // an empty record's link kind is 0x18000
        defineSkill(kAimedSkill, 2);
        defineSkill(kLinkSkill, 0);
        writeU32LE(skillRecords()[kLinkSkill].b + 1708, 0x18000 | 0x20000 | 0xfff);  // link kind 0x18000
        for (uint16_t id : {kHero, kTarget, kCaster}) {
            cACTOR& a = s_actors[id];
            a.m_wId = id;
            a.m_wKind = 2;
            a.m_wJob = 1;
            a.m_wWidthPct = a.m_wHeightPct = 100;
            a.m_iHP = a.m_iMaxHP = 100000000;
            a.m_wSide = 1;
            a.setPosition(1000 + 40 * id, 1000);
        }
        s_hero.m_actorIndex = kHero;
        s_hero.m_side = 0;
        s_hero.m_mp = 700;
        s_pPlayerActor = &s_actors[kHero];
    }
    void TearDown() override {
        resetAll();
        plat::useSystemClock();
    }
    static void resetAll() {
        resetActorTable();
        resetActorManager();
        resetSkillTable();
        resetField();
        resetViewGlobals();
        resetHero();
        resetCombatServices();
        resetNetServices();
        s_effectManager.reset();
        s_frameCounter = 0;
    }
    static cACTOR& actor(uint16_t id) { return s_actors[id]; }
    static bool queued(uint16_t id) { return s_actorManager.m_infoQueue.contains(id) != 0; }
    // The sprite effects kept by an actor, by effect number.
    static std::vector<int> spritesOn(uint16_t id) {
        std::vector<int> out;
        for (uint16_t e : actor(id).m_wEffectIds)
            if (const EffectPoolEntry* p = s_effectManager.entry(e); p && p->effect != kNoEffect) out.push_back(p->effect);
        return out;
    }
    static int takenDelayedSlots(uint16_t id) {
        const DelayedHit* d = actor(id).m_delayedHits;
        return static_cast<int>(std::count_if(d, d + kDelayedHitCount, [](const DelayedHit& h) { return h.count; }));
    }
};

MultiHitRecord multiHit(uint16_t opcode, int64_t totalA, int64_t totalB) {
    MultiHitRecord m;
    m.opcode = opcode;
    m.caster = kCaster, m.target = kTarget, m.value = 5, m.level = 2, m.skillId = kSkill;
    m.casterX = 1200, m.casterY = 1100;
    m.counts.hits = 4, m.counts.misses = 1, m.counts.criticals = 1;
    m.counts.totalA = totalA, m.counts.totalB = totalB;
    return m;
}

QueuedAttackRecord queuedAttack(uint16_t hits, uint16_t value) {
    QueuedAttackRecord q;
    q.attacker = kCaster, q.hitActor = kTarget, q.delay = 2, q.value = value;
    q.counts.hits = hits, q.counts.totalA = 300;
    return q;
}

std::vector<HitEntry> pending(const cACTOR& a) { return {a.m_hitInfo.entries, a.m_hitInfo.entries + kHitTargets}; }

bool sameEntries(const std::vector<HitEntry>& x, const std::vector<HitEntry>& y) {
    return std::equal(x.begin(), x.end(), y.begin(), [](const HitEntry& a, const HitEntry& b) {
        return a.damage == b.damage && a.second == b.second && a.flags == b.flags;
    });
}

TEST_F(MultiHitSteps, OnlyThePreparedTotalsAreTakenAsSent) {
    plat::crtSrand(11);
    deliverFrame(testkit::makeMultiHit(multiHit(0x112f, 300, 40)));
    const std::vector<HitEntry> scaled = pending(actor(kCaster));
    EXPECT_EQ(actor(kCaster).m_hitInfo.target, kTarget);
    EXPECT_EQ(actor(kCaster).m_hitInfo.skill.id, kSkill);
    EXPECT_EQ(actor(kCaster).m_wPendingHit, 0xfffe);  // the caster's own hit frame delivers them
    EXPECT_EQ(actor(kCaster).m_iFrameSpeed, 5);
    EXPECT_EQ(actor(kCaster).m_iX, 1200);
    int64_t sum = 0, misses = 0;
    for (int i = 0; i < 4; ++i) {
        sum += scaled[i].damage;
        misses += scaled[i].flags == 0;
    }
    EXPECT_EQ(misses, 1);
    EXPECT_GT(sum, 300 * 100 * 9 / 10);  // whole units times 100, spread by at most 5 percent
    EXPECT_LT(sum, 300 * 100 * 11 / 10);
    EXPECT_EQ(scaled[4].flags, kHitNoResult);

    for (uint16_t op : {0x11ad, 0x11ae}) {
        SCOPED_TRACE(op);
        clearHitInfo(actor(kCaster).m_hitInfo);
        plat::crtSrand(11);
        deliverFrame(testkit::makeMultiHit(multiHit(op, 30000, 4000)));
        EXPECT_TRUE(sameEntries(pending(actor(kCaster)), scaled));
        EXPECT_EQ(actor(kCaster).m_castSkill.id, kSkill);
        EXPECT_EQ(actor(kCaster).m_wPendingHit, kNoPendingHit);  // no repeated-hit effect yet
        clearHitInfo(actor(kCaster).m_hitInfo);
        plat::crtSrand(11);
        deliverFrame(testkit::makeMultiHit(multiHit(op, 300, 40)));
        EXPECT_FALSE(sameEntries(pending(actor(kCaster)), scaled));
    }
    // 0x1188 scales like 0x112f.
    clearHitInfo(actor(kCaster).m_hitInfo);
    plat::crtSrand(11);
    deliverFrame(testkit::makeMultiHit(multiHit(0x1188, 300, 40)));
    EXPECT_TRUE(sameEntries(pending(actor(kCaster)), scaled));
}

TEST_F(MultiHitSteps, TheSplitHitsLandOneByOneAtTheCastersHitFrame) {
    MultiHitRecord m = multiHit(0x112f, 300, 0);
    m.caster = kHero;  // the hero's own cast: the player's target takes the hits
    deliverFrame(testkit::makeMultiHit(m));
    const std::vector<HitEntry> hits = pending(actor(kHero));
    EXPECT_EQ(actor(kTarget).m_iHP, 100000000);  // nothing lands before the hit frame
    actor(kHero).applyOwnHitInfo();
    int64_t sum = 0;
    for (int i = 0; i < 4; ++i) sum += hits[i].damage;
    EXPECT_EQ(actor(kTarget).m_iHP, 100000000 - sum);
    int popped = 0;
    for (uint16_t e : actor(kTarget).m_wEffectIds)
        if (const EffectPoolEntry* p = s_effectManager.entry(e); p && p->numberKind != kNoEffect) ++popped;
    EXPECT_EQ(popped, 4);  // three numbers and the miss word, one per hit
    EXPECT_EQ(actor(kHero).m_hitInfo.target, kNoActor);
}

TEST_F(MultiHitSteps, TheFloorsHoldEachHitInWholeUnits) {
    // Totals far below the floors: each landed hit is lifted to 5 and 2 whole units.
    auto expectFloors = [](const HitEntry* e, int n) {
        for (int i = 0; i < n; ++i) {
            if (e[i].flags == 0) continue;  // the miss
            EXPECT_EQ(e[i].damage, 500);
            EXPECT_EQ(e[i].second, 200);
        }
    };
    for (uint16_t op : {0x112f, 0x11ad}) {
        SCOPED_TRACE(op);
        MultiHitRecord m = multiHit(op, 3, 1);
        m.counts.floorA = 5, m.counts.floorB = 2;
        deliverFrame(testkit::makeMultiHit(m));
        expectFloors(actor(kCaster).m_hitInfo.entries, 4);
    }
    QueuedAttackRecord q = queuedAttack(3, kSkill);
    q.counts.totalA = 3, q.counts.totalB = 1;
    q.counts.floorA = 5, q.counts.floorB = 2;
    s_frameCounter = 0;
    deliverFrame(testkit::makeQueuedAttack(q));
    const DelayedHit& slot = actor(kTarget).m_delayedHits[kDelayedHitCount - 1];
    ASSERT_EQ(slot.count, 3);
    expectFloors(slot.entries, 3);
}

TEST_F(MultiHitSteps, CountsThatDoNotFitTheHitsFillNoHitsAndQueueNothing) {
    struct Case {
        uint8_t misses, criticals, heavies, kind6;
    };
    for (const Case c : {Case{5, 0, 0, 0}, Case{1, 2, 2, 0}, Case{1, 0, 0, 4}}) {
        SCOPED_TRACE(c.misses * 1000 + c.criticals * 100 + c.heavies * 10 + c.kind6);
        MultiHitRecord m = multiHit(0x112f, 300, 0);
        m.counts.misses = c.misses, m.counts.criticals = c.criticals, m.counts.heavies = c.heavies;
        m.counts.kind6 = c.kind6;
        actor(kCaster).m_hitInfo.entries[0] = {99, 0, 1, 0};  // a hit of an earlier cast
        deliverFrame(testkit::makeMultiHit(m));
        for (const HitEntry& e : pending(actor(kCaster))) EXPECT_EQ(e.flags, kHitNoResult);

        QueuedAttackRecord q = queuedAttack(4, kSkill);
        q.counts.misses = c.misses, q.counts.criticals = c.criticals, q.counts.heavies = c.heavies;
        q.counts.kind6 = c.kind6;
        deliverFrame(testkit::makeQueuedAttack(q));
        EXPECT_EQ(takenDelayedSlots(kTarget), 0);
    }
}

TEST_F(MultiHitSteps, AQueuedAttackLandsHitByHitOnTheFrameClock) {
    s_frameCounter = 100;
    deliverFrame(testkit::makeQueuedAttack(queuedAttack(0, kSkill)));
    EXPECT_EQ(takenDelayedSlots(kTarget), 0);

    deliverFrame(testkit::makeQueuedAttack(queuedAttack(3, kSkill)));
    const DelayedHit& slot = actor(kTarget).m_delayedHits[kDelayedHitCount - 1];  // searched from the last
    ASSERT_EQ(slot.count, 3);
    EXPECT_EQ(slot.interval, 8);  // the delay in frames of four
    EXPECT_EQ(slot.skill, kSkill);
    EXPECT_EQ(slot.attacker, kCaster);
    int64_t hits[3];
    for (int i = 0; i < 3; ++i) hits[i] = slot.entries[i].damage;
    // The first hit is due at once, the others one interval apart.
    int32_t hp = 100000000 - static_cast<int32_t>(hits[0]);
    EXPECT_EQ(actor(kTarget).m_iHP, hp);
    for (int i = 1; i < 3; ++i) {
        s_frameCounter += 7;
        actor(kTarget).applyDueDelayedHits();
        EXPECT_EQ(actor(kTarget).m_iHP, hp);
        s_frameCounter += 1;
        actor(kTarget).applyDueDelayedHits();
        hp -= static_cast<int32_t>(hits[i]);
        EXPECT_EQ(actor(kTarget).m_iHP, hp);
    }
    EXPECT_EQ(takenDelayedSlots(kTarget), 0);
    EXPECT_EQ(hits[0] + hits[1] + hits[2] > 300 * 100 * 9 / 10, true);
}

TEST_F(MultiHitSteps, TwentyAttacksWaitAndTheTwentyFirstIsDropped) {
    s_frameCounter = 0;  // nothing is due before the first interval
    for (int i = 0; i < kDelayedHitCount; ++i) deliverFrame(testkit::makeQueuedAttack(queuedAttack(2, kSkill)));
    EXPECT_EQ(takenDelayedSlots(kTarget), kDelayedHitCount);
    deliverFrame(testkit::makeQueuedAttack(queuedAttack(2, 999)));
    for (const DelayedHit& d : actor(kTarget).m_delayedHits) EXPECT_EQ(d.skill, kSkill);
    EXPECT_EQ(actor(kTarget).m_iHP, 100000000);
}

TEST_F(MultiHitSteps, AGuardianPostRemovalEndsThereAndAPlacementSetsTheOwningHerosMp) {
    testkit::GuardianPostHead head;
    head.owner = kHero, head.skillId = kSkill, head.level = 1, head.key = 3, head.x = 1300, head.y = 660;
    head.kind = 0xffff, head.heroMp = 9;
    const std::vector<CastHitEntry> entries = {{40, 10, 0, 1, 0}, {kTarget, 10, 0, 1, 0}};
    deliverFrame(testkit::makeGuardianPost(head, entries));
    EXPECT_FALSE(queued(40));
    EXPECT_EQ(s_hero.m_mp, 700);

    int position = 0, before = 0;
    instantLogData(&position, &before);
    head.kind = 2;
    deliverFrame(testkit::makeGuardianPost(head, entries));
    EXPECT_TRUE(queued(40));  // an unknown target is asked for and skipped
    EXPECT_EQ(s_hero.m_mp, 900);
    int after = 0;
    instantLogData(&position, &after);
    EXPECT_EQ(after, before);  // the post's trace is dropped once its hits are handled

    s_hero.m_mp = 700;
    head.noOwner = 1;
    deliverFrame(testkit::makeGuardianPost(head, entries));
    EXPECT_EQ(s_hero.m_mp, 700);
}

TEST_F(MultiHitSteps, SkillSpritesShowOnEveryUsableTargetAndTheHeroMpOnlyForTheHero) {
    // Caster bits of 2048: no caster, the sprites still show.
    deliverFrame(testkit::makeSkillSprites(2048, kSkill, 9, {kTarget, kCaster | 0x1000, 1500}));
    EXPECT_EQ(spritesOn(kTarget), std::vector<int>{kSprite});
    EXPECT_EQ(spritesOn(kCaster), std::vector<int>{kVariantSprite});
    EXPECT_TRUE(queued(1500));
    EXPECT_EQ(s_hero.m_mp, 700);

    // Without the plain sprite the popup shows; the hero as caster sets its MP.
    writeU16LE(skillRecords()[kSkill].b + 1576, 0xffff);
    deliverFrame(testkit::makeSkillSprites(kHero, kSkill, 9, {kHero}));
    EXPECT_TRUE(spritesOn(kHero).empty());
    EXPECT_NE(std::find_if(std::begin(actor(kHero).m_wEffectIds), std::end(actor(kHero).m_wEffectIds),
                           [](uint16_t e) { return s_effectManager.entry(e) != nullptr; }),
              std::end(actor(kHero).m_wEffectIds));
    EXPECT_EQ(s_hero.m_mp, 900);
}

TEST_F(MultiHitSteps, CastSpritesByTheSelectorAndTheCastersOwnSprite) {
    deliverFrame(testkit::makeCastSprites(kSkill, 0, kCaster, {kTarget}));
    EXPECT_TRUE(spritesOn(kTarget).empty());
    EXPECT_EQ(spritesOn(kCaster), std::vector<int>{kCasterSprite});
    EXPECT_NE(actor(kCaster).m_wExtraEffectId, kNoEffect);  // the cast sprite
    EXPECT_EQ(s_effectManager.entry(actor(kCaster).m_wExtraEffectId)->effect, kTimedSprite);

    deliverFrame(testkit::makeCastSprites(kSkill, 3, kCaster, {kTarget, 1600}));
    EXPECT_EQ(spritesOn(kTarget), std::vector<int>{kTypeThreeSprite});
    EXPECT_TRUE(queued(1600));
}

TEST_F(MultiHitSteps, ADrainLowersTheLosersBarsAndNeverWrapsIntoAHeal) {
    actor(kTarget).m_iHP = 50000;
    DrainToRecord d;
    d.amount = 120, d.loser = kTarget, d.receiver = kCaster;
    deliverFrame(testkit::makeDrainTo(d));
    EXPECT_EQ(actor(kTarget).m_iHP, 50000 - 12000);
    bool shown = false;
    for (uint16_t e : actor(kTarget).m_wEffectIds)
        if (const EffectPoolEntry* p = s_effectManager.entry(e)) shown |= p->numberKind != kNoEffect;
    EXPECT_TRUE(shown);

    // 2^32 + 1 hundredths would wrap to a drain of 1 in 32 bits; held at the limit it empties
    // the bar down to the last point.
    d.amount = (int64_t{1} << 32) / 100 + 1;
    deliverFrame(testkit::makeDrainTo(d));
    EXPECT_EQ(actor(kTarget).m_iHP, 1);

    actor(kTarget).m_iHP = 50000;
    d.receiver = 1700;  // unknown: nothing happens to the loser
    deliverFrame(testkit::makeDrainTo(d));
    EXPECT_EQ(actor(kTarget).m_iHP, 50000);
    EXPECT_TRUE(queued(1700));
}

// 0x1188 starts nothing for an effect type outside its two families (2, 22, 27 and 9): the
// hits are filled and the caster stands as the message put it, with no cast action.
TEST_F(MultiHitSteps, TheRepeatedHitOfAnotherTypeStartsNoCastAction) {
    constexpr uint16_t kOtherTypeSkill = 303;
    defineSkill(kOtherTypeSkill, 40);
    for (uint16_t id : {kSkill, kOtherTypeSkill}) {
        SCOPED_TRACE(id);
        actor(kCaster).stopAction(1);
        MultiHitRecord m = multiHit(0x1188, 300, 0);
        m.skillId = id;
        deliverFrame(testkit::makeMultiHit(m));
        EXPECT_NE(actor(kCaster).m_iAction, kActionFirstAttack);
        EXPECT_EQ(actor(kCaster).m_castSkill.id, id);
        EXPECT_EQ(actor(kCaster).m_hitInfo.skill.id, id);
    }
}

TEST_F(MultiHitSteps, TargetsAreNeededWhereTheEffectAimsAtThem) {
    // 0x1188 with a type that does not aim: the hits are filled without the target.
    MultiHitRecord m = multiHit(0x1188, 300, 0);
    m.target = 1800;
    deliverFrame(testkit::makeMultiHit(m));
    EXPECT_EQ(actor(kCaster).m_hitInfo.target, 1800);
    EXPECT_FALSE(queued(1800));

    clearHitInfo(actor(kCaster).m_hitInfo);
    m.skillId = kAimedSkill;
    deliverFrame(testkit::makeMultiHit(m));
    EXPECT_TRUE(queued(1800));
    EXPECT_EQ(actor(kCaster).m_hitInfo.target, kNoActor);

    for (uint16_t op : {0x112f, 0x11ad, 0x11ae}) {
        SCOPED_TRACE(op);
        s_actorManager.m_infoQueue.clear();
        m = multiHit(op, 300, 0);
        m.target = 1801;
        deliverFrame(testkit::makeMultiHit(m));
        EXPECT_TRUE(queued(1801));
        EXPECT_NE(actor(kCaster).m_hitInfo.target, 1801);
    }
}

TEST_F(MultiHitSteps, ALinkedSkillBecomesTheCastersPendingSkillOnlyWhenLinked) {
    LinkedHitRecord r;
    r.caster = kCaster, r.skillId = kSkill, r.entry = {kTarget, 10, 0, 1, 0};
    deliverFrame(testkit::makeLinkedHit(r));
    EXPECT_EQ(actor(kCaster).m_wAttachSprite, 0xffff);
    r.skillId = kLinkSkill;
    deliverFrame(testkit::makeLinkedHit(r));
    EXPECT_EQ(actor(kCaster).m_wAttachSprite, kLinkSkill);
}

TEST_F(MultiHitSteps, APairEffectSetsTheHerosMpWhenTheHeroCasts) {
    PairEffectRecord p;
    p.skillId = kSkill, p.caster = kCaster, p.target = kTarget, p.heroMp = 3;
    deliverFrame(testkit::makePairEffect(p));
    EXPECT_EQ(s_hero.m_mp, 700);
    p.caster = kHero;
    deliverFrame(testkit::makePairEffect(p));
    EXPECT_EQ(s_hero.m_mp, 300);
    p.target = 1900;  // the target is required
    p.heroMp = 4;
    deliverFrame(testkit::makePairEffect(p));
    EXPECT_EQ(s_hero.m_mp, 300);
}

}  // namespace
