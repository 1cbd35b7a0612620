// Actions, facing and the frame advance of actors over real body animation files.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "client/data/item_model.h"
#include "client/data/job_table.h"
#include "client/data/skill_table.h"
#include "client/field/actor.h"
#include "client/field/view_globals.h"
#include "client/field/actor_manager.h"
#include "client/state/config_record.h"
#include "client/state/hero.h"
#include "engine/core/byte_order.h"
#include "engine/core/error_box.h"
#include "engine/sound/sound.h"
#include "engine/sound/sound_fx.h"
#include "platform/audio.h"
#include "platform/crt_random.h"
#include "platform/fs.h"
#include "testkit/actor_fixtures.h"
#include "testkit/sound_writers.h"
#include "testkit/temp_dir.h"

namespace {

using testkit::BodySetLayout;
using testkit::InstalledBody;

constexpr int kBody = 150;

class ActorAnimation : public ::testing::Test {
protected:
    void SetUp() override {
        resetActorTable();
        resetActorManager();
        resetSkillTable();
        resetItemTables();
    }
    void TearDown() override {
        resetActorTable();
        resetActorManager();
        resetSkillTable();
        resetItemTables();
        resetJob2Table();
        resetClientConfig();
        resetViewGlobals();
    }

    // An actor of the test body, standing alive at (640, 320).
    cACTOR& actor(int id = 1) {
        cACTOR& a = s_actors[id];
        a.m_wId = static_cast<uint16_t>(id);
        a.m_wKind = 2;
        a.m_wJob = kBody;
        a.m_wMotion = kBody;
        a.m_iHP = a.m_iMaxHP = 100;
        a.setPosition(640, 320);
        return a;
    }

