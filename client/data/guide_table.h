#pragma once
// The guide data: by player level, the recommended hunting maps, quests and further
// entries with their level ranges ("guideSystemLevelQuest.dat"), the field maps' names
// ("fieldInfo.dat") and the guide's texts and map names from the language file.
#include <cstdint>

class LanguageTable;

constexpr int kGuideRecordCapacity = 48;
constexpr int kGuideMapCount = 2048;
constexpr int kGuideNameSize = 64;
constexpr int kGuidePoolSize = 512;

#pragma pack(push, 2)
struct GuideMapEntry {
    uint16_t tagKind, lowLevel, highLevel, map;
};
struct GuideMapEntry2 {
    uint16_t tagKind, lowLevel, highLevel, map, extra;
};
struct GuideQuestEntry {
    uint16_t first, lowLevel, highLevel, fourth, valueCount;
    uint16_t maps[24];
};
struct GuideNamedEntry {
    uint16_t first, level, map;
    char name[64];
    char text[96];
};
#pragma pack(pop)
static_assert(sizeof(GuideMapEntry) == 8 && sizeof(GuideMapEntry2) == 10);
static_assert(sizeof(GuideQuestEntry) == 58 && sizeof(GuideNamedEntry) == 166);

struct GuideRecord {
    uint16_t id;  // the player level from which the record applies
    uint32_t count1;
    GuideMapEntry list1[20];
    uint32_t count2;
    GuideMapEntry2 list2[16];
    uint32_t count3;
    GuideQuestEntry list3[24];
    uint32_t count4;
    GuideNamedEntry list4[20];
};
static_assert(sizeof(GuideRecord) == 5052, "guide records are 5052 bytes");

class GuideTable {
public:
    // 1 when the file is a guide file; the records read before a cut stay.
    int load(const char* path);
    int loadFieldInfo(const char* path);
    void applyLanguage(const LanguageTable& language);
    void clear();

    const char* getMapName(int map) const;
    const char* getFieldMapName(int map) const;
    const char* getTab2Text(int record, int n) const;  // pool A
    const char* getTab3Text(int record, int n) const;  // pool C
    const char* getPoolBText(int record, int n) const;
    const GuideRecord* findBandByLevel(int level) const;
    // The band record at position n (from 0), or null outside the table.
    const GuideRecord* getRecord(int n) const;

    struct Pool {
        char texts[kGuidePoolSize][kGuideNameSize];
        int first[kGuideRecordCapacity];
        int count[kGuideRecordCapacity];
        int nextFree;
    };

    int m_loaded = 0;
    uint16_t m_version = 0;
    int m_recordCount = 0;
    int m_truncated = 0;
    GuideRecord m_records[kGuideRecordCapacity];
    char m_fieldNames[kGuideMapCount][kGuideNameSize];
    uint8_t m_fieldNameSet[kGuideMapCount];
    char m_languageNames[kGuideMapCount][kGuideNameSize];
    uint8_t m_languageNameSet[kGuideMapCount];
    Pool m_pools[3];  // A, B, C
};

extern GuideTable s_guideTable;

// The tag text of a list-1 or list-2 entry's kind (its low three bits).
const char* getGuideMapTag(int kind);

void resetGuideTable();
