// Cast, projectile and strike effects on a real X display, from the demo data set, against
// the test server's stages, every one aimed at the hero: (0) Tessel's rending cut puts its
// slash on the hero at Tessel's hit frame, and Corvin's siphon channel fires the two shots the
// server hands it (0x126d, 0x129a), which fly to the hero and hit; (1) Tessel's moon blade
// flies out, hits the hero and comes back, and Corvin's chain spark hops to the hero; (2)
// Corvin's hailstone volley drops two arc shots on the hero and Tessel's triple slash strikes
// three times, each at one of Tessel's hit frames. The effects are watched in the client's
// own slots every frame and a picture is written for a person to look at (their paths are
// printed). Frames are the clock. Skips itself when Xvfb or the demo data builder is missing.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "client/app/game_mode.h"
#include "client/app/in_game_scene.h"
#include "client/app/startup.h"
#include "client/data/skill_table.h"
#include "client/effects/skill_manager.h"
#include "client/field/actor.h"
#include "client/field/effect_manager.h"
#include "client/net/agent.h"
#include "platform/fs.h"
#include "testkit/png_writer.h"
#include "testkit/test_server.h"
#include "testkit/test_server_cast_strikes.h"
#include "tests/display_x11/scripted_scene.h"
#include "tools/databuild/cast_strike_skills_data.h"

