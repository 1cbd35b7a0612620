// The hero's guild, titles and mini-pets on a real X display, from the demo data set,
// against the test server's demo world and its guild show: Wanderer joins with two active
// mini-pets, whose skills the world entry's recompute puts into the hero's stats (the
// salamander's Strength and attack, the water spirit's resistances, seen against a recompute
// without them); the pet tooltip is then drawn in the shared tooltip box and written to a
// PNG for a person to look at (its path is printed). The scene steps in the present, where
// the tooltips are drawn and the picture taken. Skips itself when Xvfb or the demo data
// builder is missing.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "client/hero/hero.h"
#include "client/data/skill_table.h"
#include "client/hero/mini_pet.h"
#include "engine/core/byte_order.h"
#include "engine/ui/tooltip.h"
#include "testkit/demo_mini_pets.h"
#include "testkit/png_writer.h"
#include "testkit/test_server.h"
#include "testkit/test_server_guild_show.h"
#include "tests/display_x11/scripted_scene.h"

namespace {

constexpr int kMaxFrames = 3000;
constexpr int kSelectFrames = 30;
constexpr int kShownFrames = 10;  // presented frames with the tooltips before the picture

enum Stage { kJoining, kShowing, kDone, kFailed };
Stage g_stage = kJoining;
std::string g_picture;
char g_petTip[2096];
int g_shown = 0;

void fail(const char* why) {
    std::fprintf(stderr, "guild, titles and pets: %s (stage %d, frame %d)\n", why, g_stage, s_frameCounter);
    g_stage = kFailed;
}

struct Stats {
    int strength, attackPercent, resistAll;
};

Stats heroStats() {
    return {s_hero.m_modStats[kGrowStrength].permanent, s_hero.m_attackPercentBonus, s_hero.m_modResistAll.permanent};
}

// The pets' share of the stats: a recompute without the active pets against one with them.
Stats petShare() {
    const uint16_t first = s_hero.m_activePet, second = s_hero.m_activePet2;
    s_hero.m_activePet = s_hero.m_activePet2 = kNoMiniPet;
    s_hero.recomputeStats(1, 0, 1);
    const Stats without = heroStats();
    s_hero.m_activePet = first;
    s_hero.m_activePet2 = second;
    s_hero.recomputeStats(1, 0, 1);
    const Stats with = heroStats();
    return {with.strength - without.strength, with.attackPercent - without.attackPercent,
            with.resistAll - without.resistAll};
}

void checkJoin() {
    if (s_hero.m_awaitCharacterData || s_hero.countMiniPets() != 2) return;
    if (s_hero.m_activePet != 0 || s_hero.m_activePet2 != 1) return fail("the active pets are not the first two");
    // The demo skill file's packed form cannot carry the pet skills' kind and class: their
    // records go into the loaded table here.
    for (const testkit::Bytes& image : testkit::demoPetSkillImages())
        std::memcpy(skillRecords()[readU16LE(image.data())].b, image.data(), image.size());
    // "Ember Might" at level 3: Strength (3 x 200) / 100; "Salamander Fury" at 2: attack +2 %;
    // "Tide Ward" at 1: every resistance (1 x 100 + 100) / 100.
    const Stats share = petShare();
    std::fprintf(stderr, "the pets add Strength %d, attack %d %%, resistances %d\n", share.strength,
                 share.attackPercent, share.resistAll);
    if (share.strength != 6 || share.attackPercent != 2 || share.resistAll != 2)
        return fail("the pets' skills did not reach the hero's stats");
    // not built yet: the guild record of the join's 0x108C (0x11CE and two 0x1202 chunks) with
    // a guild skill, and a title with its bonus, in the hero's stats (from the guild message
    // writers and the title and guild-skill tables).
    s_hero.m_selectedMiniPet = 0;
    if (buildMiniPetTooltip(*s_hero.getMiniPet(0), g_petTip, sizeof g_petTip) <= 0) return fail("no pet tooltip");
    std::fprintf(stderr, "pet tooltip:\n%s\n", g_petTip);
    g_stage = kShowing;
}

// The tooltips over the world, each framed by the shared box.
void drawTooltips() {
    // not built yet: the title tooltip (buildTitleTooltip) and the guild-skill tooltip, left
    // of the pet's.
    s_frameBox.popupTip(nullptr, 520, 40, nullptr, 0xFFFFFF, g_petTip, 0, 100000);
    s_frameBox.Draw();
}

void stepStage() {
    switch (g_stage) {
    case kJoining: return checkJoin();
    case kShowing:
        drawTooltips();
        if (++g_shown < kShownFrames) return;
        testkit::writeRenderTargetPng(g_picture);
        g_stage = kDone;
        return;
    default: return;
    }
}

using X11GuildTitlesPets = x11test::DemoWorldOnDisplay;

TEST_F(X11GuildTitlesPets, TheJoinBringsThePetsWhoseSkillsChangeTheStatsAndTheirTooltipIsDrawn) {
    testkit::DemoWorld world;
    testkit::serveDemoWorld(server, world);
    testkit::serveGuildShow(server, world);
    g_picture = testkit::failurePngPath("guild-titles-pets");
    const pid_t pid = fork();
    if (pid == 0)
        x11test::runScriptedScene(xvfb->display(), dir.path(), server.port(),
                                  x11test::stagedScript<&g_stage, kDone, kFailed>(stepStage, kMaxFrames, kSelectFrames));
    EXPECT_EQ(x11test::serveUntilExit(server, pid), 0);
    x11test::expectPictures("guild, titles and pets", &g_picture, 1);
}

}  // namespace
