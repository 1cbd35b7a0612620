#include "client/state/world_input.h"

#include "client/state/message_box.h"

int s_inputBlocked;
int s_worldMouseX, s_worldMouseY;
int s_worldMouseCellX, s_worldMouseCellY;
int s_worldChangePending;
WindowOpenHooks s_windowOpenHooks;

int isAnyWindowOpen() {
    // The windows sit on floors above this one and answer through their hooks.
    const WindowOpenHooks& h = s_windowOpenHooks;
    const auto asks = [](int (*hook)()) { return hook && hook() ? 1 : 0; };
    // The boss event scene holds the player's input while it plays.
    return (s_messageBox.m_bActive ? 1 : 0) + (s_worldChangePending ? 1 : 0) + asks(h.countPopupOpen) +
           asks(h.costumeShopOpen) + asks(h.bossEventPlaying) + asks(h.guideWindowOpen) +
           asks(h.personalShopOpen) +  // panel 11
           asks(h.npcDialogueShown) + asks(h.npcShopOpen) + asks(h.tradeWindowOpen) +
           (h.panelsOpen ? h.panelsOpen() : 0);
}

void resetWorldInput() {
    s_inputBlocked = 0;
    s_worldMouseX = s_worldMouseY = s_worldMouseCellX = s_worldMouseCellY = 0;
    s_worldChangePending = 0;
}