    testkit::TempDir dir;
};

TEST_F(ActorAnimation, AChangeOfActionCarriesTheFrameOverProportionally) {
    BodySetLayout layout = testkit::uniformBodySet(3, 6);
    layout.actions[0].frames = 10;
    layout.actions[1].frames = 4;
    layout.actions[1].delay = 48;
    InstalledBody body(dir, kBody, layout);
    ASSERT_TRUE(body.loaded());
    cACTOR& a = actor();
    a.setAction(0);
    ASSERT_EQ(a.m_iFrames, 10);
    a.m_iFrame = 5;
    a.m_iSubFrame = 17;
    a.setAction(1);
    EXPECT_EQ(a.m_iAction, 1);
    EXPECT_EQ(a.m_iFrames, 4);
    EXPECT_EQ(a.m_iFrame, 2);
    EXPECT_EQ(a.m_iSubFrame, 17);
    EXPECT_EQ(a.m_iFrameSpeed, 48);

    // Without keep-direction the new action starts on its first frame.
    a.m_iFrame = 3;
    a.setAction(2);
    EXPECT_EQ(a.m_iFrame, 0);
}

TEST_F(ActorAnimation, TheSameActionKeepsItsFrameAndFollowsTheAngle) {
    BodySetLayout layout = testkit::uniformBodySet(3, 6);
    InstalledBody body(dir, kBody, layout);
    cACTOR& a = actor();
    a.setAction(1);
    a.m_iFrame = 4;
    a.m_iSubFrame = 30;
    a.m_iAngle = 0;
    a.m_iFrameSpeed = 1;
    a.setAction(1);
    EXPECT_EQ(a.m_iFrame, 4);
    EXPECT_EQ(a.m_iSubFrame, 30);
    EXPECT_EQ(a.m_iDirection, 2);
    EXPECT_EQ(a.m_iFrameSpeed, 64);
}

TEST_F(ActorAnimation, TransformedActorsOnlyWalkRunOrStand) {
    InstalledBody body(dir, kBody, testkit::uniformBodySet(10, 4));
    cACTOR& a = actor();
    a.m_bTransformed = 1;
    a.startAction(700, 320, 8, 0xffff);
    EXPECT_EQ(a.m_iAction, 2);
    EXPECT_EQ(a.m_iAngle, 0);  // still turned toward the point
    a.startAction(700, 320, 1, 0xffff);
    EXPECT_EQ(a.m_iAction, 1);
}

TEST_F(ActorAnimation, RidePosesReplaceTheActions) {
    InstalledBody body(dir, kBody, testkit::uniformBodySet(20, 4));
    struct Case {
        int pose, action, expected;
    };
    const Case cases[] = {
        {0, 0, 12}, {0, 1, 12}, {0, 2, 13}, {0, 8, 14}, {1, 2, 16}, {1, 9, 17},
        {0, 3, -1}, {0, 4, -1}, {0, 5, -1}, {0, 6, -1}, {0, 7, -1},
    };
    for (const Case& c : cases) {
        cACTOR& a = actor();
        a.m_iAction = 11;
        a.m_wRidePose = static_cast<uint16_t>(c.pose);
        a.setAction(c.action);
        EXPECT_EQ(a.m_iAction, c.expected < 0 ? 11 : c.expected) << "pose " << c.pose << " action " << c.action;
    }
}

TEST_F(ActorAnimation, DisabledActorsKeepTheirAction) {
    InstalledBody body(dir, kBody, testkit::uniformBodySet(10, 4));
    cACTOR& a = actor();
    a.setAction(2);
    a.m_dwStatus[0] = 0x800000;
    a.setAction(8);
    EXPECT_EQ(a.m_iAction, 2);
    EXPECT_EQ(a.isDisabled(1), 0);
    EXPECT_EQ(a.isDisabled(0), 1);
}

TEST_F(ActorAnimation, AStandingActorPausesOnItsFirstFrame) {
    BodySetLayout layout = testkit::uniformBodySet(3, 4);
    layout.idlePause = 1;
    InstalledBody body(dir, kBody, layout);
    cACTOR& a = actor();
    a.setAction(2);
    a.m_iFrame = 0;
    a.m_iSubFrame = 0;
    plat::crtSrand(7);
    int paused = 0;
    while (a.m_iSubFrame == 0 && paused < 100000) {
        a.advanceFrame();
        ++paused;
    }
    EXPECT_GT(paused, 1);
    EXPECT_LT(paused, 100000);
    EXPECT_EQ(a.m_iSubFrame, 64);

    // A set without the pause word moves on at once.
    BodySetLayout plain = testkit::uniformBodySet(3, 4);
    InstalledBody other(dir, kBody + 1, plain);
    cACTOR& b = actor(2);
    b.m_wMotion = kBody + 1;
    b.setAction(2);
    b.advanceFrame();
    EXPECT_EQ(b.m_iSubFrame, 64);
}

TEST_F(ActorAnimation, AHeldActionEndsOnItsLastFrameAndStandsAgain) {
    BodySetLayout layout = testkit::uniformBodySet(10, 3);
    layout.actions[8].flags = {0, 1, 0};
    InstalledBody body(dir, kBody, layout);
    cACTOR& a = actor();
    a.startAction(a.m_iX, a.m_iY, 8, 0xffff);
    a.m_bActionHeld = 1;
    EXPECT_EQ(a.m_wCombatTimer, 960);
    a.advanceFrame();  // sub-frame 64
    a.advanceFrame();  // frame 1
    EXPECT_EQ(a.m_iFrame, 1);
    EXPECT_EQ(a.m_bHitFrame, 1);
    a.advanceFrame();
    a.advanceFrame();  // past the end
    EXPECT_EQ(a.m_iAction, 2);
    EXPECT_EQ(a.m_bActionDone, 1);
    EXPECT_EQ(a.m_bActionHeld, 0);
    EXPECT_EQ(a.m_iFrame, 0);
}

TEST_F(ActorAnimation, ADeadActorLiesOnTheLastFrameOfItsDeath) {
    InstalledBody body(dir, kBody, testkit::uniformBodySet(10, 3));
    cACTOR& a = actor();
    a.m_wVanishTimer = 0xffff;
    a.die(0, 0);
    EXPECT_EQ(a.m_iAction, 6);
    EXPECT_EQ(a.m_wDeadTimer, 0xffff);
    EXPECT_EQ(a.m_iHP, 0);
    int ticks = 0;
    while (a.m_wDeadTimer == 0xffff && ticks < 10) {
        a.advanceFrame();
        ++ticks;
    }
    EXPECT_EQ(ticks, 4);
    EXPECT_EQ(a.m_wDeadTimer, 320);  // a creature that keeps no corpse
    EXPECT_EQ(a.m_iFrame, 2);
    EXPECT_EQ(a.m_iSubFrame, 0);  // no speed added on the tick it came to rest
}

TEST_F(ActorAnimation, MotionFromJobAndWeapon) {
    struct Case {
        int job, weaponOffset, expected;
    };
    const Case cases[] = {
        {0, 0, 0},    {5, 0, 15},   {7, 0, 18},   {11, 0, 30},  {11, 1, 30},  {1, 2, 5},    {2, -1, 5},
        {10, 1, 30},  {10, 2, 32},  {10, 5, 32},  {51, 0, 86},  {54, 0, 89},  {62, 0, 97},  {63, 0, 98},
        {64, 0, 99},  {65, 0, 78},  {67, 0, 80},  {68, 0, 81},  {71, 0, 84},  {73, 0, 86},  {74, 0, 100},
        {76, 0, 100}, {120, 0, 120}, {65, 3, 78},
    };
    constexpr uint16_t kWeapon = 40;
    for (const Case& c : cases) {
        cACTOR& a = s_actors[1];
        a.resetActor();
        a.m_wJob = static_cast<uint16_t>(c.job);
        if (c.weaponOffset) {
            writeU16LE(itemTemplateTable()[kWeapon].b + kTplMotionOffset, static_cast<uint16_t>(c.weaponOffset));
            a.m_wLookItem2 = kWeapon;
        }
        EXPECT_EQ(a.computeMotion(), c.expected) << "job " << c.job << " offset " << c.weaponOffset;
        EXPECT_EQ(a.m_wMotion, c.expected);
    }
    // Bodies from 261 on take the variant of their job-table entry.
    g_job2Table.entries[300].bodyVariation = 2;
    cACTOR& m = s_actors[2];
    m.m_wJob = 300;
    m.m_wJobEntry = 300;
    EXPECT_EQ(m.computeMotion(), 300);
    EXPECT_EQ(m.m_wMotionVariant, 2);
}

TEST_F(ActorAnimation, ContinuousHitScanEndsForAnyInterval) {
    BodySetLayout layout = testkit::uniformBodySet(10, 8);
    layout.actions[8].flags = {0, 0, 1, 0, 0, 0, 0, 0};
    InstalledBody body(dir, kBody, layout);
    constexpr uint16_t kSkill = 30;
    SkillRecord& r = skillRecords()[kSkill];
    SkillRecord::setDefaults(r);
    writeI16LE(r.b, kSkill);
    writeI16LE(r.b + 1226, 300);  // three hits
    struct Case {
        int interval, expected;
    };
    const Case cases[] = {{2, 1}, {3, 0}, {0, 0}, {-3, 0}};
    for (const Case& c : cases) {
        writeI16LE(r.b + 1230, static_cast<int16_t>(c.interval));
        s_actors[1].resetActor();
        cACTOR& a = actor();
        a.setAction(8);
        a.m_hitInfo.skill = {kSkill, 1};
        a.m_wPendingHit = kContinuousHits;
        a.m_bHitCursor = 5;
        a.m_bHitFrame = 0;
        a.advanceFrame();
        EXPECT_EQ(a.m_bHitCursor, 6);
        EXPECT_EQ(a.m_bHitFrame, c.expected) << "interval " << c.interval;
    }
}

TEST_F(ActorAnimation, DirectionsFromTheTableAndFromPoints) {
    InstalledBody body(dir, kBody, testkit::uniformBodySet(3, 4));
    cACTOR& a = actor();
    a.setAction(2);
    a.setDirection(0, 0);
    EXPECT_EQ(a.m_iAngle, 90);
    a.setDirection(2, 0);
    EXPECT_EQ(a.m_iAngle, 0);
    a.setDirection(8, 0);  // not a direction of the action
    EXPECT_EQ(a.m_iDirection, 2);
    EXPECT_EQ(a.directionTo(a.m_iX - 100, a.m_iY, 1), 6);
    EXPECT_EQ(a.m_iAngle, 180);
    EXPECT_EQ(a.directionTo(a.m_iX, a.m_iY, 1), 2);  // the own position keeps the index
    // The same from an angle or between two points; only a stored call writes the angle.
    EXPECT_EQ(a.directionFromAngle(0, 0), 2);
    EXPECT_EQ(a.m_iAngle, 180);
    EXPECT_EQ(a.directionFromAngle(180, 1), 6);
    EXPECT_EQ(a.directionBetween(0, 0, -100, 0, 0), 6);
    EXPECT_EQ(a.directionBetween(0, 0, 100, 0, 1), 2);
    EXPECT_EQ(a.m_iAngle, 0);
    EXPECT_EQ(a.directionBetween(5, 5, 5, 5, 1), a.m_iDirection);
    // A random turn is a quarter of a right angle's double to one side or the other.
    a.turnRandomly();
    EXPECT_TRUE(a.m_iAngle == 45 || a.m_iAngle == 315) << a.m_iAngle;
    a.setPendingDirection(5);
    EXPECT_EQ(a.m_wPendingDir, 5);
}

TEST_F(ActorAnimation, HitFramesAndTheFrameSpeedForACount) {
    BodySetLayout layout = testkit::uniformBodySet(10, 8);
    layout.actions[8].flags = {0, 0, 1, 2, 0, 0, 0, 0};
    InstalledBody body(dir, kBody, layout);
    cACTOR& a = actor();
    struct Case {
        int frame, hit;
    };
    const Case cases[] = {{2, 1}, {3, 0}, {0, 0}, {8, 0}};  // frame 3 is a cue, 8 past the last
    for (const Case& c : cases) EXPECT_EQ(a.isHitFrame(8, c.frame), c.hit) << c.frame;
    a.setAction(8);
    ASSERT_EQ(a.m_iFrames, 8);
    a.setFrameSpeedFor(4, 100);
    EXPECT_EQ(a.m_iFrameSpeed, 200);  // eight frames in four ticks
    a.setFrameSpeedFor(0, 100);       // refused: the speed stays
    EXPECT_EQ(a.m_iFrameSpeed, 200);
}

TEST_F(ActorAnimation, PointsOnTheBodyFollowTheScaledHitBox) {
    BodySetLayout layout = testkit::uniformBodySet(3, 4);
    layout.hitBox[0] = -10;
    layout.hitBox[1] = -40;
    layout.hitBox[2] = 10;
    layout.hitBox[3] = 0;
    InstalledBody body(dir, kBody, layout);
    cACTOR& a = actor();
    EXPECT_EQ(a.isPointOnBody(640 + 10, 320 - 40), 1);
    EXPECT_EQ(a.isPointOnBody(640 + 11, 320), 0);
    a.m_wWidthPct = a.m_wHeightPct = 200;
    EXPECT_EQ(a.isPointOnBody(640 + 20, 320 - 80), 1);
    // The half-size view draws the body at 50 %, while the point stays in map pixels: the
    // box keeps its size on the map.
    a.m_wWidthPct = a.m_wHeightPct = 50;
    s_halfScaleView = 1;
    EXPECT_EQ(a.isPointOnBody(640 + 10, 320 - 40), 1);
    EXPECT_EQ(a.isPointOnBody(640 + 11, 320), 0);
    s_halfScaleView = 0;
    EXPECT_EQ(a.isPointOnBody(640 + 10, 320 - 40), 0);
    // The double-size targeting doubles the box on top of the view's scale.
    s_clientConfig.doubleTargetSize = 1;
    EXPECT_EQ(a.isPointOnBody(640 + 10, 320 - 40), 1);
    s_halfScaleView = 1;
    EXPECT_EQ(a.isPointOnBody(640 + 20, 320 - 80), 1);
    EXPECT_EQ(a.isPointOnBody(640 + 21, 320), 0);
    s_halfScaleView = 0;
    s_clientConfig.doubleTargetSize = 0;
    a.m_dwFlags |= 0x4;  // hidden name
    EXPECT_EQ(a.isPointOnBody(640, 310), 0);
}

TEST_F(ActorAnimation, CompanionBodiesOfTheSpecialAttackCannotBePickedWhileItRuns) {
    InstalledBody special(dir, 254, testkit::uniformBodySet(3, 4));
    InstalledBody plain(dir, 253, testkit::uniformBodySet(3, 4));
    cACTOR& companion = actor();
    companion.m_wMotion = 254;
    cACTOR& other = actor(2);
    other.m_wMotion = 253;
    EXPECT_EQ(companion.isPointOnBody(640, 320), 1);
    s_actorManager.m_specialMotionFrames = 2;
    EXPECT_EQ(companion.isPointOnBody(640, 320), 0);
    EXPECT_EQ(other.isPointOnBody(640, 320), 1);
}

TEST_F(ActorAnimation, AnActionWithoutDirectionsBecomesTheStandAction) {
    BodySetLayout layout = testkit::uniformBodySet(10, 4);
    layout.actions[8].frames = 0;
    InstalledBody body(dir, kBody, layout);
    cACTOR& a = actor();
    s_emptyActionReported = 0;
    a.setAction(8);
    EXPECT_EQ(a.m_iAction, 2);
    EXPECT_EQ(a.m_iDirections, 8);
    EXPECT_EQ(s_emptyActionReported, 1);

    // A set whose stand action is the broken one ends there without starting it again.
    BodySetLayout broken = testkit::uniformBodySet(10, 4);
    broken.actions[2].frames = 0;
    InstalledBody other(dir, kBody + 1, broken);
    cACTOR& b = actor(2);
    b.m_wMotion = kBody + 1;
    b.setAction(8);
    b.setAction(2);
    EXPECT_EQ(b.m_iAction, 2);
    EXPECT_EQ(b.m_iDirections, 0);
    s_emptyActionReported = 0;
}

// A rest or ride pose that the set lacks falls back to the plain stand once; the stand
// that ends the fallback must not ask for the missing pose again.
TEST_F(ActorAnimation, AMissingRestOrRidePoseFallsBackToTheStandOnce) {
    InstalledBody body(dir, kBody, testkit::uniformBodySet(10, 4));
    struct Case {
        const char* name;
        uint32_t status3;
        uint16_t ridePose;
    };
    const Case cases[] = {{"resting", 0x2000, 0xffff}, {"riding", 0, 0}};
    std::string stop(kStopRecordSize, '\0');
    writeU16LE(reinterpret_cast<uint8_t*>(stop.data()) + 6, 2);
    writeU16LE(reinterpret_cast<uint8_t*>(stop.data()) + 8, 1100);  // far: a snap and a stop
    writeU16LE(reinterpret_cast<uint8_t*>(stop.data()) + 10, 320);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int entry = 0; entry < 2; ++entry) {
            resetActorTable();
            cACTOR& a = actor(2);
            a.setAction(2);
            a.m_dwStatus[3] = c.status3;
            a.m_wRidePose = c.ridePose;
            if (entry == 0)
                a.setAction(0);
            else
                a.applyStopRecord(reinterpret_cast<const uint8_t*>(stop.data()));
            EXPECT_EQ(a.m_iAction, 2);
            EXPECT_EQ(a.m_iDirections, 8);
            EXPECT_EQ(a.m_bMoving, 0);
            if (entry == 1) { EXPECT_EQ(a.m_iX, 1100); }
        }
    }
    s_emptyActionReported = 0;
}

