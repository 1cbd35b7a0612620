#pragma once
// The server's skill casts and hit results, decoded into plain records: a unit uses a skill
// on one target, a list of targets, a ground point, itself or a map object, and what each
// hit did. Values are kept as the message carries them (amounts in whole units or in
// hundredths, as sent; bit fields split); scaling the amounts and applying the steps to the
// actors is the field's work (`s_combatServices`, filled by the field at start-up).
//
// Every decoder is given the whole frame and reads only inside its length: a frame shorter
// than its fixed part is refused (false, with a log line), and a list whose count runs past
// the frame's end keeps the entries that lie wholly inside it.
//
// Also here: three of the world's actor messages, the mark words and kept effect (0x1297),
// the hero's link target (0x119f) and the actor's state word (0x122c).
#include <cstdint>

constexpr int kCastListMax = 15;     // 4-bit entry count of the target lists
constexpr int kHitResultsMax = 63;   // 6-bit entry count of the hit results

// One target's result as the message carries it.
struct CastHitEntry {
    uint16_t target = 0;
    int64_t first = 0;   // first damage amount
    int64_t second = 0;  // second damage amount
    uint32_t flags = 0;
    uint32_t extra = 0;  // 0x129d: the low 30 bits of its extra word
};

// 0x1125 and 0x1130: a skill on one target.
struct SkillOnTargetRecord {
    uint16_t opcode = 0;
    uint16_t caster = 0, target = 0;  // 11 bits each
    uint16_t skillId = 0, level = 0;
    uint16_t frameDelay = 0;          // 0x1125: bits 12-15 plus 16 with bit 29
    uint16_t castParam = 0xffff;      // 0x1125 only; 0x1130 casts with 0xffff
    uint16_t casterX = 0, casterY = 0;
    CastHitEntry entry;               // amounts as sent (32 bits)
    uint8_t hasFollowUp = 0;          // 0x1130 carries the follow-up flags
    uint8_t followUpV = 0, followUpB = 0;
};

// 0x1126: a skill at a ground point.
struct SkillAtPointRecord {
    uint16_t caster = 0;
    uint16_t casterX = 0, casterY = 0;
    uint16_t pointX = 0, pointY = 0;
    uint16_t level = 0, frameDelay = 0, castParam = 0;
    uint16_t skillId = 0;  // 12 bits
    uint8_t followUpV = 0, followUpB = 0;
};

// 0x1151: a skill on oneself.
struct SelfSkillRecord {
    uint16_t actor = 0;  // 11 bits
    uint16_t level = 0, direction = 0, frameDelay = 0;
    uint16_t skillId = 0;  // 12 bits
    uint8_t followUpV = 0, followUpB = 0;
    uint16_t x = 0, y = 0;
};

// 0x1259 (16-byte entries) and 0x129d (20-byte entries): a skill on a target list.
struct TargetListCastRecord {
    uint16_t opcode = 0;
    uint16_t caster = 0, skillId = 0, frameDelay = 0;
    uint16_t announced = 0;  // the count field
    uint16_t count = 0;      // entries wholly inside the frame (at most the announced)
    uint16_t params[5] = {}; // 0x1259: p0..p4
    uint8_t followUpV = 0, followUpB = 0;  // 0x1259
    uint16_t level = 0;
    uint16_t casterX = 0, casterY = 0, castParam = 0;
    CastHitEntry entries[kCastListMax];
};

// 0x1150: what a skill's hits did.
struct HitResultsRecord {
    uint16_t announced = 0, count = 0;
    uint8_t plain = 0;         // bit 6: no per-type handling, no MP update
    uint16_t frameDelay = 0;   // bits 7-13 (types 94 and 96)
    uint16_t caster = 0;       // bits 0-10
    uint8_t noCaster = 0;      // bit 11: the message is ignored
    uint16_t skillId = 0;      // 12 bits
    uint16_t level = 0;        // 8 bits
    int16_t heroMp = 0;        // 0x7fff = unchanged
    CastHitEntry entries[kHitResultsMax];  // amounts as sent (64 bits, whole units)
};

// 0x1170: an immediate skill hit.
struct ImmediateHitRecord {
    uint16_t skillId = 0, level = 0;
    CastHitEntry entry;       // target at 42 (0xffff none); amounts in whole units
    uint16_t caster = 0;
    int16_t heroMp = 0;
    uint16_t casterX = 0, casterY = 0;
};

