// What the hero does with the server's skill status, form switch, pinned-skill and refusal
// messages: status effects taken on, MP paid or set, and the short notices over the
// player's actor or across the screen.
#include "client/hero/hero_notice_steps.h"

#include "client/data/skill_table.h"
#include "client/data/text_table.h"
#include "client/field/actor.h"
#include "client/field/cast_checks.h"
#include "client/field/center_notice.h"
#include "client/net/agent.h"
#include "client/net/messages/actor_state_messages.h"
#include "client/net/messages/combat_services.h"
#include "client/state/hero.h"

namespace {

void messageInto(char (&text)[256], int number) { formatMessage(text, sizeof text, number, ""); }

void centreNotice(int number) {
    char text[256];
    messageInto(text, number);
    showCenterNotice(text);
}

void onSkillStatus(const SkillStatusRecord& m) {
    if (!cast_checks::usable(m.actor)) return;
    s_hero.applySkillStatusEffects(m.actor, SkillRef{m.skillId, m.level}, static_cast<int>(m.value));
}

void onFormSwitch(const FormSwitchRecord& m) {
    if ((m.formFlag & 1) != (s_hero.m_formFlag & 1)) {
        if (!(m.formFlag & 1)) {
            showPlayerNotice(173);
        } else {
            cast_checks::payMp(SkillRef{m.skillId, m.level});
            showPlayerNotice(172);
        }
    }
    s_hero.m_formFlag = m.formFlag;
}

void onSkillSelectReply(const SkillSelectReplyRecord& m) {
    // Every answer clears the stamp: the next pinned-skill request goes out at once.
    s_agent.m_lastSkillSelectFrame = 0;
    switch (m.subCode) {
    case 0: s_hero.togglePinnedSkill(m.slot, m.flag); break;
    case 1: showPlayerNotice(170); break;
    case 2: showPlayerNotice(169); break;
    case 3: showPlayerNotice(2130); break;
    default: break;
    }
}

void onPinnedSkills(const PinnedSkillsRecord& m) { s_hero.setPinnedSkills(m.slots); }

// The refusal codes that come with a notice; the player's (over the actor) or the centre's.
struct RefusalNotice {
    uint16_t code;
    int text;
    bool centre;
};
constexpr RefusalNotice kRefusalNotices[] = {
    {3, 456, false},   {4, 174, false},   {8, 1244, true},   {15, 773, false},
    {19, 1120, true},  {20, 1124, true},  {22, 1134, true},  {23, 1213, true},
    {24, 271, false},  {29, 178, false},  {30, 1359, true},  {41, 1947, true},
};

void onActionRefusal(const ActionRefusalRecord& m) {
    cast_checks::setHeroMp(m.heroMp);
    for (const RefusalNotice& n : kRefusalNotices) {
        if (n.code != m.code) continue;
        if (n.centre) centreNotice(n.text);
        else showPlayerNotice(n.text);
        return;
    }
}

}  // namespace

void showPlayerNotice(int number) {
    if (!s_pPlayerActor) return;
    char text[256];
    messageInto(text, number);
    s_pPlayerActor->showNotice(text);
}

void showPlayerNotice(int number, const char* name) {
    if (!s_pPlayerActor) return;
    char text[256];
    formatMessage(text, sizeof text, number, "s", name);
    s_pPlayerActor->showNotice(text);
}

void installHeroNoticeServices() {
    CombatServices& s = s_combatServices;
    s.skillStatus = onSkillStatus;
    s.formSwitch = onFormSwitch;
    s.skillSelectReply = onSkillSelectReply;
    s.pinnedSkills = onPinnedSkills;
    s.actionRefusal = onActionRefusal;
}
