#pragma once
// Sweepaway's window: the welcome page and the removal page on the uninstaller's canvas.
#include "platform/window.h"

// Opens the window with the welcome page; false when it cannot be made.
bool openUninstallerWindow();
// Handles the waiting messages and one idle tick; false once the program is to end.
bool uninstallerWindowStep();
void closeUninstallerWindow();
plat::WindowId uninstallerWindow();
// The three above until a page ends the program; the exit code.
int runUninstallerWindow();
