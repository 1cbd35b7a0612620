#pragma once
// The constant name tables of the body slots: file names by name index (heroes 121-198,
// monsters 201-499, NPCs 501-600, "end" after each list) and the monsters' load modes.
#include <cstdint>

constexpr int kBodySlotCount = 500;
constexpr int kFirstMonsterBody = 201;
constexpr int kMonsterBodyCount = 299;
constexpr int kFirstNpcBody = 101;
constexpr int kNpcBodyCount = 100;
constexpr int kHeroBodyCount = 78;
constexpr int kHeroNameBase = 121;
constexpr int kNpcNameBase = 400;  // NPC body b has name index b + 400
constexpr int kBodyNameCount = 602;

enum : int { kLoadPerMap = 0, kLoadWhole = 1, kLoadBig = 2 };

// File name of name index n (heroes without extension), "end" at 199, 500 and 601, null
// where the table has none or outside 0..601.
const char* bodyFileName(int nameIndex);
// Load mode of monster body b (201..499); 0 outside that range.
int monsterLoadMode(int body);

constexpr int kJobIconCount = 26;
extern const char* const kJobIconNames[kJobIconCount];
constexpr int kMiniPetCount = 24;
extern const char* const kMiniPetNames[kMiniPetCount];