TEST_F(ActorAnimation, StoppingEndsTheLinkTheWalkAndTheAction) {
    InstalledBody body(dir, kBody, testkit::uniformBodySet(10, 4));
    cACTOR& leader = actor(2);
    cACTOR& a = actor();
    leader.m_wPassenger = 1;
    a.m_wLeader = 2;
    a.startAction(a.m_iX, a.m_iY, 8, 0xffff);
    a.m_bMoving = 1;
    a.m_iDestX = 900;
    a.m_wForcedDir = 0;
    a.m_wPendingHit = 7;
    a.stopAction(1);
    EXPECT_EQ(leader.m_wPassenger, 0xffff);
    EXPECT_EQ(a.m_wLeader, 0xffff);
    EXPECT_EQ(a.m_bMoving, 0);
    EXPECT_EQ(a.m_iDestX, a.m_iX);
    EXPECT_EQ(a.m_iAngle, 90);  // the forced direction, then cleared
    EXPECT_EQ(a.m_wForcedDir, 0xffff);
    EXPECT_EQ(a.m_wPendingHit, 0xffff);
    EXPECT_EQ(a.m_iAction, 2);

    // A leader slot that is no longer live is asked for, never followed.
    a.m_wLeader = 1999;
    a.stopAction(0);
    EXPECT_EQ(s_actorManager.m_infoQueue.ids[0], 1999);
    a.m_wLeader = 0x9000;
    a.stopAction(0);
    EXPECT_EQ(a.m_wLeader, 0xffff);
    EXPECT_EQ(s_actorManager.m_infoQueue.count, 1);

    // The trail images of a skill go back to the plain settings; their counts end with
    // their trails.
    a.setAfterimage(2, 5, 30, 4, 0);
    a.m_wSkillTargetCount = 3;
    a.m_wTrailImageCount = 2;
    a.m_wTrailGroupId[0] = 4;
    a.stopAction(0);
    EXPECT_EQ(a.m_bAfterimageMode, 1);
    EXPECT_EQ(a.m_bAfterimageCount, 12);
    EXPECT_EQ(a.m_bAfterimageLife, 20);
    EXPECT_EQ(a.m_bAfterimageFade, 1);
    EXPECT_EQ(a.m_wSkillTargetCount, 0);
    EXPECT_EQ(a.m_wTrailImageCount, 2);
    a.m_wTrailGroupId[0] = 0xffff;

    // The body centre is the middle of the body box above the feet.
    IntPoint centre{};
    a.getBodyCentre(&centre);
    EXPECT_EQ(centre.x, a.m_iX);
    EXPECT_EQ(centre.y, a.m_iY - 20);
}

