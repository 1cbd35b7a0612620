#pragma once
// The install folder: found through the key store under the game's keys, entered as the
// working folder, with the data version of "version.ini" and the developer-machine switch.

#include "client/data/dev_switch.h"

constexpr int kInstallPathSize = 1024;

// The key set: the primary key, then the fallback, each under the current user, then
// the machine.
struct RegistryKeys {
    const char* primary;
    const char* fallback;
};
extern RegistryKeys s_registryKeys;
extern char s_installPath[kInstallPathSize];

// The portal marker in the working folder switches both keys to the portal key.
void chooseRegistryKeys();
// Reads "Path", "version.ini", enters the folder and reads "isDevPC". 0 after an error box
// when the key, its "Path" or the folder is missing.
int readInstallFolder();

void resetInstallFolder();
