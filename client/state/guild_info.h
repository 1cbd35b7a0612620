#pragma once
// The hero's guild (g_guild): the guild's own record as the game server sends it, the member
// list, the guild storage with the guild's money, the eight level tracks, the guild-skill
// levels and what they derive, and the guild hall. The server's guild messages fill it, the
// guild windows show it, the hero's bonuses and the guild-skill rules read it.
//
// The server record travels as 680 bytes; its fields are read and written at their wire
// offsets (readServerRecord / writeServerRecord), never by casting the bytes.
#include <cstdint>

#include "client/data/item_model.h"

constexpr uint32_t kGuildRecordSize = 680;      // the server record, as 0x11ce carries it
constexpr uint32_t kGuildRecordShortCopy = 528; // what a message of another length copies
constexpr int kGuildMaxMembers = 200;
constexpr int kGuildStorageSlots = 200;
constexpr int kGuildSkillLevelCount = 150;
constexpr int kGuildTracks = 8;
constexpr int kGuildMaps = 7;
constexpr int kGuildStorageSections = 4;
constexpr int kGuildHallBlockSize = 76;
constexpr int kGuildNameSize = 34;
constexpr int kGuildNoticeSize = 256;
constexpr int kGuildMasterSize = 18;
constexpr int kGuildEmblemSize = 16;
constexpr int kGuildSkillFlagCount = 30;
constexpr uint16_t kNoGuild = 0xffff;
constexpr uint16_t kNoMember = 0xffff;
constexpr int kGuildMasterRank = 6;
// The members' rank names are text slot 4: the guild texts number the tables four above the
// slots (their table 8 is slot 4, as their job table 9 is slot 5).
constexpr int kRankNameSlot = 4;
constexpr uint32_t kGuildMemberSize = 21;
constexpr uint32_t kGuildStorageEntrySize = 30;  // ItemInstance, one pad byte, u16 slot
constexpr uint32_t kLevelTrackLast = 100;

// Wire offsets of the server record's fields.
enum : uint32_t {
    kGuildAtId = 0,
    kGuildAtName = 2,
    kGuildAtMarkNumber = 36,
    kGuildAtServerCounter = 44,
    kGuildAtServerValues = 48,   // 5 x u16
    kGuildAtShownValue = 60,
    kGuildAtLevel = 64,
    kGuildAtLimit1 = 66,         // then count 1, limit 2, count 2, limit 3, count 3
    kGuildAtRateHidden = 78,
    kGuildAtRate = 80,
    kGuildAtMaps = 82,
    kGuildAtEmblem = 96,
    kGuildAtEmblemFlags = 104,   // inside the emblem descriptor
    kGuildAtCanLearn = 112,
    kGuildAtBits = 120,
    kGuildAtLimit4 = 124,
    kGuildAtNotice = 134,
    kGuildAtMaster = 392,
    kGuildAtMoney = 440,
    kGuildAtGoldLimits = 460,    // 5 x u32, one per rank 1-5
    kGuildAtItemLimits = 480,    // 20 bytes, page-major (4 pages x 5 ranks)
    kGuildAtSectionCount = 501,
    kGuildAtSkillLevel = 528,
};

// One member as the list and the member-list message carry it (21 bytes on the wire).
struct GuildMember {
    char name[17];   // 16 characters and a terminator
    uint16_t info;   // bits 0-7 job, 8-11 category, 12-15 rank
    uint16_t state;  // bits 0-13 level, 14 server flag, 15 online

    int job() const { return info & 0xff; }
    int category() const { return (info >> 8) & 0xf; }
    int rank() const { return info >> 12; }
    int level() const { return state & 0x3fff; }
    int online() const { return state >> 15; }
    // From the 21 wire bytes; the name is terminated in its last byte.
    void read(const uint8_t* p);
    void write(uint8_t* p) const;
};

struct GuildTrack {
    uint16_t value;
    uint32_t points;
};

// The six bytes beside each storage slot: {0xffff, 0} when empty.
struct GuildStorageExtra {
    uint16_t word;
    uint32_t value;
};

