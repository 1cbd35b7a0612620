#pragma once
// The one open panel window and its screen rectangle. The world's picking, clicks and camera
// read them; the windows above this floor write them when they open and close, and register
// the close step of their id so that whoever closes "the open panel" runs the right one.
// Main thread only.
#include <cstdint>

constexpr int kPanelNone = 0;
constexpr int kPanelCount = 64;

extern int s_currentPanel;
// x0, y0, x1, y1 of the open panel; all zero while none is open.
extern int32_t s_panelRect[4];

// The close step of panel `id` (1..kPanelCount-1); a null step unregisters it.
void registerPanelClose(int id, void (*close)());
// Runs the open panel's close step, then frees the mouse and clears the id and the rectangle.
// 0 when no panel was open.
int closeCurrentPanel();
// Drops the open panel without its close step (for callers that replace its state whole).
void resetPanelState();
void setPanelRect(int32_t x0, int32_t y0, int32_t x1, int32_t y1);
// 1 while the screen point lies inside the open panel's rectangle.
int isPointInPanel(int x, int y);
