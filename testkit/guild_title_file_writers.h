#pragma once
// Writers of the guild-skill table "data/guildSkill.dat", the title table "data/title.dat"
// and the guild mark file "data/guildMarkInfo.dat", from plain descriptions of the records
// they hold. Every place a description does not name is an undefined record.
#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace testkit {

using Bytes = std::vector<uint8_t>;

struct GuildSkillEffectDesc {
    uint16_t kind;
    std::array<int32_t, 4> v{};  // guild-rank columns 0..3
};

struct GuildSkillDesc {
    int number = 0;               // the record's place 0..149
    std::string name;
    std::vector<GuildSkillEffectDesc> effects;  // up to six; the rest are kind 0xffff
    std::vector<std::pair<uint16_t, uint16_t>> prerequisites;  // {skill, level}, up to six
    uint16_t levelRule = 0, ruleSkillA = 0, ruleSkillB = 0;
    uint16_t maxLevel = 10;
    uint16_t guildLevelOffset = 0;
    int32_t gold = 0;
    std::string description;
    uint32_t flags = 0;
};

// The whole file (4 + 150 x 940 bytes); count is the stored count word.
Bytes writeGuildSkillFile(const std::vector<GuildSkillDesc>& skills, uint32_t count = 150);

struct TitleBonusDesc {
    uint16_t kind;
    // The ten values of levels 1..n (a level not given is all 0).
    std::vector<std::array<int32_t, 10>> levels;
};

struct TitleDesc {
    int id = 0;  // the record's place 0..255
    uint16_t rule = 0, value = 0;
    uint32_t jobBits = 0x3ffffff;  // every job
    std::string name;
    std::vector<TitleBonusDesc> bonuses;  // up to six; the rest are kind 0xffff
    std::string description;
    uint16_t flags = 0;
};

// The whole file (4 + 256 x 2728 bytes).
Bytes writeTitleFile(const std::vector<TitleDesc>& titles, uint32_t count = 256);

// Seven emblem element kinds, each four ranges {first, last}.
using GuildMarkRanges = std::array<std::array<std::pair<uint16_t, uint16_t>, 4>, 7>;
Bytes writeGuildMarkFile(const GuildMarkRanges& ranges);

// The three files below a game folder ("data/...").
void writeGuildTitleFiles(const std::string& folder, const std::vector<GuildSkillDesc>& skills,
                          const std::vector<TitleDesc>& titles, const GuildMarkRanges& marks);

}  // namespace testkit
