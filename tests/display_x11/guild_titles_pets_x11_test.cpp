// The hero's guild, titles, mini-pets and companion on a real X display, from the demo data
// set, against the test server's demo world: Wanderer joins; the join's guild request
// (0x108C) brings the guild record (0x11CE) and the members in two chunks (0x1202); the
// hired companion stands in its slot. Each of the three sources of the recompute is then
// seen in the hero's stats against a recompute without it: the Wanderer title (Strength,
// Agility, Health, base HP), the guild's skills (Strength, Agility, fire resistance, flat
// HP) and the two active pets (Strength, attack, resistances). The title, guild-skill and
// pet tooltips are then drawn apart from each other in the shared tooltip box and written to a PNG
// for a person to look at (its path is printed). The scene steps in the present, where the
// tooltips are drawn and the picture taken. Skips itself when Xvfb or the demo data
// builder is missing.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "client/field/actor.h"
#include "client/hero/guild_skills.h"
#include "client/hero/hero.h"
#include "client/hero/hero_bonuses.h"
#include "client/hero/mini_pet.h"
#include "client/hero/title_manager.h"
#include "client/state/guild_info.h"
#include "engine/ui/tooltip.h"
#include "testkit/png_writer.h"
#include "testkit/test_server.h"
#include "testkit/test_server_guild_show.h"
#include "tests/display_x11/scripted_scene.h"

