#pragma once
// The server's duel and trap messages, decoded into plain records: duel notices, the duel
// announcement and timer start, the ranking lists, the team duel's result table; traps
// placed, removed and triggered, keyed effects, marked map objects and a sound by name.
// Texts are copied terminated inside their fields (cut on a character boundary) and are
// only ever shown, never used as formats. Lists keep the entries wholly inside the frame.
//
// The field's own trap, field-control and pose messages are in field_event_messages.h, the
// unit events (0x125d, 0x125f) in unit_event_messages.h.
#include <cstdint>

constexpr int kDuelNameSize = 64;
constexpr int kDuelNoticeNameMax = 255;
constexpr int kDuelRankingEntries = 100;  // per list on the wire
constexpr int kDuelRankingEntrySize = 32;
constexpr int kTeamDuelRows = 10;
constexpr int kTeamDuelNameSize = 20;
constexpr int kTrapListMax = 5456;        // 12-byte entries a 16-bit frame can hold
constexpr int kTrapHitsMax = 63;
constexpr int kKeyedEffectsMax = 6552;    // 10-byte entries a 16-bit frame can hold
constexpr int kMarkedObjectsMax = 32764;

// 0x128d.
struct DuelNoticeRecord {
    uint16_t kind = 0, mode = 0;
    char name[kDuelNoticeNameMax + 1] = {};
};

// 0x128c.
struct DuelAnnounceRecord {
    uint16_t value = 0, mode = 0;
    char name[kDuelNameSize + 1] = {};
};

// 0x128b.
struct DuelRankingRecord {
    uint16_t announced = 0;  // bits 0-9
    uint16_t count = 0;      // entries kept: at most 100 and wholly inside the frame
    uint16_t list = 0;       // bits 10-11
    char name[33] = {};      // terminated before offset 40
    uint8_t entries[kDuelRankingEntries][kDuelRankingEntrySize] = {};
};

// 0x128a.
struct TeamDuelRow {
    char name[kTeamDuelNameSize + 1] = {};
    int32_t scoreA = 0, scoreB = 0, scoreC = 0;
    uint16_t count1 = 0, count2 = 0;
};
struct TeamDuelResultRecord {
    TeamDuelRow rows[kTeamDuelRows];
    uint32_t modeA = 0;  // nonzero: A mode, and the winners' first bonus in it
    int32_t winFirstB = 0, winSecond = 0, loseFirstB = 0, loseFirstA = 0, loseSecond = 0;
    uint16_t winner = 0;  // 0, 1; 2 a draw
    char eventName[64] = {};
};

// A trap of 0x1234 or one entry of 0x1237, as sent.
struct TrapPlacement {
    uint16_t trapId = 0, skillId = 0;
    uint16_t x = 0, y = 0;
    uint16_t value = 0;
    uint16_t sideWord = 0;  // low 11 bits
};
struct TrapListRecord {
    uint16_t announced = 0, count = 0;
    TrapPlacement traps[kTrapListMax];
};

// 0x1236 and 0x1254 entries.
struct TrapHitEntry {
    uint16_t target = 0;
    int64_t first = 0, second = 0;
    uint32_t flags = 0;  // 0x1236 only
};
struct TrapSkillHitsRecord {
    uint16_t announced = 0, count = 0;
    uint16_t skillId = 0, level = 0;
    uint8_t showEffect = 0;
    uint16_t x = 0, y = 0;
    TrapHitEntry entries[kTrapHitsMax];
};
struct TrapNumbersRecord {
    uint16_t announced = 0, count = 0;
    uint16_t trapSkill = 0;  // 11 bits
    TrapHitEntry entries[kTrapHitsMax];
};

// 0x1276.
struct KeyedEffectEntry {
    uint16_t owner = 0, keys[4] = {};
};
struct KeyedEffectsRecord {
    uint16_t announced = 0, count = 0;
    KeyedEffectEntry entries[kKeyedEffectsMax];
};

bool decodeDuelNotice(const uint8_t* frame, DuelNoticeRecord& out);
bool decodeDuelAnnounce(const uint8_t* frame, DuelAnnounceRecord& out);
bool decodeDuelRanking(const uint8_t* frame, DuelRankingRecord& out);
bool decodeTeamDuelResult(const uint8_t* frame, TeamDuelResultRecord& out);
bool decodeTrapPlaced(const uint8_t* frame, TrapPlacement& out);     // 0x1234
bool decodeTrapsPlaced(const uint8_t* frame, TrapListRecord& out);   // 0x1237
bool decodeTrapSkillHits(const uint8_t* frame, TrapSkillHitsRecord& out);
bool decodeTrapNumbers(const uint8_t* frame, TrapNumbersRecord& out);
bool decodeKeyedEffects(const uint8_t* frame, KeyedEffectsRecord& out);
// 0x1257: the indexes wholly inside the frame, at most max; the number written.
int decodeMarkedObjects(const uint8_t* frame, uint16_t* out, int max);
// 0x125e: the name, terminated inside the frame; false when it is not.
bool decodeSoundName(const uint8_t* frame, char* out, int outSize);

void registerDuelTrapMessageHandlers();
