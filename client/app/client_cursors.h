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
// Puts the cursor on the screen: its picture, or the system arrow for one without.
void showClientCursor(plat::CursorPicture cursor);
void releaseClientCursors();
