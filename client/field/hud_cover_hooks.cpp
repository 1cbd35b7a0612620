#include "client/field/hud_cover_hooks.h"

HudCoverHooks s_hudCoverHooks;

int hudCoversPoint(int x, int y) {
    return s_hudCoverHooks.isPointOnChatPane && s_hudCoverHooks.isPointOnChatPane(x, y) ? 1 : 0;
}

int chatPaneEdgeCoversPoint(int x, int y) {
    return s_hudCoverHooks.isPointOnChatPaneEdge && s_hudCoverHooks.isPointOnChatPaneEdge(x, y) ? 1 : 0;
}
