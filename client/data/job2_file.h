#pragma once
// The packed job file "job2.dat": seed, format version 5, mode word, magic, then scrambled
// records of 768..1024 bytes that become 344-byte job records at (job id + index offset).
#include <cstddef>
#include <cstdint>

constexpr int kJob2RecordSize = 344;
constexpr uint32_t kJob2FormatVersion = 5;
constexpr uint32_t kJob2MagicA = 0x70C515C2;
constexpr uint32_t kJob2MagicB = 0x70C515C6;
constexpr uint32_t kJob2MinRecord = 768;
constexpr uint32_t kJob2MaxRecord = 1024;
constexpr int kJob2HeaderSize = 20;

// Moves one packed job record into a 344-byte record.
void expandJob2Record(const uint8_t* packed, uint8_t* record);

int loadJob2File(const uint8_t* file, size_t fileSize, uint8_t* output, size_t outputCapacity, int recordSize,
                 int recordCount, int indexOffset, int limit, int* loaded, int* highestId, uint32_t* modeWord,
                 int* skipped, char* message, size_t messageCapacity);
