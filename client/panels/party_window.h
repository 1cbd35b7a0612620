#pragma once
// Panel 5, the party window. Inside a party it lists the members (job, level, health), lets
// the leader invite, expel or hand over the lead and edit the party's rules and recruitment
// advertisement (level range, wanted jobs, comment). Outside a party it shows one page of the
// recruitment board the relay sent, pages through it, applies to a listed party or invites a
// character by clicking on it. While the leader's party recruits, the join applications that
// arrived are listed to the left of the panel. The record it shows is g_party (party_info.h).
#include <cstdint>

#include "engine/ui/button_group.h"

// Which button set is built: none yet (rebuilt next frame), the board, the members, or the
// board of a leader on a server whose world value is 100 or more.
enum PartyWindowMode : int {
    kPartyModeNone = 0,
    kPartyModeBoard = 1,
    kPartyModeMembers = 2,
    kPartyModeLeaderBoard = 3,
};

// The option row under the mouse: -1 none, 0 recruiting flag, 1..3 rules A..C, 4 level
// range, 5 the comment link, 100 + i the wanted-job cell i.
enum : int {
    kPartyOptionNone = -1,
    kPartyOptionRecruiting = 0,
    kPartyOptionRuleA = 1,
    kPartyOptionRuleB = 2,
    kPartyOptionRuleC = 3,
    kPartyOptionLevelRange = 4,
    kPartyOptionComment = 5,
    kPartyOptionJobCell = 100,
};
constexpr int kPartyJobCells = 25;

// The window's buttons (ids of m_buttons).
enum : int {
    kPartyButtonLeave = 0,
    kPartyButtonInvite = 1,
    kPartyButtonExpel = 2,
    kPartyButtonNextPage = 3,
    kPartyButtonPrevPage = 4,
    kPartyButtonLeader = 5,
    kPartyButtonMembers = 6,
    kPartyButtonLeaderInvite = 7,
};

// The answers of the window's boxes and the ids of its pop-ups.
enum : int {
    kAnswerPartyLeave = 1016,
    kAnswerPartyExpel = 1017,
    kAnswerPartyLeader = 1018,
    kAnswerPartyNo = 1019,
    kPopupPartyRuleC = 37,        // 37..39: rule C 0..2
    kPopupPartyLevelRange = 40,
    kPopupPartyRecruitOn = 41,
    kPopupPartyRecruitOff = 42,
    kPopupPartyRuleA = 43,        // 43..45: rule A 0..2
    kPopupPartyRuleB = 46,        // 46..49: rule B 0..3
    kPopupPartyAccept = 51,
    kPopupPartyRefuse = 52,
    kPopupPartyRefuseAll = 53,
};

struct PartyWindow {
    int m_x = 0, m_y = 0;
    cBUTTONGROUP m_buttons;  // capacity 10, frames from the interface set
    int m_mode = kPartyModeNone;
    int m_hoverOption = kPartyOptionNone;
    int m_mode3Built = 0;
};
extern PartyWindow s_partyWindow;

void openPartyWindow();
void closePartyWindow();
void drawPartyWindow();
void updatePartyWindow();
// 1 while panel 5 is open and the mouse lies in its rectangle or in the application list's
// box: the world takes no walk from such a press.
int isMouseOverPartyWindow();

// The pop-up dispatcher's party entries (37-39, 41-49, 51-53); 0 for an id not the window's.
int onPartyWindowChoice(int id);

// The application list's box beside the panel (x0, y0, x1, y1) for n entries.
void partyApplicationBox(int n, int32_t out[4]);
// The board row under a screen point (-1 none) and the member row (-1 none).
int partyBoardRowAt(int x, int y);
int partyMemberRowAt(int x, int y);
// The option under a screen point (kPartyOption*), with the options area scrolled by
// `scroll` pixels.
int partyOptionAt(int x, int y, int scroll);

void installPartyWindow();
// What one character's play left in the window, as the start-up left it: the button set
// (made again at each opening), the place, the view, the hovered option and a press on its
// way to a click.
void resetPartyWindow();
