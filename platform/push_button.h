#pragma once
// Push buttons: child windows with a caption that the program's own picture shows. A
// button paints itself into the picture of its top-level window (paintPushButtons, called
// just before that picture is presented) and reports a click to its parent as kMsgCommand
// (wParam: the button's id, lParam: the button). A click is a press and a release of the
// left button inside an enabled, shown button; the mouse is fed from the program's input
// snapshot (feedPushButtonMouse). Main thread only.
#include <cstdint>

#include "platform/font.h"
#include "platform/window.h"

namespace plat {

constexpr uint32_t kMsgCommand = 0x0111;

// Shown at once; 0 when the parent is not a live window or the size is not positive.
// The caption is drawn with the font last given by kMsgSetFont, else a default UI face.
WindowId createPushButton(WindowId parent, int id, const char* caption, int x, int y, int width, int height);
bool isPushButton(WindowId window);
bool setPushButtonCaption(WindowId button, const char* caption);
const char* pushButtonCaption(WindowId button);  // "" for no button
// Pressed: the left button went down inside and is still held.
bool isPushButtonPressed(WindowId button);
// A picture shown in place of the caption (RGB555, width x height, top row first), copied;
// null or an empty size shows the caption again. Disabled, it is drawn etched.
bool setPushButtonImage(WindowId button, const uint16_t* rgb555, int width, int height);
bool hasPushButtonImage(WindowId button);
// The check state: 0 clear, 1 checked, 2 indeterminate. A checked button is drawn pushed in.
bool setPushButtonCheck(WindowId button, int state);
int pushButtonCheck(WindowId button);

// Draws every shown button below the top-level window into the picture (client coordinates).
void paintPushButtons(WindowId topLevel, const GlyphTarget& picture);
// The cursor in the top-level window's client coordinates and the left button's state.
void feedPushButtonMouse(WindowId topLevel, int x, int y, bool leftDown);

}  // namespace plat
