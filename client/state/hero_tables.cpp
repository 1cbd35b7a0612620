/*
 * Answers lookups into three constant tables: growth by job, bonus by rebirth count and rate by
 * Knowledge. Each lookup checks its argument first, so a value outside the table gives null, 0 or
 * an end step's rate and not a read past the array.
 */
#include "client/state/hero_tables.h"

namespace {

// Rows 0..6 raise one stat by 1 per level and give 4 free points; rows 7..12 give 5 points.
constexpr int32_t kGrowth[kGrowthRows][kGrowthColumns] = {
    {1, 0, 0, 0, 0, 0, 0, 4, 0, 0},  // Strength
    {0, 0, 0, 1, 0, 0, 0, 4, 0, 0},  // Knowledge
    {0, 0, 0, 0, 0, 1, 0, 4, 0, 0},  // Charisma
    {0, 0, 0, 0, 0, 0, 1, 4, 0, 0},  // Luck
    {0, 1, 0, 0, 0, 0, 0, 4, 0, 0},  // Agility
    {0, 0, 0, 0, 1, 0, 0, 4, 0, 0},  // Wisdom
    {0, 0, 1, 0, 0, 0, 0, 4, 0, 0},  // Health
    {0, 0, 0, 0, 0, 0, 0, 5, 0, 0}, {0, 0, 0, 0, 0, 0, 0, 5, 0, 0}, {0, 0, 0, 0, 0, 0, 0, 5, 0, 0},
    {0, 0, 0, 0, 0, 0, 0, 5, 0, 0}, {0, 0, 0, 0, 0, 0, 0, 5, 0, 0}, {0, 0, 0, 0, 0, 0, 0, 5, 0, 0},
};

constexpr int kRebirthBonus[8] = {0, 100, 300, 600, 1000, 1500, 0, 0};

struct RateStep {
    int32_t threshold;
    float rate;
};
// Thresholds must stay in ascending order, and the -1 row is an end mark whose rate is never
// returned.
constexpr RateStep kKnowledgeSteps[] = {
    {0, 0.0050f},    {100, 0.0051f},  {132, 0.0052f},  {174, 0.0053f},    {230, 0.0054f},  {304, 0.0055f},
    {402, 0.0056f},  {531, 0.0057f},  {702, 0.0058f},  {928, 0.0059f},    {1227, 0.0060f}, {1577, 0.0061f},
    {1927, 0.0062f}, {2277, 0.0063f}, {2627, 0.0064f}, {2977, 0.0065f},   {3327, 0.0066f}, {3677, 0.0067f},
    {4027, 0.0068f}, {4377, 0.0069f}, {4727, 0.0070f}, {5127, 0.0071f},   {5527, 0.0072f}, {5927, 0.0073f},
    {6327, 0.0074f}, {6727, 0.0075f}, {7127, 0.0076f}, {7527, 0.0077f},   {7927, 0.0078f}, {8327, 0.0079f},
    {8727, 0.0080f}, {100000, 0.0080f}, {-1, 0.0f},
};
constexpr int kKnowledgeStepCount = static_cast<int>(sizeof(kKnowledgeSteps) / sizeof(kKnowledgeSteps[0]));

}  // namespace

const int32_t* growthRow(int job) {
    // The sign needs its own test because -1 / 2 is 0 in C++ and would pick row 0. Jobs 0 to 25
    // pass; 25 gives row 12.
    if (job < 0 || job / 2 >= kGrowthRows) return nullptr;
    return kGrowth[job / 2];
}

int rebirthBonus(int count) { return count >= 0 && count < 8 ? kRebirthBonus[count] : 0; }

float knowledgeRateFor(int knowledge) {
    if (knowledge < 0) return kKnowledgeSteps[0].rate;
    for (int i = 0; i + 1 < kKnowledgeStepCount; ++i) {
        const int32_t next = kKnowledgeSteps[i + 1].threshold;
        // Knowledge 150 stops at the 132 row, since the next threshold is 174, and gives 0.0052.
        // The -1 after 100000 leaves that row open upwards.
        if (kKnowledgeSteps[i].threshold <= knowledge && (next > knowledge || next == -1)) return kKnowledgeSteps[i].rate;
    }
    return kKnowledgeSteps[kKnowledgeStepCount - 2].rate;
}
