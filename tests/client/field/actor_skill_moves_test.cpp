// Skill moves run by the actor tick on a manual clock: the leap's lift over its flight and
// its states, the charge's states (the walk that cannot start, the landing shake, the held
// and counted states, the orb and looping forms, arcs), the looping and walking kinds, the
// revival burst's refill at the end of its action, and the burst-then-dash whose strike lands
// where the server's move ends, for the player's actor as for others.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "client/data/skill_table.h"
#include "client/data/sprite_registry.h"
#include "client/effects/caster_bursts.h"
#include "client/effects/effect_hooks_install.h"
#include "client/effects/movement_attacks.h"
#include "testkit/actor_message_writers.h"
#include "client/hero/net_links.h"
#include "client/effects/skill_effect.h"
#include "client/effects/skill_manager.h"
#include "client/effects/strike_series.h"
#include "client/field/actor.h"
#include "client/field/actor_manager.h"
#include "client/field/actor_set.h"
#include "client/field/combat_services_install.h"
#include "client/field/effect_manager.h"
#include "client/field/field_map.h"
#include "client/field/hero_hooks.h"
#include "client/field/screen_shake.h"
#include "client/field/skill_effect_hooks.h"
#include "client/field/sprite_effect_pool.h"
#include "client/field/view_globals.h"
#include "client/hero/hero.h"
#include "client/net/agent.h"
#include "client/net/messages/combat_services.h"
#include "client/state/game_mode_state.h"
#include "engine/core/byte_order.h"
#include "engine/sprite/animation.h"
#include "platform/clock.h"
#include "testkit/actor_fixtures.h"
#include "testkit/combat_message_writers.h"
#include "testkit/multi_hit_writers.h"
#include "testkit/temp_dir.h"
#include "tests/client/net/frame_delivery.h"

namespace {

constexpr int kBody = 150;
constexpr int kBurstBody = 151;
constexpr uint16_t kActor = 7;
constexpr uint16_t kSkill = 320;
constexpr int kAction = 8;  // 4 frames, the cue on frame 2
constexpr int kSpeed = 512;  // 8 pixels a tick

std::vector<int> g_stopMoves;

void defineMoveSkill(uint16_t id, uint16_t speed, uint32_t moveFlags, uint16_t effectType) {
    SkillRecord& r = skillRecords()[id];
    SkillRecord::setDefaults(r);
    writeI16LE(r.b, static_cast<int16_t>(id));
    writeU16LE(r.b + 4, effectType);
    writeU16LE(r.b + 18, speed);
    writeU32LE(r.b + 88, moveFlags);
    writeU16LE(r.b + 16, 0xffff);  // any kind of user
}

class SkillMoves : public ::testing::Test {
protected:
    void SetUp() override {
        plat::useManualClock(1'000'000);
        body_.reset();
        resetAll();
        setFieldSize(100, 200);
        testkit::BodySetLayout layout = testkit::uniformBodySet(9, 4);
        layout.actions[kAction].flags = {0, 0, kFrameCue, 0};
        body_ = std::make_unique<testkit::InstalledBody>(dir_, kBody, layout);
        ASSERT_TRUE(body_->loaded());
        cACTOR& a = actor();
        a.m_wId = kActor;
        a.m_wKind = 0;
        a.m_wJob = kBody;
        a.m_wMotion = kBody;
        a.m_iHP = 100;
        a.m_iMaxHP = 1000;
        a.setPosition(1000, 1000);
        a.setAction(kAction);
        ASSERT_EQ(a.m_iAction, kAction);
        a.m_iFrameSpeed = 64;
        s_actorManager.rebuildActiveList();
        s_pPlayerActor = &a;
        s_hero.m_actorIndex = kActor;
        g_stopMoves.clear();
        s_heroHooks.stopMove = [](int value) { g_stopMoves.push_back(value); };
        defineMoveSkill(kSkill, kSpeed, 0, 0);
    }
    void TearDown() override {
        body_.reset();
        resetAll();
        plat::useSystemClock();
    }
    static void resetAll() {
        resetActorTable();
        resetSkillTable();
        resetField();
        resetViewGlobals();
        resetHero();
        resetHeroHooks();
        resetSkillEffectHooks();
        resetSkillManager();
        resetSkillEffectTypes();
        resetCombatServices();
        resetSpriteEffectPools();
        s_screenShakePool.reset();
        s_effectManager.reset();
        std::memset(s_effectSpriteTable.m_header, 0, sizeof s_effectSpriteTable.m_header);
        s_frameCounter = 0;
    }
    static cACTOR& actor() { return s_actors[kActor]; }
    // The tick as the world runs it; the player's actor is never parked.
    static void tick() { ASSERT_EQ(tickActor(actor()), 1); }