// The guild-skill effect kinds that keep a guild-side accumulator, in their order in
// m_skillEffects.
constexpr int kGuildEffectKinds[] = {40, 43, 45, 47, 60, 61, 62, 63, 74};
constexpr int kGuildEffectKindCount = 9;

struct GuildInfo {
    // ---- Server record (680 wire bytes) ----
    uint16_t m_wGuildId;                       // kNoGuild = no guild
    char m_szGuildName[kGuildNameSize];        // always terminated
    uint16_t m_wMarkNumber;                    // 8 bits used
    uint32_t m_serverCounter;                  // at 44
    uint16_t m_serverValues[5];                // at 48..56
    uint16_t m_wPoints;                        // at 60: the guild's points the window shows
    uint16_t m_wGuildLevel;                    // 0..7
    uint16_t m_wLimit1, m_wCount1;
    uint16_t m_wLimit2, m_wCount2;
    uint16_t m_wLimit3, m_wCount3;
    uint16_t m_wRateHidden;                    // nonzero: the rate is not shown
    uint16_t m_wRate;                          // hundredths
    uint16_t m_wMaps[kGuildMaps];              // 0xffff = empty; the first is never removed
    uint8_t m_emblem[kGuildEmblemSize];        // u16 shape, six colour bytes, the rest as sent
    uint32_t m_iCanLearn;
    uint32_t m_iBits;                          // 1 state, 5 blinking frame, 6-11 and 12-17 counters
    uint16_t m_wLimit4;
    char m_szNotice[kGuildNoticeSize];         // always terminated
    char m_szMaster[kGuildMasterSize];         // always terminated
    uint64_t m_qMoney;
    uint32_t m_storageGoldLimits[5];           // per rank 1-5
    uint8_t m_storageItemLimits[20];           // page-major: 4 pages x 5 ranks
    uint8_t m_bSectionCount[kGuildStorageSections];
    uint8_t m_bSkillLevel[kGuildSkillLevelCount];
    uint8_t m_serverBytes[kGuildRecordSize];   // the record as last read, for the bytes not named

    // ---- Client part ----
    GuildTrack m_tracks[kGuildTracks];
    ItemInstance m_storage[kGuildStorageSlots];
    GuildStorageExtra m_storageExtra[kGuildStorageSlots];
    uint16_t m_wLimit5;                        // usable storage slots (derived)
    uint16_t m_wMemberLock;                    // nonzero: member updates are ignored
    uint16_t m_wSortMode;                      // 0..3
    uint16_t m_wMemberCount;
    GuildMember m_members[kGuildMaxMembers];       // display order
    GuildMember m_membersAsSent[kGuildMaxMembers]; // the server's order
    uint8_t m_hall[kGuildHallBlockSize];       // byte 0 = 255 when empty, u16 hall id at 2, open byte at 4
    int16_t m_skillEffects[kGuildEffectKindCount];  // accumulators of kGuildEffectKinds
    uint32_t m_iServerStamp;

    // ---- Server record ----
    // From the 680 record bytes (names and texts terminated, cut on a character boundary).
    void readServerRecord(const uint8_t* record);
    void writeServerRecord(uint8_t* record) const;
    // The guild-data copy: a 680-byte body whole; otherwise the first 528 bytes and the
    // four bytes after them into the first skill-level bytes.
    void copyServerRecord(const uint8_t* body, int whole, uint32_t skillWord);

    // ---- Level tracks ----
    int getTrackLevel2(int n) const;          // n 1..4: track n-1 (group A)
    int getTrackLevel(int n) const;           // n 1..4: track n+3 (group B)
    uint32_t trackPointsToNextA(int n) const;
    uint32_t trackPointsToNextB(int n) const;
    // The unit event of a used contribution item: the bag slot emptied, the track's points
    // and value stored, the gain (and a level rise) printed.
    void addTrackPoints(int track, int bagSlot, uint32_t gained, uint32_t newPoints, uint16_t newValue);
    // The bonus description of the group's track type-1 in a shared buffer (type 1..4);
    // any other type leaves the buffer as it was.
    const char* trackBonusTextA(int type) const;
    const char* trackBonusTextB(int type) const;
    int16_t effectSum(int kind) const;        // accumulator of a kind of kGuildEffectKinds, else 0

