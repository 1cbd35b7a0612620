#pragma once
// Starting another program of the installation (the launcher, a launcher replacement).
// Programs are always started from a path and an argument vector, never through a shell,
// so no text of a command line can change what runs.
#include <cstdint>
#include <string>
#include <vector>

namespace plat {

// Starts the program at path (game or native form) with args (not counting the program
// name) in workFolder (empty: the current folder). The new process is not a child that
// needs waiting for. True when the program was started; false when it does not exist,
// is not executable or could not be started.
// With startedId, the started process's id is stored there (0 when none was started).
bool startProgram(const std::string& path, const std::vector<std::string>& args, const std::string& workFolder,
                  uint32_t* startedId = nullptr);

}  // namespace plat
