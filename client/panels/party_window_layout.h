#pragma once
// The party window's frames, sizes and places, shared by its input and its drawing.
#include "client/data/sprite_registry.h"

// Frames of the interface set.
enum : int {
    kPartyFrameButton = 0, kPartyFrameButtonLit = 1, kPartyFrameButtonOff = 2,
    kPartyFrameBody = 7, kPartyFrameTop = 14,
    kPartyFrameRowNumber = 283,  // + the row
    kPartyFrameBarFull = 316, kPartyFrameBarEmpty = 322,
    kPartyFrameBadge = 323, kPartyFrameBadgeElsewhere = 324,
    kPartyFrameSeparator = 325, kPartyFrameSelected = 326, kPartyFrameBadgeCover = 327,
};
// Frames of the second interface set: the wanted-job cell, off and on.
enum : int { kPartyFrameJobCellOff = 134, kPartyFrameJobCellOn = 135 };

// Who holds the mouse: the options' scroll bar, a pressed button.
enum : int { kPartyOwnerButtons = 9, kPartyOwnerScroll = 20 };

constexpr int kPartyMemberPitch = 46, kPartyBoardPitch = 75, kPartyOptionPitch = 14, kPartyApplicationPitch = 16;

inline int partyPanelWidth() { return s_interfaceSprite.getFrameWidth(kPartyFrameBody); }
inline int partyPanelHeight() { return s_interfaceSprite.getFrameHeight(kPartyFrameBody); }
inline int partyPanelTopHeight() { return s_interfaceSprite.getFrameHeight(kPartyFrameTop); }
inline int partyButtonWidth() { return s_interfaceSprite.getFrameWidth(kPartyFrameButton); }
inline int partyButtonHeight() { return s_interfaceSprite.getFrameHeight(kPartyFrameButton); }

// The options area's first line, scrolled by `scroll` pixels.
int partyOptionsTop(int scroll);
// The top of an option's line (0..4), or of the comment link (5).
int partyOptionLineY(int option, int scroll);
// The second interface set's frame of a job's small icon.
int partyJobFrame(int job);
