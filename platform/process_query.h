#pragma once
// Looking for running programs: is a program of a given file name running from a given
// folder.
#include <cstdint>
#include <string>

namespace plat {

enum class ProcessQuery { NotRunning, Running, Unknown };

// Compares the file name of every running program's image with imageName and its folder
// with folder (game or native form), both without regard to ASCII case. A program of that
// name whose image path cannot be read counts as running there; a process that has ended
// and waits to be collected runs nothing. Unknown when the process list cannot be read at
// all.
ProcessQuery isProgramRunningFrom(const std::string& imageName, const std::string& folder);

// True while the process with this id runs a program (one that has ended and waits to be
// collected does not).
bool isProcessRunning(uint32_t processId);

}  // namespace plat
