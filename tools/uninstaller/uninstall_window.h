#pragma once
// Sweepaway's window: the welcome page and the removal page on the uninstaller's canvas.
#include "platform/window.h"

// Makes the engine's error box the uninstaller's (main, first thing): it also puts its text
// on the clipboard and sends kMsgUser + 2 to the main window, and shows nothing while no
// main window exists.
void useUninstallerErrorBox();
// Opens the window with the welcome page, the size of the sprite set's frame 0 and centred
// on the screen; false when it cannot be made.
bool openUninstallerWindow();
// Handles the waiting messages and one idle tick; false once the program is to end.
bool uninstallerWindowStep();
void closeUninstallerWindow();
// After the last step: the exit code, once the window is closed. While the removal still
// runs (cancelled and confirmed) the process ends here instead.
int finishUninstallerWindow();
plat::WindowId uninstallerWindow();
namespace fw {
class cUNINSTALLCANVAS;
}
// The window's canvas while it is open (its back buffer holds the last frame), else null.
fw::cUNINSTALLCANVAS* uninstallerCanvas();
// The three above until a page ends the program; the exit code.
int runUninstallerWindow();
