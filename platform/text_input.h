#pragma once
// Text typed on the keyboard, through the input method when one is active. It reaches the
// window with the keyboard focus (window.h) as kMsgChar messages of game text (code page
// 932); a composition in progress is announced with kMsgImeStartComposition, then
// kMsgImeComposition on every change, and kMsgImeEndComposition, and is read with
// compositionText. Main thread only.
#include <string>

#include "platform/window.h"

namespace plat {

// Turns text events on; the input method places its candidate list near the area
// (client coordinates of the window that has the focus).
void startTextInput(const Rect& caretArea);
void stopTextInput();
bool textInputActive();
// Drops the composition in progress without a result and closes the input method's
// candidate list; text input stops until an edit box takes the focus again and starts it.
// For the windows that type no text of their own.
void cancelComposition();

// The composition in progress and its cursor in bytes; empty when there is none.
std::string compositionText();
int compositionCursor();

// Tests: typed text and composition changes (UTF-8) through the window system's queue,
// the road a real keyboard and input method take.
void injectTextInput(const char* utf8);
void injectComposition(const char* utf8, int cursorCharacters);
void resetTextInput();

}  // namespace plat
