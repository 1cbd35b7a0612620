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
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "client/app/game_mode.h"
#include "client/app/in_game_scene.h"
#include "client/app/startup.h"
#include "client/data/skill_table.h"
#include "client/effects/area_effects.h"
#include "client/effects/skill_manager.h"
#include "client/effects/timed_aura.h"
#include "client/effects/wall_effects.h"
#include "client/field/actor.h"
#include "client/field/field_map.h"
#include "client/hero/hero.h"
#include "client/net/agent.h"
#include "engine/display/input_device.h"
#include "platform/fs.h"
#include "testkit/png_writer.h"
#include "testkit/test_server.h"
#include "testkit/test_server_areas.h"
#include "tests/display_x11/scripted_scene.h"
#include "tools/databuild/area_skills_data.h"

namespace {

constexpr int kMaxFrames = 6000;
constexpr int kStageFrames = 900;
constexpr int kSelectFrames = 30;
constexpr int kSettleFrames = 40;
constexpr int kClickFrames = 8;
constexpr uint16_t kCreature = 300;  // the Marsh Rat: the attack request's target
constexpr uint16_t kCorvin = 41;

enum Stage { kJoining, kRingStage, kAuraStage, kStalagmiteAndWall, kWalk, kRemoved, kDone, kFailed };
Stage g_stage = kJoining;
int g_stageFrames = 0;
testkit::AreaShowSkills g_skills;
testkit::WallKeys g_wall{};
std::vector<IntPoint> g_wallCells;
x11test::MouseHand g_hand;
std::vector<IntPoint> g_waypoints;
size_t g_waypoint = 0;

enum Picture { kJoined, kRings, kAura, kStalagmite, kWall, kWalkedRound, kWallGone, kPictures };
const char* const kPictureNames[kPictures] = {"joined", "rings", "aura", "stalagmite", "wall", "walked-round",
                                              "wall-gone"};
std::string g_pictures[kPictures];
bool g_taken[kPictures] = {};

void fail(const char* why) {
    std::fprintf(stderr, "area show: %s (stage %d, frame %d)\n", why, g_stage, s_frameCounter);
    g_stage = kFailed;
}

void takePicture(Picture n) {
    if (g_taken[n]) return;
    testkit::writeRenderTargetPng(g_pictures[n]);
    g_taken[n] = true;
}

void next(Stage s) {
    g_stage = s;
    g_stageFrames = 0;
}

bool attack() {
    if (s_agent.sendAttackTarget(kCreature, 0, 0, 0) == 1) return true;
    fail("the attack request was not sent");
    return false;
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
    if (attack()) next(kAuraStage);
}

void watchAura() {
    const SkillEffect* aura = running(g_skills.aura, 46);
    if (!aura || aura->m_action != 1) return;
    takePicture(kAura);
    if (attack()) next(kStalagmiteAndWall);
}

void watchStalagmiteAndWall(const cACTOR& hero) {
    const SkillEffect* spike = running(g_skills.stalagmite, 70);
    if (spike && spike->dataWord(stalagmite_words::phase) == stalagmite_words::holding &&
        s_actors[kCorvin].m_wSkillSlot == spike->m_slot)
        takePicture(kStalagmite);
    if (!findKeyedEffect(g_skills.wall, g_wall.x0, g_wall.y0, g_wall.x1, g_wall.y1)) return;
    if (!wallBlocks()) return fail("the keyed wall does not block its cells");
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
    next(kWalk);
}

void stepStage() {
    cACTOR* hero = s_pPlayerActor;
    if (++g_stageFrames > kStageFrames && g_stage != kDone && g_stage != kFailed) return fail("the stage took too long");
    switch (g_stage) {
    case kJoining: {
        if (g_stageFrames < kSettleFrames) return;
        if (!hero || !getLiveActor(kCorvin)) return fail("no player actor or no Corvin");
        g_skills.ring = findSkillByName(databuild::kDemoFrostRingSkill, 0xffff, 0);
        g_skills.aura = findSkillByName(databuild::kDemoWardingAuraSkill, 0xffff, 0);
        g_skills.wall = findSkillByName(databuild::kDemoStoneWallSkill, 0xffff, 0);
        g_skills.stalagmite = findSkillByName(databuild::kDemoStalagmiteSkill, 0xffff, 0);
        g_wall = testkit::areaShowWall({static_cast<uint16_t>(hero->m_iX), static_cast<uint16_t>(hero->m_iY)});
        IntPoint cells[kWallCells];
        const int n = wallCells(g_wall.x0, g_wall.y0, g_wall.x1, g_wall.y1, cells);
        if (n <= 0) return fail("the wall's cells are off the map");
        g_wallCells.assign(cells, cells + n);
        for (const IntPoint& c : g_wallCells)
            if (s_field.isCellBlocked(c.x, c.y)) return fail("the wall's cells are blocked before the wall");
        takePicture(kJoined);
        if (attack()) next(kRingStage);
        return;
    }
    case kRingStage: return watchRing();
    case kAuraStage: return watchAura();
    case kStalagmiteAndWall: return watchStalagmiteAndWall(*hero);
    case kWalk:
        if (onWall(*hero)) return fail("the hero walked onto the wall");
        if (g_stageFrames < kClickFrames + 2 || hero->m_bMoving) return;
        std::fprintf(stderr, "walk %zu: the hero stopped at (%d, %d), the wall's row at y %d\n", g_waypoint, hero->m_iX,
                     hero->m_iY, g_wall.y0 * 32);
        // The straight way south ends in front of the wall.
        if (g_waypoint == 0 && (hero->m_iY >> 5) != g_wall.y0 - 1) return fail("the wall did not stop the walk");
        if (++g_waypoint < g_waypoints.size()) {
            clickAtMapPoint(g_waypoints[g_waypoint].x, g_waypoints[g_waypoint].y);
            g_stageFrames = 0;
            return;
        }
        if ((hero->m_iY >> 5) <= g_wall.y0) return fail("the hero did not get round the wall");
        takePicture(kWalkedRound);
        if (attack()) next(kRemoved);
        return;
    case kRemoved:
        for (const IntPoint& c : g_wallCells)
            if (s_field.isCellBlocked(c.x, c.y)) return;
        if (findKeyedEffect(g_skills.wall, g_wall.x0, g_wall.y0, g_wall.x1, g_wall.y1))
            return fail("the cells are free but the wall lives on");
        takePicture(kWallGone);
        next(kDone);
        return;
    default: return;
    }
}

void sceneInput() { g_hand.apply(); }

[[noreturn]] void runClient(const std::string& display, const std::string& folder, uint16_t port) {
    x11test::SceneScript script =
        x11test::stagedScript<&g_stage, kDone, kFailed>(stepStage, kMaxFrames, kSelectFrames);
    script.input = sceneInput;
    x11test::runScriptedScene(display, folder, port, script);
}

using X11AreaShow = x11test::DemoWorldOnDisplay;

TEST_F(X11AreaShow, RingsAuraStalagmiteAndAWallTheHeroWalksRoundUntilItIsRemoved) {
    testkit::DemoWorld world;
    resetSkillTable();
    ASSERT_TRUE(plat::setCurrentFolder(dir.path()));
    ASSERT_EQ(loadSkillTable("data/skill2.dat"), 1);
    testkit::AreaShowSkills skills;
    skills.ring = findSkillByName(databuild::kDemoFrostRingSkill, 0xffff, 0);
    skills.aura = findSkillByName(databuild::kDemoWardingAuraSkill, 0xffff, 0);
    skills.wall = findSkillByName(databuild::kDemoStoneWallSkill, 0xffff, 0);
    skills.stalagmite = findSkillByName(databuild::kDemoStalagmiteSkill, 0xffff, 0);
    for (uint16_t id : {skills.ring, skills.aura, skills.wall, skills.stalagmite}) ASSERT_NE(id, 0xffff);
    testkit::serveDemoWorld(server, world);
    testkit::serveAreaShow(server, world, skills);
    for (int i = 0; i < kPictures; ++i) g_pictures[i] = testkit::failurePngPath(kPictureNames[i]);
    const pid_t pid = fork();
    if (pid == 0) runClient(xvfb->display(), dir.path(), server.port());
    const int exitCode = x11test::serveUntilExit(server, pid);

    EXPECT_EQ(x11test::countRequests(server, 0x1025), testkit::kAreaShowStages) << "the attack requests the server saw";
    x11test::expectPictures("area show", g_pictures, kPictures);
    EXPECT_EQ(exitCode, 0);
}

}  // namespace
