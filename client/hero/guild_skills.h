#pragma once
// The guild skill table of "data/guildSkill.dat": what each of the 150 guild skills is and
// does, the level rules (effective level, maximum, may the guild raise it), the guild-side
// values the learned skills derive, and the guild-skill tooltip. The hero-side effects of
// the same skills are the hero's own (hero_bonuses.h).
//
// The rules read the guild through GuildSkillView, so they hold for any learned-level
// array: the guild record's own members forward here.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "client/state/guild_info.h"

constexpr int kGuildSkillCount = 150;
constexpr int kGuildSkillRecordSize = 940;
constexpr int kGuildSkillEffectSize = 100;
constexpr int kGuildSkillEffects = 6;
constexpr int kGuildSkillPrerequisites = 6;
constexpr uint32_t kGuildSkillFileSize = 4 + kGuildSkillCount * kGuildSkillRecordSize;  // 141004
constexpr uint16_t kNoGuildSkill = 0xffff;
constexpr uint16_t kNoGuildSkillEffect = 0xffff;
// Skills below this number apply on their own; from it, sets of five up to kGuildSkillSetEnd.
constexpr int kGuildSkillSetStart = 100;
constexpr int kGuildSkillSetEnd = 130;
constexpr int kGuildSkillSetSize = 5;
// A set applies all entries of its learned skills from this many learned skills on.
constexpr int kGuildSkillSetQuorum = 3;

// Flag bits of a record.
constexpr uint32_t kGuildSkillSecondList = 0x1;   // shown apart, never raised from the client
constexpr uint32_t kGuildSkillNeedsTitle = 0x2;   // the hero needs a title with a bonus of kind 0

// One effect entry as the record holds it (100 bytes, only the first 20 read).
struct GuildSkillEffect {
    const uint8_t* b;
    uint16_t kind() const;         // 0xffff: none
    int32_t value(int column) const;  // v[0..3]; another column reads 0
};

// The record bytes as the file holds them (940 bytes, offsets binding).
struct GuildSkillRecord {
    uint8_t b[kGuildSkillRecordSize];

    uint16_t id() const;                      // +0; 0xffff: no skill at this number
    bool defined() const { return id() != kNoGuildSkill; }
    // +4: the name, terminated here even when it fills its 32 bytes.
    void name(char out[33]) const;
    GuildSkillEffect effect(int i) const;     // +36 + 100 i, i 0..5
    uint16_t prerequisite(int i) const;       // +636; 0xffff ends the list
    uint16_t prerequisiteLevel(int i) const;  // +648
    uint16_t levelRule() const;               // +660: 0 none, 1 or 2
    uint16_t ruleSkillA() const;              // +662
    uint16_t ruleSkillB() const;              // +664
    uint16_t maxLevel() const;                // +674: 0 = not available
    uint16_t guildLevelOffset() const;        // +676
    int32_t gold() const;                     // +680
    // +684: the description, terminated here even when it fills its 256 bytes.
    void description(char out[257]) const;
    uint32_t flags() const;                   // +936
    int minimumGuildLevel() const { return static_cast<int>((flags() >> 2) & 7); }
};
static_assert(sizeof(GuildSkillRecord) == kGuildSkillRecordSize);

class CGuildSkillManager {
public:
    // "data/guildSkill.dat" below the install folder. A missing file is the fatal error box
    // and 0 (the loader then stops); a short one is logged and refused the same way.
    int loadData();
    // The file's bytes: the count and the whole table, 1; a file shorter than the table is
    // logged, leaves every record undefined and gives 0.
    int loadBytes(const uint8_t* data, size_t size);
    // Record n (0..149) when it is defined; else null (a number outside the table is logged).
    const GuildSkillRecord* getSkill(int n) const;
    // Every record undefined, the counts 0.
    void clear();

    uint32_t m_count = 0;        // the file's count (bounds nothing)
    uint32_t m_mainCount = 0;    // defined skills without flag bit 0
    uint32_t m_secondCount = 0;  // defined skills with flag bit 0
    GuildSkillRecord m_records[kGuildSkillCount];
};

extern CGuildSkillManager s_guildSkills;

// What the rules read of a guild: its learned levels (150 bytes) and its level.
struct GuildSkillView {
    const uint8_t* learned;  // kGuildSkillCount bytes
    int guildLevel;
    int learnedLevel(int n) const { return n >= 0 && n < kGuildSkillCount ? learned[n] : 0; }
};
// The learned levels and level of a guild record.
GuildSkillView guildSkillViewOf(const GuildInfo& guild);

