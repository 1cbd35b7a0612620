#pragma once
// Free space of the volume that holds a folder, as far as the current user may use it.
#include <cstdint>
#include <string>

namespace plat {

// Bytes available to the user, or -1 when it cannot be read.
int64_t freeDiskSpace(const std::string& folder);
// Tests: every later reading returns this value (-2 turns the override off).
void overrideFreeDiskSpace(int64_t bytes);
void resetDiskSpaceOverride();

}  // namespace plat
