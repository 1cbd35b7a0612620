// The demo guild skills ("data/guildSkill.dat") and the guild mark file
// ("data/guildMarkInfo.dat"): three skills of the guild's own, the banner set 100..104
// (three banners raised bring every entry of each), and a hall skill of the second list.
#include "platform/fs.h"
#include "client/hero/guild_skills.h"
#include "testkit/guild_title_file_writers.h"
#include "tools/databuild/steps.h"

namespace databuild {

namespace {

std::vector<testkit::GuildSkillDesc> demoGuildSkills() {
    std::vector<testkit::GuildSkillDesc> skills = {
        {.number = 0, .name = "Muster Roll", .effects = {{0, {100}}, {5, {20, 15, 10, 5}}}, .maxLevel = 10,
         .description = "More members, and more heart in each."},
        {.number = 1, .name = "Iron Will", .effects = {{9, {3, 2, 2, 1}}, {48, {100}}},
         .prerequisites = {{0, 2}}, .maxLevel = 5, .gold = 10000,
         .description = "Strength and fire resistance for the guild."},
        {.number = 2, .name = "Guild Vault", .effects = {{4, {1000}}}, .maxLevel = 10, .guildLevelOffset = 0,
         .description = "Opens storage slots in the guild vault.", .flags = 1u << 2},
        {.number = 149, .name = "Hall Upkeep", .effects = {{75, {100}}}, .maxLevel = 5,
         .description = "Keeps the guild hall standing.", .flags = 1},
    };
    // The banners: each raises a stat alone; three raised together add their track bonus.
    const char* names[5] = {"Red Banner", "Green Banner", "Blue Banner", "White Banner", "Black Banner"};
    const uint16_t stats[5] = {10, 11, 12, 13, 15};
    for (int i = 0; i < 5; ++i)
        skills.push_back({.number = 100 + i, .name = names[i],
                          .effects = {{stats[i], {2, 2, 1, 1}}, {40, {200}}, {74, {100}}}, .maxLevel = 5,
                          .description = "One of the five banners of the guild."});
    return skills;
}

}  // namespace

bool buildGuildSkills(const BuildContext& ctx) {
    plat::makeFolder(ctx.gameFolder + "/data");
    const std::vector<uint8_t> skills = testkit::writeGuildSkillFile(demoGuildSkills());
    // The seven tables follow the emblem record's element order. The badge frames, base
    // shapes and patterns have free parts and three classes unlocked one by one (the rest
    // never); the palettes and colours are all free.
    testkit::GuildMarkRanges marks{};
    for (auto& kind : marks) kind = {{{0, 255}, {0xffff, 0}, {0xffff, 0}, {0xffff, 0}}};
    marks[kMarkTableBadge] = {{{0, 49}, {50, 69}, {70, 84}, {85, 94}}};
    marks[kMarkTableShape] = {{{0, 3}, {4, 5}, {6, 7}, {8, 8}}};
    marks[kMarkTablePattern] = {{{0, 9}, {10, 19}, {20, 29}, {30, 35}}};
    const std::vector<uint8_t> markFile = testkit::writeGuildMarkFile(marks);
    return plat::writeFileAtomically(ctx.gameFolder + "/data/guildSkill.dat", skills.data(), skills.size()) &&
           plat::writeFileAtomically(ctx.gameFolder + "/data/guildMarkInfo.dat", markFile.data(), markFile.size());
}

}  // namespace databuild
