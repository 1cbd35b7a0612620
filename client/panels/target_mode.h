#pragma once
// The in-game scene's pending click-on-character action (choose an invitation or an item,
// then click a character or a slot): its bits, and how the panels that offer such an action
// read and change the scene's word through s_panelSteps. The scene shows the hint at the
// mouse, acts on the click and clears the word (client/app/target_action.h).
#include "client/panels/panel_manager.h"

enum : int {
    kTargetPartyInvite = 0x01,
    kTargetTrade = 0x02,
    kTargetFriend = 0x04,
    kTargetItemOnSlot = 0x08,
    kTargetItemOnSlotHint = 0x10,
    kTargetGuildInvite = 0x20,
    kTargetItemOnActor = 0x80,
    kTargetLeaderInvite = 0x100,
    kTargetItemOnActor2 = 0x200,
};

inline int pendingTargetAction() { return s_panelSteps.targetAction ? s_panelSteps.targetAction() : 0; }
inline void setPendingTargetAction(int bits) {
    if (s_panelSteps.setTargetAction) s_panelSteps.setTargetAction(bits);
}
inline bool targetActionPending(int bit) { return (pendingTargetAction() & bit) != 0; }
inline void clearTargetAction(int bit) { setPendingTargetAction(pendingTargetAction() & ~bit); }
