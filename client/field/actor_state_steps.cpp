// What the field does with the server's actor state messages: status words and grades, an
// interrupted action, the wobbling sprite, fading out, actors that appear from a record,
// the link between the player's actor and another actor, dashes and the radar points.
#include <algorithm>
#include <cstdio>

#include "client/data/item_model.h"
#include "client/data/text_table.h"
#include "client/field/actor.h"
#include "client/field/actor_manager.h"
#include "client/field/cast_checks.h"
#include "client/field/combat_services_install.h"
#include "client/field/field_messages.h"
#include "client/net/messages/actor_state_messages.h"
#include "client/net/messages/combat_services.h"
#include "client/net/net_services.h"
#include "client/state/hero.h"
#include "engine/core/random.h"
#include "engine/core/text_bytes.h"

namespace {

constexpr uint32_t kStatusClearsAux = 0x10000;  // first status word
constexpr uint32_t kStatusWobble = 0x2;         // first status word
constexpr int kGradeNoticeText = 1976;
constexpr uint32_t kWhite = 0xffffff;
constexpr uint16_t kFadeOutTicks = 64;

using cast_checks::alive;
using cast_checks::isHero;
using cast_checks::setHeroMp;
using cast_checks::usable;


// A new grade B of an actor in a field battle names the grade's item in the chat.
void printGradeNotice(const cACTOR& a, uint16_t grade) {
    char item[kTplClass - kTplName] = {};  // the template's name field, terminated
    const uint16_t index = g_gradeItemTemplates[grade - 1];
    if (index < kItemTemplateCapacity) copyTextDbcs(item, itemTemplateTable()[index].name(), sizeof item);
    char text[256];
    formatMessage(text, sizeof text, kGradeNoticeText, "ss", a.m_szName, item);
    if (s_netServices.printSystemMessage) s_netServices.printSystemMessage(text, kWhite);
}

void onActorStatus(const ActorStatusRecord& m) {
    cACTOR* a = usable(m.actor);
    if (!a) return;
    std::copy(std::begin(m.statusWords), std::end(m.statusWords), a->m_dwStatus);
    if (m.statusWords[0] & kStatusClearsAux) a->m_statusAux = 0;
    a->m_wTitleIcon = m.statusExtra;
    const uint16_t before = a->m_wGuildBuff;
    a->m_wMount = m.gradeA;
    a->m_wGuildBuff = m.gradeB;
    a->m_wDuelBuff = m.gradeC;
    if (s_battle.active && m.gradeB != before && m.gradeB >= 1 && m.gradeB <= kGradeItemKinds)
        printGradeNotice(*a, m.gradeB);
    a->validateAppearance();
}

void onInterruptAction(uint16_t id) {
    if (cACTOR* a = usable(id)) a->playGuard();
}

void onWobbleStart(const WobbleStartRecord& m) {
    cACTOR* caster = alive(m.caster);
    cACTOR* target = caster ? usable(m.target) : nullptr;
    if (!caster || !target) return;
    if (isHero(*caster)) setHeroMp(m.heroMp);
    target->m_wSpinKind = target->m_wSpinKind2 = 0xffff;
    if (m.spriteForm) {
        caster->m_wOffHandAway = 1;
        target->m_wSpinKind = m.value;
    } else {
        target->m_wSpinKind2 = m.value;
    }
    target->m_wSpinAngle = static_cast<uint16_t>(randomInt(360));
    target->m_wSpinDelay = 0;
}

void onWobbleEnd(uint16_t idA, uint16_t idB) {
    if (cACTOR* a = usable(idA)) a->m_wOffHandAway = 0;
    cACTOR* b = usable(idB);
    if (!b) return;
    b->m_wSpinAngle = b->m_wSpinKind = 0xffff;
    b->m_dwStatus[0] &= ~kStatusWobble;
}

// A known actor fades for a while before it goes; any other slot is emptied at once, and
// not asked for again, since the server is taking it away.
void onFadeOut(uint16_t id) {
    if (cACTOR* a = getLiveActor(id)) {
        a->m_wVanishTimer = kFadeOutTicks;
        return;
    }
    s_actorManager.removeActor(id, 0);
}

void onActorAppear(const ActorAppearRecord& m) {
    const int appear = m.opcode == 0x1175, flash = m.opcode == 0x126b;
    if (m.isCharacter) s_actorManager.addCharacterActor(m.character, appear, flash);
    else s_actorManager.addCreatureActor(m.creature, appear, flash);
}

void onActorLink(const ActorLinkRecord& m) {
    cACTOR* player = s_pPlayerActor;
    if (m.flag) {
        cACTOR* a = usable(m.actor);
        if (!a || !player) return;
        // Stopping ends a leader link, so both stop before the link is written.
        player->stopAction(1);
        a->stopAction(1);
        player->m_wLeader = m.actor;
        player->m_linkActive = 1;
        player->m_linkAnchorX = player->m_iX;
        player->m_linkAnchorY = player->m_iY;
        a->m_wCarried = player->m_wId;
        s_pCarrierActor = a;
        a->showLinkSprite();
        return;
    }
    if (player) {
        player->m_wLeader = 0xffff;
        player->m_linkActive = 0;
        player->showLinkSprite();
    }
    if (cACTOR* a = usable(m.actor)) {
        a->m_wCarried = 0xffff;
        a->stopAction(1);
    }
    s_pCarrierActor = nullptr;
}

void onDash(const DashRecord& m) {
    if (cACTOR* a = usable(m.actor)) a->dashTo(m.x, m.y, 0xffff, m.flash, m.keepMoving);
}

void onDashList(const DashListRecord& m) {
    for (int k = 0; k < m.count; ++k) {
        const DashEntry& e = m.entries[k];
        if (cACTOR* a = usable(e.actor)) a->dashTo(e.x, e.y, m.skillId, 0, 0);
    }
}

void onRadarPoints(const RadarPointsRecord& m) {
    cActorManager& w = s_actorManager;
    std::copy(m.points, m.points + m.count, w.m_pingPoints);
    w.m_pingCount = m.count;
    w.m_pingFrames = kPingFrames;
}

}  // namespace

void installActorStateServices() {
    CombatServices& s = s_combatServices;
    s.actorStatus = onActorStatus;
    s.interruptAction = onInterruptAction;
    s.wobbleStart = onWobbleStart;
    s.wobbleEnd = onWobbleEnd;
    s.fadeOut = onFadeOut;
    s.actorAppear = onActorAppear;
    s.actorLink = onActorLink;
    s.dash = onDash;
    s.dashList = onDashList;
    s.radarPoints = onRadarPoints;
}
