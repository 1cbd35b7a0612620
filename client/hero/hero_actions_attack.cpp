// Attacks and skill uses on an actor or a ground point: what the client can check itself
// (slot, usability, line, range, the action throttle) is checked here, a target out of reach
// is walked to, and one request goes out; the server decides the rest.
#include "client/data/text_table.h"
#include "client/field/actor.h"
#include "client/field/field_map.h"
#include "client/hero/hero.h"
#include "client/hero/hero_actions_steps.h"
#include "client/hero/hero_notice_steps.h"
#include "client/net/agent.h"
#include "client/net/messages/login_messages.h"
#include "engine/display/input_device.h"

using namespace heroact;

namespace {

constexpr int kMaxSkillId = 4096;

// Effect types below this (and the repeated strike 91) make the target the engaged unit.
constexpr uint16_t kEngagingEffectTypes = 58;
constexpr uint16_t kEngagingRepeatedStrike = 91;

// The record of a learned slot's skill, null for none, an id past the table or no record.
const SkillRecord* learnedRecord(const CHero& hero, int slot) {
    if (!hero.isLearnedSlot(slot) || hero.m_skills[slot].id >= kMaxSkillId) return nullptr;
    return getSkillRecord(hero.m_skills[slot].id);
}

// A usable self-use skill: the action time, the stop and its stand report go ahead of the
// use (0x1038), so they are made only when the action gate will let the use through (or the
// combat requests are off and it counts as sent). A refused use still knocks at the gate,
// which asks for the hero's state again when its answer is long overdue.
int useOnSelf(CHero& hero, int slot) {
    const uint16_t s = static_cast<uint16_t>(slot);
    if (!s_actionLock && !s_agent.actionRateOpen()) return s_agent.sendUseSkillOnSelf(s);
    hero.m_lastActionTick = now();
    stopWalking(hero, 0);
    return s_agent.sendUseSkillOnSelf(s);
}

}  // namespace

int CHero::isLearnedSlot(int slot) const {
    return slot >= 0 && slot < kHeroSkillSlots && m_skills[slot].id != 0xffff && m_skills[slot].level != 0 ? 1 : 0;
}

void CHero::showActionError(int code) {
    static const int kTexts[17] = {0, 130, 175, 176, 177, 174, 0, 456, 909, 934, 1346, 1347, 1348, 1349, 1359, 2128, 2129};
    if (code < 1 || code > 16 || kTexts[code] == 0) return;
    showPlayerNotice(kTexts[code]);
}

int CHero::actOnTarget(int holdCount) {
    cACTOR* me = s_pPlayerActor;
    cACTOR* target = getLiveActor(m_pendingTargetActor);
    if (!me || me->isDead() || !target) return 0;
    const int slot = m_pendingSkillSlot;
    const SkillRef* ref = slot < kHeroSkillSlots ? &m_skills[slot] : nullptr;

    if (target->m_wKind == 1 || target->m_wKind > 2) {
        if (me->m_bHeld) return 0;
        // Some speakers stand behind walls on the big map sets; they are heard from further.
        int reach = 100;
        if ((target->m_dwFlags & 0x10) && s_field.bigSetFlag && lineBlocked(*me, target->m_iX, target->m_iY)) reach = 300;
        if (!me->isInRange(*target, reach, 0)) {
            moveTo(target->m_iX, target->m_iY);
            return 1;
        }
        stopWalking(*this, 1);
        if (isActionReady() && s_agent.sendTargetValue(target->m_wId)) m_lastActionTick = now();
        return 1;
    }

    if (!target->canBeSkillTarget(ref, holdCount)) return 0;
    const SkillRecord* record = ref ? ref->getRecord() : nullptr;
    const uint8_t aim = record ? targeting(*record) : 0;
    if (!(aim & kAimSelf) && lineBlocked(*me, target->m_iX, target->m_iY)) {
        moveTo(target->m_iX, target->m_iY);
        showPlayerNotice(kTextLineBlocked);
        return 0;
    }
    if ((aim & kAimSelf) && learnedRecord(*this, slot) && isActionReady()) {
        const int code = canUseSkill(static_cast<uint16_t>(slot));
        if (!usableCode(code, record)) {
            showActionError(code);
        } else {
            useOnSelf(*this, slot);
        }
    }
    return attackPendingTarget();
}

