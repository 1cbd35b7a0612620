// Effects that stand at a place on a real X display, from the demo data set, against the
// test server's area show: each attack request of the hero gets the next stage. Corvin casts
// (0) the frost ring and (1) the warding aura at the hero, (2) raises an ice stalagmite under
// himself while the server raises a stone wall (0x1276) across the way south of the hero; the
// hero's click straight through the wall stops in front of it, and clicks round its end walk
// the hero to the far side, never onto its cells;
// (3) unit event 134 takes the wall away and its cells are free again. Pictures of the
// rings, the aura, the stalagmite and the wall are written for a person to look at (their
// paths are printed). Frames are the clock. Skips itself when Xvfb or the demo data builder
// is missing.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "client/data/skill_table.h"
#include "client/effects/area_effects.h"
#include "client/effects/skill_manager.h"
#include "client/effects/timed_aura.h"
#include "client/effects/wall_effects.h"
#include "client/field/actor.h"
#include "client/field/field_map.h"
#include "client/hero/hero.h"
#include "engine/display/input_device.h"
#include "testkit/test_server.h"
#include "testkit/test_server_areas.h"
#include "tests/display_x11/effect_scene.h"
#include "tools/databuild/area_skills_data.h"

namespace {

constexpr int kClickFrames = 8;
constexpr uint16_t kCorvin = 41;

enum Stage { kJoining, kRingStage, kAuraStage, kStalagmiteAndWall, kWalk, kRemoved, kDone, kFailed };
Stage g_stage = kJoining;
testkit::AreaShowSkills g_skills;
testkit::WallKeys g_wall{};
std::vector<IntPoint> g_wallCells;
x11test::MouseHand g_hand;
std::vector<IntPoint> g_waypoints;
size_t g_waypoint = 0;

enum Picture { kJoined, kRings, kAura, kStalagmite, kWall, kWalkedRound, kWallGone, kPictures };
const char* const kPictureNames[kPictures] = {"joined", "rings", "aura", "stalagmite", "wall", "walked-round",
                                              "wall-gone"};
bool g_taken[kPictures] = {};
x11test::ShowScene<Stage> g_show("area show", g_stage, kDone, kFailed, x11test::kShowStageFrames,
                                 {kPictureNames, kPictureNames + kPictures});

using X11AreaShow = x11test::ShowOnDisplay;

// Each picture once.
void takePicture(Picture n) {
    if (g_taken[n]) return;
    g_show.picture(n);
    g_taken[n] = true;
}

void clickAtMapPoint(int x, int y) {
    g_hand.click(x - s_field.viewX, y - s_field.viewY, kClickFrames);
}

// The running effect of a skill in the manager's slots, or null.
const SkillEffect* running(uint16_t skill, uint16_t type) {
    for (int i = 0; i < kSkillEffectSlots; ++i) {
        const SkillEffect* e = s_skillManager.liveEffect(i);
        if (e && e->m_skill.id == skill && e->m_type == type && !e->inCastPhase()) return e;
    }
    return nullptr;
}

bool wallBlocks() {
    for (const IntPoint& c : g_wallCells)
        if (!s_field.isCellBlocked(c.x, c.y)) return false;
    return !g_wallCells.empty();
}

bool onWall(const cACTOR& a) {
    for (const IntPoint& c : g_wallCells)
        if ((a.m_iX >> 6) == c.x && (a.m_iY >> 5) == c.y) return true;
    return false;
}

void watchRing() {
    const SkillEffect* ring = running(g_skills.ring, 31);
    if (!ring || ring->dataWord(area_words::growth) == area_words::growing || ring->m_frame < 3) return;
    takePicture(kRings);
    if (g_show.attack()) g_show.next(kAuraStage);
}

void watchAura() {
    const SkillEffect* aura = running(g_skills.aura, 46);
    if (!aura || aura->m_action != 1) return;
    takePicture(kAura);
    if (g_show.attack()) g_show.next(kStalagmiteAndWall);
}

void watchStalagmiteAndWall(const cACTOR& hero) {
    const SkillEffect* spike = running(g_skills.stalagmite, 70);
    if (spike && spike->dataWord(stalagmite_words::phase) == stalagmite_words::holding &&
        s_actors[kCorvin].m_wSkillSlot == spike->m_slot)
        takePicture(kStalagmite);
    if (!findKeyedEffect(g_skills.wall, g_wall.x0, g_wall.y0, g_wall.x1, g_wall.y1)) return;
    if (!wallBlocks()) return g_show.fail("the keyed wall does not block its cells");
    takePicture(kWall);
    if (!g_taken[kStalagmite]) return;
    // The first click leads straight south through the wall; the rest lead round its east
    // end and back under it.
    const int row = g_wall.y0, east = g_wall.x1 + 1, middle = (g_wall.x0 + g_wall.x1) / 2;
    g_waypoints = {{hero.m_iX, hero.m_iY + (testkit::kAreaWallRowsSouth + 3) * 32},
                   {east * 64 + 32, (row - 1) * 32 + 16},
                   {east * 64 + 32, (row + 2) * 32 + 16},
                   {middle * 64 + 32, (row + 2) * 32 + 16}};
    g_waypoint = 0;
    clickAtMapPoint(g_waypoints[0].x, g_waypoints[0].y);
    g_show.next(kWalk);
}

void stepStage() {
    cACTOR* hero = s_pPlayerActor;
    if (!g_show.tick({kCorvin})) return;
    switch (g_stage) {
    case kJoining: {
        g_wall = testkit::areaShowWall({static_cast<uint16_t>(hero->m_iX), static_cast<uint16_t>(hero->m_iY)});
        IntPoint cells[kWallCells];
        const int n = wallCells(g_wall.x0, g_wall.y0, g_wall.x1, g_wall.y1, cells);
        if (n <= 0) return g_show.fail("the wall's cells are off the map");
        g_wallCells.assign(cells, cells + n);
        for (const IntPoint& c : g_wallCells)
            if (s_field.isCellBlocked(c.x, c.y)) return g_show.fail("the wall's cells are blocked before the wall");
        takePicture(kJoined);
        if (g_show.attack()) g_show.next(kRingStage);
        return;
    }
    case kRingStage: return watchRing();
    case kAuraStage: return watchAura();
    case kStalagmiteAndWall: return watchStalagmiteAndWall(*hero);
    case kWalk:
        if (onWall(*hero)) return g_show.fail("the hero walked onto the wall");
        if (g_show.frames < kClickFrames + 2 || hero->m_bMoving) return;
        std::fprintf(stderr, "walk %zu: the hero stopped at (%d, %d), the wall's row at y %d\n", g_waypoint, hero->m_iX,
                     hero->m_iY, g_wall.y0 * 32);
        // The straight way south ends in front of the wall.
        if (g_waypoint == 0 && (hero->m_iY >> 5) != g_wall.y0 - 1) return g_show.fail("the wall did not stop the walk");
        if (++g_waypoint < g_waypoints.size()) {
            clickAtMapPoint(g_waypoints[g_waypoint].x, g_waypoints[g_waypoint].y);
            g_show.frames = 0;
            return;
        }
        if ((hero->m_iY >> 5) <= g_wall.y0) return g_show.fail("the hero did not get round the wall");
        takePicture(kWalkedRound);
        if (g_show.attack()) g_show.next(kRemoved);
        return;
    case kRemoved:
        for (const IntPoint& c : g_wallCells)
            if (s_field.isCellBlocked(c.x, c.y)) return;
        if (findKeyedEffect(g_skills.wall, g_wall.x0, g_wall.y0, g_wall.x1, g_wall.y1))
            return g_show.fail("the cells are free but the wall lives on");
        takePicture(kWallGone);
        g_show.next(kDone);
        return;
    default: return;
    }
}

TEST_F(X11AreaShow, RingsAuraStalagmiteAndAWallTheHeroWalksRoundUntilItIsRemoved) {
    testkit::AreaShowSkills& s = g_skills;
    ASSERT_NO_FATAL_FAILURE(
        loadDemoSkills({{&s.ring, databuild::kDemoFrostRingSkill}, {&s.aura, databuild::kDemoWardingAuraSkill},
                        {&s.wall, databuild::kDemoStoneWallSkill}, {&s.stalagmite, databuild::kDemoStalagmiteSkill}}));
    x11test::SceneScript script = x11test::showScript<&g_stage, kDone, kFailed>(stepStage);
    script.input = [] { g_hand.apply(); };
    playShow(g_show, script, testkit::serveAreaShow, g_skills, testkit::kAreaShowStages);
}

}  // namespace
