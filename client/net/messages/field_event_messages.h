#pragma once
// The server's small field messages, decoded into plain records (values as sent): chest,
// door and trap results, field control, a batch of actor poses, event notices, the two
// teams of a field battle and a kill in it, and the timed centre notice. Texts end at
// their first 0 or at the frame's end and are copied terminated, cut on a character
// boundary; they are only ever shown, never used as formats. A frame shorter than its
// fixed part is logged and refused; the pose batch keeps the entries wholly inside it.
#include <cstdint>

constexpr int kFieldEventTextSize = 256;
constexpr int kBattleTeamNameSize = 34;
constexpr int kBattleKillNameSize = 18;
constexpr int kPoseBatchMax = 8190;  // 8-byte entries a 16-bit frame can hold

// 0x1252, 0x1255.
struct ChestEventRecord {
    uint16_t subCode = 0, chestId = 0;
    uint16_t actorOrSlot = 0;  // the acting unit, or a slot of the hero's inventory
    char text[kFieldEventTextSize] = {};
};

// 0x1248.
struct MapObjectEventRecord {
    uint16_t objectSlot = 0, itemSlot = 0, subCode = 0;
    char name[kFieldEventTextSize] = {};  // a character's name
};

// 0x1256, 0x1258.
struct TrapEventRecord {
    uint16_t subCode = 0, value = 0;
    char text[kFieldEventTextSize] = {};
};

// 0x125c.
struct FieldControlRecord {
    uint16_t subCode = 0;
    int32_t a = 0, b = 0;
};

// 0x1260: w bits 0-11 the actor (bit 11 set: skip), 12-16 action + 1, 17-19 direction,
// bit 20 keep the direction; the repeat word's low 15 bits the repeat count.
struct PoseEntry {
    uint32_t w = 0, repeat = 0;
};
struct ActorPoseBatchRecord {
    uint16_t announced = 0, count = 0;
    PoseEntry entries[kPoseBatchMax];
};

// 0x1280.
struct EventNoticeRecord {
    uint16_t subCode = 0, value = 0;
};

// 0x126a.
struct BattleTeamsRecord {
    char names[2][kBattleTeamNameSize + 1] = {};
    uint32_t scores[2] = {};
    uint32_t flag = 0;
};

// 0x1269.
struct BattleKillRecord {
    uint16_t side = 0, value = 0, flag = 0;
    uint32_t scores[2] = {};
    char names[2][kBattleKillNameSize + 1] = {};
};

// 0x124a.
struct TimedNoticeRecord {
    uint32_t seconds = 0;
};

bool decodeChestEvent(const uint8_t* frame, ChestEventRecord& out);
bool decodeMapObjectEvent(const uint8_t* frame, MapObjectEventRecord& out);
bool decodeTrapEvent(const uint8_t* frame, TrapEventRecord& out);
bool decodeFieldControl(const uint8_t* frame, FieldControlRecord& out);
bool decodeActorPoseBatch(const uint8_t* frame, ActorPoseBatchRecord& out);
bool decodeEventNotice(const uint8_t* frame, EventNoticeRecord& out);
bool decodeBattleTeams(const uint8_t* frame, BattleTeamsRecord& out);
bool decodeBattleKill(const uint8_t* frame, BattleKillRecord& out);
bool decodeTimedNotice(const uint8_t* frame, TimedNoticeRecord& out);

// Puts the handlers of these messages into the dispatch table.
void registerFieldEventHandlers();
