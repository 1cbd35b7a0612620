#include "client/panels/guild_window.h"

#include "client/data/body_names.h"
#include "client/data/text_table.h"
#include "client/field/open_panel.h"
#include "client/net/agent.h"
#include "client/state/message_box.h"
#include "engine/core/strings.h"

GuildWindow s_guildWindow;

namespace {

constexpr int kTextInvitation = 479;

}  // namespace

const char* guildJobName(int job) {
    // The job icons and names stop at 26; a job past them has no name to show.
    if (job < 0 || job >= kJobIconCount) return "";
    const char* name = tableText(kJobNameSlot, job);
    return name ? name : "";
}

void showGuildInvitation(const char* name, uint16_t value, uint16_t level, uint16_t job) {
    // The player is answering another box: the inviter hears at once that the player is busy.
    if (s_messageBox.m_bActive) {
        s_agent.sendGuildInviteAnswer(kGuildInviteBusy, name, value);
        return;
    }
    GuildWindow& w = s_guildWindow;
    copyTextDbcs(w.m_inviterName, name, sizeof w.m_inviterName - 1);
    w.m_inviteValue = value;
    char text[256];
    formatMessage(text, sizeof text, kTextInvitation, "dss", static_cast<int>(level), guildJobName(job), w.m_inviterName);
    openQuestionBox("", text, kAnswerGuildInviteYes);
    s_messageBox.setButtonIds(kAnswerGuildInviteYes, kAnswerGuildInviteNo, -1);
}

void answerGuildInvitation(int answerId) {
    const GuildWindow& w = s_guildWindow;
    s_agent.sendGuildInviteAnswer(answerId == kAnswerGuildInviteYes ? 1 : 0, w.m_inviterName, w.m_inviteValue);
}

void installGuildWindow() { s_panelHooks.guildInvitation = showGuildInvitation; }

void resetGuildWindow() { s_guildWindow = GuildWindow{}; }
