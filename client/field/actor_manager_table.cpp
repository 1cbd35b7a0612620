// Table operations on the actor slots that need no record fill: the active list, liveness,
// positions, names and grades, looks, kills, removals and event marks.
#include <cstring>

#include "client/data/item_model.h"
#include "client/data/text_table.h"
#include "client/field/actor.h"
#include "client/field/actor_manager.h"
#include "client/field/hero_hooks.h"
#include "client/field/open_panel.h"
#include "client/field/skill_effect_hooks.h"
#include "client/net/messages/actor_records.h"
#include "client/net/messages/item_messages.h"
#include "client/net/packet.h"
#include "client/state/hero.h"
#include "client/state/message_box.h"
#include "engine/core/byte_order.h"
#include "engine/core/strings.h"
#include "engine/core/text_log.h"

namespace {

constexpr uint32_t kNameEntrySize = 22;  // 0x11fb: u16 id, u16 grade, 18-byte name
constexpr uint32_t kLookBodySize = 16;   // 0x113f: through the u16 at 14

// The actor that carries the player leaves the table: the player's side of the link ends
// as the link's own end makes it. Left pointing at the cleared slot, the carrier would put
// the player on (0, 0) each tick, the hero's walks would go on steering it, and the next
// actor given the slot would carry the player unasked.
void letGoOfLeavingCarrier(uint16_t id) {
    if (s_hero.m_leashActorId == id) s_hero.m_leashActorId = 0xffff;
    if (s_pCarrierActor != &s_actors[id]) return;
    s_pCarrierActor = nullptr;
    if (cACTOR* player = s_pPlayerActor; player && player->m_wLeader == id) {
        player->m_wLeader = 0xffff;
        player->m_linkActive = 0;
    }
}

int isMissing(int id) {
    const cACTOR& a = s_actors[id];
    return a.m_wId == 0xffff || a.m_wState == kActorPlaceholder;
}

int playerId() { return s_pPlayerActor ? s_pPlayerActor->m_wId : -1; }

int isPlaceholderState(uint16_t state) { return state == kActorPlaceholder4 || state == kActorPlaceholder; }

// Unlinks a rider or mount pair from the actor's side and from the partner's.
void detachPartner(cActorManager& manager, uint16_t& link, uint16_t cACTOR::*back) {
    const int partner = link;
    link = 0xffff;
    if (partner == 0xffff) return;
    if (partner >= kActorCount || isMissing(partner)) {
        manager.queueActorRequest(partner);
        return;
    }
    s_actors[partner].*back = 0xffff;
}

}  // namespace

int cActorManager::checkActorAlive(cACTOR* actor) {
    if (!actor) return 0;
    if (actor->m_wDeadTimer == 0) return 1;
    queueActorRequest(actor->m_wId);
    return 0;
}

void cActorManager::rebuildActiveList() {
    m_activeCount = 0;
    for (int i = 0; i < kActorCount; ++i)
        if (s_actors[i].m_wId != 0xffff) m_activeList[m_activeCount++] = i;
}

void cActorManager::updatePositions(const uint8_t* body) {
    const DecodedList<PositionEntry> list = decodePositionBatch(body);
    for (const PositionEntry& e : list.entries) {
        if (isMissing(e.id)) {
            queueActorRequest(e.id);
            continue;
        }
        if (e.id == playerId()) continue;
        cACTOR& a = s_actors[e.id];
        if (isPlaceholderState(a.m_wState))
            a.requestInfo();
        else
            a.setPosition(e.x, e.y);
    }
}

void cActorManager::updatePositionsAndState(const uint8_t* body) {
    const DecodedList<PositionStateEntry> list = decodePositionStateBatch(body);
    for (const PositionStateEntry& e : list.entries) {
        if (e.id >= kActorCount) continue;
        if (isMissing(e.id)) {
            queueActorRequest(e.id);
            continue;
        }
        if (e.id == playerId()) continue;
        cACTOR& a = s_actors[e.id];
        if (isPlaceholderState(a.m_wState)) {
            a.requestInfo();
            continue;
        }
        a.m_wPrevState = a.m_wState;
        a.m_wState = kActorActive;
        a.setPosition(e.x, e.y);
        a.m_dwStatus[0] = e.statusWords[0];
        a.m_dwStatus[1] = e.statusWords[1];
    }
    rebuildActiveList();
    m_recordQueue.wait = 0;
}

void cActorManager::setNamesAndGrades(const uint8_t* body) {
    const uint32_t length = packetLength(body);
    if (length < 8) {
        writeLog("names and grades: message of %u bytes has no entry count", length);
        return;
    }
    const uint32_t count = readU16LE(body + 6);
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t at = 8 + i * kNameEntrySize;
        if (at + kNameEntrySize > length) {
            writeLog("names and grades: entry %u of %u crosses the end of the message (%u bytes)", i + 1, count,
                     length);
            return;
        }
        const int id = readU16LE(body + at);
        if (id >= kActorCount) return;
        cACTOR& a = s_actors[id];
        a.m_wDisplayGrade = readU16LE(body + at + 2);
        char name[kActorNameSize + 1] = {};
        std::memcpy(name, body + at + 4, kActorNameSize);
        copyTextDbcs(a.m_szName, name, kActorNameSize);
    }
}

