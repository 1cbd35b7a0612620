// The demo titles ("data/title.dat"): a handful of titles whose bonuses reach the hero's
// stats, bag, shop, regeneration and resistances, and the templates that describe them.
#include "platform/fs.h"
#include "testkit/guild_title_file_writers.h"
#include "tools/databuild/steps.h"
#include "tools/databuild/title_table_texts.h"

namespace databuild {

namespace {

using Level = std::array<int32_t, 10>;

// Levels 1..n of a bonus whose first values grow by `step` a level from `first`.
std::vector<Level> growing(int levels, std::initializer_list<int32_t> first, int32_t step) {
    // Takes at most ten values in `first`, since v[i++] below is not checked against the array's
    // size.
    std::vector<Level> out;
    for (int l = 0; l < levels; ++l) {
        // Zeroes all ten values, so the ones `first` does not give stay 0.
        Level v{};
        size_t i = 0;
        // A 0 in `first` marks an unused place and stays 0 at each level instead of growing. With
        // {2, 2, 0, 0, 0, 0, 2, 5, 5} and step 1, the third level (l = 2) is {4, 4, 0, 0, 0, 0, 4,
        // 7, 7, 0}.
        for (int32_t x : first) v[i++] = x == 0 ? 0 : x + step * l;
        out.push_back(v);
    }
    return out;
}

// Each bonus pairs a kind with its levels, and the kind must have a template in
// demoTitleBonusTexts. A step of 0 with one level gives a fixed bonus.
std::vector<testkit::TitleDesc> demoTitles() {
    return {
        {.id = 1, .rule = 0, .value = 1, .name = "Wanderer",
         .bonuses = {{23, growing(3, {2, 2, 0, 0, 0, 0, 2, 5, 5}, 1)}},
         .description = "Walked every road out of Oldharbor."},
        {.id = 2, .rule = 1, .value = 20, .name = "Veteran",
         .bonuses = {{24, growing(5, {1, 1, 1, 1, 1, 1}, 1)}, {17, growing(5, {2}, 2)}},
         .description = "Has stood in the front line more than once."},
        {.id = 3, .rule = 0, .value = 5, .name = "Merchant",
         .bonuses = {{1, growing(1, {36}, 0)}, {4, growing(1, {2}, 0)}, {15, growing(1, {300}, 0)}},
         .description = "Knows what a thing is worth."},
        {.id = 4, .rule = 1, .value = 10, .name = "Seer",
         .bonuses = {{14, growing(10, {100, 3}, 10)}},
         .description = "Reads a monster at a glance."},
        {.id = 5, .rule = 0, .value = 10, .name = "Duelist",
         .bonuses = {{12, growing(3, {5}, 5)}, {13, growing(3, {10}, 10)}},
         .description = "Fights best where the fighting is fair."},
        {.id = 6, .rule = 2, .value = 3, .jobBits = 0x30, .name = "Scholar",
         .bonuses = {{0, growing(3, {1}, 1)}, {28, growing(1, {0, 0, 0, 5, 10}, 0)}},
         .description = "Studied at the old library of the vale."},
    };
}

}  // namespace

// buildTextData stores these templates in the text data while buildTitleTable writes the values to
// title.dat, so a changed kind or value order needs both steps run again. "[n]" counts from 0: the
// Merchant's {2} fills the "[+0]" of kind 4.
std::vector<std::pair<uint32_t, std::string>> demoTitleBonusTexts() {
    return {
        {0, "Skill levels [+0] of at most [2], for [1] skills"},
        {1, "Bag slots: [0]"},
        {4, "Personal shop rows [+0]"},
        {12, "Attack on battlefields [+0]"},
        {13, "Rest recovery [+0] percent"},
        {14, "Reads monsters up to level [0]: [1], and [2]"},
        {15, "Shop prices [0] percent lower"},
        {17, "Guild bonuses [+0] each"},
        {23, "Stats"},
        {24, "Resistances [+0] [+1] [+2] [+3] [+4] [+5]"},
        {28, "Party experience +%d, drops +%d"},
    };
}

bool buildTitleTable(const BuildContext& ctx) {
    const std::vector<uint8_t> bytes = testkit::writeTitleFile(demoTitles());
    // Made here too, so the step does not rely on the text data step having created the folder.
    plat::makeFolder(ctx.gameFolder + "/data");
    return plat::writeFileAtomically(ctx.gameFolder + "/data/title.dat", bytes.data(), bytes.size());
}

}  // namespace databuild
