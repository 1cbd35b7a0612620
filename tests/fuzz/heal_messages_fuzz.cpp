// Hostile heal, skill-sprite, sound, pending-skill and effect-end frames through every
// decoder of the family and the handlers with the field's steps and the hero's heals behind
// them. The input is one frame whose length field is set to the input's size and whose
// bytes sit in a buffer of exactly that size, so a read past the frame is caught. Afterwards
// the actor table must still be sound and no heal may raise HP past its maximum.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "client/field/actor.h"
#include "client/field/actor_manager.h"
#include "client/field/combat_services_install.h"
#include "client/hero/hero.h"
#include "client/hero/net_links.h"
#include "client/net/agent.h"
#include "client/net/messages/heal_messages.h"
#include "engine/core/byte_order.h"
#include "engine/core/text_log.h"
#include "tests/fuzz/actor_table_check.h"
#include "tests/fuzz/message_world.h"

namespace {

constexpr uint16_t kPlayer = kFuzzPlayer;

void decodeAll(const uint8_t* frame) {
    decodeWith(decodeHpGain, frame);
    decodeWith(decodeSkillHeal, frame);
    decodeWith(decodeMultiHeal, frame);
    decodeWith(decodeHealWithHp, frame);
    decodeWith(decodeHpRatio, frame);
    decodeWith(decodeHpRatioPopup, frame);
    decodeWith(decodeSkillSpriteFrom, frame);
    decodeWith(decodeSkillSpriteSound, frame);
    decodeWith(decodeSkillHitSprite, frame);
    decodeWith(decodeChosenSkillSprite, frame);
    decodeWith(decodeSkillSound, frame);
    decodeWith(decodeSkillEnd, frame);
    decodeWith(decodePendingSkill, frame);
    decodeWith(decodePendingSkillCleared, frame);
    static SkillResultListRecord list;
    if (decodeSkillResultList(frame, list) && list.count > kSkillResultMax) std::abort();
    static MultiHealRecord many;
    if (decodeMultiHeal(frame, many) && many.count > kMultiHealMax) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = [] {
        installHeroHooks();
        return true;
    }();
    (void)ready;
    const std::vector<uint8_t> frame = fuzzFrame(data, size);
    if (frame.empty()) return 0;
    prepareMessageWorld();
    // Room to heal, and a dead one for the reviving skills.
    for (uint16_t id : {kPlayer, uint16_t{5}, uint16_t{6}}) s_actors[id].m_iHP = 5000;
    s_actors[6].m_wDeadTimer = 0xffff;

    decodeAll(frame.data());
    deliverFrame(frame);
    checkActorTable();
    // The heals and ratios never raise HP past the maximum (0x121c sets the server's value
    // as it is).
    const uint16_t opcode = readU16LE(frame.data() + 2);
    if (opcode == 0x119d || opcode == 0x1169 || opcode == 0x126c || opcode == 0x11bc || opcode == 0x11bb)
        for (uint16_t id : {kPlayer, uint16_t{5}, uint16_t{6}})
            if (s_actors[id].m_iHP > s_actors[id].m_iMaxHP) std::abort();
    return 0;
}