TEST_F(ActorAnimation, StoppingThePlayersActorGivesTheHeldCameraBack) {
    InstalledBody body(dir, kBody, testkit::uniformBodySet(10, 4));
    cACTOR& a = actor();
    cACTOR& other = actor(2);
    s_pPlayerActor = &a;
    s_hero.m_pendingFlags = 0x8 | 0x10;
    other.stopAction(1);
    EXPECT_EQ(s_hero.m_pendingFlags, 0x18u);
    a.stopAction(1);
    EXPECT_EQ(s_hero.m_pendingFlags, 0x10u);
    s_hero.m_pendingFlags = 0;
}

// The monster voices over the real sound device (dummy driver): the voice and the death of a
// monster with sounds of its own are heard only inside the world view's box.
class ActorSounds : public ActorAnimation {
protected:
    static constexpr int kWolf = 37;  // monster sound index: motion 201 + 37
    void SetUp() override {
        ActorAnimation::SetUp();
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        plat::useManualMixing(true);
        resetSoundFx();
        resetSound();
        old_ = plat::currentFolder();
        std::snprintf(s_startDir, sizeof s_startDir, "%s", plat::toGamePath(dir.path()).c_str());
        ASSERT_TRUE(plat::setCurrentFolder(dir.path()));
        ASSERT_EQ(s_sound.Init(0, 2, 44100, 16), 0);
        s_soundFx.m_on = 1;
        const testkit::Bytes wav = testkit::pcm16Wav(testkit::sineSamples(100, 1, 44100, 440, 8000), 1, 44100);
        for (const char* name : {"data/sound/monster/Wolf0.wav", "data/sound/monster/Wolf_die.wav"})
            dir.write(name, std::string(wav.begin(), wav.end()));
        s_worldViewRect = {0, 0, 1000, 1000};
    }
    void TearDown() override {
        resetSoundFx();
        resetSound();
        plat::resetAudio();
        plat::setCurrentFolder(old_);
        s_startDir[0] = '\0';
        ActorAnimation::TearDown();
    }
    static int takePlayed() {
        int n = 0;
        for (int i = 0; i < kSoundSlotCount; ++i)
            if (s_sound.m_slots[i]) {
                ++n;
                s_sound.ReleaseSlot(i);
            }
        return n;
    }
    cACTOR& wolf(int id, int x) {
        cACTOR& a = actor(id);
        a.m_wMotion = 201 + kWolf;
        a.m_wVanishTimer = 0xffff;  // added by the table: a kill plays the death
        a.setPosition(x, 320);
        return a;
    }
    std::string old_;
};