// The guild's maximum of skill n: 0 beyond 149 or undefined; else the record's maximum,
// lowered by the guild-level offset and the level rule. A maximum below 0 counts as 0.
int guildSkillMaxLevel(const GuildSkillView& guild, int n);
// The learned level held to the maximum; 0 for an invalid or undefined skill.
int guildSkillLevel(const GuildSkillView& guild, int n);
// How many effect entries skill n applies for this guild: 6 for 0..99, for the sets of
// 100..129 6 when three or more of its set are learned else 1, 0 for 130..149 and beyond.
int guildSkillEntriesApplied(const GuildSkillView& guild, int n);
// The same rule for the tooltip: 1 for 100..149 whose set counts fewer than three.
int guildSkillEntriesShown(const GuildSkillView& guild, int n);

// What may raise a skill beside the guild: the raise right, the hero's gold and titles.
struct GuildRaiseRights {
    int canLearn;        // GuildInfo m_iCanLearn
    int64_t heroGold;
    int hasKind0Title;   // the hero owns a title with a bonus of kind 0
};
// 1 when the guild may raise skill n now (every rule of the raise button holds).
int guildSkillCanRaise(const GuildSkillView& guild, const GuildRaiseRights& rights, int n);

// The guild-side values the learned skills derive, one accumulator for each of the guild
// record's kGuildEffectKinds in its order.
// The index of a kind in kGuildEffectKinds, -1 for a kind without an accumulator.
int guildAccumulatorIndex(int kind);
struct GuildSkillTotals {
    uint16_t limit1 = 10, limit2 = 1, limit3 = 0, limit4 = 1, limit5 = 0;
    int16_t accumulators[kGuildEffectKindCount] = {};
};
// Applies the first `entries` entries of skill n at `level` (nothing beyond 149, for an
// undefined skill or when its maximum is below the level).
void applyGuildSkillEffects(GuildSkillTotals& totals, const GuildSkillView& guild, int n, int level, int entries);
// The totals recomputed from the learned skills (reset, 0..99, the sets; 130..149 never).
GuildSkillTotals computeGuildSkillTotals(const GuildSkillView& guild);

// The tooltip of guild skill n with the guild's learned level, in a shared buffer; null
// beyond 149 or for an undefined skill. Never longer than the buffer. The maximum and the
// effective level are the guild record's own answers.
constexpr int kGuildSkillTooltipSize = 4096;
const char* buildGuildSkillTooltip(const GuildInfo& guild, int n, int learnedLevel);

// The guild mark file "data/guildMarkInfo.dat": seven range tables of four {first, last}.
// The tables follow the element order of the guild's emblem record, and the classes they give
// are compared with the unlock bits of the guild's emblem (GuildInfo offset 104).
constexpr int kGuildMarkTables = 7;
enum GuildMarkTableKind : int {
    kMarkTableBadge = 0,
    kMarkTableBadgePalette = 1,
    kMarkTableShape = 2,
    kMarkTablePattern = 3,
    kMarkTableColour1 = 4,
    kMarkTableColour2 = 5,
    kMarkTableOutline = 6,
};
constexpr int kGuildMarkRanges = 4;
constexpr uint32_t kGuildMarkFileSize = kGuildMarkTables * kGuildMarkRanges * 4;  // 112
struct GuildMarkRange {
    uint16_t first, last;
};
struct GuildMarkTable {
    GuildMarkRange ranges[kGuildMarkTables][kGuildMarkRanges];
    // The class 0..3 of element number `element` of emblem kind `table` (0..6): the first
    // range that holds it, bounds included; 4 when none does (or the kind is not 0..6).
    int classOf(int table, int element) const;
};
static_assert(sizeof(GuildMarkTable) == kGuildMarkFileSize);
extern GuildMarkTable s_guildMarkTable;
// "data/guildMarkInfo.dat" into the table: 1; 0 when it does not open or is shorter than the
// table (logged), and the loader stops.
int readGuildMarkInfo(GuildMarkTable& table);
// The bytes of the file into the table (as readGuildMarkInfo reads them); 1 when whole, else
// 0 with every range empty.
int parseGuildMarkInfo(GuildMarkTable& table, const uint8_t* data, size_t size);

// A table file's bytes into its records: the count at the start, then the whole table. A
// file shorter than that is refused as a missing one is: its size is logged, nothing is
// taken, and 0.
int readCountedRecords(const char* relative, const uint8_t* data, size_t size, void* records, size_t recordSize,
                       size_t capacity, uint32_t& count);
