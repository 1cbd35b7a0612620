/*
 * Tests the hook pointer before calling it; any nonzero answer becomes 1.
 */
#include "client/field/hud_cover_hooks.h"

HudCoverHooks s_hudCoverHooks;

int chatPaneEdgeCoversPoint(int x, int y) {
    return s_hudCoverHooks.isPointOnChatPaneEdge && s_hudCoverHooks.isPointOnChatPaneEdge(x, y) ? 1 : 0;
}
