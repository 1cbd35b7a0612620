// The hero's walks: the client walks the hero's actor itself and tells the server where it
// goes at most once per move interval; the server confirms or corrects.
#include "client/field/actor.h"
#include "client/field/hover_state.h"
#include "client/hero/hero.h"
#include "client/net/agent.h"
#include "client/net/messages/login_messages.h"
#include "client/state/game_mode_state.h"
#include "client/state/world_input.h"
#include "platform/clock.h"

namespace {

constexpr uint32_t kActionPause = 32;  // ticks after an action request before a walk
constexpr int32_t kClickReachSq = 1024;

uint32_t ticksSince(uint32_t tick) { return static_cast<uint32_t>(s_frameCounter) - tick; }
uint32_t moveInterval() { return static_cast<uint32_t>(s_moveInterval); }

}  // namespace

int CHero::moveTo(int x, int y) {
    // not built yet: the locked mode (hero flag bit 31), refused with
    // showCenterNotice(netText(2230)).
    cACTOR* actor = s_pPlayerActor;
    if (!actor || m_actionLock) return 0;
    // not built yet: an incapacitated actor, the hovered labelled field object and the
    // selection of panel 35 refuse the walk; bit 9 of the actor's state flags likewise.
    if (!s_fourthFrame || ticksSince(m_lastActionTick) < kActionPause) return 0;
    if (actor->m_bHeld || m_dashTarget != 0xffff) return 0;
    // not built yet: Left Shift while standing turns in place and sends the stand position;
    // an attached effect refuses with the actor's notice 138; direct steering sends the
    // point as it comes.
    if (m_moveAwaitingAnswer) {
        const uint32_t waited = ticksSince(m_moveRequestTick);
        if (waited < moveInterval()) return 0;
        m_moveFlag = 0;
        if (waited >= 5 * moveInterval()) {
            m_moveAwaitingAnswer = 0;
            actor->setPosition(m_moveSentX, m_moveSentY);
            actor->stopAction(1);
            stopMove(1);
            return 0;
        }
        actor->stopAction(1);
        return 0;
    }
    // not built yet: a resting actor (action 7) asks for the rest toggle instead.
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
    // not built yet: bit 0 of the option flags takes the actor's run mode.
    m_moveStepValue = actor->m_iWalkSpeed;
    m_moveRequestTick = static_cast<uint32_t>(s_frameCounter);
    m_moveRequestMs = plat::tickCount();
    m_moveAwaitingAnswer = 1;
    s_agent.sendMove(0xffff, 0xffff);
    return 1;
}

void CHero::stopMove(int value) {
    // not built yet: nothing while direct steering.
    if (s_pPlayerActor) s_pPlayerActor->stopAction(1);
    m_moveFlag = 0;
    m_controlledUnit = 0xffff;
    s_agent.sendStandPosition(value);
}

void CHero::finishMove() {
    // not built yet: nothing while direct steering.
    const cACTOR* actor = s_pPlayerActor;
    if (!actor || actor->isDead() || !m_moveFlag || actor->m_bMoving) return;
    m_moveFlag = 0;
    stopMove(1);
}

int CHero::updateMouseMove(int blocked, int clicked) {
    cACTOR* actor = s_pPlayerActor;
    if (!actor || actor->isDead()) return 0;
    // not built yet: the skill block and a busy input method refuse; the block-time follow
    // and the entry-time pause of the HUD.
    if (hoverOwnerAllows(kHoverGroundWalk)) {
        if (!blocked && clicked) {
            // not built yet: a held controlled unit with no target selected is released.
            const int dx = s_worldMouseX - actor->m_iX, dy = 2 * (s_worldMouseY - actor->m_iY);
            const bool inReach = dx >= -32766 && dx <= 32766 && dy >= -32766 && dy <= 32766 &&
                                 dx * dx + dy * dy <= kClickReachSq;
            if (inReach) return 0;
            m_pendingSkillSlot = 0xffff;
            m_pendingTargetActor = 0xffff;
            m_enterValues[0] = static_cast<uint32_t>(s_worldMouseX);
            m_enterValues[1] = static_cast<uint32_t>(s_worldMouseY);
            moveTo(s_worldMouseX, s_worldMouseY);
            s_hoverOwner = kHoverGroundWalk;
            return 1;
        }
        // The drag walk ends with the click (or when the picking took the mouse).
        releaseHoverOwner(kHoverGroundWalk);
    }
    if (!m_moveFlag || ticksSince(m_moveRequestTick) < moveInterval()) return 0;
    m_moveRequestTick = static_cast<uint32_t>(s_frameCounter);
    m_moveRequestMs = plat::tickCount();
    if (!m_moveAwaitingAnswer && actor->walkTo(actor->m_iDestX, actor->m_iDestY, 1, 0, 0)) {
        m_moveStepValue = actor->m_iWalkSpeed;
        m_moveAwaitingAnswer = 1;
        s_agent.sendMove(0xffff, 0xffff);
        return 0;
    }
    m_moveAwaitingAnswer = 0;
    m_moveFlag = 0;
    actor->stopAction(1);
    m_controlledUnit = 0xffff;
    s_agent.sendStandPosition(1);
    return 0;
}
