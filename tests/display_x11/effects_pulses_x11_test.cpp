// Multi-hit and charged attacks on a real X display, from the demo data set, against the test
// server's pulse show: each attack request of the hero gets the next stage. (0) Corvin's
// pulse barrage on the hero: one shot at each of Corvin's hit frames, three in all, their
// hits dealt from the server's total and one of them doubled; (1) Corvin's gathering orbs
// on the hero: the orbs appear while he charges, then leave one by one. Every shot must
// land on the hero, and the hero's bar must fall by what the shots carried. The effects are
// watched in the client's own slots every frame and pictures are written for a person.
// Frames are the clock. Skips itself when Xvfb or the demo data builder is missing.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "client/app/game_mode.h"
#include "client/app/in_game_scene.h"
#include "client/app/startup.h"
#include "client/data/skill_table.h"
#include "client/effects/charged_attacks.h"
#include "client/effects/skill_manager.h"
#include "client/field/actor.h"
#include "client/net/agent.h"
#include "client/state/hero.h"
#include "platform/fs.h"
#include "testkit/png_writer.h"
#include "testkit/test_server.h"
#include "testkit/test_server_pulses.h"
#include "tests/display_x11/scripted_scene.h"
#include "tools/databuild/multi_hit_skills_data.h"

namespace {

constexpr int kMaxFrames = 6000;
constexpr int kStageFrames = 1200;  // a stage that takes longer has failed
constexpr int kSelectFrames = 30;
constexpr int kSettleFrames = 40;
constexpr uint16_t kCreature = 300;  // the Marsh Rat: what the hero's requests name
constexpr uint16_t kCaster = testkit::kPulseShowCaster;

enum Stage { kJoining, kPulses, kOrbs, kDone, kFailed };
Stage g_stage = kJoining;
int g_stageFrames = 0;
testkit::PulseShowSkills g_skills;

constexpr int kPictures = 4;
const char* const kPictureNames[kPictures] = {"pulses-joined", "pulses-flying", "orbs-charging", "orbs-landed"};
std::string g_pictures[kPictures];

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
bool g_pictureTaken = false;

void fail(const char* why) {
    std::fprintf(stderr, "pulse show: %s (stage %d, frame %d, %zu landed)\n", why, g_stage, s_frameCounter,
                 g_landed.size());
    g_stage = kFailed;
}

void takePicture(int n) { testkit::writeRenderTargetPng(g_pictures[n]); }

void next(Stage s) {
    g_stage = s;
    g_stageFrames = 0;
    g_pictureTaken = false;
    g_landed.clear();
    g_heroHp = s_pPlayerActor ? s_pPlayerActor->m_iHP : 0;
}

bool attack() {
    if (s_agent.sendAttackTarget(kCreature, 0, 0, 0) == 1) return true;
    fail("the attack request was not sent");
    return false;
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
    if (++g_stageFrames > kStageFrames && g_stage != kDone && g_stage != kFailed) return fail("the stage took too long");
    switch (g_stage) {
    case kJoining:
        if (g_stageFrames < kSettleFrames) return;
        if (!hero || !getLiveActor(kCaster)) return fail("the hero or Corvin is not in the field");
        g_skills.pulse = findSkillByName(databuild::kDemoPulseSkill, 0xffff, 0);
        g_skills.orbs = findSkillByName(databuild::kDemoOrbsSkill, 0xffff, 0);
        takePicture(0);
        if (attack()) next(kPulses);
        return;
    case kPulses: {
        if (followShots(g_skills.pulse) > 0 && !g_pictureTaken) {
            takePicture(1);
            g_pictureTaken = true;
        }
        if (g_landed.size() < static_cast<size_t>(testkit::kPulseShowPulses)) return;
        int doubled = 0, atHitFrame = 0;
        for (const Shot& s : g_landed) {
            doubled += (s.flags & kHitCritical) != 0;
            atHitFrame += s.atHitFrame;
        }
        std::fprintf(stderr, "pulses: %d doubled, %d at a hit frame, the hero's bar fell by %d of %lld carried\n",
                     doubled, atHitFrame, g_heroHp - hero->m_iHP, static_cast<long long>(landedSum()));
        if (doubled != testkit::kPulseShowDoubled) return fail("the pulses did not carry the one doubled hit");
        if (atHitFrame != testkit::kPulseShowPulses) return fail("a pulse left outside the caster's hit frame");
        if (g_heroHp - hero->m_iHP != landedSum()) return fail("the hero's bar did not take every pulse's hit");
        if (attack()) next(kOrbs);
        return;
    }
    case kOrbs: {
        followShots(g_skills.orbs);
        if (!g_pictureTaken) {
            const SkillEffect* charge = s_actors[kCaster].getSkillEffectSlot();
            if (charge && charge->m_type == 20 && charge->dataWord(orb_words::orbsShown) >= 2) {
                takePicture(2);
                g_pictureTaken = true;
            }
        }
        if (g_landed.size() < 3u) return;
        std::fprintf(stderr, "orbs: the hero's bar fell by %d of %lld carried\n", g_heroHp - hero->m_iHP,
                     static_cast<long long>(landedSum()));
        if (!g_pictureTaken) return fail("the orbs were never seen gathering");
        if (g_heroHp - hero->m_iHP != landedSum()) return fail("the hero's bar did not take every orb's hit");
        if (landedSum() > 100 * testkit::kOrbsTotal) return fail("the orbs carried more than the charge");
        takePicture(3);
        next(kDone);
        return;
    }
    default:
        return;
    }
}

// The stage follows the shots on every frame: the frame timer skips presenting when the
// machine falls behind, and a shot that leaves and lands between two presents would be missed.
[[noreturn]] void runClient(const std::string& display, const std::string& folder, uint16_t port) {
    x11test::SceneScript script =
        x11test::stagedScript<&g_stage, kDone, kFailed>(stepStage, kMaxFrames, kSelectFrames);
    script.hook = x11test::StepHook::kPoll;
    x11test::runScriptedScene(display, folder, port, script);
}

using X11PulseShow = x11test::DemoWorldOnDisplay;

TEST_F(X11PulseShow, PulsesLeaveAtTheCastersHitFramesAndChargedOrbsLandOnTheHero) {
    testkit::DemoWorld world;
    resetSkillTable();
    ASSERT_TRUE(plat::setCurrentFolder(dir.path()));
    ASSERT_EQ(loadSkillTable("data/skill2.dat"), 1);
    testkit::PulseShowSkills skills;
    skills.pulse = findSkillByName(databuild::kDemoPulseSkill, 0xffff, 0);
    skills.orbs = findSkillByName(databuild::kDemoOrbsSkill, 0xffff, 0);
    ASSERT_NE(skills.pulse, 0xffff);
    ASSERT_NE(skills.orbs, 0xffff);
    testkit::serveDemoWorld(server, world);
    testkit::servePulseShow(server, world, skills);
    for (int i = 0; i < kPictures; ++i) g_pictures[i] = testkit::failurePngPath(kPictureNames[i]);
    const pid_t pid = fork();
    if (pid == 0) runClient(xvfb->display(), dir.path(), server.port());
    const int exitCode = x11test::serveUntilExit(server, pid);

    EXPECT_EQ(x11test::countRequests(server, 0x1025), testkit::kPulseShowStages) << "the attack requests the server saw";
    x11test::expectPictures("pulse show", g_pictures, kPictures);
    EXPECT_EQ(exitCode, 0);
}

}  // namespace
