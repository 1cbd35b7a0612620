#pragma once
// The packed skill file: a seed, a mode word, then scrambled records of any size 256..32512
// that are moved byte by byte into the 2092-byte skill record image.
#include <cstddef>
#include <cstdint>

constexpr int kSkillRecordSize = 2092;
constexpr int kSkillCapacity = 4096;
constexpr uint32_t kRawSkillMagic = 0xABCD1234;  // the raw skill file; refused by the packed reader
constexpr uint32_t kPackedSkillMinRecord = 256;
constexpr uint32_t kPackedSkillMaxRecord = 32512;
constexpr int kPackedSkillHeaderSize = 20;

// Where destination byte d of the 2092-byte image comes from in a packed record; -1 for a
// byte that stays 0.
int packedSkillSourceOffset(int destination);
// Moves one packed record of `recordSize` bytes into the image (which the caller zeroed)
// and rebuilds its flag words, value x10 fields and status entries.
void expandPackedSkillRecord(const uint8_t* packed, uint32_t recordSize, uint16_t index, uint8_t* image);
void fixSkillStatusEntries(uint8_t* image);

// 0/1; every refusal writes its text into `message` (cut to its capacity). loaded, highest
// and mode may be null.
int loadPackedSkillTable(const uint8_t* file, size_t fileSize, uint8_t* output, size_t outputCapacity,
                         int recordSize, int recordCount, int* loaded, int* highestIndex, uint32_t* modeWord,
                         char* message, size_t messageCapacity);
