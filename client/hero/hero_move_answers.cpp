// The server's word on the hero's pace and place: a new speed and run bit (0x112d), and a
// position fix (0x118a) that may also end the hero's skill effect or say why.
#include "client/field/actor.h"
#include "client/field/center_notice.h"
#include "client/hero/hero.h"
#include "client/net/messages/hero_speed_messages.h"
#include "client/net/net_services.h"

namespace {

constexpr uint16_t kFixLeavesPlace = 1;  // the one kind that leaves the actor where it is
constexpr uint16_t kFixEndsSkillEffect = 5;
constexpr uint16_t kFixWithNotice = 6;
constexpr int kFixNoticeText = 1119;

}  // namespace

void CHero::applySpeedWord(uint16_t word) {
    cACTOR* actor = s_pPlayerActor;
    if (!actor) return;
    actor->m_bRunMode = word & 1;
    actor->m_iWalkSpeed = word >> 1;
    m_userData.m_wOptionFlags = static_cast<uint16_t>((m_userData.m_wOptionFlags & ~1u) | (word & 1u));
    // The step table was built for the old pace.
    if (actor->m_bMoving) actor->walkTo(actor->m_iDestX, actor->m_iDestY, 0, 0, 0);
}

void CHero::applyPositionFix(const HeroPositionFix& fix) {
    cACTOR* actor = s_pPlayerActor;
    if (!actor) return;
    if (fix.kind == kFixEndsSkillEffect) actor->endSkillEffect(nullptr);
    if (fix.kind == kFixWithNotice) showCenterNotice(netText(kFixNoticeText));
    if (fix.kind == kFixLeavesPlace) return;
    actor->setPosition(fix.x, fix.y);
    actor->stopAction(1);
    // The fix is the server's answer to the walk: nothing waits for one any more, and the
    // next frame reports the stop at the fixed place.
    m_moveAwaitingAnswer = 0;
    applySpeedWord(fix.speedWord);
}
