#pragma once
// Writers of the server's multi-hit, queued-attack, guardian-post, effect-hit and sprite
// messages from the client's own decoded records, each field at its own offset, so the
// decoders are checked against a second reading of the layouts. A list's count field gets
// `announced` when it is not negative, else the number of entries written, so a test can
// announce more than the frame holds.
#include <cstdint>
#include <vector>

#include "client/net/messages/multi_hit_messages.h"
#include "testkit/net_frames.h"

namespace testkit {

// The head of a guardian post (0x1201) without its entry array.
struct GuardianPostHead {
    uint16_t owner = 0;
    uint8_t noOwner = 0;
    uint16_t skillId = 0, level = 0;
    uint16_t key = 0, x = 0, y = 0, kind = 0;
    int16_t heroMp = 0;
};

Frame makeMultiHit(const MultiHitRecord& r);          // 0x112f, 0x11ad, 0x1188 or 0x11ae by r.opcode
Frame makeQueuedAttack(const QueuedAttackRecord& r);  // 0x1271
Frame makeGuardianPost(const GuardianPostHead& head, const std::vector<CastHitEntry>& entries,
                       int announced = -1);           // 0x1201
Frame makeLinkedHit(const LinkedHitRecord& r);        // 0x116d
Frame makeAmountEffect(const AmountEffectRecord& r);  // 0x11b5
Frame makeEffectHit(const EffectHitRecord& r);        // 0x126d or 0x129a by r.opcode
Frame makePairEffect(const PairEffectRecord& r);      // 0x116e
Frame makeDrainTo(const DrainToRecord& r);            // 0x1165
// targets: bits 0-11 the actor, bit 12 the variant.
Frame makeSkillSprites(uint16_t caster, uint16_t skillId, int16_t heroMp, const std::vector<uint16_t>& targets,
                       int announced = -1);           // 0x1272
Frame makeCastSprites(uint16_t skillId, uint16_t selector, uint16_t caster, const std::vector<uint16_t>& targets,
                      int announced = -1);            // 0x118c

// One frame of every message above with values near their edges, the actors named being
// 1 (the hero), 5 and 6 and skill 300: the seeds of the fuzz target.
std::vector<Frame> sampleMultiHitMessages();

}  // namespace testkit
