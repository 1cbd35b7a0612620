#pragma once
// Mouse cursors made from the program's own pictures (the client's sixteen cursors). A
// picture is kept by a handle that is never reused; the window system gets it when it is
// set. Headless runs (no cursors in the window system) keep the handles and the choice all
// the same, so the program's logic runs unchanged. Main thread only.
#include <cstdint>

namespace plat {

using CursorPicture = uint32_t;  // 0 = none

// width x height pixels 0xAARRGGBB, top row first, and the hot spot inside the picture;
// 0 for a size outside 1..256 or a hot spot outside the picture.
CursorPicture createCursorPicture(const uint32_t* argb, int width, int height, int hotX, int hotY);
bool destroyCursorPicture(CursorPicture cursor);
bool isCursorPicture(CursorPicture cursor);
// Shows the picture as the mouse cursor; 0 hides the cursor.
void setCursorPicture(CursorPicture cursor);
// The picture set last (0: the cursor is hidden).
CursorPicture currentCursorPicture();
// Whether the window system shows this picture as the cursor now; for 0, whether it shows no
// cursor.
bool cursorPictureOnScreen(CursorPicture cursor);

// Tests: every picture destroyed, nothing set.
void resetCursorPictures();

}  // namespace plat
