#pragma once
// The game server's guild messages: the guild record and its members, guild marks and
// names, guild skills and results (0x11ca..0x129f), and the guild storage, halls and
// timetable (0x11eb..0x1284), decoded into plain records (values as sent, texts terminated
// and cut on a character boundary). A frame shorter than its layout is refused with a log
// line and applies nothing; lists are cut to the entries wholly inside the frame and to
// their tables (200 members, 200 storage entries, 150 skill levels), the cut logged.
// Blocks a record points at lie inside the frame and live as long as it.
//
// The handlers hand each record to s_guildServices (the hero's guild floor fills it); an
// empty entry skips the message's effect.
#include <cstdint>

#include "client/data/item_model.h"

constexpr uint32_t kGuildDataFullLength = 688;
constexpr uint32_t kGuildDataBodyAt = 8;
constexpr uint32_t kGuildDataShortSkillWordAt = 536;
constexpr uint32_t kGuildMemberWireSize = 21;
constexpr int kGuildMessageMaxMembers = 200;
constexpr int kGuildMessageSkillLevels = 150;
constexpr int kGuildMessageStorageEntries = 200;
constexpr uint32_t kGuildStorageWireEntrySize = 30;
constexpr uint32_t kGuildHallWireSize = 76;
constexpr uint32_t kTimetableRowSize = 74;
constexpr int kTimetableRows = 10;

// ---- Guild record and membership ----

struct GuildDataRecord {             // 0x11ce
    uint16_t guildId = 0;            // 0xffff: no guild, nothing else read
    int whole = 0;                   // 1: the 680 bytes; 0: the first 528 and skillWord
    uint8_t body[680] = {};
    uint32_t skillWord = 0;          // the u32 at 536 of a short form
};

struct GuildHeaderRecord {           // 0x1246
    uint16_t guildId = 0;            // 0xffff: no guild, nothing else read
    uint8_t skillFlags[30] = {};     // five per byte from bits 0-4
    uint16_t levelCount = 0;         // as taken (at most 150 and what the frame holds)
    uint8_t guildLevel = 0;          // bits 0-2
    uint8_t markNumber = 0;          // bits 3-10
    uint8_t markFlag = 0;            // bit 11
    uint8_t mark[16] = {};
    char name[34] = {};
    uint8_t levels[150] = {};
};

struct GuildJoinedRecord {           // 0x11d3
    uint16_t guildId = 0;
    char name[34] = {};
};

struct GuildLeftRecord {             // 0x11d4
    uint16_t flag = 0;               // 0xffff: no line
    char name[34] = {};
};

struct GuildInvitationRecord {       // 0x11d6
    uint16_t value = 0;
    char inviter[18] = {};
    uint16_t value26 = 0;
    uint16_t value28 = 0;
};

struct GuildMemberChunkRecord {      // 0x1202
    int continued = 0;               // bit 15 of the count word
    uint16_t count = 0;              // entries taken (frame and 200 bound)
    const uint8_t* entries = nullptr;  // count x 21 bytes
};

struct GuildMemberUpdateRecord {     // 0x1203
    char name[18] = {};
    uint8_t rank = 0;                // bits 0-3 of +26
    uint16_t level = 0;              // bits 0-13 of +28
    uint8_t serverFlag = 0;          // bit 14 of +28
    uint8_t job = 0;                 // bits 0-7 of +30
    uint8_t category = 0;            // bits 8-11 of +30
    uint8_t counters[3] = {};        // the first is the member count
};

struct GuildMemberRemovedRecord {    // 0x11dd
    char name[18] = {};
    uint8_t counters[3] = {};        // the first is the member count
};

struct GuildMarkRecord {             // 0x1224
    uint16_t guildId = 0;
    uint8_t markFlag = 0;            // bit 0
    uint8_t markNumber = 0;          // bits 1-8
    uint8_t guildLevel = 0;          // bits 9-11
    uint8_t mark[16] = {};
};

struct GuildMarkResultRecord {       // 0x11f3
    uint8_t flags = 0;
    uint8_t mark[16] = {};
};

struct GuildGradeRecord {            // 0x11d7
    uint16_t markNumber = 0;
    uint16_t points = 0;
    uint16_t rate = 0;
};

enum : uint16_t { kGuildSkillResetAll = 0xffff, kGuildSkillResetFirst = 0xfffe, kGuildSkillResetKeepBits = 0xfffd };
struct GuildSkillChangeRecord {      // 0x11ea
    uint16_t skill = 0;              // or one of the reset codes
    uint8_t level = 0;
    uint16_t points = 0;
};

struct GuildMemberResultRecord {     // 0x11d8
    uint16_t code = 0;
    uint16_t valueA = 0;
    uint16_t valueB = 0;
    char name[18] = {};
};

struct GuildCodeNameRecord {         // 0x11cd: code and guild name
    uint16_t code = 0;
    char name[34] = {};
};

