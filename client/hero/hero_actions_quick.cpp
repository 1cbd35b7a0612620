// The quick-slot keys, the rest toggle and the form switch: each asks the server once and
// changes nothing of the hero before the answer, apart from the throttle stamp and the
// engaged unit.
#include "client/field/actor.h"
#include "client/field/open_panel.h"
#include "client/field/view_globals.h"
#include "client/hero/hero.h"
#include "client/hero/hero_actions_steps.h"
#include "client/hero/quick_slots.h"
#include "client/net/agent.h"
#include "client/state/world_input.h"

using namespace heroact;

namespace {

constexpr uint16_t kSelfKind82 = 82, kSelfKind83 = 83;
constexpr uint8_t kQuickSelfRule = 0x04;  // the record's byte at 226

}  // namespace

int CHero::useQuickSlot(int key) {
    // The carrot shop takes the quick-slot keys for itself: the key counts as used.
    if (s_currentPanel == kCarrotShopPanel) return 1;
    cACTOR* me = s_pPlayerActor;
    if (!me || me->isDead() || key < 0 || key >= kQuickSlotsPerPage) return 0;
    const int page = m_userData.m_wQuickSlotPage < kQuickSlotPages ? m_userData.m_wQuickSlotPage : 0;
    const uint16_t value = m_userData.m_wQuickSlots[page][key][form()];
    if (const int slot = quickSlotItemSlot(value); slot >= 0) {
        // The item's slot is the selected one while it is worn or used, and none afterwards.
        if (s_panelHooks.selectInventorySlot) s_panelHooks.selectInventorySlot(static_cast<uint16_t>(slot));
        const int used = useQuickSlotItem(slot, key, 1);
        if (s_panelHooks.selectInventorySlot) s_panelHooks.selectInventorySlot(0xffff);
        if (used) me->stopAction(1);
        return used;
    }
    if (me->m_iAction == kRestingAction || (me->m_dwStatus[2] & kQuickSlotBlockingStatus)) return 0;
    if (!isLearnedSlot(value)) return 0;
    const SkillRecord* record = m_skills[value].getRecord();
    if (!record) return 0;

    if (SkillRecord::isSpecialUseKind(*record)) {
        // Such a skill is never used from the slot: the key flips its pin.
        const uint16_t s = findSkillSlot(m_skills[value].id);
        if (s == 0xffff) return 0;
        s_agent.sendSkillSelect(s, isPinnedSkill(s) ? 0 : 1);
        return 1;
    }
    const uint16_t type = record->effectType();
    // Type 83 is the rider's kind: the actor word that lets it go to the hero is the mount
    // word, the one the readiness check gives type 83 a pass on as well.
    if ((record->b[226] & kQuickSelfRule) && ((type == kSelfKind82 && (joinU16(kJoinFlagsAt) & 1)) ||
                                              (type == kSelfKind83 && me->m_wMount != 0))) {
        sendUseSkillToTarget(me->m_wId, value);
        return 1;
    }
    const int code = canUseSkill(value);
    if (!usableCode(code, record)) {
        showActionError(code);
        return 0;
    }
    const uint8_t aim = targeting(*record);
    if (!(aim & kAimSelf)) {
        // The party member whose gauge is under the mouse comes first, then the actor.
        const uint16_t member = s_panelHooks.partyHoveredActor ? s_panelHooks.partyHoveredActor() : 0xffff;
        if (member != 0xffff) {
            if (sendUseSkillToTarget(member, value)) return 1;
            if (!(aim & (kAimPoint | kAimSelf))) return 0;
        }
        if (s_hoveredActor != 0xffff) {
            if (sendUseSkillToTarget(s_hoveredActor, value)) return 1;
            if (!(aim & (kAimPoint | kAimSelf))) return 0;
        } else if ((aim & kAimEngaged) && !(aim & kAimPoint) && m_controlledUnit != 0xffff) {
            return sendUseSkillToTarget(m_controlledUnit, value);
        }
    }
    return useSkillAtPoint(s_worldMouseX, s_worldMouseY, value);
}

int CHero::requestRestToggle() {
    cACTOR* me = s_pPlayerActor;
    // The carrot shop holds the rest keys as it holds the quick slots.
    if (!me || s_currentPanel == kCarrotShopPanel || m_blockTime || leashed(*this) || me->m_bHeld || !isActionReadySlow()) return 0;
    // The request goes first: one the action gate keeps back (an answer still awaited) leaves
    // the walk, the controlled unit and the action time as they were.
    if (!s_agent.sendPositionB()) return 0;
    m_lastActionTick = now();
    if (m_moveFlag) me->stopAction(1);
    m_moveFlag = 0;
    m_controlledUnit = 0xffff;
    return 1;
}

int CHero::requestFormSwitch() {
    cACTOR* me = s_pPlayerActor;
    if (!me || m_blockTime || leashed(*this) || me->m_bHeld || canSwitchForm()) return 0;
    // As the rest: the local stop follows a request that went out.
    if (!s_agent.sendPositionA()) return 0;
    m_lastActionTick = now();
    me->stopAction(1);
    m_moveFlag = 0;
    m_controlledUnit = 0xffff;
    return 1;
}
