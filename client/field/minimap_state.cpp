/*
 * Passes questions about the minimap to the installed hooks and answers 0 where none is set.
 */
#include "client/field/minimap_state.h"

MinimapHooks s_minimapHooks;

// Without a hook the outputs stay unwritten.
int minimapPointUnderMouse(int* mapX, int* mapY) { return s_minimapHooks.hitTest ? s_minimapHooks.hitTest(mapX, mapY) : 0; }

int minimapCoversPoint(int x, int y) { return s_minimapHooks.coversPoint ? s_minimapHooks.coversPoint(x, y) : 0; }

int questListCoversPoint(int x, int y) {
    return s_minimapHooks.questListCoversPoint ? s_minimapHooks.questListCoversPoint(x, y) : 0;
}
