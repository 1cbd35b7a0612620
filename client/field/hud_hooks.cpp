/*
 * Asks the chat-pane hook about a point, 0 while it is null.
 */
#include "client/field/hud_hooks.h"

HudHooks s_hudHooks;

int hudCoversPoint(int x, int y) {
    return s_hudHooks.isPointOnChatPane && s_hudHooks.isPointOnChatPane(x, y) ? 1 : 0;
}
