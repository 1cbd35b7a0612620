#pragma once
// The quest tables of the scenario (quests and part-time jobs, each quest with six stage
// scripts) and the chapter manager with its story texts.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/byte_order.h"

constexpr int kQuestRecordSize = 768;
constexpr int kQuestBlockSize = 12772;
constexpr int kQuestStages = 6;
constexpr int kQuestScriptTextSize = 2048;
constexpr int kQuestListCapacity = 256;

struct QuestItemEntry {
    uint16_t templateIndex;
    uint16_t count;
};
struct QuestNameEntry {
    uint16_t number;
    int16_t numericName;  // -1 when the name is a text
    std::string name;
};

// One stage's script. Empty texts stand for absent ones.
struct QuestScript {
    std::vector<uint16_t> fields;
    std::vector<QuestItemEntry> items;
    std::vector<QuestNameEntry> npcs;
    std::vector<QuestNameEntry> monsters;
    int16_t clientNpc = -1;
    std::string valueText, checkerText, clientText, scriptText, countDownText;
    int16_t clientNumber = -1;
    uint16_t flags = 0;  // 1 clearClient, 2 clearValue

    void clear() { *this = QuestScript{}; }
};

struct QuestRecord {
    uint8_t b[kQuestRecordSize];  // the stored image; bytes 66..377 are held as `scripts`
    QuestScript scripts[kQuestStages];

    uint16_t u16(int offset) const { return readU16LE(b + offset); }
    int16_t number() const { return static_cast<int16_t>(u16(0)); }
    const char* name() const { return reinterpret_cast<const char*>(b + 2); }
    uint16_t kind() const { return u16(378); }
    const char* defaultClientText() const { return reinterpret_cast<const char*>(b + 392); }
    const char* npcName() const { return reinterpret_cast<const char*>(b + 602); }
    uint16_t npcKey() const { return u16(620); }
    const char* defaultValueText() const { return reinterpret_cast<const char*>(b + 630); }
    uint16_t numericGiver() const { return u16(766); }

    int allowsJob(int job) const;
};

// The stage accessors of a quest's scripts.
namespace QuestScriptTable {
int getClientId(const QuestRecord& quest, int stage);
int getClientNumber(const QuestRecord& quest, int stage);
const char* getClientText(const QuestRecord& quest, int stage);
const char* getValueText(const QuestRecord& quest, int stage);
const char* getTitle(const QuestRecord& quest, int stage, int preferChecker);
int hasNpc(const QuestRecord& quest, const char* name, int stage, int number, int numericName);
int hasMonster(const QuestRecord& quest, const char* name, int stage, int number, int numericName);
}  // namespace QuestScriptTable

int isItemExempt(const char* name);
// Fills stage `stage` of the quest from its script text; false when the script had an error.
bool parseQuestScript(QuestRecord& quest, int stage, const char* text);

// The current date as the server last reported it (quests' date windows).
struct QuestDate {
    int year, month, day;
};
extern QuestDate g_questServerDate;

class QuestTable {
public:
    uint32_t count() const { return static_cast<uint32_t>(m_records.size()); }
    QuestRecord* record(uint32_t i) { return i < m_records.size() ? &m_records[i] : nullptr; }
    void allocate(uint32_t count);
    void setRecord(uint32_t index, const uint8_t* block);
    // The next record from `position` that the giver offers the player; moves the position.
    QuestRecord* findNext(int level, uint16_t npcKey, int job, uint32_t& position, const char* npcName,
                          uint16_t numericNpc);
    QuestRecord* findByName(const char* name);

private:
    std::vector<QuestRecord> m_records;
};
extern QuestTable g_questTables[2];
QuestRecord* getQuestTableRecord(int secondTable, uint32_t index);
void resetQuestTables();

// ---- Chapters ----
constexpr int kChapterCapacity = 32;
constexpr int kChapterRecordSize = 6212;
constexpr int kChapterTextBuffer = 1024;

class cChapterManager {
public:
    virtual ~cChapterManager() = default;

    uint32_t m_count = 0;
    uint8_t m_chapters[kChapterCapacity][kChapterRecordSize] = {};

    // Takes the count and the 32 records from a 198788-byte block.
    void takeBlock(const uint8_t* block);
    const char* getTitle(int chapter) const;
    const char* getLine(int chapter, int line) const;
    const char* getTextA(int chapter, int characters) const;
    const char* getTextB(int chapter, int characters) const;
    int countTextA(int chapter) const;
    int countTextB(int chapter) const;
    void reset();
};
extern cChapterManager g_chapterManager;
constexpr int kChapterBlockSize = 4 + kChapterCapacity * kChapterRecordSize;
