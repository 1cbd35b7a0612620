// The field's server events on a real X display, from the demo data set, against the test
// server's field show: each attack request of the hero gets the next stage. (0) The hero's
// three-hit strike lands on the Marsh Rat and the rat's queued answer lands on the hero hit
// by hit; (1) a heal number rises over the hero and the reviving heal fills the rat's bar;
// (2) Tessel dashes, Corvin charges and then leaps; (3) fireworks rise and burst, the view
// shakes, the countdown bar runs and the centre notice shows. The client's own state is
// checked at each moment and a picture is written there for a person to look at (their
// paths are printed). The skill code that readies a charge or a leap on an actor is not
// built yet, so the scene readies Corvin itself; frames are the clock. Skips itself when
// Xvfb or the demo data builder is missing.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "client/app/game_mode.h"
#include "client/app/in_game_scene.h"
#include "client/app/startup.h"
#include "client/data/skill_table.h"
#include "client/field/actor.h"
#include "client/field/center_notice.h"
#include "client/field/countdown.h"
#include "client/field/effect_manager.h"
#include "client/field/firework_show.h"
#include "client/field/screen_shake.h"
#include "client/net/agent.h"
#include "platform/fs.h"
#include "testkit/png_writer.h"
#include "testkit/test_server.h"
#include "testkit/test_server_field_show.h"
#include "testkit/test_server_multi_hit.h"
#include "tests/display_x11/scripted_scene.h"
#include "tools/databuild/skill_moves_data.h"

