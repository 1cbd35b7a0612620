#pragma once
// The experience that fills each level 0..9999. The first entries are the game's own; the
// rest follow one increasing rule, which the test server shares.
#include <cstdint>

constexpr int kExperienceLevels = 10000;

// 0 for a level outside the table.
uint32_t experienceTableEntry(int level);
