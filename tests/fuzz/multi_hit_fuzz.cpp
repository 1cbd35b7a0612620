// Hostile multi-hit, queued-attack, guardian-post, effect-hit and sprite frames through every
// decoder of the family and the handlers with the field's steps behind them. The input is
// one frame whose length field is set to the input's size and whose bytes sit in a buffer of
// exactly that size, so a read past the frame is caught. Afterwards the actor table must
// still be sound and no queued attack may hold more hits than its slot.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "client/data/skill_table.h"
#include "client/field/actor.h"
#include "client/field/actor_manager.h"
#include "client/field/combat_services_install.h"
#include "client/hero/hero.h"
#include "client/hero/net_links.h"
#include "client/net/agent.h"
#include "client/net/messages/multi_hit_messages.h"
#include "engine/core/byte_order.h"
#include "engine/core/text_log.h"
#include "tests/fuzz/actor_table_check.h"
#include "tests/fuzz/message_world.h"

namespace {

constexpr uint16_t kSkill = 300;

void decodeAll(const uint8_t* frame) {
    decodeWith(decodeMultiHit, frame);
    decodeWith(decodeQueuedAttack, frame);
    decodeWith(decodeGuardianPost, frame);
    decodeWith(decodeLinkedHit, frame);
    decodeWith(decodeAmountEffect, frame);
    decodeWith(decodeEffectHit, frame);
    decodeWith(decodePairEffect, frame);
    decodeWith(decodeDrainTo, frame);
    decodeWith(decodeSkillSprites, frame);
    decodeWith(decodeCastSprites, frame);
}

// A skill the handlers can find, with its sprites, link kind and sound flag set.
void defineSkill() {
    SkillRecord& r = skillRecords()[kSkill];
    SkillRecord::setDefaults(r);
    writeI16LE(r.b, static_cast<int16_t>(kSkill));
    writeU16LE(r.b + 4, 2);
    r.setField(SkillField::castAction, kActionFirstAttack);
    writeU16LE(r.b + 16, 0xffff);
    writeU32LE(r.b + 1680, 0x40000000);
    writeU32LE(r.b + 1708, 0x18000);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = [] {
        defineSkill();
        return true;
    }();
    (void)ready;
    const std::vector<uint8_t> frame = fuzzFrame(data, size);
    if (frame.empty()) return 0;
    prepareMessageWorld();

    decodeAll(frame.data());
    deliverFrame(frame);
    checkActorTable();
    for (const cACTOR& a : s_actors)
        for (const DelayedHit& d : a.m_delayedHits)
            if (d.count > kHitTargets) std::abort();
    return 0;
}
