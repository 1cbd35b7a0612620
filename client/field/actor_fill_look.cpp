// A unit's change of look (job and worn items, shown through the change-out and change-in
// actions), the local player's speed message and the player's own actor filled from the
// hero record.
#include <algorithm>

#include "client/data/item_model.h"
#include "client/field/actor_fill.h"
#include "client/field/actor_off_hand.h"
#include "client/field/actor_manager.h"
#include "client/field/actor_set.h"
#include "client/field/hero_hooks.h"
#include "client/field/view_globals.h"
#include "client/net/packet.h"
#include "client/state/hero.h"
#include "client/state/login_session.h"
#include "engine/core/byte_order.h"
#include "engine/core/text_log.h"

namespace {

// 0x1152: u16 job word at 8, u16 at 10, x and y at 12 and 14, three look codes and the
// look effect at 16..19, u16 frame speed at 20.
constexpr uint32_t kLookChangeSize = 22;
constexpr uint16_t kLookChangeSkipsChangeOut = 0x1000;
// 0x1129: u16 run bit and speed at 6, u16 hit point share and state bits at 8, i16 MP at 10.
constexpr uint32_t kHeroSpeedSize = 12;
constexpr uint32_t kHeroHitPointScale = 10000;
constexpr uint8_t kLookByteNone = 0xFF;
// The hero's equipment slots that show on its actor.
constexpr int kEquipOffHand = 1, kEquipWeapon = 2, kEquipAltBody = 17;

enum PendingLook { kPendingItem0, kPendingEffect, kPendingItem1, kPendingSpare, kPendingItem2, kPendingGrade, kPendingJob };

uint16_t lookByCode(uint8_t code, int job, uint16_t slot) {
    return code == kLookByteNone ? 0xffff : findItemTemplateByLook(code, job, slot);
}

// The template an equipped item shows: 0xffff for an empty slot; with followLink a linked
// item shows the template it links to.
uint16_t shownTemplate(const ItemInstance& item, int followLink) {
    const ItemTemplate* t = getItemTemplate(item, followLink);
    return t ? static_cast<uint16_t>(t - itemTemplateTable()) : 0xffff;
}

bool isWholeMessage(const uint8_t* msg, uint32_t size, const char* what, int id) {
    if (packetLength(msg) >= size) return true;
    writeLog("%s for actor %d: %u bytes, %u expected", what, id, packetLength(msg), size);
    return false;
}

}  // namespace

void cACTOR::applyLookChange(const uint8_t* msg) {
    if (!isWholeMessage(msg, kLookChangeSize, "look change", m_wId)) return;
    const uint16_t jobWord = readU16LE(msg + 8);
    const uint16_t job = jobWord & 0xff;
    const int x = readU16LE(msg + 12), y = readU16LE(msg + 14);
    const int frameSpeed = readU16LE(msg + 20) & 0x3f;

    m_pendingLook[kPendingItem0] = lookByCode(msg[16], job, 0);
    m_pendingLook[kPendingEffect] = msg[19] == kLookByteNone ? 0xffff : msg[19];
    m_pendingLook[kPendingItem1] = lookByCode(msg[17], job, 1);
    m_pendingLook[kPendingSpare] = m_wLookSpare;
    m_pendingLook[kPendingItem2] = lookByCode(msg[18], job, 2);
    m_pendingLook[kPendingGrade] = m_wLookGrade;
    m_pendingLook[kPendingJob] = job;
    if (isLocalPlayer(*this)) {
        s_hero.m_job = job;
        s_hero.m_lookChangeWord = readU16LE(msg + 10);
    }
    setPosition(x, y);
    stopAction(0);

    if (isDisabled(0) || (jobWord & kLookChangeSkipsChangeOut) ||
        getActionFrames(getAnimationSet(), kActionChangeOut) == 0) {
        applyPendingLook();
        return;
    }
    if (isDead() && s_serverKind3) {
        applyPendingLook();
    } else {
        startAction(x, y, kActionChangeOut, 0xffff);
        m_bActionHeld = 1;
    }
    if (frameSpeed != 0) m_iFrameSpeed = frameSpeed;
}