TEST_F(ActorSounds, MonstersAreHeardOnlyInsideTheView) {
    InstalledBody body(dir, 201 + kWolf, testkit::uniformBodySet(10, 4));
    cACTOR& near = wolf(1, 640);
    cACTOR& far = wolf(2, 5000);
    // The voice comes now and then (21 in 100): among 40 attacks near the view some are heard,
    // far away none.
    plat::crtSrand(7);
    int heard = 0;
    for (int i = 0; i < 40; ++i) {
        near.startAction(near.m_iX, near.m_iY, 8, 0xffff);
        heard += takePlayed();
    }
    EXPECT_GT(heard, 0);
    for (int i = 0; i < 40; ++i) far.startAction(far.m_iX, far.m_iY, 8, 0xffff);
    EXPECT_EQ(takePlayed(), 0);
    // Walking is no attack: no voice.
    for (int i = 0; i < 40; ++i) near.startAction(near.m_iX, near.m_iY, 0, 0xffff);
    EXPECT_EQ(takePlayed(), 0);

    near.die(0, 0);
    EXPECT_EQ(takePlayed(), 1);
    far.die(0, 0);
    EXPECT_EQ(takePlayed(), 0);
    // A death shown at its last frame (an actor already lying dead) makes no sound.
    cACTOR& lying = wolf(3, 640);
    lying.die(1, 0);
    EXPECT_EQ(takePlayed(), 0);
}

TEST_F(ActorAnimation, HitReactionFacesTheAttackerAndHolds) {
    InstalledBody body(dir, kBody, testkit::uniformBodySet(20, 4));
    cACTOR& a = actor();
    cACTOR& attacker = actor(2);
    attacker.setPosition(540, 320);
    a.playHitReaction(2, 12);
    EXPECT_EQ(a.m_iAction, kActionCreatureHit);
    EXPECT_EQ(a.m_iAngle, 180);
    EXPECT_EQ(a.m_bActionHeld, 1);
    EXPECT_EQ(a.m_wHoldTicks, 12);
    EXPECT_EQ(a.m_wStunTicks, 12);

    // A character of class 4 plays its own reaction; an unknown attacker is asked for.
    cACTOR& c = actor(3);
    c.m_wKind = 0;
    c.m_wJob = 4;
    c.playHitReaction(40, 3);
    EXPECT_EQ(c.m_iAction, 12);
    EXPECT_EQ(c.m_wStunTicks, 3);
    EXPECT_EQ(s_actorManager.m_infoQueue.ids[0], 40);
}

}  // namespace
