#pragma once
// The two-step actions (choose an invitation or an item, then click a character or a slot)
// and the hint box that follows the mouse while one waits. The action's bits are
// client/panels/target_mode.h, where the panels that offer them read them too.
#include <cstdint>

#include "client/panels/target_mode.h"

// The pending action: the scene's own bits (s_pendingTargetAction) with the bits of an item
// that waits for its target (kItemUseTargetBits of s_itemTargetMode, where the item's use,
// the world's picking and the inventory keep them). 0 when nothing waits.
int pendingTargetBits();
// Ends whatever waits (Escape, a right click, a message box, the scene's reset): both parts
// cleared and the mouse free again.
void cancelPendingTarget();
// The panels read and change the pending action through s_panelSteps (start-up).
void installPanelTargetSteps();
// Once per play frame: completes the pending action on a left click on its target (the
// release over the character, slot or ground the press went down on); a right click there
// cancels it.
void runPendingTargetAction();
// The message-table text the hint box shows for the pending bits: the first set bit of
// 0x100, 0x01, 0x02, 0x04, 0x08/0x10, 0x20, 0x80, 0x200 decides; 0 for none.
int targetHintMessage(int bits);
// The hint box at the mouse while an action waits (nothing for other bits or an empty text).
void drawTargetHint();
// The hint box's place: the mouse + (8, 16), 152 pixels wide.
constexpr int kTargetHintDx = 8, kTargetHintDy = 16, kTargetHintWidth = 152;
// The hint's frame: its blue pulses with the frame counter (0..255).
int targetHintBlue(uint32_t frame);

// The invitation with its three flags, and notice 236 with the name.
void sendPartyInvitation(const char* name, int first, int second, int third);
// Notice 245: only the party's leader invites.
void refuseInvitation();
// The invitation of a member who may invite: sent when the hero is in no party or leads
// it, else notice 245.
void inviteToParty(const char* name, int first, int second, int third);
// A trade asked of the named character, with the notice that says so; nothing while a trade
// is on.
void askToTrade(const char* name);
// The friend invitation: notice 387 when the name is a friend already.
void inviteAsFriend(const char* name);