int CHero::attackPendingTarget() {
    cACTOR* me = s_pPlayerActor;
    cACTOR* target = getLiveActor(m_pendingTargetActor);
    if (!me || !target) return 0;
    const int slot = m_pendingSkillSlot;
    SkillRef ref = slot < kHeroSkillSlots ? m_skills[slot] : SkillRef{0xffff, 0};
    if (transformTime()) ref = SkillRef{joinU16(kTransformSkillIdAt), joinU16(kTransformLevelAt)};

    if (leashed(*this)) {
        if (isActionReady() && sendAttack(*this, m_pendingTargetActor, slot)) m_lastActionTick = now();
        return 0;
    }
    const SkillRecord* record = ref.id != 0xffff ? ref.getRecord() : nullptr;
    if (!record) {
        m_controlledUnit = 0xffff;
        return 0;
    }
    const int range = getSkillRange(&ref);
    const int minimum = ref.getRangeParam();
    if (me->m_bHeld) {
        // A repeated cast holds the actor: only the right button keeps it striking.
        if (!s_rightDown || !me->isInRange(*target, range, minimum)) return 0;
        if (!sendAttack(*this, m_pendingTargetActor, slot)) return 0;
    } else {
        if (!target->canBeSkillTarget(&ref, 0)) {
            showPlayerNotice(kTextUnfitTarget);
            m_controlledUnit = 0xffff;
            return 0;
        }
        if (!isActionReady()) return 0;
        if (targeting(*record) & kAimSelf) return useSkillAtPoint(0, 0, slot);
        if (lineBlocked(*me, target->m_iX, target->m_iY)) {
            m_controlledUnit = 0xffff;
            return 0;
        }
        const int code = canUseSkill(static_cast<uint16_t>(slot));
        if (!usableCode(code, record)) {
            stopWalking(*this, 1);
            showActionError(code);
            m_controlledUnit = 0xffff;
            return 0;
        }
        if (!me->isInRange(*target, range, minimum)) {
            m_controlledUnit = 0xffff;
            moveTo(target->m_iX, target->m_iY);
            return 0;
        }
        if (m_controlledUnit != 0xffff) {
            stopMove(1);
            return positiveAttack(m_pendingTargetActor, slot);
        }
        stopWalking(*this, 1);
        if (!sendAttack(*this, m_pendingTargetActor, slot)) return 0;
    }
    m_lastActionTick = now();
    m_controlledUnit = m_pendingTargetActor;
    return 1;
}

int CHero::positiveAttack(int target, int slot) {
    cACTOR* me = s_pPlayerActor;
    cACTOR* pending = getLiveActor(m_pendingTargetActor);
    if (!me) return 0;
    if (!pending || pending->isDead()) {
        m_controlledUnit = 0xffff;
        return 0;
    }
    // The same question the step before it asked: a skill usable in its cooldown goes on.
    if (!usableCode(canUseSkill(static_cast<uint16_t>(slot)), learnedRecord(*this, slot)) || me->m_bHeld) return 0;
    const int pendingSlot = m_pendingSkillSlot;
    SkillRef ref = pendingSlot < kHeroSkillSlots ? m_skills[pendingSlot] : SkillRef{0xffff, 0};
    const int reach = getSkillRange(&ref) + me->getRadius(1);
    if (me->isInRange(*pending, reach, ref.getRangeParam())) return sendUseSkillToTarget(target, slot);
    moveTo(pending->m_iX, pending->m_iY);
    return 0;
}

int CHero::sendUseSkillToTarget(int target, int slot) {
    const SkillRecord* record = learnedRecord(*this, slot);
    cACTOR* me = s_pPlayerActor;
    cACTOR* t = getLiveActor(target);
    if (!record || !me || !t) return 0;
    if (lineBlocked(*me, t->m_iX, t->m_iY)) {
        showPlayerNotice(kTextLineBlocked);
        return 0;
    }
    SkillRef ref = m_skills[slot];
    const uint8_t aim = targeting(*record);
    if (!freeUse(*record) && !t->canBeSkillTarget(&ref, 0)) {
        if (!(aim & (kAimPoint | kAimSelf))) showPlayerNotice(kTextUnfitTarget);
        return 0;
    }
    if (!isActionReady() || !usableCode(canUseSkill(static_cast<uint16_t>(slot)), record)) return 0;
    m_lastActionTick = now();
    const int reach = getSkillRange(&ref) + me->getRadius(1);
    if (!(aim & kAimSelf) && !me->isInRange(*t, reach, ref.getRangeParam())) {
        showPlayerNotice(kTextOutOfRange);
        return 0;
    }
    stopWalking(*this, 1);
    const uint16_t type = record->effectType();
    if ((type < kEngagingEffectTypes || type == kEngagingRepeatedStrike) && m_controlledUnit == 0xffff)
        m_controlledUnit = static_cast<uint16_t>(target);
    return sendAttack(*this, target, slot);
}

int CHero::useSkillAtPoint(int x, int y, int slot) {
    const SkillRecord* record = learnedRecord(*this, slot);
    cACTOR* me = s_pPlayerActor;
    if (!record || !me || me->isDead()) return 0;
    const uint8_t aim = targeting(*record);
    if (!(aim & kAimSelf) && lineBlocked(*me, x, y)) {
        showPlayerNotice(kTextLineBlocked);
        return 0;
    }
    if (!isActionReady()) return 0;
    const int code = canUseSkill(static_cast<uint16_t>(slot));
    if (!usableCode(code, record)) {
        showActionError(code);
        return 0;
    }
    if ((aim & kAimSelf) || freeUse(*record)) return useOnSelf(*this, slot);
    m_lastActionTick = now();
    if (!(aim & kAimPoint)) {
        showPlayerNotice(kTextNoPointUse);
        return 0;
    }
    SkillRef ref = m_skills[slot];
    if (!me->isPointInReach(x, y, getSkillRange(&ref))) {
        showPlayerNotice(kTextPointOutOfRange);
        return 0;
    }
    stopWalking(*this, 1);
    return s_agent.sendUseSkillAtPoint(static_cast<uint16_t>(x), static_cast<uint16_t>(y), static_cast<uint16_t>(slot));
}
