#pragma once
// The client's start-up and shutdown: the one place that fixes the order in which the
// engine's global services come up and go down, and the message loop between them.
#include "engine/display/main_window.h"

// The client data version; "version.ini" may raise it.
extern int s_clientVersion;
// The build's date and time, as the log's version line shows it: "Wed Dec 16 22:20:44 2026".
extern char s_buildStamp[64];
// Writes the compiler's date ("Dec 16 2026") and time ("22:20:44") in the time-stamp form
// (day of the week, month, day, time, year).
void formatBuildStamp(const char* date, const char* time, char* out, int size);
// The log's version line: the data version (major.minor), the build stamp and the revision.
void formatVersionLine(char* out, int size);
extern cWND s_mainWindow;
// Start-up stopped because a launcher replacement was put in place and started: the
// client ends without an error.
extern int s_launcherHandedOver;

// Brings the engine up in order. 1 when the client may run, 0 when it must stop (an
// error box has been shown and counted, or the text tables did not load).
int clientStartup(int argc, char** argv);
// Dispatches window messages and runs a frame whenever none waits, until the frame loop
// or the quit message ends it. closeAfterFrames > 0 asks the window to close after that
// many frames (unattended runs).
void runMessageLoop(int closeAfterFrames);
// deferred 1: asks for a quit that the next idle frame completes. deferred 0: ends the
// client at once (endClient), except during play (mode 8), where it asks the quit question
// and the client runs on until the player answers. Later calls do nothing.
void shutdownClient(int deferred);
// Ends the systems the frame loop runs on, saves "config.cfg" (only after a start-up that
// succeeded) and destroys the main window; later calls do nothing.
void endClient();
// Takes the engine core down and writes "log.txt". Returns the exit code.
int clientShutdown();

// The main window's procedure.
intptr_t mainWindowProc(plat::WindowId window, uint32_t message, uintptr_t wParam, intptr_t lParam);
