#pragma once
// Developer utilities: tools the client's developers ran from test builds. Nothing in the
// programs calls them; each is told by what it reads and writes.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// ---- Battle log: battle lines to a file, and to the screen through the chat's sink.
constexpr const char* kBattleLogPath = "BattleLog.txt";

class BattleLog {
public:
    // Where screen lines go (the chat window's system-message output); none by default.
    using ScreenSink = void (*)(const char* text, uint32_t colour);
    static void setScreenSink(ScreenSink sink);

    ~BattleLog() { close(); }
    // Creates (or truncates) the log for writing; 1 when it could be opened.
    int open(const char* path = kBattleLogPath);
    void close();
    void writeExperience(int amount);
    void writeAttack(const char* attacker, const char* defender, const char* skillName, int physical, int magic,
                     int hitKind);
    void showAttack(const char* attacker, const char* defender, const char* skillName, int physical, int magic,
                    int hitKind, int flagged);
    static const char* hitKindText(int hitKind);

    int32_t m_fileLogging = 1;
    int32_t m_screenLogging = 1;
    int32_t m_screenFlagged = 0;
    void* m_file = nullptr;  // FILE*
};

// isDigitText belongs to the same stretch of tools; the engine core's tokenizer keeps it
// for the quest script parser.

// ---- Monster photographs: every colour variant of every animation drawn at (400, 300)
// and the back buffer saved as "<display name>[<part>-<variant>].bmp" in outFolder.
struct MonsterSheetEntry {
    std::string file;                              // below "data/monsters/"
    std::string displayName;
    std::vector<std::vector<uint16_t>> palettes;  // the colour variants, 256 entries each
};
// Returns the number of pictures written. The render target must be current and at least
// 800 x 600 pixels.
int renderMonsterSheets(const std::vector<MonsterSheetEntry>& monsters, const std::string& outFolder = "");

// Closes a file a tool wrote; false when a write or the close failed (the file is not whole).
bool closeWrittenFile(FILE* f);

// ---- Skill table to skill script.
// Reads the tab-separated table (default "dev data/skill.txt") and writes the script
// (default "dev data/exportSkill.txt"). Returns the number of skills written, -1 when the
// table cannot be read or the script cannot be created or written whole.
int exportSkillScript(const char* tablePath = "dev data/skill.txt", const char* scriptPath = "dev data/exportSkill.txt");

// ---- Travel time lists from town logs.
struct TravelRecord {
    uint16_t year, month, day, hour, minute, second;
    int32_t value;
};
struct TravelEntry {
    char first[20];
    char second[20];
    std::vector<TravelRecord> records;  // at most 1024, in time order
};
constexpr int kTravelMaxEntries = 10240;
constexpr int kTravelMaxRecords = 1024;
struct TravelTable {
    std::vector<TravelEntry> entries;
    // Adds a record under the pair (a new entry for a new pair, names without case);
    // false when the table or the entry is full.
    bool add(const char* first, const char* second, const TravelRecord& record);
};
uint64_t travelTimeKey(const TravelRecord& r);
// Reads the four town logs in folder and writes their lists; stops with the error box at
// the first log that is missing or list that cannot be created, and stops at the first list
// that cannot be written whole. Returns the number of lists written whole.
int buildTravelLists(const std::string& folder = "");

// ---- A text log that throws when it cannot be opened.
class TextLogFile {
public:
    explicit TextLogFile(const char* path);  // throws "log initialize error!!"
    ~TextLogFile();
    TextLogFile(const TextLogFile&) = delete;
    TextLogFile& operator=(const TextLogFile&) = delete;
    void write(const char* text);
    void writeLine(const char* text);
    void newLine();
    void close();

private:
    void* m_file;
};

// The constant the developers' build answered with.
int devUtilityVersion();
