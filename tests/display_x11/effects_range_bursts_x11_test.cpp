// Range, movement and burst effects on a real X display, from the demo data set, against the
// test server's show: each attack request of the hero gets the next stage. (0) Corvin throws
// a fan of four missiles at the hero, which widens from his launch frame to its range; (1) a
// burst at the hero whose hit lands in the second update of Corvin's marked frame, not
// before; (2) Corvin leaps onto the hero and the hit lands where he comes down. The effects
// are watched in the client's own slots every frame and pictures (the fan among them) are
// written for a person to look at (their paths are printed). Frames are the clock. Skips
// itself when Xvfb or the demo data builder is missing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "client/data/skill_table.h"
#include "client/effects/movement_attacks.h"
#include "client/effects/skill_manager.h"
#include "client/field/actor.h"
#include "client/field/iso_geometry.h"
#include "testkit/test_server.h"
#include "testkit/test_server_range_bursts.h"
#include "tests/display_x11/effect_scene.h"
#include "tools/databuild/range_burst_skills_data.h"

namespace {

constexpr uint16_t kCreature = x11test::kShowCreature;  // the Marsh Rat, whom the hero's attack requests name
constexpr uint16_t kCaster = testkit::kRangeBurstCaster;

enum Stage { kJoining, kFan, kBurst, kLeap, kDone, kFailed };
Stage g_stage = kJoining;
testkit::RangeBurstSkills g_skills;

x11test::ShowScene<Stage> g_show("range and burst show", g_stage, kDone, kFailed, x11test::kShowStageFrames,
                                 {"joined", "fan", "burst", "leap", "landed"});

// The stage's effect as last seen at a present.
bool g_seen = false, g_launched = false;
int g_travelled = 0;
int g_lastHp = 0;
int g_leapFrom = 0;  // the caster's distance to the hero when the leap began

// What the effects' own updates saw (a frame may run more than one): the fan's distance in
// the update it ended; the caster's marked updates while the burst ran and the one the hero's
// bar fell in; the caster's leap state in the update the hit landed in.
SkillEffectType g_realFan, g_realBurst, g_realLeap;
int g_fanEndedAt = -1;
int g_markedUpdates = 0, g_hitOnMarkedUpdate = -1, g_hitsLanded = 0;
int g_leapStateAtHit = -1;

int heroHp() { return s_pPlayerActor ? s_pPlayerActor->m_iHP : 0; }

int watchFan(SkillEffect& e) {
    const int ended = g_realFan.update(e);
    if (ended && e.m_owner == &s_actors[kCaster]) g_fanEndedAt = e.m_bestDistSq;
    return ended;
}

int watchBurst(SkillEffect& e) {
    const bool marked = e.m_owner && e.m_owner->m_bHitFrame;
    const int before = heroHp();
    const int ended = g_realBurst.update(e);
    if (marked) ++g_markedUpdates;
    if (heroHp() != before) {
        ++g_hitsLanded;
        g_hitOnMarkedUpdate = marked ? g_markedUpdates : 0;
    }
    return ended;
}

int watchLeap(SkillEffect& e) {
    const int before = heroHp();
    const int ended = g_realLeap.update(e);
    if (heroHp() != before && e.m_owner) g_leapStateAtHit = e.m_owner->m_wLeapState;
    return ended;
}

// The client's own behaviour of a type, its update watched.
void watchType(int type, SkillEffectType& real, int (*watch)(SkillEffect&)) {
    const SkillEffectType* behaviour = findSkillEffectType(type);
    if (!behaviour) return;
    real = *behaviour;
    SkillEffectType watched = real;
    watched.update = watch;
    registerSkillEffectType(type, watched);
}

using X11RangeBurstShow = x11test::ShowOnDisplay;

void next(Stage s) {
    g_show.next(s);
    g_seen = g_launched = false;
    g_travelled = 0;
    if (s_pPlayerActor) g_lastHp = s_pPlayerActor->m_iHP;
}

// The live effect of that type that the caster aims at the hero, or null.
const SkillEffect* casterEffect(uint16_t type, uint16_t skill) {
    for (int i = 0; i < kSkillEffectSlots; ++i) {
        const SkillEffect* e = s_skillManager.liveEffect(i);
        if (e && e->m_type == type && e->m_skill.id == skill && e->m_owner == &s_actors[kCaster] &&
            e->m_target == s_pPlayerActor)
            return e;
    }
    return nullptr;
}

int distanceToHero(const cACTOR& a) {
    return getIsoDistance(a.m_iX, a.m_iY, s_pPlayerActor->m_iX, s_pPlayerActor->m_iY);
}

void stepFan() {
    const SkillEffect* fan = casterEffect(26, g_skills.fan);
    if (fan) {
        g_seen = true;
        if (!fan->inCastPhase()) {
            g_launched = true;
            g_travelled = fan->m_bestDistSq;
            if (g_travelled >= testkit::kFanRange * 2 / 3) g_show.pictureOnce(1);
        }
        return;
    }
    if (!g_seen) return;
    std::fprintf(stderr, "the fan ended at %d of %d pixels\n", g_fanEndedAt, testkit::kFanRange);
    if (!g_launched || !g_show.pictureTaken) return g_show.fail("the fan never widened in the air");
    // It ends in the update that reaches its range, one step of 7 pixels past the last.
    if (g_fanEndedAt < testkit::kFanRange || g_fanEndedAt >= testkit::kFanRange + 7)
        return g_show.fail("the fan did not end at its range");
    if (g_show.attack()) next(kBurst);
}

void stepBurst() {
    const SkillEffect* burst = casterEffect(12, g_skills.burst);
    if (burst) {
        g_seen = true;
        if (!burst->inCastPhase() && burst->m_frame >= 2 && burst->m_frame != 0xffff) g_show.pictureOnce(2);
        return;
    }
    if (!g_seen) return;
    const int hp = heroHp();
    std::fprintf(stderr, "the burst ended: the hero's bar fell by %d in marked update %d of %d\n", g_lastHp - hp,
                 g_hitOnMarkedUpdate, g_markedUpdates);
    if (g_lastHp - hp != x11test::barFall(g_lastHp, 100 * testkit::kMarkedBurstHit) || g_hitsLanded != 1)
        return g_show.fail("the hero did not take the burst's hit once");
    if (g_hitOnMarkedUpdate != 2) return g_show.fail("the burst's hit did not land on the second marked update");
    if (!g_show.pictureTaken) return g_show.fail("the burst was never seen");
    if (g_show.attack()) next(kLeap);
}

void stepLeap() {
    const cACTOR& caster = s_actors[kCaster];
    const SkillEffect* leap = casterEffect(7, g_skills.leap);
    if (leap) {
        if (!g_seen) g_leapFrom = distanceToHero(caster);
        g_seen = true;
        if (caster.m_wLeapState == kLeapInAir && distanceToHero(caster) < g_leapFrom * 2 / 3) g_show.pictureOnce(3);
        return;
    }
    if (!g_seen) return;
    const int left = distanceToHero(caster);
    std::fprintf(stderr, "the leap ended %d from the hero (from %d), state %d at the hit: the hero's bar fell by %d\n",
                 left, g_leapFrom, g_leapStateAtHit, g_lastHp - heroHp());
    if (g_lastHp - heroHp() != x11test::barFall(g_lastHp, 100 * testkit::kLeapHit)) return g_show.fail("the hero did not take the leap's hit");
    if (g_leapStateAtHit != kLeapLanded && g_leapStateAtHit != kLeapIdle) return g_show.fail("the leap's hit landed in the air");
    if (left * 2 > g_leapFrom) return g_show.fail("the caster did not come down by the hero");
    if (!g_show.pictureTaken) return g_show.fail("the leap was never seen in the air");
    g_show.picture(4);
    next(kDone);
}

void stepJoined() {
    g_show.picture(0);
    watchType(26, g_realFan, watchFan);
    watchType(12, g_realBurst, watchBurst);
    watchType(7, g_realLeap, watchLeap);
    if (g_show.attack()) next(kFan);
}

// Each stage's step; the first runs once Corvin and the rat stand in the field.
void (*const kSteps[])() = {stepJoined, stepFan, stepBurst, stepLeap};

void stepStage() {
    if (g_show.tick({kCaster, kCreature})) kSteps[g_stage]();
}

TEST_F(X11RangeBurstShow, AFanWidensToItsRangeABurstHitsOnTheMarkedFrameAndALeapStrikesWhereItLands) {
    ASSERT_EQ(world.others[1].index, kCaster);
    ASSERT_NO_FATAL_FAILURE(loadDemoSkills({{&g_skills.fan, databuild::kDemoFanSkill},
                                            {&g_skills.burst, databuild::kDemoMarkedBurstSkill},
                                            {&g_skills.leap, databuild::kDemoPounceSkill}}));
    playShow(g_show, x11test::showScript<&g_stage, kDone, kFailed>(stepStage), testkit::serveRangeBurstShow, g_skills,
             testkit::kRangeBurstStages);
}

}  // namespace