    // What a server's cast reaches: the dispatch, the combat services, the effects' hooks and
    // the real hero (whose stop clears the cast).
    static void installServerCasts() {
        registerPacketHandlers();
        installCombatServices();
        installSkillEffectHooks();
        installHeroHooks();
    }
    // A move skill of the given effect type as the server casts it: its cast action plays
    // once, and its hit counts on any actor, so it shows in the HP.
    static SkillRecord& defineServerCastSkill(uint16_t id, uint16_t effectType, int castAction) {
        defineMoveSkill(id, 640, 0, effectType);  // ten pixels a tick
        SkillRecord& r = skillRecords()[id];
        r.setField(SkillField::castAction, castAction);
        writeU32LE(r.b + 1680, 0x2);
        writeU32LE(r.b + 208, 0x200);
        return r;
    }
    // The caster (a character) and its target (a creature), fresh and standing in the view,
    // the caster at (200, 200) and the target at (targetX, 200).
    static void readyCasterAndTarget(uint16_t casterId, uint16_t targetId, int body, int targetX) {
        for (const uint16_t id : {casterId, targetId}) {
            cACTOR& a = s_actors[id];
            a.m_wId = id;
            a.m_wKind = id == casterId ? 0 : 2;
            a.m_wJob = a.m_wMotion = static_cast<uint16_t>(body);
            a.m_iHP = a.m_iMaxHP = 100000;
            a.stopAction(1);
        }
        s_actors[casterId].setPosition(200, 200);
        s_actors[targetId].setPosition(targetX, 200);
        s_actorManager.rebuildActiveList();
    }
    // The server's cast on the target (0x1125) from (200, 200), with one landed hit of
    // `damage` whole units.
    static void castOnTarget(uint16_t casterId, uint16_t targetId, uint16_t skill, uint16_t damage) {
        SkillOnTargetRecord cast;
        cast.opcode = 0x1125;
        cast.caster = casterId;
        cast.target = targetId;
        cast.skillId = skill;
        cast.level = 1;
        cast.castParam = 0;
        cast.casterX = 200;
        cast.casterY = 200;
        cast.entry = {targetId, damage, 0, kHitLanded, 0};
        nettest::deliverFrame(testkit::makeSkillOnTarget(cast));
    }
    // Frames of play (the caster's tick, then the effects' update) while the effect lives,
    // at most `limit`.
    static void playWhileLive(cACTOR& caster, const SkillEffect& effect, int limit) {
        for (int n = 0; n < limit && effect.isLive(); ++n) {
            ASSERT_EQ(tickActor(caster), 1);
            s_skillManager.updateAll();
        }
    }

