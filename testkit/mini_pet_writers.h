#pragma once
// Mini-pet data for tests, the demo world and the demo builder: the 52-byte pet record of the
// character data and the pet update, pet skill records and pet-set records of the skill
// table. Each field is written at its offset here, independently of the client's reader.
#include <cstdint>
#include <string>
#include <vector>

#include "testkit/data_writers.h"

namespace testkit {

struct MiniPetSkill {
    uint16_t skill = 0;
    int level = 0;
    bool off = false;
};

struct MiniPetFields {
    int level = 1;         // 0 = empty slot
    int kind = 0;          // 0..23
    uint16_t value = 0;    // the pet value (text 66)
    int endYear = 0, endMonth = 0, endDay = 0, endHour = 0, endMinute = 0;  // year - 2000
    int unspentPoints = 0;
    bool boost = false, doubleBoost = false;
    int32_t tallies[3] = {0, 0, 0};
    std::string name;      // up to 10 bytes
    std::vector<MiniPetSkill> skills;  // up to 11 words
};
Bytes writeMiniPetRecord(const MiniPetFields& pet);

// A pet skill: the pet kind it belongs to (0..23, or an element 0..5 for all its stages),
// its class (3 stat skill, 6 keyed skill, 23 attack skill), innate, the set boost, the
// first pet values and the status entries of a stat skill {code, x (base), y (per level)}.
struct PetSkillFields {
    int16_t id = 0;
    std::string name;
    uint32_t owner = 0;
    int skillClass = 3;
    bool innate = false;
    bool setBoost = false;
    std::vector<int16_t> petValues;
    std::vector<StatusEntryFields> entries;
};
Bytes writePetSkillImage(const PetSkillFields& fields);

// A pet-set record: one required kind per pet slot (-1 any, a kind below 100, or 100 +
// element), its bonus type (8 or 9 count in the client) and value.
struct PetSetFields {
    int16_t id = 0;
    std::string name;
    int16_t kinds[16];
    int16_t bonusType = 8;
    int16_t bonusValue = 1;
};
Bytes writePetSetImage(const PetSetFields& fields);

}  // namespace testkit
