#pragma once
// The client runs only when the launcher started it. Without the launcher's token it
// starts the launcher instead; and a launcher replacement that the launcher downloaded
// is put in place and started before the client goes any further.

// Whether the command line carries the launcher's token.
int startedByLauncher(const char* commandLine);
// Starts "Startgate" beside the executable (game-form path) in that folder: 0. When it cannot
// be started, shows "Startgate.exe not found. Please reinstall." and answers 1. Either way the
// client then ends, with this as its exit code.
int startLauncherInstead(const char* executablePath);
// In the working folder: when "Launcher.exe_" exists, it replaces "Launcher.exe", which
// is then started with the command line from the account token on. Either way but
// kNoReplacement the client ends; a launcher that could not be started gets an error box.
enum LauncherReplacement { kNoReplacement = 0, kLauncherStarted = 1, kLauncherNotStarted = 2 };
int applyLauncherReplacement(const char* commandLine);
