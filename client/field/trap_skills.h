#pragma once
// The trap skill table of "data/trapSkill.dat", read whole at start: what the trap-hit
// messages show for each of the 100 trap skills.
#include <cstddef>
#include <cstdint>

constexpr int kTrapSkillCount = 100;
constexpr int kTrapSkillRecordSize = 80;
constexpr int kTrapSkillFileSize = kTrapSkillCount * kTrapSkillRecordSize;  // 8000
constexpr int kTrapSkillSoundSize = 32;
constexpr uint16_t kNoTrapSkill = 0xffff;

// The record bytes as the file holds them, with the fields the client reads.
struct TrapSkillRecord {
    uint8_t b[kTrapSkillRecordSize];

    uint16_t id() const;            // +0; 0xffff: no record
    uint16_t displayValues() const; // +44: bits 4-7 and 8-11 go to the hit display
    uint16_t hitEffect() const;     // +46: the hit display's effect number
    // +48: the sound file's name, terminated here even when it fills its 32 bytes.
    void soundName(char out[kTrapSkillSoundSize + 1]) const;
};
static_assert(sizeof(TrapSkillRecord) == kTrapSkillRecordSize);

struct cTrapSkillManager {
    TrapSkillRecord records[kTrapSkillCount];
    // Record n for n in 0..99 when its id is not 0xffff; else null.
    const TrapSkillRecord* getTrapSkill(int n) const;
};

extern cTrapSkillManager s_trapSkills;

// The file's bytes into the table; false (the table left empty) unless it is 8000 bytes.
bool parseTrapSkills(const uint8_t* data, size_t size, cTrapSkillManager& out);
// "data/trapSkill.dat" below the install folder; 0 with the error box when it is missing or
// not a whole table.
int loadTrapSkills();
void resetTrapSkills();
