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

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "client/data/skill_table.h"
#include "client/effects/skill_manager.h"
#include "client/field/actor.h"
#include "client/field/effect_manager.h"
#include "testkit/test_server.h"
#include "testkit/test_server_cast_strikes.h"
#include "tests/display_x11/effect_scene.h"
#include "tools/databuild/cast_strike_skills_data.h"

namespace {

constexpr uint16_t kCreature = x11test::kShowCreature;  // what the attack requests name
constexpr uint16_t kTessel = 40, kCorvin = 41;
constexpr uint16_t kNoOwner = 0xffff;
constexpr int kHeroHp = 1'000'000;
// A missile has reached the unit it flew to where it ended this close to its feet.
constexpr int kReachX = 64, kReachY = 160;

enum Stage { kJoining, kCasts, kProjectiles, kStrikes, kDone, kFailed };
Stage g_stage = kJoining;
testkit::CastStrikeSkills g_skills;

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

cACTOR& hero() { return *s_pPlayerActor; }

std::string details() {
    char line[96];
    std::snprintf(line, sizeof line, "; hero %d of %d; %zu ended", s_pPlayerActor ? hero().m_iHP : -1, g_stageHp,
                  g_ended.size());
    return line;
}

x11test::ShowScene<Stage> g_show("cast and strike effects", g_stage, kDone, kFailed, x11test::kShowStageFrames,
                                 {"joined", "casts", "projectiles", "strikes"}, details);

using X11CastStrikes = x11test::ShowOnDisplay;

void next(Stage s) {
    g_show.next(s);
    g_ended.clear();
    g_stageHp = hero().m_iHP;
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
        if (!s_actors[kTessel].m_bCueFrame) return g_show.fail("the rending cut's slash came off Tessel's hit frame");
        g_rendLanded = true;
        g_show.picture(1);
    }
    const SkillEffect* channel = s_skillManager.liveEffect(kSelfEffectSlot);
    if (ended(40, g_skills.siphon, kCorvin, &hero()) < 2 || !g_rendLanded) {
        if (g_show.frames > 2 && ended(40, g_skills.siphon, kCorvin, nullptr) == 0 &&
            (!channel || channel->m_skill.id != g_skills.siphon))
            return g_show.fail("the siphon channel is not running while its shots fly");
        return;
    }
    if (!lost(100 * (testkit::kSiphonShotWide + testkit::kSiphonShotNarrow)))
        return g_show.fail("the hero did not take both siphon shots");
    if (g_show.attack()) next(kProjectiles);
}

void stepProjectiles() {
    if (followEffects() >= 2) g_show.pictureOnce(2);
    if (!ended(28, g_skills.blade, kTessel, nullptr) || !ended(95, g_skills.chain, kCorvin, nullptr)) return;
    if (!ended(28, g_skills.blade, kTessel, &s_actors[kTessel])) return g_show.fail("the moon blade did not come back");
    if (!ended(95, g_skills.chain, kCorvin, &hero())) return g_show.fail("the chain spark did not reach the hero");
    if (!lost(100 * (testkit::kMoonBladeHit + testkit::kChainSparkHit)))
        return g_show.fail("the hero did not take the blade's and the spark's hits");
    if (g_show.attack()) next(kStrikes);
}

void stepStrikes() {
    const int32_t before = hero().m_iHP;
    const bool slashing = [] {
        for (int i = 0; i < kSkillEffectSlots; ++i)
            if (const SkillEffect* e = s_skillManager.liveEffect(i); e && e->m_type == 2) return true;
        return false;
    }();
    static int32_t lastHp = 0;
    if (g_show.frames == 1) lastHp = g_stageHp;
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
    if (ended(97, g_skills.hail, kCorvin, nullptr)) g_show.pictureOnce(3);
    if (ended(97, g_skills.hail, kCorvin, nullptr) < 2 || !ended(2, g_skills.slash, kTessel, nullptr)) return;
    if (ended(97, g_skills.hail, kCorvin, &hero()) < 2) return g_show.fail("the hailstones did not land on the hero");
    std::fprintf(stderr, "the strikes carried %lld of %d\n", static_cast<long long>(g_slashCarried),
                 100 * testkit::kTripleSlashTotal);
    if (g_slashCarried <= 0 || g_slashCarried > 100 * testkit::kTripleSlashTotal ||
        !lost(static_cast<int32_t>(100 * 2 * testkit::kHailHit + g_slashCarried)))
        return g_show.fail("the hero did not take the hailstones and the three strikes");
    if (g_slashHitsOnHitFrames < static_cast<int>(testkit::kTripleSlashStrikes))
        return g_show.fail("the strikes did not land on Tessel's hit frames");
    next(kDone);
}

void stepJoined() {
    // Room on the bar for every hit, so none is held at the floor.
    hero().m_iHP = hero().m_iMaxHP = kHeroHp;
    g_show.picture(0);
    if (g_show.attack()) next(kCasts);
}

// Each stage's step; the first runs once Tessel, Corvin and the rat stand in the field.
void (*const kSteps[])() = {stepJoined, stepCasts, stepProjectiles, stepStrikes};

void stepStage() {
    if (g_show.tick({kTessel, kCorvin, kCreature})) kSteps[g_stage]();
}

TEST_F(X11CastStrikes, CastsShotsAndStrikesAimedAtTheHeroLandOnTheirFrames) {
    ASSERT_EQ(world.others[0].index, kTessel);
    ASSERT_EQ(world.others[1].index, kCorvin);
    testkit::CastStrikeSkills& s = g_skills;
    ASSERT_NO_FATAL_FAILURE(loadDemoSkills(
        {{&s.rend, databuild::kDemoRendingCutSkill}, {&s.siphon, databuild::kDemoSiphonSkill},
         {&s.blade, databuild::kDemoMoonBladeSkill}, {&s.chain, databuild::kDemoChainSparkSkill},
         {&s.hail, databuild::kDemoHailVolleySkill}, {&s.slash, databuild::kDemoTripleSlashSkill}}));
    playShow(g_show, x11test::showScript<&g_stage, kDone, kFailed>(stepStage), testkit::serveCastStrikes, g_skills,
             testkit::kCastStrikeStages);
}

}  // namespace
