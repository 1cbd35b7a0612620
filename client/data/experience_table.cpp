#include "client/data/experience_table.h"

namespace {

struct ExperienceTable {
    uint32_t entries[kExperienceLevels];
    ExperienceTable() {
        constexpr uint32_t kGiven[] = {0, 250, 420, 770, 1200, 1710, 2300};
        constexpr int kGivenCount = static_cast<int>(sizeof(kGiven) / sizeof(kGiven[0]));
        for (int level = 0; level < kGivenCount; ++level) entries[level] = kGiven[level];
        // Only levels 1-6 are given; the rest is our own choice (the data floor's design page,
        // values the rules leave open): from level 7 on each step is 80 more than the one before it, as from level
        // 3 to 6 (350, 430, 510, 590); level 9999 then needs about 4.0e9, inside 32 bits.
        uint32_t step = 590;
        for (int level = kGivenCount; level < kExperienceLevels; ++level) {
            step += 80;
            entries[level] = entries[level - 1] + step;
        }
    }
};

const ExperienceTable& table() {
    static const ExperienceTable t;
    return t;
}

}  // namespace

uint32_t experienceTableEntry(int level) {
    if (level < 0 || level >= kExperienceLevels) return 0;
    return table().entries[level];
}
