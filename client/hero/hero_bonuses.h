#pragma once
// What the hero's bonus steps share with the guild-skill and title tooltips: the guild-rank
// column and the per-kind formula of a guild-skill effect on the hero.
#include <cstdint>

#include "client/hero/guild_skills.h"

// The byte of m_optionBytes3 that guild skills raise (kind 64); no item option writes it.
constexpr int kGuildOptionByte = 2;

// The guild-rank column of an effect entry: rank 6 column 0, 4 column 1, 2, 3 and 5
// column 2, 1 column 3; -1 for ranks 0 and above 6 (no guild bonus).
int guildSkillColumnOfRank(int rank);

// The value one guild-skill effect kind gives the hero at level L, with Vc the column
// value of the skill's first entry and E the entry's own v[0]; job is the hero's job.
// Kinds the hero does not take give 0; a skill-level kind of another job 0xffff; a
// skill-level kind with a column value of 0 or below gives 0 (it divides by it).
int guildSkillHeroValue(int kind, int level, int vc, int e, int job);
