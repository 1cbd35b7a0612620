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

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "client/data/skill_table.h"
#include "client/field/actor.h"
#include "client/field/center_notice.h"
#include "client/field/countdown.h"
#include "client/field/effect_manager.h"
#include "client/field/firework_show.h"
#include "client/field/screen_shake.h"
#include "testkit/test_server.h"
#include "testkit/test_server_field_show.h"
#include "testkit/test_server_multi_hit.h"
#include "tests/display_x11/effect_scene.h"
#include "tools/databuild/skill_moves_data.h"

namespace {

constexpr uint16_t kCreature = x11test::kShowCreature;  // the Marsh Rat
constexpr uint16_t kTessel = 40;
constexpr uint16_t kCorvin = 41;
constexpr int kLeapLength = 320;

enum Stage { kJoining, kMultiHit, kHeals, kMoves, kLeap, kShow, kDone, kFailed };
Stage g_stage = kJoining;
testkit::FieldShowSkills g_skills;
uint16_t g_leapSkill = 0;

int32_t g_ratHp = 0, g_heroHp = 0;
int g_ratDrops = 0, g_heroDrops = 0;  // frames on which their bars fell
int32_t g_lastRatHp = 0, g_lastHeroHp = 0;
bool g_charged = false;
int g_maxLift = 0;
testkit::MapPoint g_tesselFrom;

std::string details() {
    char line[128];
    std::snprintf(line, sizeof line, "; rat %d of %d, %d falls; hero %d of %d, %d falls", s_actors[kCreature].m_iHP,
                  g_ratHp, g_ratDrops, s_pPlayerActor ? s_pPlayerActor->m_iHP : -1, g_heroHp, g_heroDrops);
    return line;
}

x11test::ShowScene<Stage> g_show("field show", g_stage, kDone, kFailed, x11test::kShowStageFrames,
                                 {"joined", "strike", "queued-answer", "heals", "dash-charge", "leap",
                                  "fireworks-shake-countdown"},
                                 details);

using X11FieldShow = x11test::ShowOnDisplay;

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
    if (!g_show.tick({kCreature, kTessel, kCorvin})) return;
    switch (g_stage) {
    case kJoining:
        g_show.picture(0);
        g_ratHp = g_lastRatHp = rat.m_iHP;
        g_heroHp = g_lastHeroHp = hero->m_iHP;
        if (g_ratHp <= testkit::kDemoStrikeTotal * 100 || g_heroHp <= testkit::kDemoAnswerTotal * 100)
            return g_show.fail("the rat or the hero has too few hit points for the show");
        if (g_show.attack()) g_show.next(kMultiHit);
        return;
    case kMultiHit: {
        // The strike lands on the rat at the hero's hit frame; the rat's queued answer then
        // lands on the hero one hit at a time.
        if (rat.m_iHP < g_lastRatHp) {
            if (g_ratDrops++ == 0) g_show.picture(1);
            g_lastRatHp = rat.m_iHP;
        }
        if (hero->m_iHP < g_lastHeroHp) {
            if (g_heroDrops++ == 0) g_show.picture(2);
            g_lastHeroHp = hero->m_iHP;
        }
        const int32_t strike = static_cast<int32_t>(testkit::kDemoStrikeTotal * 100);
        const int32_t answer = static_cast<int32_t>(testkit::kDemoAnswerTotal * 100);
        // Each hit of a split is its share of the total spread by 95 to 105 percent, so the
        // answer's hits add up to the total only within that spread; which hits come out high
        // depends on every random draw before them (the shown mini-pets draw too).
        const int32_t lost = g_heroHp - hero->m_iHP;
        if (lost > answer * 105 / 100) return g_show.fail("the hero lost more than the answer");
        if (g_ratDrops == 0 || g_heroDrops < testkit::kDemoAnswerHits) return;
        std::fprintf(stderr, "the rat's bar fell by %d on %d frames, the hero's by %d on %d\n", g_ratHp - rat.m_iHP,
                     g_ratDrops, lost, g_heroDrops);
        // The strike's total is split the same way.
        if (g_ratHp - rat.m_iHP > strike * 105 / 100 || g_ratHp - rat.m_iHP < strike * 9 / 10)
            return g_show.fail("the rat did not take the strike");
        if (lost < answer * 95 / 100) return g_show.fail("the hero lost less than the answer");
        g_lastRatHp = rat.m_iHP;
        if (g_show.attack()) g_show.next(kHeals);
        return;
    }
    case kHeals:
        if (rat.m_iHP != g_lastRatHp + testkit::kShowRatHeal * 100 || !numberOn(*hero)) return;
        if (!numberOn(rat)) return g_show.fail("no heal number over the rat");
        g_show.picture(3);
        g_tesselFrom = {static_cast<uint16_t>(s_actors[kTessel].m_iX), static_cast<uint16_t>(s_actors[kTessel].m_iY)};
        // Readies Corvin's charge as the charge skill's effect does when it starts.
        s_actors[kCorvin].m_wMoveKind = 2;
        if (g_show.attack()) g_show.next(kMoves);
        return;
    case kMoves: {
        cACTOR& corvin = s_actors[kCorvin];
        if (corvin.m_wMoveKind == 2 && corvin.m_bMoving) g_charged = true;
        if (g_charged && distance(s_actors[kTessel], g_tesselFrom) > 0) g_show.pictureOnce(4);
        if (!g_charged || corvin.m_bMoving) return;
        if (distance(s_actors[kTessel], g_tesselFrom) == 0) return g_show.fail("Tessel did not dash");
        // The leap: ready as the leaping skill's effect does, then off toward the east.
        corvin.stopAction(1);
        corvin.m_wMoveKind = 3;
        corvin.leapTo(corvin.m_iX + kLeapLength, corvin.m_iY, g_leapSkill);
        return g_show.next(kLeap);
    }
    case kLeap: {
        cACTOR& corvin = s_actors[kCorvin];
        if (corvin.m_iSkillMoveLift > g_maxLift) {
            g_maxLift = corvin.m_iSkillMoveLift;
            if (g_maxLift >= 120) g_show.pictureOnce(5);
        }
        // Landed: the landing pose plays out and ends the move.
        if (corvin.m_wMoveKind == 3) return;
        std::fprintf(stderr, "the leap rose to %d pixels\n", g_maxLift);
        if (g_maxLift < 120 || g_maxLift > 160) return g_show.fail("the leap's lift is not its arc");
        if (g_show.attack()) g_show.next(kShow);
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
        if (s_countdowns[0].secondsLeft() <= 0) return g_show.fail("no countdown");
        if (s_notice.empty()) return g_show.fail("no centre notice");
        if (s_notice.compare(0, 8, "message ") == 0) return g_show.fail("the centre notice has no text of its own");
        std::fprintf(stderr, "%d fireworks bursting, shake (%d, %d), countdown %d s, notice \"%s\"\n", bursting,
                     s_shake.x, s_shake.y, s_countdowns[0].secondsLeft(), s_notice.c_str());
        g_show.picture(6);
        return g_show.next(kDone);
    }
    default:
        return;
    }
}

TEST_F(X11FieldShow, HitsHealsMovesFireworksShakeCountdownAndNoticeOnScreen) {
    ASSERT_EQ(world.others[2].index, kCreature);
    ASSERT_NO_FATAL_FAILURE(loadDemoSkills({{&g_skills.heal, databuild::kDemoReviveHealSkill},
                                            {&g_skills.charge, databuild::kDemoChargeSkill},
                                            {&g_leapSkill, databuild::kDemoLeapSkill}}));
    playShow(g_show, x11test::showScript<&g_stage, kDone, kFailed>(stepStage), testkit::serveFieldShow, g_skills,
             testkit::kFieldShowStages);
}

}  // namespace
