#pragma once
// What every part of Startgate shares: its command line and the mode read from it, the
// key-store key of the installation, the install folder and the launcher's fixed texts.
#include <cstdint>

#include "platform/keystore.h"

constexpr int kCommandLineSize = 1024;
constexpr int kInstallFolderSize = 1024;
constexpr int kLauncherTextCount = 33;
constexpr int kPortalModeTessera = 3;
// The state line after a patch run that failed: the finished line would report success.
constexpr int kUpdateFailedTextId = 25;

extern char s_commandLine[kCommandLineSize];
extern int s_portalMode;
extern int s_testMode;
extern int s_serviceId;
extern const char* s_productKey;
extern plat::KeyRoot s_registryRoot;
extern char s_installFolder[kInstallFolderSize];
extern int s_backgroundFrame;

// Launcher text N (Shift-JIS); "" for an index without a text.
const char* launcherText(int index);

// Reads the command line (program path quoted first, as the system hands it over) into
// the globals above: service id, test mode, portal mode and the product key. 0 when a
// portal installation was started without the portal, which ends the launcher silently.
int readLauncherCommandLine(const char* commandLine);
// The key and root the installation's values are read from; the fallback key when the
// primary key exists under neither root.
void chooseProductKey();
// One of 0..9 from the C runtime's generator, seven times in ten one of the lighter ones.
int pickBackgroundFrame();

void resetLauncherGlobals();
