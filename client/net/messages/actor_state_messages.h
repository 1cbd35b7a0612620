#pragma once
// The server's messages that change an actor's state outside a cast (status words and
// grades, an interrupted action, the wobbling sprite, fading out, actors that appear from a
// record, the link with the player's actor, dashes, the radar points) and the hero's short
// notices (skill status, form switch, pinned skills, refusals), decoded into plain records
// with the values as sent. What the field and the hero make of them is theirs
// (`s_combatServices`, filled at start-up).
//
// Every decoder is given the whole frame and reads only inside its length: a frame shorter
// than its fixed part is refused (false, with a log line), and a list whose count runs past
// the frame's end keeps the entries that lie wholly inside it.
#include <cstdint>

#include "client/net/messages/actor_records.h"

constexpr int kRadarPointMax = 100;    // the radar list's room
constexpr int kDashListMax = 8190;     // 8-byte entries that fit in the largest frame

// 0x11b0: an actor's status words and grades.
struct ActorStatusRecord {
    uint16_t actor = 0;
    uint32_t statusWords[5] = {};
    uint16_t statusExtra = 0;
    uint16_t gradeA = 0;  // 7 bits
    uint16_t gradeB = 0;  // 3 bits
    uint16_t gradeC = 0;  // 3 bits
};

// 0x11b2: a skill's status effects reach the hero.
struct SkillStatusRecord {
    uint16_t actor = 0, skillId = 0, level = 0;
    uint32_t value = 0;
};

// 0x1168: a wobbling sprite starts on the target.
struct WobbleStartRecord {
    uint16_t caster = 0, target = 0;
    uint16_t value = 0;       // 6 bits
    uint8_t spriteForm = 0;   // bit 6
    int16_t heroMp = 0;
};

// 0x1175 (appear) and 0x126b (flash): an actor enters from a full record.
struct ActorAppearRecord {
    uint16_t opcode = 0;
    uint8_t isCharacter = 0;  // the record type bits are 0
    CharacterActorRecord character;
    CreatureActorRecord creature;
};

// 0x1216: the player's actor linked to another actor, or the link ended (flag 0).
struct ActorLinkRecord {
    uint16_t flag = 0, actor = 0;
};

// 0x11a6: one actor dashes to a point.
struct DashRecord {
    uint16_t actor = 0;       // 15 bits
    uint8_t flash = 0;        // bit 15
    uint16_t x = 0, y = 0;
    uint8_t keepMoving = 0;   // bit 0 of the word at 12
};

// 0x1171: many actors dash with one skill.
struct DashEntry {
    uint16_t actor = 0;       // 11 bits
    uint16_t x = 0, y = 0;
};
struct DashListRecord {
    uint16_t announced = 0, count = 0;
    uint16_t skillId = 0;
    DashEntry entries[kDashListMax];
};

// 0x121a: the radar points (x in bits 0-15, y in bits 16-30).
struct RadarPointsRecord {
    uint16_t announced = 0, count = 0;
    uint32_t points[kRadarPointMax] = {};
};

// 0x1166: the hero's form switched.
struct FormSwitchRecord {
    uint16_t formFlag = 0, skillId = 0, level = 0;
};

// 0x1164: the answer to a pinned-skill request.
struct SkillSelectReplyRecord {
    uint16_t subCode = 0, slot = 0, flag = 0;
};

// 0x116f: the current form's four pinned skill slots (255 none).
struct PinnedSkillsRecord {
    uint8_t slots[4] = {};
};

// 0x114c: an action refused, with the hero's MP.
struct ActionRefusalRecord {
    uint16_t code = 0;
    int16_t heroMp = 0;
};

bool decodeActorStatus(const uint8_t* frame, ActorStatusRecord& out);
bool decodeSkillStatus(const uint8_t* frame, SkillStatusRecord& out);
bool decodeWobbleStart(const uint8_t* frame, WobbleStartRecord& out);
bool decodeActorAppear(const uint8_t* frame, ActorAppearRecord& out);  // 0x1175, 0x126b
bool decodeActorLink(const uint8_t* frame, ActorLinkRecord& out);
bool decodeDash(const uint8_t* frame, DashRecord& out);
bool decodeDashList(const uint8_t* frame, DashListRecord& out);
bool decodeRadarPoints(const uint8_t* frame, RadarPointsRecord& out);
bool decodeFormSwitch(const uint8_t* frame, FormSwitchRecord& out);
bool decodeSkillSelectReply(const uint8_t* frame, SkillSelectReplyRecord& out);
bool decodePinnedSkills(const uint8_t* frame, PinnedSkillsRecord& out);
bool decodeActionRefusal(const uint8_t* frame, ActionRefusalRecord& out);

// Also 0x11d1 (interruption), 0x1167 (wobble end) and 0x1174 (fade out), whose ids go to
// their entries as they stand.
void registerActorStateMessageHandlers();