void cActorManager::updateLook(int id, const uint8_t* body) {
    if (id < 0 || id >= kActorCount) return;
    if (isMissing(id)) {
        queueActorRequest(id);
        return;
    }
    if (packetLength(body) < kLookBodySize) {
        writeLog("look change of actor %d: message of %u bytes is too short", id, packetLength(body));
        return;
    }
    cACTOR& a = s_actors[id];
    a.m_wCostume = readU16LE(body + 8);
    a.m_bCostumeArg = static_cast<uint8_t>(readU16LE(body + 10));
    const uint32_t look = readU32LE(body + 12);
    const uint16_t look0 = look & 0xf;
    const uint16_t look1 = (look >> 12) & 0xf;
    const uint16_t look2 = body[14] & 0xf;
    a.m_wLookItem0 = look0 == 15 ? 0xffff : findItemTemplateByLook(look0, a.m_wJob, 0);
    a.m_wLookItem1 = look1 == 15 ? 0xffff : findItemTemplateByLook(look1, a.m_wJob, 1);
    a.m_wLookItem2 = look2 == 15 ? 0xffff : findItemTemplateByLook(look2, a.m_wJob, 2);
    const uint16_t effect = (look >> 4) & 0xff;
    a.m_wLookEffect = effect == 255 ? 0xffff : effect;
    a.m_wLookGrade = (look >> 20) & 0x7;
    a.validateAppearance();
    a.computeMotion();
}

void applyWornLooks(const WornLooksMessage& m) {
    cACTOR* a = getLiveActor(m.actor);
    const bool own = a && a == s_pPlayerActor;
    if (a && (a->m_wCostume != m.costumeLook || a->m_bCostumeArg != m.costumeSlot)) {
        a->m_wCostume = m.costumeLook;
        a->m_bCostumeArg = m.costumeSlot;
        if (own) {
            s_hero.m_costumeLook = m.costumeLook;
            s_hero.m_costumeSlot = m.costumeSlot;
        }
        a->validateAppearance();
        a->setAction(kActionStand);
    }
    // The hero's own worn looks come from its equipment, not from this message.
    if (!own) s_actorManager.updateLook(m.actor, m.frame);
}

void cActorManager::killActor(int id, int effect, int value, int secondEffect) {
    if (id < 0 || id >= kActorCount) return;
    if (isMissing(id)) {
        queueActorRequest(id);
        return;
    }
    cACTOR& a = s_actors[id];
    detachPartner(*this, a.m_wPassenger, &cACTOR::m_wLeader);
    detachPartner(*this, a.m_wLeader, &cACTOR::m_wPassenger);
    // The 12-bit value is the hero's server bonus time, as the join result gives it.
    if (&a == s_pPlayerActor) {
        s_hero.m_bonusTime = static_cast<uint16_t>(value & 0xfff);
        s_heroHooks.updateWeaponLook();
    }
    if (a.isDead()) return;
    // The attackers aiming at the dying actor keep their pending results (the attack's
    // cancel does nothing), so their hits still show on it.
    if (s_hero.m_controlledUnit == id) s_hero.m_controlledUnit = 0xffff;
    a.die(0, secondEffect);
    a.showRemoval(effect, secondEffect);
    s_skillEffectHooks.endEffectsForActor(static_cast<uint16_t>(id));
}

void cActorManager::removeActor(int id, int keepPlayer) {
    if (id < 0 || id >= kActorCount) return;
    if (s_panelHooks.partyActorGone) s_panelHooks.partyActorGone(static_cast<uint16_t>(id));
    if (const uint16_t slot = s_hero.findSummonSlot(static_cast<uint16_t>(id)); slot != 0xffff) {
        SummonSlot& s = s_hero.m_summons[slot];
        s.setFlags(s.flags() & ~SummonSlot::kActiveMask);
    }
    if (keepPlayer && id == playerId()) return;
    // Only a removal: a record for the same id fills the slot again at once, and the player
    // rides on with it.
    letGoOfLeavingCarrier(static_cast<uint16_t>(id));
    releaseActorSlot(id);
    rebuildActiveList();
}

void cActorManager::releaseActorSlot(int id) {
    if (id < 0 || id >= kActorCount) return;
    s_skillEffectHooks.endEffectsForRemovedActor(static_cast<uint16_t>(id));
    for (int i = 0; i < m_activeCount; ++i) {
        cACTOR& other = s_actors[m_activeList[i]];
        if (other.m_wId == 0xffff || other.m_wState == kActorPlaceholder) continue;
        if (other.m_hitInfo.target == id) other.dropPendingHit();
    }
    if (s_hero.m_controlledUnit == id) s_hero.m_controlledUnit = 0xffff;
    s_actors[id].releaseSlot();
}

void cActorManager::markActors(const uint16_t* ids, int count) {
    for (int i = 0; i < count; ++i)
        if (ids[i] < kActorCount) s_actors[ids[i]].m_dwFlags |= 3;
    if (!s_pPlayerActor || s_pPlayerActor->m_wDisplayGrade >= 4) return;
    if (!(s_pPlayerActor->m_dwFlags & 2)) openNoticeBox(messageText(762), messageText(768), -1);
    else openQuestionBox(messageText(762), messageText(763), 1057);
}

void clearTargetMarks() {
    for (int i = 0; i < s_actorManager.m_activeCount; ++i) s_actors[s_actorManager.m_activeList[i]].m_dwFlags &= ~3u;
}

void cActorManager::clearFirstMarks() {
    for (int i = 0; i < m_activeCount; ++i) {
        cACTOR& a = s_actors[m_activeList[i]];
        if (!(a.m_dwFlags & 2)) a.m_dwFlags &= ~1u;
    }
}
