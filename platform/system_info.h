#pragma once
#include <cstdint>
#include <string>

namespace plat {

uint64_t totalPhysicalMemory();
uint64_t availablePhysicalMemory();
// Full path of the running program, in game form (backslash separators).
std::string executablePath();
// Whether the process's standard error is a terminal (a console that lines can go to).
bool hasTerminal();

}  // namespace plat
