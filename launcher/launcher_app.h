#pragma once
// Startgate's process frame: the single-copy guard, start-up (command line, key-store key,
// sprite sets, window, page), the message loop with its idle tick and the window procedure.
#include <cstdint>
#include <string>

#include "platform/window.h"

namespace fw {
class cDIBCANVAS;
class cSPRITE;
}  // namespace fw

constexpr const char* kLauncherInstanceName = "DV_Startgate_SingleInstance";

// The window and the three sprite sets, alive for the whole run.
extern fw::cDIBCANVAS s_launcherCanvas;
extern fw::cSPRITE s_launcherUiSprite;
extern fw::cSPRITE s_launcherBgSprite;
extern fw::cSPRITE s_launcherScrollSprite;

// The command line as one text: the program path in quotes, then the arguments separated
// by blanks.
std::string joinLauncherCommandLine(int argc, char** argv);
// programFolder: where "Launcher\\*.sd" and "launcher.ini" are looked for (trailing
// separator). 1 when the window and the page are ready.
int launcherAppInit(const char* commandLine, const std::string& programFolder);
// The running launcher's own file, which the launcher update checks, replaces and starts
// again; empty (the default): this program's path. Tests name one inside their installation.
void setLauncherProgram(const std::string& path);
intptr_t launcherWndProc(plat::WindowId window, uint32_t message, uintptr_t wParam, intptr_t lParam);
// The message loop until the page or the player ends it; the quit code.
int runLauncherLoop();
int LauncherMain(int argc, char** argv);
// The banner of the launcher's end, handed to the engine's log (kept in memory only: the
// launcher writes no log file).
void writeLauncherClosingBanner();

void resetLauncherApp();
