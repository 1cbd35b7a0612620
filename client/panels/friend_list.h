#pragma once
// Panel 7, the friend list: the hero's friends in up to ten named groups that fold open and
// shut, each friend with a job icon and an online mark; buttons to add (by click or by chat
// command), remove, ask about and whisper to a friend; a pop-up that moves a friend to
// another group or renames a group; and the box that answers a friend invitation.
#include <cstdint>

#include "client/state/user_data_record.h"

constexpr int kFriendGroupCount = 10;  // groups past these draw nothing
constexpr int kFriendRowPitch = 19;
constexpr int kNoFriend = 0xffff;
constexpr int kAnswerFriendInviteYes = 1023;
constexpr int kAnswerFriendInviteNo = 1024;
constexpr int kAnswerFriendRemove = 1022;
constexpr int kAnswerFriendKeep = 1019;
constexpr int kPopupFriendGroupRename = 80;
constexpr int kPopupFriendMoveBase = 1000;  // + the group

struct FriendListWindow {
    int m_visibleRows = 0;
    int m_savedScroll = 0;
    int m_selectedFriend = kNoFriend;
    int m_hoverFriend = kNoFriend, m_hoverGroup = kNoFriend;
    int m_popupGroup = kNoFriend;
    int m_x = 0, m_y = 0;
    char m_popupFriendName[18] = {};
    char m_popupGroupName[18] = {};
};
extern FriendListWindow s_friendList;

void openFriendList();
void closeFriendList();
int isFriendListOpen();
void refreshFriendList();
void drawFriendList();
void updateFriendList();

// (The invitation box of 0x11c8 and the removal of 0x1244 are the hero's friend handlers. The
// pop-up's and the boxes' actions for the list's ids, 1000 + g, 80, 1022 and 1019, are the
// scene's: each that changes the list recounts it.)

// One row of the list as drawn and hit-tested: a group header or a friend.
struct FriendRow {
    int group = 0;
    int friendIndex = kNoFriend;  // kNoFriend: the group's header
};
// The rows of the groups that have friends, a shut group only by its header; at most max.
int collectFriendRows(FriendRow* out, int max);

void installFriendList();
void resetFriendList();
