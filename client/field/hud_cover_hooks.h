#pragma once
// The HUD's answers the field's picking asks for: the parts of the screen the HUD draws over
// that keep the mouse from the world. Filled at start-up by the HUD floor (and by tests); an
// entry not filled answers 0.
struct HudCoverHooks {
    // 1 when the screen point is on the chat pane's edge strips, the only part of the pane
    // that keeps the mouse from the world's actors: the 15-pixel strip along its left edge
    // while it is shown, and the 15-pixel strip below it from x 0 to 135 past its left edge.
    // The pane's buttons and scroll bar hold the mouse through the hover owner; its text
    // lets the mouse through to what lies under it.
    int (*isPointOnChatPaneEdge)(int x, int y) = nullptr;
    // 1 while the drop-clean window is open: it takes the mouse before the world.
    int (*dropCleanWindowOpen)() = nullptr;
};
extern HudCoverHooks s_hudCoverHooks;

// 1 when the chat pane's edge strips hold the screen point: what keeps the world's actors
// from the mouse.
int chatPaneEdgeCoversPoint(int x, int y);