namespace {

constexpr int kMaxFrames = 6000;
constexpr int kStageFrames = 900;  // a stage that takes longer has failed
constexpr int kSelectFrames = 30;
constexpr int kSettleFrames = 40;
constexpr uint16_t kCreature = 300;  // the Marsh Rat
constexpr uint16_t kTessel = 40;
constexpr uint16_t kCorvin = 41;
constexpr int kLeapLength = 320;

enum Stage { kJoining, kMultiHit, kHeals, kMoves, kLeap, kShow, kDone, kFailed };
Stage g_stage = kJoining;
int g_stageFrames = 0;
testkit::FieldShowSkills g_skills;
uint16_t g_leapSkill = 0;

int32_t g_ratHp = 0, g_heroHp = 0;
int g_ratDrops = 0, g_heroDrops = 0;  // frames on which their bars fell
int32_t g_lastRatHp = 0, g_lastHeroHp = 0;
bool g_pictureTaken = false;
bool g_charged = false;
int g_maxLift = 0;
testkit::MapPoint g_tesselFrom;

constexpr int kPictures = 7;
const char* const kPictureNames[kPictures] = {"joined", "strike", "queued-answer", "heals", "dash-charge", "leap",
                                               "fireworks-shake-countdown"};
std::string g_pictures[kPictures];

void fail(const char* why) {
    std::fprintf(stderr, "field show: %s (stage %d, frame %d; rat %d of %d, %d falls; hero %d of %d, %d falls)\n", why,
                 g_stage, s_frameCounter, s_actors[kCreature].m_iHP, g_ratHp, g_ratDrops,
                 s_pPlayerActor ? s_pPlayerActor->m_iHP : -1, g_heroHp, g_heroDrops);
    g_stage = kFailed;
}

void takePicture(int n) { testkit::writeRenderTargetPng(g_pictures[n]); }

void next(Stage s) {
    g_stage = s;
    g_stageFrames = 0;
    g_pictureTaken = false;
}

bool attack() {
    if (s_agent.sendAttackTarget(kCreature, 0, 0, 0) == 1) return true;
    fail("the attack request was not sent");
    return false;
}

// A number popup over the actor.
bool numberOn(const cACTOR& a) {
    for (uint16_t id : a.m_wEffectIds) {
        const EffectPoolEntry* e = s_effectManager.entry(id);
        if (e && e->numberKind != kNoEffect && e->numberKind < kWordMiss) return true;
    }
    return false;
}

int distance(const cACTOR& a, testkit::MapPoint p) { return std::abs(a.m_iX - p.x) + std::abs(a.m_iY - p.y); }

void stepStage() {
    cACTOR* hero = s_pPlayerActor;
    cACTOR& rat = s_actors[kCreature];
    if (++g_stageFrames > kStageFrames && g_stage != kDone && g_stage != kFailed) return fail("the stage took too long");
    switch (g_stage) {
    case kJoining:
        if (g_stageFrames < kSettleFrames) return;
        if (!hero) return fail("no player actor");
        if (!getLiveActor(kCreature) || !getLiveActor(kTessel) || !getLiveActor(kCorvin))
            return fail("the rat, Tessel or Corvin is not in the field");
        g_skills.heal = findSkillByName(databuild::kDemoReviveHealSkill, 0xffff, 0);
        g_skills.charge = findSkillByName(databuild::kDemoChargeSkill, 0xffff, 0);
        g_leapSkill = findSkillByName(databuild::kDemoLeapSkill, 0xffff, 0);
        takePicture(0);
        g_ratHp = g_lastRatHp = rat.m_iHP;
        g_heroHp = g_lastHeroHp = hero->m_iHP;
        if (g_ratHp <= testkit::kDemoStrikeTotal * 100 || g_heroHp <= testkit::kDemoAnswerTotal * 100)
            return fail("the rat or the hero has too few hit points for the show");
        if (attack()) next(kMultiHit);
        return;
    case kMultiHit: {
        // The strike lands on the rat at the hero's hit frame; the rat's queued answer then
        // lands on the hero one hit at a time.
        if (rat.m_iHP < g_lastRatHp) {
            if (g_ratDrops++ == 0) takePicture(1);
            g_lastRatHp = rat.m_iHP;
        }
        if (hero->m_iHP < g_lastHeroHp) {
            if (g_heroDrops++ == 0) takePicture(2);
            g_lastHeroHp = hero->m_iHP;
        }
        const int32_t strike = static_cast<int32_t>(testkit::kDemoStrikeTotal * 100);
        const int32_t answer = static_cast<int32_t>(testkit::kDemoAnswerTotal * 100);
        // Each hit of a split is its share of the total spread by 95 to 105 percent, so the
        // answer's hits add up to the total only within that spread; which hits come out high
        // depends on every random draw before them (the shown mini-pets draw too).
        const int32_t lost = g_heroHp - hero->m_iHP;
        if (lost > answer * 105 / 100) return fail("the hero lost more than the answer");
        if (g_ratDrops == 0 || g_heroDrops < testkit::kDemoAnswerHits) return;
        std::fprintf(stderr, "the rat's bar fell by %d on %d frames, the hero's by %d on %d\n", g_ratHp - rat.m_iHP,
                     g_ratDrops, lost, g_heroDrops);
        // The strike's total is split the same way.
        if (g_ratHp - rat.m_iHP > strike * 105 / 100 || g_ratHp - rat.m_iHP < strike * 9 / 10)
            return fail("the rat did not take the strike");
        if (lost < answer * 95 / 100) return fail("the hero lost less than the answer");
        g_lastRatHp = rat.m_iHP;
        if (attack()) next(kHeals);
        return;
    }
    case kHeals:
        if (rat.m_iHP != g_lastRatHp + testkit::kShowRatHeal * 100 || !numberOn(*hero)) return;
        if (!numberOn(rat)) return fail("no heal number over the rat");
        takePicture(3);
        g_tesselFrom = {static_cast<uint16_t>(s_actors[kTessel].m_iX), static_cast<uint16_t>(s_actors[kTessel].m_iY)};
        // Readies Corvin's charge as the charge skill's effect does when it starts.
        s_actors[kCorvin].m_wMoveKind = 2;
        if (attack()) next(kMoves);
        return;
    case kMoves: {
        cACTOR& corvin = s_actors[kCorvin];
        if (corvin.m_wMoveKind == 2 && corvin.m_bMoving) g_charged = true;
        if (!g_pictureTaken && g_charged && distance(s_actors[kTessel], g_tesselFrom) > 0) {
            takePicture(4);
            g_pictureTaken = true;
        }
        if (!g_charged || corvin.m_bMoving) return;
        if (distance(s_actors[kTessel], g_tesselFrom) == 0) return fail("Tessel did not dash");
        // The leap: ready as the leaping skill's effect does, then off toward the east.
        corvin.stopAction(1);
        corvin.m_wMoveKind = 3;
        corvin.leapTo(corvin.m_iX + kLeapLength, corvin.m_iY, g_leapSkill);
        return next(kLeap);
    }
    case kLeap: {
        cACTOR& corvin = s_actors[kCorvin];
        if (corvin.m_iSkillMoveLift > g_maxLift) {
            g_maxLift = corvin.m_iSkillMoveLift;
            if (g_maxLift >= 120 && !g_pictureTaken) {
                takePicture(5);
                g_pictureTaken = true;
            }
        }
        // Landed: the leaping skill's effect ends the move there.
        if (corvin.m_wLeapState != 4) return;
        corvin.endSkillMove();
        std::fprintf(stderr, "the leap rose to %d pixels\n", g_maxLift);
        if (g_maxLift < 120 || g_maxLift > 160) return fail("the leap's lift is not its arc");
        if (attack()) next(kShow);
        return;
    }
    case kShow: {
        int bursting = 0;
        for (int i = 0; i < s_fireworkShow.count(); ++i)
            if (const Firework* f = s_fireworkShow.at(i); f && f->state == 3) ++bursting;
        const IntPoint shake = s_screenShakePool.lastOffset();
        // On a busy machine a frame spans more time, so a burst, a shake and the notice need
        // not share one frame (the notice may even have timed out by the last): each is noted
        // when it is seen.
        static int s_bursting = 0;
        static IntPoint s_shake{0, 0};
        static std::string s_notice;
        if (bursting) s_bursting = bursting;
        if (shake.x != 0 || shake.y != 0) s_shake = shake;
        if (s_centerNotice.shown) s_notice = s_centerNotice.text;
        if (s_bursting == 0 || (s_shake.x == 0 && s_shake.y == 0)) return;
        bursting = s_bursting;
        if (s_countdowns[0].secondsLeft() <= 0) return fail("no countdown");
        if (s_notice.empty()) return fail("no centre notice");
        if (s_notice.compare(0, 8, "message ") == 0) return fail("the centre notice has no text of its own");
        std::fprintf(stderr, "%d fireworks bursting, shake (%d, %d), countdown %d s, notice \"%s\"\n", bursting,
                     s_shake.x, s_shake.y, s_countdowns[0].secondsLeft(), s_notice.c_str());
        takePicture(6);
        return next(kDone);
    }
    default:
        return;
    }
}

[[noreturn]] void runClient(const std::string& display, const std::string& folder, uint16_t port) {
    x11test::runScriptedScene(display, folder, port,
                              x11test::stagedScript<&g_stage, kDone, kFailed>(stepStage, kMaxFrames, kSelectFrames));
}

using X11FieldShow = x11test::DemoWorldOnDisplay;

TEST_F(X11FieldShow, HitsHealsMovesFireworksShakeCountdownAndNoticeOnScreen) {
    testkit::DemoWorld world;
    ASSERT_EQ(world.others[2].index, kCreature);
    // The server names the demo skills by the ids the demo skill file gives them.
    resetSkillTable();
    ASSERT_TRUE(plat::setCurrentFolder(dir.path()));
    ASSERT_EQ(loadSkillTable("data/skill2.dat"), 1);
    testkit::FieldShowSkills skills;
    skills.heal = findSkillByName(databuild::kDemoReviveHealSkill, 0xffff, 0);
    skills.charge = findSkillByName(databuild::kDemoChargeSkill, 0xffff, 0);
    ASSERT_NE(skills.heal, 0xffff);
    ASSERT_NE(skills.charge, 0xffff);
    testkit::serveDemoWorld(server, world);
    testkit::serveFieldShow(server, world, skills);
    for (int i = 0; i < kPictures; ++i) g_pictures[i] = testkit::failurePngPath(kPictureNames[i]);
    const pid_t pid = fork();
    if (pid == 0) runClient(xvfb->display(), dir.path(), server.port());
    const int exitCode = x11test::serveUntilExit(server, pid);

    EXPECT_EQ(x11test::countRequests(server, 0x1025), testkit::kFieldShowStages) << "the attack requests the server saw";
    x11test::expectPictures("field show", g_pictures, kPictures);
    EXPECT_EQ(exitCode, 0);
}

}  // namespace
