#pragma once
// The in-game keyboard: hot keys, the Escape chain, the chat box's special keys and channel
// prefixes, and Shift + right click on another player (its popup menu, or the operator's
// move). Keys are the game's key codes (platform/input.h); "pressed" is this frame's edge.
#include <cstdint>

#include "client/state/ground_items.h"

// Frames Alt must stay held for the ground-item labels to stay on after it is let go.
constexpr int kAltKeepFrames = kGroundLabelKeepTicks;

// Once per play frame, after the server's messages are dispatched.
void handleGameKeys();
// 1 while a message box or the drop-clean window holds the keyboard: the game keys stand
// back, and so does every other reading of a game key in the frame (the firework launch).
int gameKeysHeldBack();

// The operator's move of the hero to a map point (0x105b).
int sendOperatorMove(uint16_t x, uint16_t y);

