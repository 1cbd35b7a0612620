#pragma once
// Sweepaway's command line and the product key kept at the end of "uninstall.dat".
#include <cstdint>
#include <string>
#include <vector>

// Values longer than this are refused rather than cut: a cut path could name a folder
// above the one that was meant.
constexpr size_t kUninstallValueMax = 1023;

struct UninstallOptions {
    bool silent = false;
    bool selfCopy = false;
    bool noSelfCopy = false;
    bool hasParentPid = false;
    uint32_t parentPid = 0;
    std::string target;
    std::string regKey;
    std::string uninstallKey;
    std::string origDir;
    std::string statusFile;
    std::string uninstallDat;  // the first argument that is no option
    std::string error;         // why the command line was refused; empty when it was not
};

extern UninstallOptions s_uninstallOptions;
void resetUninstallOptions();

// Reads the arguments (without the program's name) into the options; false with the
// options' error set when a value is too long or a process id is not a number.
bool parseUninstallerCommandLine(const std::vector<std::string>& args, UninstallOptions& out);

// The product key of an "uninstall.dat" image: the file's last four bytes give the offset
// of a block holding a u32 length (1..1024) and that many bytes of key text. False when
// the trailer does not describe one.
bool readUninstallDatKey(const std::vector<uint8_t>& file, std::string& key);
