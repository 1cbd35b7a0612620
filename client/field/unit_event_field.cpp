// Unit events from 20 up that act in the field: actors named by p0, the carrier, the camera,
// the screen shake and sounds. An actor id of 2048 or more is left alone; a missing actor
// is asked for.
#include <cstdint>

#include "client/data/text_table.h"
#include "client/field/actor.h"
#include "client/field/combat_effects.h"
#include "client/field/screen_shake.h"
#include "client/field/unit_event.h"
#include "client/field/unit_event_effects.h"
#include "client/net/messages/unit_event_messages.h"
#include "client/state/hero.h"
#include "client/state/unit_event_words.h"
#include "engine/sound/sound_fx.h"

namespace {

constexpr uint32_t kCarriedBit = 0x4000;  // status word 3
constexpr int kAnchorFeet = 1;
constexpr int kCameraEaseFrames = 320;
constexpr int kPlayerStatusWordVariant = 6;
constexpr uint16_t kContinuousDamageAction = 8;
constexpr uint32_t kNoCarrier = 0xffff;

void showCarry(cACTOR& a) {
    a.spawnEffect(kAnchorFeet, static_cast<uint16_t>(combatHeaderEffect(kCarrySlot)), 0, 100, 100);
}

// The player rides on the carrier p1, or (p1 = 0xffff) the carried actor p0 is set down at
// (p2, p3).
void carry(const UnitEventRecord& e) {
    if (s_pPlayerActor && e.p[0] == s_pPlayerActor->m_wId) s_hero.m_leashActorId = static_cast<uint16_t>(e.p[1]);
    if (e.p[1] == kNoCarrier) {
        cACTOR* carried = unitEventActor(e.p[0]);
        if (!carried) return;
        carried->m_dwStatus[3] &= ~kCarriedBit;
        showCarry(*carried);
        carried->setPosition(static_cast<int>(e.p[2]), static_cast<int>(e.p[3]));
    } else if (cACTOR* carrier = unitEventActor(e.p[1])) {
        showCarry(*carrier);
    }
}

void jump(const UnitEventRecord& e) {
    cACTOR* a = unitEventActor(e.p[0]);
    if (!a || a->m_jump.active) return;
    a->m_jump = JumpArc{1, static_cast<uint16_t>(e.p[2]), static_cast<uint16_t>(e.p[1]), 0, 0};
}

void continuousDamage(const UnitEventRecord& e) {
    cACTOR* a = unitEventActor(e.p[0]);
    if (!a) return;
    a->m_continuousDamage = ContinuousDamage{static_cast<uint16_t>(e.p[1]), static_cast<int32_t>(e.p[2]),
                                             static_cast<uint16_t>(e.p[3]), 0.0f, kContinuousDamageAction, 0};
}

// 238 names an actor and an item in a notice, but which of its two middle texts goes with
// which value, and what fills its fourth place, is not known: the missing actor is asked for
// and no notice is shown.
void namedNotice(const UnitEventRecord& e) { (void)unitEventActor(e.p[0]); }

}  // namespace

bool runFieldUnitEvent(const UnitEventRecord& e) {
    switch (e.subCode) {
    case 21:
        s_screenShakePool.add(static_cast<int>(e.p[0]), static_cast<int>(e.p[1]), static_cast<int>(e.p[3]),
                              static_cast<int>(e.p[4]), static_cast<int>(e.p[2]));
        return true;
    case 86: carry(e); return true;
    case 116:
        if (s_pPlayerActor) s_pPlayerActor->showStatusWord(kPlayerStatusWordVariant, -s_pPlayerActor->getHeight(1));
        return true;
    case 117:
        if (unitEventActor(e.p[0], 0)) s_soundFx.Play("Sleepy Hole2.wav");
        return true;
    case 136:
        s_actorManager.startCameraGlide(static_cast<int>(e.p[0]), static_cast<int>(e.p[1]), static_cast<int>(e.p[2]));
        return true;
    case 167: s_actorManager.m_cameraEaseFrames = kCameraEaseFrames; return true;
    case 231:
        if (cACTOR* a = unitEventActor(e.p[0]))
            a->spawnEffect(static_cast<int>(e.p[1]), static_cast<uint16_t>(e.p[2]), 0, 100, 100);
        return true;
    case 234: jump(e); return true;
    case 238: namedNotice(e); return true;
    case 239: continuousDamage(e); return true;
    case 251:
        if (cACTOR* a = unitEventActor(e.p[0])) a->addOrbiter(static_cast<uint16_t>(e.p[1]), e.p[2]);
        return true;
    case 252:
        if (cACTOR* a = unitEventActor(e.p[0]))
            a->removeOrbiters(static_cast<uint16_t>(e.p[1]), e.p[2], static_cast<int>(e.p[3]));
        return true;
    case 254:
        if (!unitEventActor(e.p[0])) return true;
        if (s_pPlayerActor && e.p[0] == s_pPlayerActor->m_wId) {
            s_unitEventWords.words254[0] = static_cast<uint16_t>(e.p[1]);
            s_unitEventWords.words254[1] = static_cast<uint16_t>(e.p[2]);
        }
        return true;
    default: return false;
    }
}