// 0x1172: a skill on a target with 64-bit amounts.
struct TargetCast64Record {
    uint16_t caster = 0;
    int16_t heroMp = 0;
    uint16_t casterX = 0, casterY = 0;
    CastHitEntry entry;  // target at 8; amounts in whole units
    uint16_t skillId = 0;  // also the level
};

// 0x11b4 (at a point) and 0x11b6 (on oneself): casts with two byte parameters.
struct ParamCastRecord {
    uint16_t opcode = 0;
    uint16_t actor = 0, actorX = 0, actorY = 0;
    uint16_t pointX = 0, pointY = 0;  // 0x11b4
    uint16_t skillId = 0, level = 0;
    uint8_t paramA = 0, paramB = 0;
};

// 0x11a9: a skill movement to a point.
struct SkillMoveRecord {
    uint16_t actor = 0, x = 0, y = 0, skillId = 0, level = 0, movement = 0, frame = 0;
};

// 0x1251: a skill on a map object or a chest.
struct ObjectSkillRecord {
    uint16_t actor = 0;
    uint16_t objectKind = 0;  // 0 map object, 1 chest
    uint16_t frameDelay = 0;
    uint16_t objectId = 0;
    CastHitEntry entry;       // flags: 8 bits; amounts as sent
    uint16_t skillId = 0;     // the level is 1
    uint16_t actorX = 0, actorY = 0;
};

// 0x11b1: a skill's sprite at a position.
struct SkillSpriteRecord {
    uint16_t actor = 0, skillId = 0, x = 0, y = 0, mustBeZero = 0;
};

// 0x11b3: the caster's effect and an immediate hit.
struct CasterEffectHitRecord {
    uint16_t caster = 0;
    uint16_t skillId = 0;  // the level is 10
    int16_t heroMp = 0;
    CastHitEntry entry;    // target at 8 (0xffff none); amounts in whole units; no flags sent
};

// 0x1213: an immediate hit that sets the HP ratio.
struct RatioHitRecord {
    uint16_t attacker = 0;
    CastHitEntry entry;  // target at 6; amounts as sent
    uint16_t ratio = 0;  // ten-thousandths of the maximum
    uint16_t skillId = 0;  // 11 bits; the level is 1
};

// 0x1222: a drain between two actors.
struct DrainRecord {
    uint16_t drained = 0, receiver = 0;
    uint16_t shownAmount = 0;  // whole units
    uint16_t skillId = 0;      // the level is 10
    int16_t heroMp = 0;
    int64_t second = 0;        // whole units
};

// 0x1297: mark words and an effect kept by an actor.
struct ActorMarkRecord {
    uint16_t flags = 0, actorA = 0, valueA = 0, actorB = 0, valueB = 0, effect = 0;
};

bool decodeSkillOnTarget(const uint8_t* frame, SkillOnTargetRecord& out);  // 0x1125, 0x1130
bool decodeSkillAtPoint(const uint8_t* frame, SkillAtPointRecord& out);
bool decodeSelfSkill(const uint8_t* frame, SelfSkillRecord& out);
bool decodeTargetListCast(const uint8_t* frame, TargetListCastRecord& out);  // 0x1259, 0x129d
bool decodeHitResults(const uint8_t* frame, HitResultsRecord& out);
bool decodeImmediateHit(const uint8_t* frame, ImmediateHitRecord& out);
bool decodeTargetCast64(const uint8_t* frame, TargetCast64Record& out);
bool decodeParamCast(const uint8_t* frame, ParamCastRecord& out);  // 0x11b4, 0x11b6
bool decodeSkillMove(const uint8_t* frame, SkillMoveRecord& out);
bool decodeObjectSkill(const uint8_t* frame, ObjectSkillRecord& out);
bool decodeSkillSprite(const uint8_t* frame, SkillSpriteRecord& out);
bool decodeCasterEffectHit(const uint8_t* frame, CasterEffectHitRecord& out);
bool decodeRatioHit(const uint8_t* frame, RatioHitRecord& out);
bool decodeDrain(const uint8_t* frame, DrainRecord& out);
bool decodeActorMark(const uint8_t* frame, ActorMarkRecord& out);

void registerCombatMessageHandlers();
