#pragma once
// Sweepaway's entry: the command line, the copy of itself that it runs from a private
// temporary folder (so that the install folder can go), the silent removal and its status
// file.
#include <cstdint>
#include <string>
#include <vector>

#include "tools/uninstaller/uninstall_args.h"

// What the program works from: where it was started and its own file (native paths).
struct UninstallerPlace {
    std::string startFolder;   // the current folder at start
    std::string programFile;   // the running program
    std::string programFolder;
    std::string firstFolder;   // the folder of the uninstaller started first
};
extern UninstallerPlace s_uninstallerPlace;
void resetUninstallerPlace();

// The program's exit code: 0 after handing over to the copy or after a successful silent
// removal, 1 after a failed one or a failed start, else the window's result.
int UninstallerMain(const std::vector<std::string>& args);

// Makes the private folder "DVUmber_uninstall_<pid>_<random>" under the temporary folder
// and copies the running program into it as "uninstall.exe"; 1 when the copy exists.
int makeSelfCopy(std::string& copyPath, std::string& folder);
// The copy's arguments: "--selfcopy", "--silent" when silent, then each of --target,
// --regkey, --uninstallkey, --status and --orig-dir that has a value, the "uninstall.dat"
// path when given, and "--parent-pid" with this process's id.
std::vector<std::string> buildSelfCopyArguments(const UninstallOptions& options, const std::string& firstFolder,
                                                uint32_t ownPid);
// 1 on success; message says what failed.
int runSilentRemoval(std::string& message);
// Only with "--status": "OK" or "FAIL" and the message, each line ended by CR LF. False
// when the status file was asked for and could not be written (said on stderr).
bool writeStatusFile(int success, const std::string& message);
// The copy removes its own file (the system keeps running it) and its private folder once
// empty; only a copy living in such a folder does.
void scheduleSelfDelete();