struct GuildBlockRecord {            // 0x11ca (from 6), 0x1279 / 0x1283 (value, list from 8), 0x1284 (whole)
    uint16_t value = 0;
    const uint8_t* data = nullptr;
    uint32_t size = 0;
};

struct GuildTextRecord {             // 0x11db (text), 0x129c (flag, text)
    uint16_t flag = 0;
    char text[256] = {};
};

struct GuildBannerPairRecord {       // 0x1210
    uint8_t a = 0;
    uint8_t b = 0;
};

struct GuildAmountBannerRecord {     // 0x11f0
    char text[34] = {};
    uint8_t amountA = 0;
    uint8_t amountB = 0;
};

struct GuildOutcomeRecord {          // 0x11f1
    char text[36] = {};
    uint16_t guildId = 0;
    uint32_t value = 0;
    uint16_t values[5] = {};
    uint16_t outcome = 0;
    uint16_t extra = 0;              // +64
};

// ---- Guild storage, hall and timetable ----

struct GuildStorageRecord {          // 0x127a
    uint16_t count = 0;              // entries taken (frame and 200 bound)
    uint32_t goldLimits[5] = {};
    uint8_t itemLimits[20] = {};
    uint8_t pageSizes[4] = {};
    uint64_t gold = 0;
    const uint8_t* entries = nullptr;  // count x 30 bytes
};

struct GuildStorageItemRecord {      // 0x127b, 0x127c
    uint16_t slot = 0;
    ItemInstance item = {};
};

struct GuildSlotPairRecord {         // 0x127f
    uint16_t a = 0;
    uint16_t b = 0;
};

struct GuildHallRecord {             // 0x11ef
    uint8_t block[76] = {};
};

struct GuildTrackEntry {
    uint16_t value = 0;
    uint32_t points = 0;
};
struct GuildTracksRecord {           // 0x1281
    GuildTrackEntry tracks[8];
};

struct GuildTimetableOpenRecord {    // 0x11eb
    uint16_t startHour = 0;
    uint16_t startMinute = 0;
    uint16_t blockLength = 0;
    uint16_t blockCount = 0;
};

struct TimetableRow {
    uint16_t guildA = 0xffff;
    uint16_t guildB = 0xffff;
    uint16_t map = 0;
    char nameA[34] = {};
    char nameB[34] = {};
};

struct GuildTimetableRecord {        // 0x11ed: the whole table of a block
    uint16_t block = 0;
    uint16_t titles[3] = {};
    TimetableRow rows[10];
};

struct GuildTimetableRowRecord {     // 0x11ec: one row of a block (0xffff: all rows freed)
    uint16_t block = 0;
    uint16_t row = 0;
    TimetableRow entry;
};

// Decoders: false (with a log line) for a frame shorter than the layout.
bool decodeGuildData(const uint8_t* frame, GuildDataRecord& out);
bool decodeGuildHeader(const uint8_t* frame, GuildHeaderRecord& out);
bool decodeGuildJoined(const uint8_t* frame, GuildJoinedRecord& out);
bool decodeGuildLeft(const uint8_t* frame, GuildLeftRecord& out);
bool decodeGuildInvitation(const uint8_t* frame, GuildInvitationRecord& out);
bool decodeGuildMemberChunk(const uint8_t* frame, GuildMemberChunkRecord& out);
bool decodeGuildMemberUpdate(const uint8_t* frame, GuildMemberUpdateRecord& out);
bool decodeGuildMemberRemoved(const uint8_t* frame, GuildMemberRemovedRecord& out);
bool decodeGuildMark(const uint8_t* frame, GuildMarkRecord& out);
bool decodeGuildMarkResult(const uint8_t* frame, GuildMarkResultRecord& out);
bool decodeGuildGrade(const uint8_t* frame, GuildGradeRecord& out);
bool decodeGuildSkillChange(const uint8_t* frame, GuildSkillChangeRecord& out);
bool decodeGuildMemberResult(const uint8_t* frame, GuildMemberResultRecord& out);
bool decodeGuildFormResult(const uint8_t* frame, GuildCodeNameRecord& out);
bool decodeGuildNotice(const uint8_t* frame, GuildTextRecord& out);       // 0x11db
bool decodeGuildTextBox(const uint8_t* frame, GuildTextRecord& out);      // 0x129c
bool decodeGuildAmountBanner(const uint8_t* frame, GuildAmountBannerRecord& out);
bool decodeGuildOutcome(const uint8_t* frame, GuildOutcomeRecord& out);
bool decodeGuildBannerPair(const uint8_t* frame, GuildBannerPairRecord& out);
// The u16 at 6 (0x11d5, 0x11dc, 0x129f) or at 8 (0x11da).
bool decodeGuildWord(const uint8_t* frame, uint32_t at, uint16_t& out);
bool decodeGuildStorage(const uint8_t* frame, GuildStorageRecord& out);
bool decodeGuildStorageItem(const uint8_t* frame, GuildStorageItemRecord& out);
bool decodeGuildSlotPair(const uint8_t* frame, GuildSlotPairRecord& out);
bool decodeGuildGoldAmount(const uint8_t* frame, uint32_t& out);          // 0x127d, 0x127e
bool decodeGuildHall(const uint8_t* frame, GuildHallRecord& out);
bool decodeGuildTracks(const uint8_t* frame, GuildTracksRecord& out);
bool decodeGuildTimetableOpen(const uint8_t* frame, GuildTimetableOpenRecord& out);
bool decodeGuildTimetable(const uint8_t* frame, GuildTimetableRecord& out);
bool decodeGuildTimetableRow(const uint8_t* frame, GuildTimetableRowRecord& out);
// 0x11ca: the form data from 6; 0x1279 and 0x1283: the u16 at 6 and the list from 8;
// 0x1284: the whole frame.
bool decodeGuildForm(const uint8_t* frame, GuildBlockRecord& out);
bool decodeGuildList(const uint8_t* frame, GuildBlockRecord& out);
bool decodeGuildWholeMessage(const uint8_t* frame, GuildBlockRecord& out);
// A timetable row from its 74 bytes.
void readTimetableRow(const uint8_t* p, TimetableRow& out);

