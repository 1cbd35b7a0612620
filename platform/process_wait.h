#pragma once
// Waiting for another process (the program that started this one) to end.
#include <cstdint>

namespace plat {

// Returns when the process has ended or the time is up; true when it ended (or never was).
bool waitForProcessEnd(uint32_t processId, uint32_t timeoutMs);

}  // namespace plat