    testkit::TempDir dir_;
    std::unique_ptr<testkit::InstalledBody> body_;
};

TEST_F(SkillMoves, ALeapRisesWithItsLengthUpToHalfOfThreeHundredTwentyAndLands) {
    struct Case {
        int length;
        int highest;  // the highest lift of the flight
    };
    const Case cases[] = {{320, 160}, {640, 160}, {160, 80}, {0, 0}};
    for (const Case& c : cases) {
        SetUp();
        cACTOR& a = actor();
        a.m_wMoveKind = 3;
        a.leapTo(1000 + c.length, 1000, kSkill);
        EXPECT_EQ(a.m_wLeapState, 3) << c.length;
        EXPECT_EQ(a.m_iWalkSpeed, 0) << "the skill's speed is for the leap only";
        int highest = 0, ticks = 0;
        while (a.m_wLeapState == 3 && ticks < 1000) {
            tick();
            highest = std::max(highest, a.m_iSkillMoveLift);
            ++ticks;
        }
        EXPECT_EQ(highest, c.highest) << c.length;
        EXPECT_EQ(a.m_iSkillMoveLift, 0) << c.length;
        if (c.length == 0) {
            // Nothing to fly: the move ends where it began.
            EXPECT_EQ(a.m_wMoveKind, 0);
            EXPECT_EQ(ticks, 1);
            continue;
        }
        EXPECT_EQ(ticks, c.length / 8) << c.length;
        EXPECT_EQ(a.m_iX, 1000 + c.length);
        EXPECT_EQ(a.m_wLeapState, 4);
        EXPECT_EQ(a.m_wMoveKind, 3);
        // Landing: the frame steps once a tick to the last; past it the move ends.
        const int frame = a.m_iFrame;
        ASSERT_LT(frame, 3);
        for (int f = frame + 1; f <= 3; ++f) {
            tick();
            EXPECT_EQ(a.m_iFrame, f);
            EXPECT_EQ(a.m_wMoveKind, 3);
        }
        tick();
        EXPECT_EQ(a.m_wMoveKind, 0);
        EXPECT_EQ(a.m_wLeapState, 0);
        EXPECT_EQ(g_stopMoves, std::vector<int>{1}) << "the player's walk stops with the move";
    }
}

TEST_F(SkillMoves, ALeapsActionReachesItsCueThenEndsAfterItsLastFrame) {
    cACTOR& a = actor();
    a.m_wMoveKind = 3;
    a.m_wLeapState = 1;
    a.m_iFrame = 0;
    a.m_iSubFrame = 0;
    std::vector<int> states;
    for (int i = 0; i < 6 && a.m_wMoveKind == 3; ++i) {
        tick();
        states.push_back(a.m_wLeapState);
    }
    EXPECT_EQ(states, (std::vector<int>{1, 1, 2, 2, 0}));
    EXPECT_EQ(a.m_wMoveKind, 0);
    EXPECT_EQ(a.m_iFrame, 0);
    EXPECT_EQ(g_stopMoves, std::vector<int>{1});

    // leapTo moves the frame on to the cue unless the cue was already reached.
    SetUp();
    actor().m_iFrame = 1;
    actor().leapTo(1100, 1000, kSkill);
    EXPECT_EQ(actor().m_iFrame, 2);
    SetUp();
    actor().m_iFrame = 0;
    actor().m_wLeapState = 2;
    actor().leapTo(1100, 1000, kSkill);
    EXPECT_EQ(actor().m_iFrame, 0);
}

TEST_F(SkillMoves, AChargeThatCannotWalkIsPlacedAtOnceAndShakesTheView) {
    // No speed in the skill and none in the body: the walk cannot start.
    defineMoveSkill(kSkill, 0, 0, 0);
    cACTOR& a = actor();
    a.m_wMoveKind = 2;
    a.startSkillMove(1400, 1100, SkillRef{kSkill, 1}, 1, 0);
    EXPECT_EQ(a.m_iX, 1400);
    EXPECT_EQ(a.m_iY, 1100);
    EXPECT_EQ(a.m_wMoveKind, 0);
    EXPECT_EQ(a.m_bMoving, 0);
    ASSERT_EQ(s_screenShakePool.liveCount(), 1);
    const ShakeSource& s = s_screenShakePool.entry(0);
    EXPECT_EQ(s.strength, 3);
    EXPECT_EQ(s.duration, 500);
    EXPECT_EQ(s.radius, 0);
    EXPECT_EQ(s.x, 1400);
    EXPECT_EQ(s.y, 1100);

    // Without the shake flag the view stays still.
    SetUp();
    defineMoveSkill(kSkill, 0, 0, 0);
    actor().m_wMoveKind = 2;
    actor().startSkillMove(1400, 1100, SkillRef{kSkill, 1}, 0, 0);
    EXPECT_EQ(actor().m_iX, 1400);
    EXPECT_EQ(s_screenShakePool.liveCount(), 0);
}

TEST_F(SkillMoves, AChargeLeavesDustLandsWithAShakeAndThenPlaysOut) {
    writeI32LE(s_effectSpriteTable.m_header, 50);
    writeU16LE(s_effectSpriteTable.m_header + 36, 44);
    cACTOR& a = actor();
    a.m_wMoveKind = 2;
    a.startSkillMove(1160, 1000, SkillRef{kSkill, 1}, 1, 1);
    EXPECT_EQ(a.m_iFrame, 1);
    EXPECT_EQ(a.m_wSkillMoveState, 4);
    EXPECT_EQ(a.m_iWalkSpeed, 0);
    int ticks = 0;
    while (a.m_wSkillMoveState == 4 && ticks < 100) {
        tick();
        ++ticks;
    }
    EXPECT_EQ(ticks, 20);
    EXPECT_EQ(a.m_iX, 1160);
    EXPECT_EQ(a.m_wSkillMoveState, 8);
    EXPECT_EQ(g_stopMoves, std::vector<int>{1});
    ASSERT_EQ(s_screenShakePool.liveCount(), 1);
    EXPECT_EQ(s_screenShakePool.entry(0).x, 1160);
    ASSERT_EQ(s_spriteEffectPools[0].liveCount(), 20);
    EXPECT_EQ(s_spriteEffectPools[0].entry(0)->effect, 44);
    EXPECT_EQ(s_spriteEffectPools[0].entry(0)->x, 1000);

    // A skill that skips its first frame starts one later.
    SetUp();
    defineMoveSkill(kSkill, kSpeed, 0x4000000, 0);
    actor().m_wMoveKind = 2;
    actor().startSkillMove(1160, 1000, SkillRef{kSkill, 1}, 0, 1);
    EXPECT_EQ(actor().m_iFrame, 2);
    // Without a move kind the frame is not the move's: the actor only walks at the skill's speed.
    SetUp();
    actor().m_iFrame = 3;
    actor().startSkillMove(1160, 1000, SkillRef{kSkill, 1}, 0, 1);
    EXPECT_EQ(actor().m_iFrame, 3);
    EXPECT_EQ(actor().m_bMoving, 1);
}

TEST_F(SkillMoves, TheChargesStartStateFollowsTheSkill) {
    struct Case {
        uint32_t moveFlags;
        uint16_t effectType;
        uint16_t arc;
        uint16_t state;
    };
    const Case cases[] = {
        {0, 0, 0, 4}, {0, 0, 30, 9}, {0, 48, 0, 6}, {0x10, 0, 0, 5}, {0, 62, 0, 5}, {0x10, 48, 0, 5},
    };
    for (const Case& c : cases) {
        SetUp();
        defineMoveSkill(kSkill, kSpeed, c.moveFlags, c.effectType);
        actor().m_wMoveKind = 2;
        actor().m_wSkillMoveArc = c.arc;
        actor().startSkillMove(1300, 1000, SkillRef{kSkill, 1}, 0, 0);
        EXPECT_EQ(actor().m_wSkillMoveState, c.state) << c.moveFlags << " " << c.effectType << " " << c.arc;
    }
}

TEST_F(SkillMoves, HeldAndCountedChargeStates) {
    cACTOR& a = actor();
    a.m_wMoveKind = 2;
    a.m_wSkillMoveState = 2;
    a.m_iFrame = 1;
    a.m_iSubFrame = 100;
    a.m_wBlink = 10;
    for (int i = 0; i < 5; ++i) tick();
    EXPECT_EQ(a.m_iFrame, 1);
    EXPECT_EQ(a.m_iSubFrame, 100);
    EXPECT_EQ(a.m_wBlink, 10);  // not even the timed effects run

    a.m_wSkillMoveState = 3;
    for (int i = 0; i < 30; ++i) tick();
    EXPECT_EQ(a.m_wMoveKind, 2);
    tick();
    EXPECT_EQ(a.m_wMoveKind, 0);

    // State 1 of a skill with bit 0x4: the cue steps the frame back and the count begins.
    SetUp();
    defineMoveSkill(kSkill, kSpeed, 0x4, 0);
    actor().m_wMoveKind = 2;
    actor().m_wSkillMoveSkill = kSkill;
    actor().m_wSkillMoveState = 1;
    actor().m_iFrame = 0;
    actor().m_iSubFrame = 0;
    for (int i = 0; i < 3 && actor().m_wSkillMoveState == 1; ++i) tick();
    EXPECT_EQ(actor().m_wSkillMoveState, 3);
    EXPECT_EQ(actor().m_iFrame, 1);

    // State 8 plays the action out and stops.
    SetUp();
    actor().m_wMoveKind = 2;
    actor().m_wSkillMoveState = 8;
    actor().m_iFrame = 2;
    actor().m_iSubFrame = 64;
    tick();
    EXPECT_EQ(actor().m_iFrame, 3);
    tick();
    EXPECT_EQ(actor().m_wMoveKind, 0);
    EXPECT_EQ(actor().m_iAction, kActionStand);
}

TEST_F(SkillMoves, AnArcFallsFromItsHeightToTheGroundAndARiseClimbsToIt) {
    cACTOR& a = actor();
    a.m_wMoveKind = 2;
    a.m_wSkillMoveArc = 1;
    a.m_wSkillMoveHeight = 100;
    a.m_wSkillMoveScale = 2;
    a.startSkillMove(1320, 1000, SkillRef{kSkill, 1}, 0, 0);
    ASSERT_EQ(a.m_wSkillMoveState, 9);
    tick();
    EXPECT_EQ(a.m_wSkillMoveState, 10);
    EXPECT_EQ(a.m_iSkillMoveLift, 100);
    EXPECT_EQ(a.m_iFrame, 2);
    EXPECT_EQ(a.m_wSkillMoveDistance, 320);
    int last = a.m_iSkillMoveLift, ticks = 0;
    bool falling = true;
    while (a.m_wSkillMoveState == 10 && ticks < 200) {
        tick();
        if (a.m_wSkillMoveState == 10) {
            falling &= a.m_iSkillMoveLift <= last;
            last = a.m_iSkillMoveLift;
        }
        ++ticks;
    }
    EXPECT_TRUE(falling);
    EXPECT_EQ(a.m_wSkillMoveState, 8);
    EXPECT_EQ(a.m_iX, 1320);
    EXPECT_EQ(a.m_iSkillMoveLift, 0);
    EXPECT_EQ(ticks, 40);  // no speed step: 8 pixels a tick

    // With a speed step each tick of the flight is faster than the one before.
    SetUp();
    actor().m_wMoveKind = 2;
    actor().m_wSkillMoveArc = 1;
    actor().m_wSkillMoveHeight = 100;
    actor().m_wSkillMoveSpeedStep = 64;
    actor().startSkillMove(1320, 1000, SkillRef{kSkill, 1}, 0, 0);
    tick();
    std::vector<int> steps;
    for (int x = actor().m_iX; actor().m_wSkillMoveState == 10 && steps.size() < 200; x = actor().m_iX) {
        tick();
        steps.push_back(actor().m_iX - x);
    }
    EXPECT_EQ(actor().m_iX, 1320);
    ASSERT_GE(steps.size(), 3u);
    EXPECT_EQ(steps[0], 8);
    EXPECT_EQ(steps[1], 9);
    EXPECT_EQ(steps[2], 10);

    // The rise: 2.1 degrees a tick up to 90, the frame growing with it.
    SetUp();
    actor().m_wMoveKind = 2;
    actor().m_wSkillMoveState = 11;
    actor().m_wSkillMoveHeight = 200;
    actor().m_wSkillMoveScale = 3;
    std::vector<int> lifts, frames;
    for (int i = 0; i < 45; ++i) {
        tick();
        lifts.push_back(actor().m_iSkillMoveLift);
        frames.push_back(actor().m_iFrame);
    }
    EXPECT_EQ(lifts[0], 0);
    EXPECT_EQ(lifts[10], 200 * s_sinTable256[21] / 256);
    EXPECT_EQ(lifts[44], 200);
    EXPECT_EQ(frames[10], 3 * 21 / 90);
    EXPECT_EQ(frames[44], 3);
}

TEST_F(SkillMoves, LoopingAndWalkingKinds) {
    cACTOR& a = actor();
    a.m_wMoveKind = 1;
    a.m_iFrame = 0;
    a.m_iSubFrame = 0;
    std::vector<int> frames;
    for (int i = 0; i < 6; ++i) {
        tick();
        frames.push_back(a.m_iFrame);
    }
    EXPECT_EQ(frames, (std::vector<int>{0, 1, 2, 3, 0, 1}));
    EXPECT_EQ(a.m_iX, 1000);

    // Kind 5 walks and keeps its frame; the walk's end leaves the move running.
    SetUp();
    actor().m_iWalkSpeed = kSpeed;
    ASSERT_EQ(actor().walkTo(1080, 1000, 0, 0, 1), 1);
    actor().m_wMoveKind = 5;
    actor().m_iFrame = 2;
    for (int i = 0; i < 12; ++i) tick();
    EXPECT_EQ(actor().m_iX, 1080);
    EXPECT_EQ(actor().m_iFrame, 2);
    EXPECT_EQ(actor().m_bMoving, 0);
    EXPECT_EQ(actor().m_wMoveKind, 5);

    // Kind 4 loops its frames while it walks.
    SetUp();
    actor().m_iWalkSpeed = kSpeed;
    ASSERT_EQ(actor().walkTo(1080, 1000, 0, 0, 1), 1);
    actor().m_wMoveKind = 4;
    actor().m_iFrame = 0;
    actor().m_iSubFrame = 0;
    for (int i = 0; i < 5; ++i) tick();
    EXPECT_EQ(actor().m_iX, 1040);
    EXPECT_EQ(actor().m_iFrame, 0);

    // endSkillMove stops the move and, for the player, the hero's walk.
    actor().endSkillMove();
    EXPECT_EQ(actor().m_wMoveKind, 0);
    EXPECT_EQ(actor().m_bMoving, 0);
    EXPECT_EQ(g_stopMoves, std::vector<int>{1});
}

TEST_F(SkillMoves, TheBurstRefillsTheActorAtTheEndOfItsAction) {
    testkit::InstalledBody burst(dir_, kBurstBody, testkit::uniformBodySet(3, 5));
    ASSERT_TRUE(burst.loaded());
    writeI32LE(s_effectSpriteTable.m_header, 50);
    writeU16LE(s_effectSpriteTable.m_header + 188, 40);
    s_effectSprites[40] = &burst.anim();
    cACTOR& a = actor();
    a.refill(1);
    int ticks = 0;
    while (a.m_wBurstFrame != 0xffff && ticks < 100) {
        tick();
        ++ticks;
    }
    s_effectSprites[40] = nullptr;
    EXPECT_EQ(ticks, 5);
    EXPECT_EQ(a.m_iHP, 1000);
    EXPECT_EQ(a.m_wAuraTimer, 128);
    // The aura then fades out over its 128 ticks.
    for (int i = 0; i < 127; ++i) tick();
    EXPECT_EQ(a.m_wAuraTimer, 1);
    tick();
    EXPECT_EQ(a.m_wAuraTimer, 0xffff);
}

TEST_F(SkillMoves, ACastBeginsWithItsOverlayActionsAfterimageAndCastSprite) {
    SkillRecord& r = skillRecords()[kSkill];
    writeU16LE(r.b + 10, 30);
    writeU16LE(r.b + 12, 0xffff);
    r.b[1658] = 1;
    r.b[1659] = 4;
    writeU16LE(r.b + 1602, 9);
    writeU16LE(r.b + 1604, 1);
    cACTOR& a = actor();
    a.beginSkillCast(SkillRef{kSkill, 3});
    EXPECT_EQ(a.m_castSkill.id, kSkill);
    EXPECT_EQ(a.m_castSkill.level, 3);
    EXPECT_EQ(a.m_iLinkWord & 0xffff, 30);
    EXPECT_EQ(static_cast<uint32_t>(a.m_iLinkWord) >> 16, 0xffffu);
    EXPECT_EQ(a.m_bAfterimageMode, 2);
    EXPECT_EQ(a.m_bAfterimageCount, 12);
    EXPECT_EQ(a.m_bAfterimageLife, 20);
    int sprites = 0;
    for (uint16_t id : a.m_wEffectIds)
        if (const EffectPoolEntry* e = s_effectManager.entry(id)) sprites += e->effect == 9;
    EXPECT_EQ(sprites, 1);

    // Without a cast sprite or afterimage flag only the overlay actions and the skill change.
    SetUp();
    writeU16LE(skillRecords()[kSkill].b + 1602, 0xffff);
    actor().beginSkillCast(SkillRef{kSkill, 1});
    EXPECT_EQ(actor().m_bAfterimageMode, 0);
    for (uint16_t id : actor().m_wEffectIds) EXPECT_EQ(s_effectManager.entry(id), nullptr);
}

TEST_F(SkillMoves, TheSkillMoveMessageStartsTheChargeWithItsShakeAndFrame) {
    registerPacketHandlers();
    installCombatServices();
    cACTOR& other = s_actors[5];
    other.m_wId = 5;
    other.m_wKind = 2;
    other.m_wJob = kBody;
    other.m_wMotion = kBody;
    other.setPosition(1000, 1000);
    other.setAction(kAction);
    s_actorManager.rebuildActiveList();
    other.m_wMoveKind = 2;
    const testkit::Frame f = testkit::makeSkillMove({5, 1160, 1000, kSkill, 1, 1, 2});
    packetHandler(0x11a9)(f.data());
    EXPECT_EQ(other.m_iFrame, 2);
    EXPECT_EQ(other.m_wSkillMoveState, 4);
    EXPECT_EQ(other.m_wSkillMoveShake, 1);
    EXPECT_EQ(other.m_bMoving, 1);
    resetCombatServices();
}

// A burst-then-dash the server casts on a target: the caster's second marked frame and its
// launch frame start the dash, the server's skill move runs it, and the hit lands where the
// run ends. The player's own dash ends the hero's walk there as well; its strike still lands.
TEST_F(SkillMoves, ABurstThenDashStrikesWhereTheServersMoveEndsForEveryCaster) {
    constexpr int kDashBody = 152, kMarksThenLaunch = 10;
    constexpr uint16_t kDashSkill = 321, kTarget = 5, kOther = 6;
    constexpr int64_t kDamage = 900;
    testkit::BodySetLayout layout = testkit::uniformBodySet(11, 4);
    layout.actions[kMarksThenLaunch].frames = 5;
    layout.actions[kMarksThenLaunch].flags = {0, kFrameHit, kFrameHit, kFrameCue, 0};
    testkit::InstalledBody body(dir_, kDashBody, layout);
    ASSERT_TRUE(body.loaded());
    installServerCasts();
    installCasterBurstTypes();
    SkillRecord& r = defineServerCastSkill(kDashSkill, 13, kMarksThenLaunch);
    for (SkillField f : {SkillField::impactSprite, SkillField::areaSprite, SkillField::hitSprite})
        r.setField(f, 0xffff);

    for (const uint16_t casterId : {kOther, kActor}) {
        SCOPED_TRACE(casterId == kActor ? "the player's actor" : "another character");
        cACTOR& caster = s_actors[casterId];
        cACTOR& target = s_actors[kTarget];
        readyCasterAndTarget(casterId, kTarget, kDashBody, 240);
        castOnTarget(casterId, kTarget, kDashSkill, kDamage / 100);
        const uint16_t at = caster.m_wPendingHit;
        ASSERT_LT(at, kSkillEffectSlots);
        SkillEffect& dash = s_skillManager.m_effects[at];
        // Two marks, then the launch frame: the caster waits for the server's move.
        for (int n = 0; n < 8 && caster.m_wMoveKind != 2; ++n) {
            ASSERT_EQ(tickActor(caster), 1);
            s_skillManager.updateAll();
        }
        ASSERT_EQ(caster.m_wMoveKind, 2);
        ASSERT_TRUE(dash.isLive());
        nettest::deliverFrame(testkit::makeSkillMove({casterId, 360, 200, kDashSkill, 1, 0, 0}));
        ASSERT_EQ(caster.m_bMoving, 1);
        playWhileLive(caster, dash, 80);
        EXPECT_FALSE(dash.isLive());
        EXPECT_EQ(caster.m_iX, 360);
        EXPECT_EQ(target.m_iMaxHP - target.m_iHP, kDamage);
        EXPECT_EQ(caster.m_wPendingHit, kNoPendingHit);
    }
}

// A striking leap the server casts on a target lands, strikes, and leaves its caster free:
// the landing pose plays out and the server's next move walks the caster, the player's actor
// as any other.
TEST_F(SkillMoves, AfterAStrikingLeapLandsTheServersNextMoveWalksTheCaster) {
    constexpr int kLeapBody = 152, kLeapAction = 10;
    constexpr uint16_t kLeapSkill = 322, kTarget = 5, kOther = 6;
    testkit::BodySetLayout layout = testkit::uniformBodySet(11, 4);
    layout.actions[kLeapAction].flags = {0, kFrameCue, 0, 0};
    testkit::InstalledBody body(dir_, kLeapBody, layout);
    ASSERT_TRUE(body.loaded());
    installServerCasts();
    installWorldNetServices();
    installMovementAttackTypes();
    defineServerCastSkill(kLeapSkill, 7, kLeapAction).setField(SkillField::areaSprite, 0xffff);

    for (const uint16_t casterId : {kOther, kActor}) {
        SCOPED_TRACE(casterId == kActor ? "the player's actor" : "another character");
        cACTOR& caster = s_actors[casterId];
        cACTOR& target = s_actors[kTarget];
        readyCasterAndTarget(casterId, kTarget, kLeapBody, 300);
        castOnTarget(casterId, kTarget, kLeapSkill, 9);
        const uint16_t at = caster.m_wPendingHit;
        ASSERT_LT(at, kSkillEffectSlots);
        SkillEffect& leap = s_skillManager.m_effects[at];
        playWhileLive(caster, leap, 60);
        ASSERT_FALSE(leap.isLive());
        ASSERT_EQ(caster.m_iX, 300);
        EXPECT_EQ(target.m_iMaxHP - target.m_iHP, 900);
        // The landing plays out within the frames of the action.
        for (int n = 0; n < 4; ++n) ASSERT_EQ(tickActor(caster), 1);
        EXPECT_EQ(caster.m_wMoveKind, 0);
        EXPECT_EQ(caster.m_wLeapState, 0);

        testkit::UnitMoveMessage move;
        move.actorId = casterId;
        move.fromX = 300;
        move.fromY = 200;
        move.toX = 200;
        move.toY = 200;
        move.speed = 640;
        nettest::deliverFrame(testkit::makeUnitMoveMessage(move));
        for (int n = 0; n < 20 && caster.m_bMoving; ++n) ASSERT_EQ(tickActor(caster), 1);
        EXPECT_EQ(caster.m_iX, 200);
    }
}

// A leap strike the server casts by its repeated hit: the caster leaps onto the target,
// the landing pose plays out and ends the move, and the strikes go on at their interval
// until every hit has landed, for the player's actor as for another character: the hero's
// stop at the move's end ends its walk, not the strikes.
TEST_F(SkillMoves, ALeapStrikeLandsEveryHitAfterItsLandingEndsTheMove) {
    constexpr int kLeapBody = 152, kLeapAction = 10;
    constexpr uint16_t kLeapSkill = 323, kTarget = 5, kOther = 6;
    testkit::BodySetLayout layout = testkit::uniformBodySet(11, 4);
    layout.actions[kLeapAction].flags = {0, kFrameCue, 0, 0};
    testkit::InstalledBody body(dir_, kLeapBody, layout);
    ASSERT_TRUE(body.loaded());
    installServerCasts();
    installWorldNetServices();
    installStrikeTypes();
    SkillRecord& r = defineServerCastSkill(kLeapSkill, 9, kLeapAction);
    r.setField(SkillField::areaSprite, 0xffff);
    r.setField(SkillField::hitInterval, 8);  // well past the landing pose's last frame

    for (const uint16_t casterId : {kOther, kActor}) {
        SCOPED_TRACE(casterId == kActor ? "the player's actor" : "another character");
        cACTOR& caster = s_actors[casterId];
        cACTOR& target = s_actors[kTarget];
        readyCasterAndTarget(casterId, kTarget, kLeapBody, 300);

        MultiHitRecord m;
        m.opcode = 0x1188;
        m.caster = casterId;
        m.target = kTarget;
        m.level = 1;
        m.skillId = kLeapSkill;
        m.casterX = 200;
        m.casterY = 200;
        m.counts.hits = 3;
        m.counts.totalA = 300;
        nettest::deliverFrame(testkit::makeMultiHit(m));
        // The three hits as the message split them (each varies a little around a third).
        int64_t struck = 0;
        for (int k = 0; k < 3; ++k) struck += caster.m_hitInfo.entries[k].damage;
        ASSERT_GT(caster.m_hitInfo.entries[2].damage, 0);
        const uint16_t at = caster.m_wPendingHit;
        ASSERT_LT(at, kSkillEffectSlots);
        SkillEffect& leap = s_skillManager.m_effects[at];
        bool moveEnded = false;
        for (int n = 0; n < 120 && leap.isLive(); ++n) {
            ASSERT_EQ(tickActor(caster), 1);
            s_skillManager.updateAll();
            moveEnded = moveEnded || (caster.m_wMoveKind == 0 && caster.m_iX == 300);
        }
        EXPECT_TRUE(moveEnded) << "the landing ended the move while the strikes went on";
        EXPECT_FALSE(leap.isLive());
        EXPECT_EQ(caster.m_iX, 300);
        EXPECT_EQ(target.m_iMaxHP - target.m_iHP, struck) << "every hit of the strike landed";
    }
}

}  // namespace
