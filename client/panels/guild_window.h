#pragma once
// Panel 6, the guild window: the hero's guild record on five pages (information, the guild
// skills of either kind, the members with sorting and a per-member pop-up, the commands), a
// short view with one button for a hero without a guild, and the box that answers a guild
// invitation.
#include <cstdint>

#include "engine/ui/button_group.h"

constexpr int kGuildPageInfo = 0, kGuildPageSkills0 = 1, kGuildPageSkills1 = 2, kGuildPageMembers = 3,
              kGuildPageCommands = 4;
constexpr int kGuildRows = 22;
constexpr int kAnswerGuildInviteYes = 1028;
constexpr int kAnswerGuildInviteNo = 1029;

struct GuildWindow {
    int m_x = 0, m_y = 0;
    cBUTTONGROUP m_tabs;
    int m_page = kGuildPageInfo;
    int m_hoverSkill = 0xffff;
    int m_hoverMember = 0xffff, m_popupMember = 0xffff;
    int m_skillScroll = 0, m_memberScroll = 0;
    char m_inviterName[18] = {};
    uint16_t m_inviteValue = 0;
};
extern GuildWindow s_guildWindow;

void openGuildWindow();
void closeGuildWindow();
int isGuildWindowOpen();
void refreshGuildWindow(int page, int onlyWhenChanged);
void rebuildGuildSkillButtons();
void resetGuildWindowPage();
void drawGuildWindow();
void updateGuildWindow();
// 0x11d6: the box asking to accept the invitation, or answer 2 at once while a box is open.
void showGuildInvitation(const char* name, uint16_t value, uint16_t level, uint16_t job);
// The member pop-up's choice for m_popupMember.
void onGuildPopupChoice(int id);
// The answer of the invitation box (1028 yes, 1029 no): 0x1071 with the kept name and value.
void answerGuildInvitation(int answerId);

void installGuildWindow();
void resetGuildWindow();