namespace {

constexpr int kMaxFrames = 3000;
constexpr int kSelectFrames = 30;
constexpr int kShownFrames = 10;  // presented frames with the tooltips before the picture
constexpr int kTipSize = 4096;

enum Stage { kJoining, kShowing, kDone, kFailed };
Stage g_stage = kJoining;
std::string g_picture;
char g_titleTip[kTipSize], g_guildTip[kTipSize], g_petTip[kTipSize];
int g_shown = 0;

void fail(const char* why) {
    std::fprintf(stderr, "guild, titles and pets: %s (stage %d, frame %d)\n", why, g_stage, s_frameCounter);
    g_stage = kFailed;
}

struct Stats {
    int strength, agility, health, attackPercent, resistAll, fireResist, hpFlat, hpBase;
    bool operator==(const Stats&) const = default;
};

Stats heroStats() {
    const CHero& h = s_hero;
    return {h.m_modStats[kGrowStrength].permanent, h.m_modStats[kGrowAgility].permanent,
            h.m_modStats[kGrowHealth].permanent,   h.m_attackPercentBonus,
            h.m_modResistAll.permanent,            h.m_modResist[0].permanent,
            h.m_hpFlat,                            h.m_hpBase};
}

Stats minus(const Stats& a, const Stats& b) {
    return {a.strength - b.strength,         a.agility - b.agility,       a.health - b.health,
            a.attackPercent - b.attackPercent, a.resistAll - b.resistAll, a.fireResist - b.fireResist,
            a.hpFlat - b.hpFlat,             a.hpBase - b.hpBase};
}

void printShare(const char* source, const Stats& s) {
    std::fprintf(stderr,
                 "%s add Strength %d, Agility %d, Health %d, attack %d %%, resistances %d, fire %d, HP %d, base HP %d\n",
                 source, s.strength, s.agility, s.health, s.attackPercent, s.resistAll, s.fireResist, s.hpFlat,
                 s.hpBase);
}

// One source's share of the stats: the recompute with it against one without it; `remove`
// takes the source away and gives back what puts it again.
template <typename Remove>
Stats shareOf(Remove remove) {
    s_hero.recomputeStats(1, 0, 1);
    const Stats with = heroStats();
    auto restore = remove();
    s_hero.recomputeStats(1, 0, 1);
    const Stats without = heroStats();
    restore();
    s_hero.recomputeStats(1, 0, 1);
    return minus(with, without);
}

Stats titleShare() {
    return shareOf([] {
        auto kept = std::make_shared<std::array<TitleEntry, kHeroTitles>>();
        std::copy(std::begin(s_hero.m_titles), std::end(s_hero.m_titles), kept->begin());
        for (TitleEntry& t : s_hero.m_titles) t = {255, 0};  // every entry empty
        return [kept] { std::copy(kept->begin(), kept->end(), std::begin(s_hero.m_titles)); };
    });
}

Stats guildShare() {
    return shareOf([] {
        const uint16_t id = s_hero.m_guildId;
        s_hero.m_guildId = kNoGuild;
        return [id] { s_hero.m_guildId = id; };
    });
}

Stats petShare() {
    return shareOf([] {
        const uint16_t first = s_hero.m_activePet, second = s_hero.m_activePet2;
        s_hero.m_activePet = s_hero.m_activePet2 = kNoMiniPet;
        return [first, second] {
            s_hero.m_activePet = first;
            s_hero.m_activePet2 = second;
        };
    });
}

bool guildArrived() {
    return g_guild.m_wGuildId == testkit::kDemoGuildId && g_guild.m_wMemberCount == 5 && !(s_hero.m_pendingFlags & 1);
}

// The hired companion in row 0, on its creature's actor.
bool companionArrived() {
    const cACTOR* a = s_hero.getCompanionActor(0);
    return a && a->m_wId == testkit::kDemoCompanionActor && s_hero.isCompanionActor(testkit::kDemoCompanionActor);
}

bool checkShares() {
    // The Wanderer title at level 2: Strength, Agility and Health +3, base HP +6 (hundredths).
    const Stats title = titleShare();
    printShare("the titles", title);
    if (title != Stats{3, 3, 3, 0, 0, 0, 0, 600}) return fail("the title did not reach the hero's stats"), false;
    // As master (column 0), every entry of a skill taking the column value of its first entry:
    // Iron Will 2 gives Strength 2 x 3 and fire resistance 2 x 100 / 100; Muster Roll 2 flat HP
    // 2 x 100 (its first entry, the member limit's, holds 100); the Red Banner 3, alone of
    // its set, only its first entry: Agility 3 x 2.
    const Stats guild = guildShare();
    printShare("the guild's skills", guild);
    if (guild != Stats{6, 6, 0, 0, 0, 2, 200, 0}) return fail("the guild skills did not reach the hero's stats"), false;
    // "Ember Might" at level 3: Strength (3 x 200) / 100; "Salamander Fury" at 2: attack +2 %;
    // "Tide Ward" at 1: every resistance (1 x 100 + 100) / 100.
    const Stats pets = petShare();
    printShare("the pets", pets);
    if (pets != Stats{6, 0, 0, 2, 2, 0, 0, 0}) return fail("the pets' skills did not reach the hero's stats"), false;
    return true;
}

bool buildTooltips() {
    const TitleRecord* title = s_titleManager.getTitle(testkit::kDemoTitleWanderer);
    const TitleEntry* owned = s_hero.findTitle(testkit::kDemoTitleWanderer);
    if (!title || !owned) return fail("the Wanderer title is not the hero's"), false;
    std::snprintf(g_titleTip, sizeof g_titleTip, "%s",
                  buildTitleTooltip(*title, owned->level, s_hero.titleHeroValue(owned->id)));
    const char* guildTip = buildGuildSkillTooltip(g_guild, testkit::kDemoIronWill,
                                                  g_guild.m_bSkillLevel[testkit::kDemoIronWill]);
    if (!guildTip) return fail("no guild-skill tooltip"), false;
    std::snprintf(g_guildTip, sizeof g_guildTip, "%s", guildTip);
    s_hero.m_selectedMiniPet = 0;
    if (buildMiniPetTooltip(*s_hero.getMiniPet(0), g_petTip, sizeof g_petTip) <= 0) return fail("no pet tooltip"), false;
    std::fprintf(stderr, "title tooltip:\n%s\nguild-skill tooltip:\n%s\npet tooltip:\n%s\n", g_titleTip, g_guildTip,
                 g_petTip);
    return true;
}

void checkJoin() {
    // What the join still waits for, now and then, for a scene that runs out of frames.
    if (s_frameCounter % 500 == 499)
        std::fprintf(stderr, "waiting: data %d, pets %d, guild %u members %u pending %u, companion %d (slot actor %u)\n",
                     static_cast<int>(s_hero.m_awaitCharacterData), s_hero.countMiniPets(), unsigned{g_guild.m_wGuildId},
                     unsigned{g_guild.m_wMemberCount}, unsigned{s_hero.m_pendingFlags & 1}, companionArrived() ? 1 : 0,
                     unsigned{s_hero.m_companions[0].actor()});
    if (s_hero.m_awaitCharacterData || s_hero.countMiniPets() != 2 || !guildArrived() || !companionArrived()) return;
    if (s_hero.m_activePet != 0 || s_hero.m_activePet2 != 1) return fail("the active pets are not the first two");
    if (std::strcmp(s_hero.m_guildName, testkit::kDemoGuildName) != 0) return fail("the hero's guild name was not copied");
    if (!checkShares() || !buildTooltips()) return;
    g_stage = kShowing;
}

// The three tooltips over the world, each framed by the shared box: the title's and under
// it the guild skill's on the left, the pet's on the right.
void drawTooltips() {
    const struct {
        int x, y;
        const char* text;
    } tips[] = {{8, 40, g_titleTip}, {8, 150, g_guildTip}, {530, 40, g_petTip}};
    for (const auto& tip : tips) {
        s_frameBox.popupTip(nullptr, tip.x, tip.y, nullptr, 0xFFFFFF, tip.text, 0, 100000);
        s_frameBox.Draw();
    }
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

TEST_F(X11GuildTitlesPets, TheJoinBringsGuildTitlesPetsAndCompanionWhoseBonusesChangeTheStatsAndTheirTooltipsAreDrawn) {
    testkit::DemoWorld world;
    testkit::serveDemoWorld(server, world);
    g_picture = testkit::failurePngPath("guild-titles-pets");
    const pid_t pid = fork();
    if (pid == 0)
        x11test::runScriptedScene(xvfb->display(), dir.path(), server.port(),
                                  x11test::stagedScript<&g_stage, kDone, kFailed>(stepStage, kMaxFrames, kSelectFrames));
    EXPECT_EQ(x11test::serveUntilExit(server, pid), 0);
    EXPECT_EQ(x11test::countRequests(server, 0x108c), 1);
    x11test::expectPictures("guild, titles and pets", &g_picture, 1);
}

}  // namespace
