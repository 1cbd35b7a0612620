#pragma once
// The HUD's answers the field's picking asks for: the parts of the screen the HUD draws over
// keep the mouse from the world. Filled at start-up by the HUD floor (and by tests); an
// entry not filled answers 0.
struct HudCoverHooks {
    // 1 when the screen point is on the chat pane or its buttons.
    int (*isPointOnChatPane)(int x, int y) = nullptr;
    // 1 while the drop-clean window is open: it takes the mouse before the world.
    int (*dropCleanWindowOpen)() = nullptr;
};
extern HudCoverHooks s_hudCoverHooks;

// 1 when any HUD part filled in claims the screen point.
int hudCoversPoint(int x, int y);