void cACTOR::applyPendingLook() {
    m_wJob = m_wJobEntry = m_pendingLook[kPendingJob];
    m_wLookItem0 = m_pendingLook[kPendingItem0];
    m_wLookEffect = m_pendingLook[kPendingEffect];
    m_wLookItem1 = m_pendingLook[kPendingItem1];
    m_wLookSpare = m_pendingLook[kPendingSpare];
    m_wLookItem2 = m_pendingLook[kPendingItem2];
    m_wLookGrade = m_pendingLook[kPendingGrade];
    computeMotion();
    if (isLocalPlayer(*this)) m_wRecordValid = 1;
    validateAppearance();
    if (isLocalPlayer(*this)) s_heroHooks.refreshJobState(m_wJob);
    // A dead unit stays in its action; the manager asks the world for it again.
    if (!s_actorManager.checkActorAlive(this)) return;
    if (getActionFrames(getAnimationSet(), kActionChangeIn) > 0) {
        startAction(m_iX, m_iY, kActionChangeIn, 0xffff);
        m_bActionHeld = 1;
    } else {
        stopAction(0);
    }
}

void cACTOR::applyHeroSpeed(const uint8_t* msg) {
    if (!isWholeMessage(msg, kHeroSpeedSize, "speed message", m_wId)) return;
    if (isDead()) return;
    const uint16_t speedWord = readU16LE(msg + 6);
    m_bRunMode = speedWord & 1;
    m_iWalkSpeed = speedWord >> 1;
    if (m_bMoving && (m_bRunMode != s_hero.m_storedRunMode || m_iWalkSpeed != s_hero.m_storedWalkSpeed)) {
        s_hero.m_storedRunMode = m_bRunMode;
        s_hero.m_storedWalkSpeed = m_iWalkSpeed;
        walkTo(m_iDestX, m_iDestY, 0, 0, 0);
    }
    m_iMaxHP = std::max(m_iMaxHP, 100);
    const uint16_t stateWord = readU16LE(msg + 8);
    // The server has answered the hero's last move request.
    s_hero.m_moveAwaitingAnswer = 0;
    s_hero.m_speedStateBits = static_cast<uint16_t>(stateWord >> 14);
    setHP(shareOf(m_iMaxHP, stateWord & 0x3fff, kHeroHitPointScale));
    s_hero.m_mp = readI16LE(msg + 10) * 100;
}

void cACTOR::fillFromHero(CHero& hero) {
    m_wId = hero.m_actorIndex;
    m_wJob = m_wJobEntry = hero.m_job;
    // The jobs that wield the second form's weapon show its look.
    const int weapon = weaponIndexOfJob(hero.m_job);
    const uint16_t hideBit = weapon == kEquipAltBody ? kHeroHideAltLook : kHeroHideBodyLook;
    m_wLookItem0 = (CHero::kLookHideBits & hideBit) ? 0xffff : shownTemplate(hero.m_equip[weapon], 1);
    m_wLookEffect = m_wLookItem0 == 0xffff ? 0xffff : s_heroHooks.weaponAuraClass();
    // Only the jobs that carry an off-hand show a shield in look slot 1.
    const ItemInstance& offHand = hero.m_equip[kEquipOffHand];
    const ItemTemplate* offHandTemplate = getItemTemplate(offHand, 0);
    m_wLookItem1 = showsOffHand(hero.m_job, offHandTemplate) ? shownTemplate(offHand, 0) : 0xffff;
    m_wLookItem2 = shownTemplate(hero.m_equip[kEquipWeapon], 0);
    m_wLookSpare = m_wLookGrade = 0xffff;
    takeName(*this, hero.m_name);
    m_wSide = hero.m_side;
    m_wKind = 0;
    setHP(hero.m_hp);
    m_iMaxHP = std::max(hero.getMaxHP(), 100);
    // The hero record keeps no position: the actor stays where it stands.
    m_iCellX = m_iX >> 6;
    m_iCellY = m_iY >> 5;
    // A transformation shows its body: its 10-bit body number stands for the job, and the
    // motion follows from it. An ended one leaves 0xffff; a join block that never had one
    // may carry 0.
    const uint16_t form = hero.joinU16(kTransformValueAt);
    if (form != 0xffff && (form & 0x3ff) != 0) m_wJob = m_wJobEntry = form & 0x3ff;
    m_wCostume = hero.m_costumeLook;
    m_bCostumeArg = hero.m_costumeSlot;
    computeMotion();
    m_wWidthPct = m_wHeightPct = s_halfScaleView ? 50 : 100;
    m_wPrevState = m_wState;
    m_wState = kActorActive;
    m_wRecordValid = 1;
    setAction(kActionStand);
    if (getDirections(kActionStand) > 4) {
        m_iDirection = 4;
        m_iAngle = 270;
    }
    validateAppearance();
}
