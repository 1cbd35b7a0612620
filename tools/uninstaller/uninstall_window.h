#pragma once
// Sweepaway's window: the welcome page and the removal page on the uninstaller's canvas.
// Runs until a page ends the program; gives the exit code.
int runUninstallerWindow();
