#pragma once
// The hero's records and messages built from their layouts, for the test server and the
// tests: the character record (the start of 0x123d and every default-job row),
// "data/defaultJob.dat", the server's hero rows (level-up, one stat, reset results,
// experience, MP notices, revival, the timed bonus and its offer, weapon blocks, packed
// parts, event counters), and the record sum read back from a character data frame.
// Like the world writers they put every field at its offset on their own, not through the
// client's record code.
#include <cstdint>
#include <string>
#include <vector>

#include "testkit/net_frames.h"
#include "testkit/world_writers.h"

namespace testkit {

constexpr uint32_t kCharacterRecordBytes = 2288;
constexpr uint32_t kDefaultJobRowBytes = 4084;
constexpr int kDefaultJobRows = 26;

// An item slot as the server sends it: empty, or one of a template (count 1, no options).
void writeEmptyItem(uint8_t* p);
void writeItem(uint8_t* p, uint16_t templateIndex);
// The 2288 bytes of a character record describing h at r.
void writeCharacterRecord(uint8_t* r, const HeroData& h);

// A job's starting values: "data/defaultJob.dat" holds one 4084-byte row per job, a
// character record first.
struct DefaultJobRow {
    int32_t mp = 3000;
    int16_t stats[7] = {5, 5, 5, 5, 5, 5, 5};  // record order
    std::vector<std::pair<int, uint16_t>> skills;  // slot, skill id (level 1)
};
// The demo's rows: each job its own stats and MP and two starting skills.
DefaultJobRow demoDefaultJobRow(int job);
std::vector<DefaultJobRow> demoDefaultJobRows();
// The file's bytes, one row per entry (job = index); rows beyond the list are absent.
std::string defaultJobFile(const std::vector<DefaultJobRow>& rows);

// One of a skill record's ten status entries (64 bytes from record offset 412): the status
// code, its base and per-level values (hundredths), the second pair, the cap, the duration
// in hundredths of a second (0: the skill's default), the kind and the condition word (bit
// 6: the entry reaches the player's hero; bits 1-4: whom it reaches).
struct StatusEntry {
    int16_t code = -1;  // -1 ends the list
    int16_t base = 0, perLevel = 0, base2 = 0, perLevel2 = 0;
    int16_t cap = 0;
    int32_t duration = 0;
    uint16_t kind = 0;
    uint16_t condition = 0x40;
};
void writeStatusEntry(uint8_t* entry, const StatusEntry& e);

// 0x1148. stats in record order (Strength, Agility, Health, Wisdom, Knowledge, Charisma,
// Luck); the frame carries them as Strength, Health, Agility, Knowledge, Wisdom, Charisma,
// Luck.
struct LevelUpMessage {
    uint16_t level = 1;
    uint32_t exp = 0;
    uint32_t skillPoints = 0;
    int16_t stats[7] = {};
    uint16_t freePoints = 0;
};
Frame makeLevelUp(const LevelUpMessage& m);
// 0x1149: the stat at a record-order index.
Frame makeBaseStat(uint16_t index, int16_t value, uint16_t freePoints);
Frame makeResetResult(uint16_t subCode);  // 0x1223
// 0x1146: level is bits 0-13 of the word at 14, kind bit 14.
Frame makeExperience(uint32_t exp, uint16_t skillPoints, uint16_t level, bool kind);
Frame makeRevival(uint16_t kind, uint16_t hpRatio, int16_t mp, uint16_t action);  // 0x1157
Frame makeMpNotice(uint16_t code, uint16_t mp);                                   // 0x115b
Frame makeSkillMp(int16_t mp, uint16_t skill);                                    // 0x1187
Frame makeSkillLevel(uint16_t slot, uint16_t level, uint32_t skillPoints);         // 0x114b
Frame makeTimedBonus(uint16_t value, uint16_t seconds, bool announce, bool extended);  // 0x1211
Frame makeBonusOffer(uint16_t seconds, uint32_t price);                           // 0x1225
Frame makeWeaponBlock(uint16_t subCode, uint16_t value);                          // 0x11ab
Frame makePackedParts(uint16_t value);                                            // 0x122f
// 0x1291 (counters at 6) or 0x1298 (at 12).
Frame makeEventCounters(uint16_t opcode, uint16_t a, uint16_t b, uint16_t c);
Frame makeEventCountersCleared();  // 0x1294
Frame makeEventKind(uint16_t kind);  // 0x1295
Frame makeEventEnd();              // 0x1296

// The record sum of the hero a character data frame (0x123d) describes, read from the
// frame's bytes at the record's offsets: what world entry must report for it.
uint32_t characterDataRecordSum(const Frame& characterData);

}  // namespace testkit