namespace {

constexpr int kMaxFrames = 6000;
constexpr int kStageFrames = 900;  // a stage that takes longer has failed
constexpr int kSelectFrames = 30;
constexpr int kSettleFrames = 40;
constexpr uint16_t kCreature = 300;  // what the attack requests name
constexpr uint16_t kTessel = 40, kCorvin = 41;
constexpr uint16_t kNoOwner = 0xffff;
constexpr int kHeroHp = 1'000'000;
// A missile has reached the unit it flew to where it ended this close to its feet.
constexpr int kReachX = 64, kReachY = 160;

enum Stage { kJoining, kCasts, kProjectiles, kStrikes, kDone, kFailed };
Stage g_stage = kJoining;
int g_stageFrames = 0;
testkit::CastStrikeSkills g_skills;

constexpr int kPictures = 4;
const char* const kPictureNames[kPictures] = {"joined", "casts", "projectiles", "strikes"};
std::string g_pictures[kPictures];

// One effect followed from its first frame in a slot to the frame it is gone.
struct Flight {
    bool live = false;
    uint16_t type = 0, skill = 0, owner = kNoOwner;
    int lastX = 0, lastY = 0;
    bool moved = false;
};
Flight g_slots[kSkillEffectSlots];
std::vector<Flight> g_ended;
int32_t g_stageHp = 0;  // the hero's HP when the stage began
int g_slashHitsOnHitFrames = 0;
bool g_rendLanded = false;
int64_t g_slashCarried = 0;
bool g_pictureTaken = false;

cACTOR& hero() { return *s_pPlayerActor; }

// The demo skills by name, from the skill table loaded (the server's and the client's alike).
testkit::CastStrikeSkills demoSkills() {
    testkit::CastStrikeSkills skills;
    skills.rend = findSkillByName(databuild::kDemoRendingCutSkill, 0xffff, 0);
    skills.siphon = findSkillByName(databuild::kDemoSiphonSkill, 0xffff, 0);
    skills.blade = findSkillByName(databuild::kDemoMoonBladeSkill, 0xffff, 0);
    skills.chain = findSkillByName(databuild::kDemoChainSparkSkill, 0xffff, 0);
    skills.hail = findSkillByName(databuild::kDemoHailVolleySkill, 0xffff, 0);
    skills.slash = findSkillByName(databuild::kDemoTripleSlashSkill, 0xffff, 0);
    return skills;
}

void fail(const char* why) {
    std::fprintf(stderr, "cast and strike effects: %s (stage %d, frame %d; hero %d of %d; %zu ended)\n", why, g_stage,
                 s_frameCounter, s_pPlayerActor ? hero().m_iHP : -1, g_stageHp, g_ended.size());
    g_stage = kFailed;
}

void takePicture(int n) { testkit::writeRenderTargetPng(g_pictures[n]); }

void next(Stage s) {
    g_stage = s;
    g_stageFrames = 0;
    g_pictureTaken = false;
    g_ended.clear();
    g_stageHp = hero().m_iHP;
}

bool attack() {
    if (s_agent.sendAttackTarget(kCreature, 0, 0, 0) == 1) return true;
    fail("the attack request was not sent");
    return false;
}

// Follows every effect in the manager's slots; returns how many are live.
int followEffects() {
    int live = 0;
    for (int i = 0; i < kSkillEffectSlots; ++i) {
        Flight& f = g_slots[i];
        const SkillEffect* e = s_skillManager.liveEffect(i);
        if (f.live && (!e || e->m_skill.id != f.skill || e->m_type != f.type)) {
            f.live = false;
            std::fprintf(stderr, "frame %d: type %d of skill %d from %d ended at (%d, %d)\n", s_frameCounter, f.type,
                         f.skill, f.owner, f.lastX, f.lastY);
            g_ended.push_back(f);
        }
        if (!e) continue;
        ++live;
        if (!f.live) {
            f = Flight{};
            f.live = true;
            f.type = e->m_type, f.skill = e->m_skill.id, f.owner = e->m_owner ? e->m_owner->m_wId : kNoOwner;
            f.lastX = e->m_posX, f.lastY = e->m_posY;
            std::fprintf(stderr, "frame %d: type %d of skill %d from %d in slot %d\n", s_frameCounter, f.type, f.skill,
                         f.owner, i);
        }
        if (e->m_posX != f.lastX || e->m_posY != f.lastY) f.moved = true;
        f.lastX = e->m_posX, f.lastY = e->m_posY;
    }
    return live;
}

bool near(const Flight& f, const cACTOR& a) {
    return std::abs(f.lastX - a.m_iX) <= kReachX && f.lastY <= a.m_iY + kReachX && a.m_iY - f.lastY <= kReachY;
}

// The ended effects of that type, skill and owner (that flew to `at`, when given).
int ended(uint16_t type, uint16_t skill, uint16_t owner, const cACTOR* at) {
    int n = 0;
    for (const Flight& f : g_ended)
        if (f.type == type && f.skill == skill && f.owner == owner && (!at || (f.moved && near(f, *at)))) ++n;
    return n;
}

bool lost(int32_t hundredths) { return g_stageHp - hero().m_iHP == hundredths; }

// 1 when the rending cut's slash shows on the hero; the slot of a cast that met its hit
// frame at once may be gone before a frame is presented, so the slash itself is looked for.
bool rendShows() {
    const SkillRecord* r = SkillRef{g_skills.rend, 1}.getRecord();
    const uint16_t slash = r ? static_cast<uint16_t>(r->field(SkillField::hitSprite)) : 0xffff;
    for (uint16_t id : hero().m_wEffectIds)
        if (const EffectPoolEntry* e = id == 0xffff ? nullptr : s_effectManager.entry(id); e && e->effect == slash)
            return true;
    return false;
}

void stepCasts() {
    followEffects();
    if (!g_rendLanded && rendShows()) {
        // It came at Tessel's hit frame: the frame whose tick raised Tessel's flag.
        if (!s_actors[kTessel].m_bCueFrame) return fail("the rending cut's slash came off Tessel's hit frame");
        g_rendLanded = true;
        takePicture(1);
    }
    const SkillEffect* channel = s_skillManager.liveEffect(kSelfEffectSlot);
    if (ended(40, g_skills.siphon, kCorvin, &hero()) < 2 || !g_rendLanded) {
        if (g_stageFrames > 2 && ended(40, g_skills.siphon, kCorvin, nullptr) == 0 &&
            (!channel || channel->m_skill.id != g_skills.siphon))
            return fail("the siphon channel is not running while its shots fly");
        return;
    }
    if (!lost(100 * (testkit::kSiphonShotWide + testkit::kSiphonShotNarrow)))
        return fail("the hero did not take both siphon shots");
    if (attack()) next(kProjectiles);
}

void stepProjectiles() {
    if (followEffects() >= 2 && !g_pictureTaken) {
        takePicture(2);
        g_pictureTaken = true;
    }
    if (!ended(28, g_skills.blade, kTessel, nullptr) || !ended(95, g_skills.chain, kCorvin, nullptr)) return;
    if (!ended(28, g_skills.blade, kTessel, &s_actors[kTessel])) return fail("the moon blade did not come back");
    if (!ended(95, g_skills.chain, kCorvin, &hero())) return fail("the chain spark did not reach the hero");
    if (!lost(100 * (testkit::kMoonBladeHit + testkit::kChainSparkHit)))
        return fail("the hero did not take the blade's and the spark's hits");
    if (attack()) next(kStrikes);
}

void stepStrikes() {
    const int32_t before = hero().m_iHP;
    const bool slashing = [] {
        for (int i = 0; i < kSkillEffectSlots; ++i)
            if (const SkillEffect* e = s_skillManager.liveEffect(i); e && e->m_type == 2) return true;
        return false;
    }();
    static int32_t lastHp = 0;
    if (g_stageFrames == 1) lastHp = g_stageHp;
    // The server's total is split over the three strikes by the client's own rule; what the
    // strikes carry is what Tessel holds when the series starts.
    if (slashing && g_slashCarried == 0)
        for (int k = 0; k < testkit::kTripleSlashStrikes; ++k) {
            const HitEntry& h = s_actors[kTessel].m_hitInfo.entries[k];
            g_slashCarried += h.damage + h.second;
        }
    followEffects();
    if (before != lastHp && s_actors[kTessel].m_bCueFrame && (slashing || ended(2, g_skills.slash, kTessel, nullptr)))
        ++g_slashHitsOnHitFrames;
    lastHp = before;
    if (!g_pictureTaken && ended(97, g_skills.hail, kCorvin, nullptr)) {
        takePicture(3);
        g_pictureTaken = true;
    }
    if (ended(97, g_skills.hail, kCorvin, nullptr) < 2 || !ended(2, g_skills.slash, kTessel, nullptr)) return;
    if (ended(97, g_skills.hail, kCorvin, &hero()) < 2) return fail("the hailstones did not land on the hero");
    std::fprintf(stderr, "the strikes carried %lld of %d\n", static_cast<long long>(g_slashCarried),
                 100 * testkit::kTripleSlashTotal);
    if (g_slashCarried <= 0 || g_slashCarried > 100 * testkit::kTripleSlashTotal ||
        !lost(static_cast<int32_t>(100 * 2 * testkit::kHailHit + g_slashCarried)))
        return fail("the hero did not take the hailstones and the three strikes");
    if (g_slashHitsOnHitFrames < static_cast<int>(testkit::kTripleSlashStrikes))
        return fail("the strikes did not land on Tessel's hit frames");
    next(kDone);
}

void stepStage() {
    if (++g_stageFrames > kStageFrames && g_stage != kDone && g_stage != kFailed) return fail("the stage took too long");
    switch (g_stage) {
    case kJoining:
        if (g_stageFrames < kSettleFrames) return;
        if (!s_pPlayerActor) return fail("no player actor");
        if (!getLiveActor(kTessel) || !getLiveActor(kCorvin) || !getLiveActor(kCreature))
            return fail("Tessel, Corvin or the rat is not in the field");
        g_skills = demoSkills();
        // Room on the bar for every hit, so none is held at the floor.
        hero().m_iHP = hero().m_iMaxHP = kHeroHp;
        takePicture(0);
        if (attack()) next(kCasts);
        return;
    case kCasts: return stepCasts();
    case kProjectiles: return stepProjectiles();
    case kStrikes: return stepStrikes();
    default: return;
    }
}

[[noreturn]] void runClient(const std::string& display, const std::string& folder, uint16_t port) {
    x11test::runScriptedScene(display, folder, port,
                              x11test::stagedScript<&g_stage, kDone, kFailed>(stepStage, kMaxFrames, kSelectFrames));
}

using X11CastStrikes = x11test::DemoWorldOnDisplay;

TEST_F(X11CastStrikes, CastsShotsAndStrikesAimedAtTheHeroLandOnTheirFrames) {
    testkit::DemoWorld world;
    ASSERT_EQ(world.others[0].index, kTessel);
    ASSERT_EQ(world.others[1].index, kCorvin);
    // The server names the demo skills by the ids the demo skill file gives them.
    resetSkillTable();
    ASSERT_TRUE(plat::setCurrentFolder(dir.path()));
    ASSERT_EQ(loadSkillTable("data/skill2.dat"), 1);
    const testkit::CastStrikeSkills skills = demoSkills();
    for (uint16_t id : {skills.rend, skills.siphon, skills.blade, skills.chain, skills.hail, skills.slash})
        ASSERT_NE(id, 0xffff);
    testkit::serveDemoWorld(server, world);
    testkit::serveCastStrikes(server, world, skills);
    for (int i = 0; i < kPictures; ++i) g_pictures[i] = testkit::failurePngPath(kPictureNames[i]);
    const pid_t pid = fork();
    if (pid == 0) runClient(xvfb->display(), dir.path(), server.port());
    const int exitCode = x11test::serveUntilExit(server, pid);

    EXPECT_EQ(x11test::countRequests(server, 0x1025), testkit::kCastStrikeStages) << "the attack requests the server saw";
    x11test::expectPictures("cast and strike effects", g_pictures, kPictures);
    EXPECT_EQ(exitCode, 0);
}

}  // namespace
