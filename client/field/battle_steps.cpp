// A field battle's two teams and its kills: names and scores kept for the status box, the
// operator's view, and a line per kill.
#include <cstring>

#include "client/field/actor.h"
#include "client/field/field_messages.h"
#include "client/field/view_globals.h"
#include "client/net/messages/field_event_messages.h"
#include "client/net/messages/login_messages.h"
#include "client/state/hero.h"
#include "engine/core/text_bytes.h"

namespace {

constexpr uint32_t kWhite = 0xffffff;
constexpr uint32_t kGreen = 0xff00;
constexpr uint32_t kRed = 0xff;
constexpr uint16_t kOperatorPrivilege = 4;

void setTeamName(int team, const char* name) {
    copyTextDbcs(s_battle.teamNames[team], name, sizeof s_battle.teamNames[team]);
}

}  // namespace

void onBattleTeams(const BattleTeamsRecord& m) {
    // The battle's own flag is the battle view the field's rules read (picking, names,
    // visibility); the map reset clears it with the rest of the battle.
    s_battle.active = 1;
    s_battle.ownSide = s_pPlayerActor ? s_pPlayerActor->m_wSide : 0;
    setTeamName(0, m.names[0]);
    setTeamName(1, m.names[1]);
    const bool operatorView = s_hero.m_privilege >= kOperatorPrivilege;
    if (m.flag == 0 && !operatorView) {
        // Players see the teams as their own and the other, not by name.
        const bool nonzero = s_battle.ownSide != 0;
        setTeamName(0, fieldText(nonzero ? 1925 : 1926));
        setTeamName(1, fieldText(nonzero ? 1926 : 1925));
    }
    if (operatorView) {
        s_fullViewHeight = 1;
        s_observerView = 1;
        s_operatorView = 1;
        // An operator watches: no skill or attack request of theirs goes out.
        s_actionLock = 1;
    }
    s_battle.scores[0] = m.scores[0];
    s_battle.scores[1] = m.scores[1];
}

void onBattleKill(const BattleKillRecord& m) {
    s_battle.scores[0] = m.scores[0];
    s_battle.scores[1] = m.scores[1];
    if (m.flag) {
        const uint32_t colour = s_operatorView ? kWhite : m.side == s_battle.ownSide ? kGreen : kRed;
        fieldLog(fieldText(1921, "ss", m.names[0], m.names[1]), colour);
        return;
    }
    // A side the battle does not have names no team.
    const char* team = m.side < 2 ? s_battle.teamNames[m.side] : "";
    fieldLog(fieldText(1293, "sssd", m.names[0], m.names[1], team, m.value), kWhite);
}
