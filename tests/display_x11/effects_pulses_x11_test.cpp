// Multi-hit and charged attacks on a real X display, from the demo data set, against the test
// server's pulse show: each attack request of the hero gets the next stage. (0) Corvin's
// pulse barrage on the hero: one shot at each of Corvin's hit frames (his attack has one),
// its hit dealt from the server's total; (1) Corvin's gathering orbs
// on the hero: the orbs appear while he charges, then leave one by one. Every shot must
// land on the hero, and the hero's bar must fall by what the shots carried. The effects are
// watched in the client's own slots every frame and pictures are written for a person.
// Frames are the clock. Skips itself when Xvfb or the demo data builder is missing.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "client/data/skill_table.h"
#include "client/effects/charged_attacks.h"
#include "client/effects/skill_manager.h"
#include "client/field/actor.h"
#include "client/state/hero.h"
#include "testkit/test_server.h"
#include "testkit/test_server_pulses.h"
#include "tests/display_x11/effect_scene.h"
#include "tools/databuild/multi_hit_skills_data.h"

namespace {

constexpr int kStageFrames = 1200;  // a stage that takes longer has failed
constexpr uint16_t kCaster = testkit::kPulseShowCaster;

enum Stage { kJoining, kPulses, kOrbs, kDone, kFailed };
Stage g_stage = kJoining;
testkit::PulseShowSkills g_skills;

// The shots (type 40) of one skill aimed at the hero, each seen from its first frame.
struct Shot {
    bool live = false;
    int64_t carried = 0;
    uint32_t flags = 0;
    bool atHitFrame = false;  // the caster's frame carried the launch flag when it appeared
};
Shot g_slots[kSkillEffectSlots];
std::vector<Shot> g_landed;
int32_t g_heroHp = 0;

std::string details() { return ", " + std::to_string(g_landed.size()) + " landed"; }

x11test::ShowScene<Stage> g_show("pulse show", g_stage, kDone, kFailed, kStageFrames,
                                 {"pulses-joined", "pulses-flying", "orbs-charging", "orbs-landed"}, details);

using X11PulseShow = x11test::ShowOnDisplay;

void next(Stage s) {
    g_show.next(s);
    g_landed.clear();
    g_heroHp = s_pPlayerActor ? s_pPlayerActor->m_iHP : 0;
}

// Follows the skill's shots at the hero; returns how many are in the air.
int followShots(uint16_t skill) {
    const cACTOR* hero = s_pPlayerActor;
    int flying = 0;
    for (int i = 0; i < kSkillEffectSlots; ++i) {
        Shot& s = g_slots[i];
        const SkillEffect* e = s_skillManager.liveEffect(i);
        const bool ours = e && e->m_type == 40 && e->m_skill.id == skill && e->m_target == hero;
        if (s.live && !ours) {
            s.live = false;
            g_landed.push_back(s);
            std::fprintf(stderr, "frame %d: a shot of %lld (flags %#x) landed\n", s_frameCounter,
                         static_cast<long long>(s.carried), s.flags);
        }
        if (!ours) continue;
        ++flying;
        if (s.live) continue;
        s = Shot{true, e->m_hitInfo.damage, e->m_hitInfo.flags, s_actors[kCaster].m_bCueFrame != 0};
        std::fprintf(stderr, "frame %d: a shot of %lld leaves, caster at its hit frame: %d\n", s_frameCounter,
                     static_cast<long long>(s.carried), s.atHitFrame);
    }
    return flying;
}

int64_t landedSum() {
    int64_t sum = 0;
    for (const Shot& s : g_landed) sum += s.carried;
    return sum;
}

void stepStage() {
    cACTOR* hero = s_pPlayerActor;
    if (!g_show.tick({kCaster})) return;
    switch (g_stage) {
    case kJoining:
        g_show.picture(0);
        if (g_show.attack()) next(kPulses);
        return;
    case kPulses: {
        if (followShots(g_skills.pulse) > 0) g_show.pictureOnce(1);
        if (g_landed.size() < static_cast<size_t>(testkit::kPulseShowPulses)) return;
        int doubled = 0, atHitFrame = 0;
        for (const Shot& s : g_landed) {
            doubled += (s.flags & kHitCritical) != 0;
            atHitFrame += s.atHitFrame;
        }
        std::fprintf(stderr, "pulses: %d doubled, %d at a hit frame, the hero's bar fell by %d of %lld carried\n",
                     doubled, atHitFrame, g_heroHp - hero->m_iHP, static_cast<long long>(landedSum()));
        if (doubled != testkit::kPulseShowDoubled) return g_show.fail("the pulses did not carry the one doubled hit");
        if (atHitFrame != testkit::kPulseShowPulses) return g_show.fail("a pulse left outside the caster's hit frame");
        if (g_heroHp - hero->m_iHP != x11test::barFall(g_heroHp, landedSum())) return g_show.fail("the hero's bar did not take every pulse's hit");
        if (g_show.attack()) next(kOrbs);
        return;
    }
    case kOrbs: {
        followShots(g_skills.orbs);
        if (const SkillEffect* charge = s_actors[kCaster].getSkillEffectSlot();
            charge && charge->m_type == 20 && charge->dataWord(orb_words::orbsShown) >= 2)
            g_show.pictureOnce(2);
        if (g_landed.size() < 3u) return;
        std::fprintf(stderr, "orbs: the hero's bar fell by %d of %lld carried\n", g_heroHp - hero->m_iHP,
                     static_cast<long long>(landedSum()));
        if (!g_show.pictureTaken) return g_show.fail("the orbs were never seen gathering");
        if (g_heroHp - hero->m_iHP != x11test::barFall(g_heroHp, landedSum())) return g_show.fail("the hero's bar did not take every orb's hit");
        if (landedSum() > 100 * testkit::kOrbsTotal) return g_show.fail("the orbs carried more than the charge");
        g_show.picture(3);
        next(kDone);
        return;
    }
    default:
        return;
    }
}

TEST_F(X11PulseShow, PulsesLeaveAtTheCastersHitFramesAndChargedOrbsLandOnTheHero) {
    ASSERT_NO_FATAL_FAILURE(
        loadDemoSkills({{&g_skills.pulse, databuild::kDemoPulseSkill}, {&g_skills.orbs, databuild::kDemoOrbsSkill}}));
    // The stage follows the shots on every frame: the frame timer skips presenting when the
    // machine falls behind, and a shot that leaves and lands between two presents would be
    // missed.
    playShow(g_show, x11test::showScript<&g_stage, kDone, kFailed>(stepStage, x11test::StepHook::kPoll),
             testkit::servePulseShow, g_skills, testkit::kPulseShowStages);
}

}  // namespace
