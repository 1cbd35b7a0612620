#pragma once
// What code that writes names from outside needs beyond fs.h: telling a symbolic link from
// what it points at, so that a writer never follows one out of its target folder, and the
// process id that makes temporary names unique between programs.
#include <cstdint>
#include <string>

namespace plat {

// True when the path (game form) names a symbolic link itself, whatever it points at.
bool isSymbolicLink(const std::string& path);
uint32_t processId();

}  // namespace plat
