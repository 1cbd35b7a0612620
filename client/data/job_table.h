#pragma once
// The unit-kind table: 2560 kinds (player jobs, monsters, NPCs) filled from the scenario's
// "job2.dat" (packed or old form), and the small fixed-size files of the loader thread.
#include <cstdint>
#include <vector>

constexpr int kJob2TableSize = 2560;
constexpr int kJob2IndexBase = 100;
constexpr int kPlayerJobCount = 26;
constexpr int kFirstPlayerJobEntry = 51;
constexpr int kJobNameTextSlot = 14;

struct Job2Entry {
    char name[32];
    uint32_t valueA;
    uint16_t ownKind;  // 0xffff: empty
    uint32_t bodySprite;
    uint32_t bodyVariation;
    uint16_t palette;
    uint16_t valueC;
    uint16_t discernerIcon;
    uint16_t category;
    uint16_t flags;  // 1: name ends in "Zin", 2: ends in "Ex", 4: record flag
    uint16_t values[10];
};

struct Job2Table {
    Job2Entry entries[kJob2TableSize];
    uint32_t monsterCount;
    std::vector<uint16_t> monsters;  // kinds of the current map's monsters

    void clearPalettes();
    const Job2Entry* findByName(const char* name) const;
    void release() {}
};
extern Job2Table g_job2Table;
void resetJob2Table();

// Prepares a 344-byte record: zero, with its ten entries at 94..173 set to (-1, 1, 100).
void prepareJob2Record(uint8_t* record);
void convertJob2Record(Job2Entry& entry, const uint8_t* record);
// Reads "job2.dat" of the current folder; 0 when it is missing or refused.
int loadJobTableFromFile();
// The language visitor for category 129 (names of the unit kinds); counts what it set.
void applyJob2Names(int category, int index, const char* text, int length, int* counter);
// The 26 player-job names into entries 51..76.
void writePlayerJobNames();

// The index book's copies of the job records, filled by the job table's load and emptied
// with the table.
extern std::vector<uint8_t> g_indexBookJobRecords;
extern int g_indexBookJobCount;
void addIndexBookJobRecord(const uint8_t* record, int totalCount);
void clearIndexBookJobRecords();
// The index book's reset on each map load; the job copies stay.
void resetIndexBook();

// ---- Small files of the loader thread ----
struct PigeonPostShop {
    uint32_t count;
    uint8_t entries[100][12];
};
extern PigeonPostShop g_pigeonPostShop;
struct JobDataForJapan {
    uint8_t records[kPlayerJobCount][26];
    uint16_t creationFlag(int job) const;
};
extern JobDataForJapan g_jobDataForJapan;
void resetSmallDataFiles();
// "data/pigeionPostShop.dat" and "data/jobDataForJapan.dat": 0 when the file is missing or
// shorter than its table, which then keeps its start values.
int loadPigeonPostShop();
int loadJobDataForJapan();
struct CloseQuestList {
    uint32_t count;
    std::vector<uint16_t> quests;
};
int loadCloseQuestList(CloseQuestList& list);
