#pragma once
// The server's multi-hit attacks and the hits it delivers to skill effects already running,
// decoded into plain records: a skill that strikes one target several times (the totals and
// how many hits are of each kind), an attack queued on its target to land later, a guardian
// post and its hits, hits for linked, amount and pair effects, a drain toward another unit,
// and a skill's sprites shown on many units at once. Values are kept as sent (amounts in
// whole units or in hundredths, as the message carries them; bit fields split); scaling the
// amounts and applying the steps is the field's work (`s_combatServices`).
//
// Every decoder reads only inside the frame's length: a frame shorter than its fixed part
// is refused (false, with a log line), and a list whose count runs past the frame's end
// keeps the entries that lie wholly inside it.
#include <cstdint>

#include "client/net/messages/combat_messages.h"

// The largest lists a frame of at most 0xffff bytes can hold.
constexpr int kGuardianPostMax = (0xffff - 24) / 32;  // 32-byte entries from 24
constexpr int kSpriteTargetsMax = 63;                 // 6-bit count of 0x1272
constexpr int kCastSpriteTargetsMax = 1023;           // 10-bit count of 0x118c

// How many of a multi-hit attack's hits are of each kind, with its totals and floors: the
// arguments of `setContinuousAttackDamage`.
struct MultiHitCounts {
    uint16_t hits = 0;       // 5 bits
    uint8_t misses = 0;      // kind 1: no damage
    uint8_t criticals = 0;   // kind 3: double weight
    uint8_t heavies = 0;     // kind 4: quadruple weight
    uint8_t triples = 0;     // kind 5: triple weight
    uint8_t kind6 = 0, kind7 = 0, kind8 = 0;  // single weight with extra result flags
    uint8_t allHits = 0;     // every hit carries the multi-hit mark
    int64_t totalA = 0, totalB = 0;
    uint16_t floorA = 0, floorB = 0;  // whole units per hit, as sent

    bool operator==(const MultiHitCounts&) const = default;
};

// 0x112f, 0x11ad and 0x1188 (the block at 8) and 0x11ae (the shifted block at 32).
struct MultiHitRecord {
    uint16_t opcode = 0;
    uint16_t caster = 0, target = 0;  // 11 bits each
    uint16_t value = 0;               // frame delay or effect value (0x11ae: the u16 at 10)
    uint16_t level = 0;               // 7 bits
    uint16_t skillId = 0;             // 11 bits
    uint16_t casterX = 0, casterY = 0;
    MultiHitCounts counts;            // totals: 0x112f and 0x1188 in whole units, else hundredths

    bool operator==(const MultiHitRecord&) const = default;
};

// 0x1271: a multi-hit attack queued on the unit it hits.
struct QueuedAttackRecord {
    uint16_t attacker = 0;  // 11 bits
    uint16_t hitActor = 0;  // 11 bits
    uint16_t delay = 0;     // 5 bits, frames / 4
    uint16_t value = 0;     // kept with the attack (its skill)
    MultiHitCounts counts;  // totals in whole units

    bool operator==(const QueuedAttackRecord&) const = default;
};

// 0x1201: a guardian post placed, updated or removed, and the hits it strikes.
struct GuardianPostRecord {
    uint16_t owner = 0;      // 11 bits
    uint8_t noOwner = 0;     // bit 11
    uint16_t skillId = 0;    // 12 bits
    uint16_t level = 0;      // 8 bits
    uint16_t key = 0, x = 0, y = 0;
    uint16_t kind = 0;       // 0xffff: remove the post with this key
    uint16_t announced = 0;  // the count field
    uint16_t count = 0;      // entries wholly inside the frame
    int16_t heroMp = 0;
    CastHitEntry entries[kGuardianPostMax];  // amounts in whole units
};

// 0x116d: a hit on a linked skill.
struct LinkedHitRecord {
    uint16_t caster = 0;
    uint16_t skillId = 0;   // 12 bits
    uint16_t mode = 0;      // 2 bits
    CastHitEntry entry;     // target at 8; amounts in whole units
};

// 0x11b5: amounts for an actor's effect.
struct AmountEffectRecord {
    uint16_t actor = 0, skillId = 0, value = 0;  // the level is 10
    int64_t first = 0, second = 0;               // whole units
};

// 0x126d (64-bit amounts) and 0x129a (32-bit): a hit handed to the owner's running effect.
struct EffectHitRecord {
    uint16_t opcode = 0;
    uint16_t skillId = 0, owner = 0, target = 0;
    int64_t first = 0, second = 0;  // whole units
    uint32_t value = 0;
};

// 0x116e: an effect between two actors: a series of hits from the caster to the target.
struct PairEffectRecord {
    uint16_t skillId = 0;      // at 6
    uint16_t caster = 0, target = 0;
    int64_t amount = 0;        // at 16, whole units
    uint16_t count = 0;        // at 24
    uint16_t step = 0;         // at 26, the delay between hits
    uint16_t percent = 0;      // at 28
    int16_t heroMp = 0;
};

// 0x1165: HP lost toward another actor.
struct DrainToRecord {
    int64_t amount = 0;     // whole units
    uint16_t loser = 0;
    int16_t second = 0;     // whole units
    uint16_t receiver = 0;
    uint8_t big = 0;        // the number in the second style
};

// 0x1272: a skill's sprites on many actors.
struct SkillSpritesRecord {
    uint16_t announced = 0, count = 0;
    uint16_t skillId = 0;      // 12 bits
    uint16_t caster = 0;       // 12 bits, 2048 and up: none
    int16_t heroMp = 0;
    uint16_t targets[kSpriteTargetsMax];  // bits 0-11 actor, bit 12 variant
};

// 0x118c: a skill's sprites on many actors with the caster's cast sprite.
struct CastSpritesRecord {
    uint16_t skillId = 0;
    uint16_t selector = 0;  // 6 bits; 0 shows nothing on the targets
    uint16_t caster = 0;
    uint16_t announced = 0, count = 0;
    uint16_t targets[kCastSpriteTargetsMax];
};

bool decodeMultiHit(const uint8_t* frame, MultiHitRecord& out);  // 0x112f, 0x11ad, 0x1188, 0x11ae
bool decodeQueuedAttack(const uint8_t* frame, QueuedAttackRecord& out);
bool decodeGuardianPost(const uint8_t* frame, GuardianPostRecord& out);
bool decodeLinkedHit(const uint8_t* frame, LinkedHitRecord& out);
bool decodeAmountEffect(const uint8_t* frame, AmountEffectRecord& out);
bool decodeEffectHit(const uint8_t* frame, EffectHitRecord& out);  // 0x126d, 0x129a
bool decodePairEffect(const uint8_t* frame, PairEffectRecord& out);
bool decodeDrainTo(const uint8_t* frame, DrainToRecord& out);
bool decodeSkillSprites(const uint8_t* frame, SkillSpritesRecord& out);
bool decodeCastSprites(const uint8_t* frame, CastSpritesRecord& out);

void registerMultiHitMessageHandlers();
