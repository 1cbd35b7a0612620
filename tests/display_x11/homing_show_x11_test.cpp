// Homing missiles on a real X display, from the demo data set, against the test server's
// homing show: each attack request of the hero gets the next stage. (0) The hero's own volley
// flies to the Marsh Rat and lands, and the landing gives the hero MP; (1) Tessel walks south
// while Corvin's volley, two guardian posts' seeker bolts (one straight, one curved), Corvin's
// aimed needle and his hit series fly after it and hit it where it has walked to.
// The effects are watched in the client's own slots every frame and a picture is written for
// a person to look at (their paths are printed). Frames are the clock. Skips itself when Xvfb
// or the demo data builder is missing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "client/data/skill_table.h"
#include "client/effects/homing_missiles.h"
#include "client/effects/skill_manager.h"
#include "client/field/actor.h"
#include "client/state/hero.h"
#include "testkit/test_server.h"
#include "testkit/test_server_homing.h"
#include "tests/display_x11/effect_scene.h"
#include "tools/databuild/homing_skills_data.h"

namespace {

constexpr uint16_t kCreature = x11test::kShowCreature;  // the Marsh Rat
constexpr uint16_t kCorvin = 41;
constexpr uint16_t kWalker = testkit::kHomingWalker;
constexpr uint16_t kNoOwner = 0xffff;
// A missile has hit its target where it ended this close to the target's feet (the body is
// about this tall).
constexpr int kHitReachX = 64, kHitReachY = 160;

enum Stage { kJoining, kHeroVolley, kFlights, kDone, kFailed };
Stage g_stage = kJoining;
testkit::HomingShowSkills g_skills;

// One effect followed from its first frame in a slot to the frame it is gone.
struct Flight {
    bool live = false;
    uint16_t type = 0, skill = 0, owner = kNoOwner;
    int firstX = 0, firstY = 0, lastX = 0, lastY = 0;
    int walkerFromX = 0, walkerFromY = 0;  // the target's feet when the effect appeared
    int walkerToX = 0, walkerToY = 0;      // and when it was gone
    int maxCurve = 0;
    bool moved = false;
};
Flight g_slots[kSkillEffectSlots];
std::vector<Flight> g_ended;

int32_t g_ratHp = 0, g_walkerHp = 0;
int32_t g_lastMp = 0, g_mpGained = 0;

std::string details() {
    char line[128];
    std::snprintf(line, sizeof line, "; rat %d of %d; Tessel %d of %d; %zu ended", s_actors[kCreature].m_iHP, g_ratHp,
                  s_actors[kWalker].m_iHP, g_walkerHp, g_ended.size());
    return line;
}

x11test::ShowScene<Stage> g_show("homing show", g_stage, kDone, kFailed, x11test::kShowStageFrames,
                                 {"joined", "hero-volley", "flights", "landed"}, details);

using X11HomingShow = x11test::ShowOnDisplay;

// Follows every effect aimed at `target` in the manager's slots; returns how many are flying.
int followFlights(const cACTOR& target) {
    int flying = 0;
    for (int i = 0; i < kSkillEffectSlots; ++i) {
        Flight& f = g_slots[i];
        const SkillEffect* e = s_skillManager.liveEffect(i);
        const bool ours = e && e->m_target == &target;
        if (f.live && (!ours || e->m_skill.id != f.skill || e->m_type != f.type)) {
            f.live = false;
            f.walkerToX = target.m_iX, f.walkerToY = target.m_iY;
            std::fprintf(stderr, "frame %d: type %d of skill %d ended at (%d, %d), target at (%d, %d)\n",
                         s_frameCounter, f.type, f.skill, f.lastX, f.lastY, f.walkerToX, f.walkerToY);
            g_ended.push_back(f);
        }
        if (!ours) continue;
        if (!f.live) {
            f = Flight{};
            f.live = true;
            f.type = e->m_type, f.skill = e->m_skill.id, f.owner = e->m_owner ? e->m_owner->m_wId : kNoOwner;
            f.firstX = f.lastX = e->m_posX, f.firstY = f.lastY = e->m_posY;
            f.walkerFromX = target.m_iX, f.walkerFromY = target.m_iY;
            std::fprintf(stderr, "frame %d: type %d of skill %d from %d, hit %lld flags %#x\n", s_frameCounter, f.type,
                         f.skill, f.owner, static_cast<long long>(e->m_hitInfo.damage), e->m_hitInfo.flags);
        }
        if (e->m_posX != f.lastX || e->m_posY != f.lastY) f.moved = true;
        f.lastX = e->m_posX, f.lastY = e->m_posY;
        if (e->m_type == 40 && e->dataWord(bolt40_words::curve))
            f.maxCurve = std::max<int>(f.maxCurve, e->dataWord(bolt40_words::curveOffset));
        if (f.moved) ++flying;
    }
    return flying;
}

// The ended flight of that type, skill and owner that flew and hit the target where it was
// when the flight ended; null (and a line) otherwise.
const Flight* landed(uint16_t type, uint16_t skill, uint16_t owner, const char* what) {
    for (const Flight& f : g_ended) {
        if (f.type != type || f.skill != skill || f.owner != owner) continue;
        std::fprintf(stderr, "%s: from (%d, %d) to (%d, %d); target from (%d, %d) to (%d, %d); curve %d\n", what,
                     f.firstX, f.firstY, f.lastX, f.lastY, f.walkerFromX, f.walkerFromY, f.walkerToX, f.walkerToY,
                     f.maxCurve);
        if (!f.moved) continue;
        if (std::abs(f.lastX - f.walkerToX) > kHitReachX || f.lastY > f.walkerToY + kHitReachX ||
            f.walkerToY - f.lastY > kHitReachY)
            continue;
        return &f;
    }
    std::fprintf(stderr, "no landed flight: %s\n", what);
    return nullptr;
}

bool walkedDuring(const Flight& f) { return f.walkerFromX != f.walkerToX || f.walkerFromY != f.walkerToY; }

void checkFlights(const cACTOR& walker) {
    const Flight* volley = landed(21, g_skills.volley, kCorvin, "Corvin's volley");
    const Flight* seeker = landed(40, g_skills.seeker, kNoOwner, "a post's straight seeker");
    const Flight* curved = landed(40, g_skills.curved, kNoOwner, "a post's curved seeker");
    const Flight* aimed = landed(39, g_skills.aimed, kCorvin, "Corvin's needle");
    int series = 0;
    for (const Flight& f : g_ended)
        if (f.type == 41 && f.skill == g_skills.series && f.owner == kCorvin && f.moved) ++series;
    if (!volley || !seeker || !curved || !aimed) return g_show.fail("a missile did not fly to its walking target");
    if (series != testkit::kSeriesCount || !landed(41, g_skills.series, kCorvin, "Corvin's hit series"))
        return g_show.fail("the hit series did not fly bolt by bolt");
    for (const Flight* f : {volley, seeker, curved, aimed})
        if (!walkedDuring(*f)) return g_show.fail("the target stood still while a missile flew");
    if (seeker->maxCurve != 0 || curved->maxCurve <= 0) return g_show.fail("the seekers' courses are not straight and curved");
    const int32_t hits = 100 * (testkit::kVolleyHit + testkit::kSeekerHit + testkit::kCurvedSeekerHit +
                                testkit::kAimedBoltHit) +
                         testkit::kSeriesHundredths;
    if (walker.m_iHP != g_walkerHp - hits) return g_show.fail("Tessel's bar did not take every missile's hit");
    g_show.picture(3);
    g_show.next(kDone);
}

void stepStage() {
    cACTOR* hero = s_pPlayerActor;
    cACTOR& rat = s_actors[kCreature];
    cACTOR& walker = s_actors[kWalker];
    if (!g_show.tick({kCreature, kWalker, kCorvin})) return;
    switch (g_stage) {
    case kJoining:
        g_show.picture(0);
        g_ratHp = rat.m_iHP;
        g_walkerHp = walker.m_iHP;
        // The volley's cast spent MP, so its landing has room to give some back.
        s_hero.m_mp = s_hero.getMaxMP() / 2;
        g_lastMp = s_hero.m_mp;
        if (g_show.attack()) g_show.next(kHeroVolley);
        return;
    case kHeroVolley: {
        if (followFlights(rat) > 0) g_show.pictureOnce(1);
        const int32_t mp = s_hero.m_mp;
        if (rat.m_iHP == g_ratHp) {
            g_lastMp = mp;
            return;
        }
        // The frame the volley landed: the rat took the hit and the hero the skill's MP.
        g_mpGained = mp - g_lastMp;
        std::fprintf(stderr, "the rat's bar fell by %d, the hero's MP rose by %d\n", g_ratHp - rat.m_iHP, g_mpGained);
        if (!g_show.pictureTaken) return g_show.fail("the hero's volley was never seen flying");
        if (g_ratHp - rat.m_iHP != 100 * testkit::kHeroVolleyHit) return g_show.fail("the rat did not take the volley's hit");
        if (g_mpGained != SkillRef{g_skills.volley, 1}.getBaseValue() || g_mpGained <= 0)
            return g_show.fail("the hero's volley did not give the skill's MP");
        followFlights(rat);
        if (!landed(21, g_skills.volley, hero->m_wId, "the hero's volley")) return g_show.fail("the hero's volley did not land");
        g_ended.clear();
        if (g_show.attack()) g_show.next(kFlights);
        return;
    }
    case kFlights: {
        const int flying = followFlights(walker);
        if (flying >= 4) g_show.pictureOnce(2);
        int live = 0;
        for (const Flight& f : g_slots) live += f.live;
        // Every missile sent: the volley, two seekers, the needle and the series' three bolts.
        if (live > 0 || g_ended.size() < 7u) return;
        if (!g_show.pictureTaken) return g_show.fail("the missiles were never in the air together");
        return checkFlights(walker);
    }
    default:
        return;
    }
}

TEST_F(X11HomingShow, VolleysBoltsANeedleAndAHitSeriesFlyAfterAWalkingTargetAndHit) {
    ASSERT_EQ(world.others[0].index, kWalker);
    ASSERT_EQ(world.others[2].index, kCreature);
    testkit::HomingShowSkills& s = g_skills;
    ASSERT_NO_FATAL_FAILURE(loadDemoSkills({{&s.volley, databuild::kDemoVolleySkill},
                                            {&s.seeker, databuild::kDemoSeekerSkill},
                                            {&s.curved, databuild::kDemoCurvedSeekerSkill},
                                            {&s.aimed, databuild::kDemoAimedBoltSkill},
                                            {&s.series, databuild::kDemoHitSeriesSkill}}));
    playShow(g_show, x11test::showScript<&g_stage, kDone, kFailed>(stepStage), testkit::serveHomingShow, g_skills,
             testkit::kHomingShowStages);
}

}  // namespace
