// The walk/run toggle, the unit the hero holds, the locked mode of some worlds and the small
// steps the walk requests share.
#include "client/field/actor.h"
#include "client/field/center_notice.h"
#include "client/hero/hero.h"
#include "client/hero/hero_actions_steps.h"
#include "client/hero/hero_move_steps.h"
#include "client/net/agent.h"
#include "client/net/messages/login_messages.h"
#include "client/net/net_services.h"
#include "client/state/game_mode_state.h"
#include "platform/clock.h"

namespace {

constexpr int kLockedNoticeText = 2230;
constexpr int kLockedJoinText = 2232;
constexpr uint32_t kJoinFlagLocked = 1u << 31;
constexpr uint32_t kYellow = 0x00ffff;  // system lines take 0xBBGGRR

}  // namespace

namespace hero_move {

uint32_t ticksSince(uint32_t tick) { return heroact::now() - tick; }
uint32_t moveInterval() { return static_cast<uint32_t>(s_moveInterval); }
bool isDirectSteering() { return s_pCarrierActor != nullptr; }

void markMoveRequest(CHero& hero) {
    hero.m_moveRequestTick = heroact::now();
    hero.m_moveRequestMs = plat::tickCount();
}

void keepRunMode(CHero& hero, const cACTOR& actor) {
    uint16_t& flags = hero.m_userData.m_wOptionFlags;
    flags = static_cast<uint16_t>((flags & ~1u) | (actor.m_bRunMode & 1u));
}

void sendContinuation(CHero& hero) {
    if (s_agent.sendMove(0xffff, 0xffff)) hero.m_moveAwaitingAnswer = 1;
}

bool isEntryPause(const CHero& hero) { return static_cast<int32_t>(plat::tickCount() - hero.nextQuickSlotTime) < 0; }

}  // namespace hero_move

int CHero::isMoveAllowed() {
    if (!m_lockedMode) return 1;
    showCenterNotice(netText(kLockedNoticeText));
    return 0;
}

void CHero::toggleMoveMode() {
    if (!isMoveAllowed()) return;
    const cACTOR* actor = s_pPlayerActor;
    if (m_blockTime || hero_move::isDirectSteering() || !actor || actor->m_bHeld || !isActionReady()) return;
    m_lastActionTick = heroact::now();
    s_agent.sendMoveMode();
}

void CHero::applyLockedMode(uint32_t joinFlags) {
    // Only a join from world entry says whether the world is locked; a join in any other
    // mode leaves the mode as it was.
    if (s_gameModeState.currentMode != kModeWorldEntry) return;
    m_lockedMode = (joinFlags & kJoinFlagLocked) ? 1 : 0;
    if (m_lockedMode && s_netServices.printSystemMessage)
        s_netServices.printSystemMessage(netText(kLockedJoinText), kYellow);
}