// Filled by installGuildServices (client/hero); an empty entry skips the message's effect.
struct GuildServices {
    void (*guildData)(const GuildDataRecord&) = nullptr;                 // 0x11ce
    void (*guildHeader)(const GuildHeaderRecord&) = nullptr;             // 0x1246
    void (*joined)(const GuildJoinedRecord&) = nullptr;                  // 0x11d3
    void (*left)(const GuildLeftRecord&) = nullptr;                      // 0x11d4
    void (*disbanded)() = nullptr;                                       // 0x11d2
    void (*invitation)(const GuildInvitationRecord&) = nullptr;          // 0x11d6
    void (*memberChunk)(const GuildMemberChunkRecord&) = nullptr;        // 0x1202
    void (*memberUpdate)(const GuildMemberUpdateRecord&) = nullptr;      // 0x1203
    void (*memberRemoved)(const GuildMemberRemovedRecord&) = nullptr;    // 0x11dd
    void (*rankChanged)(uint16_t rank) = nullptr;                        // 0x11dc
    void (*mark)(const GuildMarkRecord&) = nullptr;                      // 0x1224
    void (*markResult)(const GuildMarkResultRecord&) = nullptr;          // 0x11f3
    void (*openEmblem)() = nullptr;                                      // 0x11f2
    void (*notice)(const GuildTextRecord&) = nullptr;                    // 0x11db
    void (*rate)(uint16_t rate) = nullptr;                               // 0x11da
    void (*grade)(const GuildGradeRecord&) = nullptr;                    // 0x11d7
    void (*skillChange)(const GuildSkillChangeRecord&) = nullptr;        // 0x11ea
    void (*result)(uint16_t code) = nullptr;                             // 0x11d5
    void (*memberResult)(const GuildMemberResultRecord&) = nullptr;      // 0x11d8
    void (*formResult)(const GuildCodeNameRecord&) = nullptr;            // 0x11cd
    void (*openForm)(const GuildBlockRecord&) = nullptr;                 // 0x11ca
    void (*textBox)(const GuildTextRecord&) = nullptr;                   // 0x129c
    void (*bannerCode)(uint16_t code) = nullptr;                         // 0x129f
    void (*bannerPair)(const GuildBannerPairRecord&) = nullptr;          // 0x1210
    void (*amountBanner)(const GuildAmountBannerRecord&) = nullptr;      // 0x11f0
    void (*outcome)(const GuildOutcomeRecord&) = nullptr;                // 0x11f1
    void (*storage)(const GuildStorageRecord&) = nullptr;                // 0x127a
    void (*storagePut)(const GuildStorageItemRecord&) = nullptr;         // 0x127b
    void (*storageTake)(const GuildStorageItemRecord&) = nullptr;        // 0x127c
    void (*storageSwap)(const GuildSlotPairRecord&) = nullptr;           // 0x127f
    void (*goldAdded)(uint32_t amount) = nullptr;                        // 0x127d
    void (*goldTaken)(uint32_t amount) = nullptr;                        // 0x127e
    void (*hall)(const GuildHallRecord&) = nullptr;                      // 0x11ef
    void (*tracks)(const GuildTracksRecord&) = nullptr;                  // 0x1281
    void (*hallList)(const GuildBlockRecord&) = nullptr;                 // 0x1279
    void (*panel20)(const GuildBlockRecord&) = nullptr;                  // 0x1284
    void (*panel21)(const GuildBlockRecord&) = nullptr;                  // 0x1283
    void (*timetableOpen)(const GuildTimetableOpenRecord&) = nullptr;    // 0x11eb
    void (*timetable)(const GuildTimetableRecord&) = nullptr;            // 0x11ed
    void (*timetableRow)(const GuildTimetableRowRecord&) = nullptr;      // 0x11ec
};
extern GuildServices s_guildServices;
void resetGuildServices();

// Every guild message's handler into the dispatch table (0x11ee is read and ignored).
void registerGuildMessageHandlers();
