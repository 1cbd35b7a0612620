// The three guild and title files as the testkit writes them, and bonus templates with
// every placeholder form.
#include <cstring>

#include "engine/core/byte_order.h"
#include "testkit/guild_title_file_writers.h"
#include "tests/fuzz/seeds/seeds.h"

DV_FUZZ_SEEDS(guild_title_files) {
    // The numbers jump from 1 to 149, and some effects list four values while others list one.
    std::vector<testkit::GuildSkillDesc> skills = {
        {.number = 0, .name = "Muster", .effects = {{0, {50, 40, 30, 20}}, {5, {10, 8, 6, 4}}, {76, {1, 2, 0, 3}}},
         .prerequisites = {{1, 2}}, .levelRule = 1, .ruleSkillA = 1, .ruleSkillB = 2, .gold = 5000, .flags = 0x1e},
        {.number = 1, .name = "Rally", .effects = {{18, {2, 2, 2, 2}}, {64, {100}}}},
        {.number = 149, .name = "Hall", .effects = {{45, {7}}}, .flags = 1},
    };
    // Adds skills 100 to 104, which have effects but no name.
    for (int n = 100; n < 105; ++n) skills.push_back({.number = n, .effects = {{1, {10}}, {74, {100}}}});
    out.push_back({"guild_skills", testkit::writeGuildSkillFile(skills)});
    std::array<int32_t, 10> level{};
    // One array of ten equal values serves every bonus below; bonus 23 takes it twice.
    level.fill(3);
    out.push_back({"titles", testkit::writeTitleFile({
                                 {.id = 1, .rule = 1, .value = 100, .name = "Warden",
                                  .bonuses = {{23, {level, level}}, {14, {level}}, {28, {level}}}},
                                 {.id = 2, .rule = 2, .value = 3, .name = "Scout", .bonuses = {{0, {level}}}},
                             })});
    testkit::GuildMarkRanges marks{};
    // Every entry gets the same four ranges, which follow on from each other without overlapping.
    for (auto& t : marks) t = {{{0, 9}, {10, 19}, {20, 29}, {30, 39}}};
    out.push_back({"marks", testkit::writeGuildMarkFile(marks)});
}

DV_FUZZ_SEEDS(title_template) {
    // Besides plain and signed places, these hold printf marks, a letter and a two-digit number in
    // brackets, and brackets that never close.
    const char* templates[] = {"Attack [+0] and [1]", "[0] of [2] for [1]", "%d and %d", "[+9][x][12][+3 end [",
                               "rate [0] / [+1] / [2]"};
    // The bound must match the number of templates: a sixth one would be left out until it is
    // raised.
    for (int i = 0; i < 5; ++i) {
        // A seed is one index byte, ten 32-bit values (40 bytes), then the template text from
        // offset 41.
        std::vector<uint8_t> seed(1 + 40, 0);
        seed[0] = static_cast<uint8_t>(i);
        // The values run from -5000 to 6106 and are negative up to v = 4 (-64). The cast keeps the
        // bits of the negative ones.
        for (int v = 0; v < 10; ++v) writeU32LE(seed.data() + 1 + 4 * v, static_cast<uint32_t>(v * 1234 - 5000));
        // strlen leaves out the terminating zero, so the text ends where the seed ends.
        seed.insert(seed.end(), templates[i], templates[i] + std::strlen(templates[i]));
        out.push_back({"template_" + std::to_string(i), seed});
    }
}
