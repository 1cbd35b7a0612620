#pragma once
// Panel 6, the guild window: the hero's guild from g_guild on five pages (information, the two
// lists of guild skills with the master's raise buttons, the member list with its sort buttons
// and a pop-up per member, and the guild commands); a hero without a guild sees a short text
// and the button that starts the invite-by-click mode. It also owns the box that answers a
// guild invitation (0x11d6).
#include <cstdint>

#include "client/hud/click_tracker.h"
#include "engine/ui/button_group.h"

constexpr int kAnswerGuildInviteYes = 1028;
constexpr int kAnswerGuildInviteNo = 1029;
constexpr uint16_t kGuildInviteBusy = 2;
constexpr int kGuildNoRow = 0xffff;
constexpr int kGuildRowsShown = 22;

enum GuildPage : int {
    kGuildPageInfo = 0,
    kGuildPageSkills = 1,
    kGuildPageSkills2 = 2,
    kGuildPageMembers = 3,
    kGuildPageCommands = 4,
};

// The member pop-up's ids and the boxes they open (the answer ids the scene acts on).
enum : int {
    kGuildPopupInviteToParty = 6302,
    kGuildPopupDemote = 16,
    kGuildPopupRaise = 17,
    kGuildPopupRaise3 = 18,
    kGuildPopupRank4A = 19,
    kGuildPopupRank4B = 20,
    kGuildPopupExpel = 21,
    kGuildPopupCategoryFirst = 67,  // 67..70: category 1..4
    kGuildPopupCategoryClear = 71,
};

// The command page's buttons.
enum : int {
    kGuildCommandChat = 6,
    kGuildCommandRateLine = 7,
    kGuildCommandLeave = 8,
    kGuildCommandDisband = 9,
    kGuildCommandLevel = 10,
    kGuildCommandHallFirst = 11,  // 11..14: hall value 1..4
    kGuildCommandHallEnd = 15,
    kGuildCommandFeature = 16,
    kGuildCommandB = 17,
    kGuildCommandMaster = 18,
};

struct GuildWindow {
    int m_x = 0, m_y = 0;
    cBUTTONGROUP m_tabs;  // the five page tabs (radio)
    int m_page = kGuildPageInfo;
    int m_hoverSkill = kGuildNoRow;
    int m_hoverMember = kGuildNoRow;
    int m_popupMember = kGuildNoRow;
    // The name of the member the pop-up opened for: a list re-sorted while it is open moves
    // other members to its row.
    char m_popupName[18] = {};
    int m_skillScroll = 0;
    int m_memberScroll = 0;
    char m_inviterName[18] = {};
    uint16_t m_inviteValue = 0;
    // The command page's buttons (the window's own group: the shared menu group belongs to the
    // front-end screens' sprite set).
    cBUTTONGROUP m_commands;
    int m_tabsMade = 0;
    // The right press on a member row that a right release over the same row clicks.
    ClickTracker m_rowRightClicks;
};
extern GuildWindow s_guildWindow;

void openGuildWindow();
void closeGuildWindow();
int isGuildWindowOpen();
// Builds the page's widgets and makes it current; page -1 is the current page (onlyWhenChanged
// then ignored). Only while panel 6 is open.
void refreshGuildWindow(int page, int onlyWhenChanged);
// The master's raise buttons of the shown skill rows (only while panel 6 is open).
void rebuildGuildSkillButtons();
// The field-entry steps: the window opens on its first page again.
void resetGuildWindowPage();
void drawGuildWindow();
void updateGuildWindow();
// The member pop-up's choice for m_popupMember; 1 when the id was the guild window's.
int onGuildPopupChoice(int id);
// A command-page button pressed (also the tests' way in).
void runGuildCommand(int id);

// The defined guild-skill records of a skill page (1 or 2), in record order; at most max.
int collectGuildSkillRows(int page, int* out, int max);

// 0x11d6: the box asking to accept the invitation (message 479 with the level, the job's name
// and the inviter), or answer 2 at once while a box is open.
void showGuildInvitation(const char* name, uint16_t value, uint16_t level, uint16_t job);
// The invitation box's answer (1028 yes, 1029 no): 0x1071 with the kept name and value.
void answerGuildInvitation(int answerId);
// The job's name as the guild texts show it; empty for a job past the table.
const char* guildJobName(int job);

// Saturday or Sunday while a level track is short of its weekly points: the information page
// shows its reminder box.
int guildWeekendReminderDue();

void installGuildWindow();
// What one character's play left in the window, as the start-up left it: the page, the
// hovers, the scrolls, the member the pop-up opened for, the invitation's inviter and value,
// and a right press on its way to a click. The groups the first opening made stay, emptied.
void resetGuildWindow();
