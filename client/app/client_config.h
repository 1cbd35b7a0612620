#pragma once
// Reading and writing "config.cfg" and reading "launcher.ini"; the record and the globals
// they fill are in client/state/config_record.h.
#include "client/state/config_record.h"

int loadConfig();
int saveConfig();
int readLauncherIni();
