#include "client/state/world_input.h"

#include "client/state/message_box.h"

int s_inputBlocked;
int s_worldMouseX, s_worldMouseY;
int s_worldMouseCellX, s_worldMouseCellY;
int s_worldChangePending;
WindowOpenHooks s_windowOpenHooks;

int isAnyWindowOpen() {
    // not built yet: the NPC dialogue and shop, panel 11, the trade window, the boss event,
    // the costume shop and the open tests of the panels. They sit on floors above this one
    // and will answer through a hook.
    const int countPopup = s_windowOpenHooks.countPopupOpen && s_windowOpenHooks.countPopupOpen() ? 1 : 0;
    const int guide = s_windowOpenHooks.guideWindowOpen && s_windowOpenHooks.guideWindowOpen() ? 1 : 0;
    return (s_messageBox.m_bActive ? 1 : 0) + (s_worldChangePending ? 1 : 0) + countPopup + guide;
}

void resetWorldInput() {
    s_inputBlocked = 0;
    s_worldMouseX = s_worldMouseY = s_worldMouseCellX = s_worldMouseCellY = 0;
    s_worldChangePending = 0;
}
