// The hero's walks: the client walks the hero's actor itself and tells the server where it
// goes at most once per move interval; the server confirms or corrects.
#include "client/field/actor.h"
#include "client/field/field_object_list.h"
#include "client/field/hover_state.h"
#include "client/field/form_panel_hooks.h"
#include "client/hero/hero.h"
#include "client/hero/hero_actions_steps.h"
#include "client/hero/hero_move_steps.h"
#include "client/net/agent.h"
#include "client/net/net_services.h"
#include "client/state/game_mode_state.h"
#include "client/state/ime_state.h"
#include "client/state/world_input.h"
#include "platform/clock.h"

using namespace hero_move;

namespace {

constexpr int32_t kClickReachSq = 1024;
constexpr int kBoundNoticeText = 138;

// The reach test keeps the squares inside 32 bits.
bool isWithinClickReach(const cACTOR& actor, int x, int y) {
    const int dx = x - actor.m_iX, dy = 2 * (y - actor.m_iY);
    return dx >= -32766 && dx <= 32766 && dy >= -32766 && dy <= 32766 && dx * dx + dy * dy <= kClickReachSq;
}

}  // namespace

int CHero::moveTo(int x, int y) {
    if (!isMoveAllowed()) return 0;
    cACTOR* actor = s_pPlayerActor;
    if (!actor || m_actionLock || actor->isIncapacitated()) return 0;
    // The pointer on a sign or a shop's label belongs to it, not to the ground below.
    if (s_fieldObjects.selectedFieldObject != 0xffff) return 0;
    // The text form (panel 35) holds the walk while its selection word is set.
    if (s_formPanelHooks.textFormSelection && s_formPanelHooks.textFormSelection() != 0xffff) return 0;
    if (!s_fourthFrame || !isActionReady()) return 0;
    if (actor->m_bHeld || (actor->m_dwStatus[3] & kStatusKnockedDown) || kDashTarget != 0xffff) return 0;

    const bool standing = actor->m_iAction == kActionStand || actor->m_iAction == heroact::kRestingAction;
    if (isLeftShiftHeld() && !m_moveFlag && standing) {
        m_lastActionTick = heroact::now();
        actor->setDirection(actor->directionTo(x, y, 1), 0);
        s_agent.sendStandPosition(1);
        return 0;
    }
    if (actor->m_wSkillSlot != 0xffff) {
        actor->showNotice(netText(kBoundNoticeText));
        return 0;
    }
    if (actor->m_wEffectSlot2 != 0xffff) actor->stopAction(1);

    if (isDirectSteering()) {
        // The carrier walks on the server's word: the point goes out as it comes.
        if (ticksSince(m_moveRequestTick) >= moveInterval()) {
            s_agent.sendMove(static_cast<uint16_t>(x), static_cast<uint16_t>(y));
            markMoveRequest(*this);
        }
        return 1;
    }

    if (m_moveAwaitingAnswer) {
        const uint32_t waited = ticksSince(m_moveRequestTick);
        if (waited < moveInterval()) return 0;
        m_moveFlag = 0;
        if (waited >= 5 * moveInterval()) {
            // The server never answered: back to the last place it was told of.
            m_moveAwaitingAnswer = 0;
            actor->setPosition(m_moveSentX, m_moveSentY);
            actor->stopAction(1);
            stopMove(1);
            return 0;
        }
        actor->stopAction(1);
        return 0;
    }
    if (actor->m_iAction == heroact::kRestingAction) {
        // A resting hero stands up first; the walk waits for the next click.
        requestRestToggle();
        return 1;
    }
    if (!actor->walkTo(x, y, 1, 0, 0)) {
        if (m_moveFlag) stopMove(1);
        return 0;
    }
    m_moveDirection = actor->m_iDirection;
    m_moveMouseX = s_worldMouseX;
    m_moveMouseY = s_worldMouseY;
    m_moveFlag = 1;
    if (ticksSince(m_moveRequestTick) < moveInterval()) return 1;

    m_moveSentX = actor->m_iX;
    m_moveSentY = actor->m_iY;
    keepRunMode(*this, *actor);
    m_moveStepValue = actor->m_iWalkSpeed;
    markMoveRequest(*this);
    sendContinuation(*this);
    return 1;
}

void CHero::stopMove(int value) {
    if (isDirectSteering()) return;
    if (s_pPlayerActor) s_pPlayerActor->stopAction(1);
    m_moveFlag = 0;
    m_controlledUnit = 0xffff;
    s_agent.sendStandPosition(value);
}

void CHero::finishMove() {
    if (isDirectSteering()) return;
    const cACTOR* actor = s_pPlayerActor;
    if (!actor || actor->isDead() || !m_moveFlag || actor->m_bMoving) return;
    m_moveFlag = 0;
    stopMove(1);
}

int CHero::updateMouseMove(int blocked, int clicked) {
    cACTOR* actor = s_pPlayerActor;
    if (!actor || actor->isDead() || m_skillBlockA || !s_imeState.isIdle()) return 0;
    if (hoverOwnerAllows(kHoverGroundWalk)) {
        if (blocked) {
            // The picking took the mouse: a drag walk ends here.
            releaseHoverOwner(kHoverGroundWalk);
        } else if (clicked) {
            if (m_controlledUnit != 0xffff && m_pendingTargetActor == 0xffff) {
                releaseControlledUnit();
                return 0;
            }
            if (m_blockTime) {
                moveTo(s_worldMouseX, s_worldMouseY);
                s_hoverOwner = kHoverGroundWalk;
            } else if (isEntryPause(*this)) {
                // A quick-slot key has just acted: its click does not walk.
                releaseHoverOwner(kHoverGroundWalk);
            } else {
                if (!isMoveAllowed()) return 0;
                if (actor->m_wSkillSlot != 0xffff) {
                    actor->m_iDirection = actor->directionTo(s_worldMouseX, s_worldMouseY, 1);
                    return 0;
                }
                releaseControlledUnit();
                if (isWithinClickReach(*actor, s_worldMouseX, s_worldMouseY)) return 0;
                m_pendingSkillSlot = 0xffff;
                m_pendingTargetActor = 0xffff;
                m_enterValues[0] = static_cast<uint32_t>(s_worldMouseX);
                m_enterValues[1] = static_cast<uint32_t>(s_worldMouseY);
                moveTo(s_worldMouseX, s_worldMouseY);
                s_hoverOwner = kHoverGroundWalk;
                return 1;
            }
        } else if (m_blockTime) {
            // A blocking state drags the hero after the mouse.
            moveTo(s_worldMouseX, s_worldMouseY);
            s_hoverOwner = kHoverGroundWalk;
        } else {
            releaseHoverOwner(kHoverGroundWalk);
        }
    }

    if (!m_moveFlag || isDirectSteering() || ticksSince(m_moveRequestTick) < moveInterval()) return 0;
    markMoveRequest(*this);
    if (!m_moveAwaitingAnswer && actor->walkTo(actor->m_iDestX, actor->m_iDestY, 1, 0, 0)) {
        keepRunMode(*this, *actor);
        m_moveStepValue = actor->m_iWalkSpeed;
        sendContinuation(*this);
        return 0;
    }
    // The last continuation went unanswered, or the path closed: the walk ends here.
    m_moveAwaitingAnswer = 0;
    stopMove(1);
    return 0;
}
