#pragma once
#include <cstdint>
#include <string>

namespace plat {

uint64_t totalPhysicalMemory();
uint64_t availablePhysicalMemory();
// Full path of the running program, in game form (backslash separators).
std::string executablePath();

}  // namespace plat
