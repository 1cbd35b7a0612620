#pragma once
// Panel 6, the guild window. Built so far: the box that answers a guild invitation (0x11d6),
// with the busy answer while another box is open, and the answer request 0x1071.
#include <cstdint>

constexpr int kAnswerGuildInviteYes = 1028;
constexpr int kAnswerGuildInviteNo = 1029;
constexpr uint16_t kGuildInviteBusy = 2;

struct GuildWindow {
    char m_inviterName[18] = {};
    uint16_t m_inviteValue = 0;
};
extern GuildWindow s_guildWindow;

// 0x11d6: the box asking to accept the invitation (message 479 with the level, the job's name
// and the inviter), or answer 2 at once while a box is open.
void showGuildInvitation(const char* name, uint16_t value, uint16_t level, uint16_t job);
// The invitation box's answer (1028 yes, 1029 no): 0x1071 with the kept name and value.
void answerGuildInvitation(int answerId);
// The job's name as the guild texts show it; empty for a job past the table.
const char* guildJobName(int job);

void installGuildWindow();
void resetGuildWindow();
