#pragma once
// The title table of "data/title.dat": what each of the 256 titles is and gives by level,
// the level requirement rule, and the title tooltip with its bonus lines. The bonuses act
// on the hero through the recompute (hero_bonuses.h); the owned titles are the hero's
// m_titles.
#include <cstddef>
#include <cstdint>

constexpr int kTitleCount = 256;
constexpr int kTitleRecordSize = 2728;
constexpr int kTitleBonusSize = 404;
constexpr int kTitleBonusEntries = 6;
constexpr int kTitleLevels = 10;
constexpr int kTitleValues = 10;
constexpr uint32_t kTitleFileSize = 4 + kTitleCount * kTitleRecordSize;  // 698372
constexpr uint16_t kNoTitle = 0xffff;
constexpr uint16_t kNoTitleBonus = 0xffff;
constexpr uint8_t kEmptyTitleEntry = 255;
constexpr int kTitleJobs = 26;

// The record bytes as the file holds them (2728 bytes, offsets binding).
struct TitleRecord {
    uint8_t b[kTitleRecordSize];

    uint16_t id() const;               // +0; 0xffff: no title with this id
    bool defined() const { return id() != kNoTitle; }
    uint16_t requirementRule() const;  // +2
    uint16_t requirementValue() const; // +4
    uint32_t jobBits() const;          // +8
    bool servesJob(int job) const { return job >= 0 && job < 32 && ((jobBits() >> job) & 1); }
    // The first job (0..25) whose bit is set; -1 when none.
    int firstJob() const;
    // +16: the name, terminated here even when it fills its 32 bytes.
    void name(char out[33]) const;
    uint16_t bonusKind(int entry) const;  // +48 + 404 entry; 0xffff: none
    // The ten values of a title level (1..10) of bonus entry 0..5; out of range: all 0.
    void levelValues(int entry, int level, int32_t out[kTitleValues]) const;
    // +2472: the description, terminated here even when it fills its 254 bytes.
    void description(char out[255]) const;
    uint16_t flags() const;  // +2726
    // 1 when one of the six entries has a bonus of that kind.
    int hasBonus(int kind) const;

    // The rule applied to the level: value, level x value, level XOR value; 0xffff for
    // any other rule.
    int requirement(int level) const;
    // The highest level from the owned level down to 1 whose requirement is at most the
    // hero value; 0 when none.
    int activeLevel(int ownedLevel, int heroValue) const;
};
static_assert(sizeof(TitleRecord) == kTitleRecordSize);

class CTitleManager {
public:
    // "data/title.dat" below the install folder. A missing file is the fatal error box and
    // 0 (the loader then stops); a short one is logged and refused the same way.
    int loadData();
    // The file's bytes: the count and the whole table, 1; a file shorter than the table is
    // logged, leaves every record undefined and gives 0.
    int loadBytes(const uint8_t* data, size_t size);
    // Record id when it is defined; else null.
    const TitleRecord* getTitle(int id) const;
    void clear();

    uint32_t m_count = 0;  // the file's count (bounds nothing)
    TitleRecord m_records[kTitleCount];
};

extern CTitleManager s_titleManager;

// The text of one bonus line in a shared buffer; null when the kind has no entry in the
// bonus description table. A placeholder that does not close is copied as text.
constexpr int kTitleBonusTextSize = 1024;
const char* buildTitleBonusText(const TitleRecord& record, int kind, const int32_t values[kTitleValues]);
// The title tooltip (owned level, hero value) in a second shared buffer; never longer than
// the buffer.
constexpr int kTitleTooltipSize = 4096;
const char* buildTitleTooltip(const TitleRecord& record, int ownedLevel, int heroValue);
