#pragma once
// The client's sixteen mouse cursors, loaded at start-up by their resource names from the
// cursor pictures of the install folder ("data/cursor/<NAME>.cur").
#include "platform/cursor_picture.h"

constexpr int kClientCursorCount = 16;
extern const char* const kClientCursorNames[kClientCursorCount];
extern plat::CursorPicture s_cursors[kClientCursorCount];

// Loads every cursor; a missing or refused picture is logged and leaves that cursor
// without a picture (shown as the system arrow). Returns how many were loaded.
int loadClientCursors();
// The cursor loaded under the name; 0 for an unknown name or one without a picture.
plat::CursorPicture clientCursor(const char* name);
// The cursor word's value for "no cursor": no picture handle, and not the 0 of a cursor whose
// picture did not load (shown as the arrow).
constexpr plat::CursorPicture kHiddenCursorPicture = 0xFFFFFFFFu;

// Puts the cursor on the screen: its picture, none for the hidden one, or the system arrow for
// one without a picture. The window's answer to every mouse move shows the cursor word through
// this, so a hidden choice stays hidden while the mouse moves.
void showClientCursor(plat::CursorPicture cursor);
void releaseClientCursors();