    // ---- Members ----
    uint16_t findMember(const char* name) const;
    GuildMember* findMemberEntry(const char* name);
    GuildMember* getMember(int n);
    int countMembersInCategory(int category) const;
    // 1 when stored; 0 when locked, or when a new name finds the list full (logged).
    int setMember(const char* name, int level, int rank, int job, int serverFlag, int category);
    int removeMember(const char* name);
    // The member count the server announces, kept to what the list holds (past 200 refused, logged).
    void setMemberCount(uint16_t count);
    void sortMembers(int mode);               // -1: the last mode
    // The member-list chunk (0x1202): a first chunk restarts both lists and unlocks them.
    // Entries past 200 are refused and logged. Returns the entries taken.
    int addMemberChunk(int continued, const uint8_t* entries, int count);
    // Bit 15 (online) of every member by the relay's name keys (0x7010).
    void setMembersOnline(const uint32_t* keys, uint16_t count);
    // Index of the hero's name in the server-order list, kNoMember when absent.
    uint16_t findMemberAsSent(const char* name) const;

    // ---- Storage ----
    void fillStorage(const uint8_t* list, int n);
    int putStorageItem(int slot, const ItemInstance& item);
    int takeStorageItem(int slot, uint32_t serial, uint16_t templateId);
    int swapStorageSlots(int a, int b);
    int isStorageSlotEmpty(int n) const;
    // Storage slot n's place in its section: n less the slots of the sections before it, and
    // the section in *section; 0xffff beyond the four sections.
    uint16_t sectionSlot(int n, int* section = nullptr) const;
    // The storage slot of cell `cell` of page `page` (0..3): the cell plus the sizes of the
    // pages before it. 0xffff for a cell at or past its page's size, and for a slot past the
    // 200 the guild keeps (page sizes the server sent adding up past them).
    uint16_t getStorageSlot(int page, int cell) const;
    // The cell within its page of a storage slot, and its page in *page (the section's place
    // by sectionSlot); -1 for a slot no page holds or past the 200 the guild keeps.
    int getPageCell(int slot, int* page = nullptr) const;

    // ---- Money ----
    // A signed 32-bit amount is sign-extended; the deposit message passes its u32 as it stands.
    void addMoney(int64_t amount);
    int takeMoney(uint32_t amount);             // 0 (nothing taken) beyond the money held

    // ---- Maps ----
    int addMap(uint16_t map);
    int removeMap(uint16_t map);

    // ---- Hall ----
    int hasHall() const;
    int isHallOpen() const;
    uint16_t hallId() const;
    void setHall(const uint8_t* block);

    uint32_t changeStamp() const;
    uint32_t sumText(int n, uint32_t seed) const;
    void clear();

    // ---- Guild skills ----
    // The derived limits and accumulators from the learned levels (client/hero/guild_skill_apply.cpp).
    void applySkills();
    // The guild-skill rules of the skill table; defined with the table (client/hero, the
    // guild-skill manager).
    int getSkillMaxLevel(int n) const;
    int getSkillLevel(int n) const;
    int canRaiseSkill(int n) const;
    void applySkillEffects(int n, int level, int entries);
};

extern GuildInfo g_guild;
// 30 guild-skill flags (0x1246's bits, one per skill 100..129).
extern uint8_t s_guildSkillFlags[kGuildSkillFlagCount];
// The guild window's member view: 0 shows all members; back to 0 at every join.
extern int s_guildMemberFilter;
void resetGuildMemberFilter();
// g_guild cleared, the skill flags and the member filter back to their start.
void resetGuildInfo();

// The level of a track with `points` (1..100).
int levelFromPoints(uint32_t points);
// Points from `points` to the next level; 0 at level 100.
uint32_t pointsToNextLevel(uint32_t points);
