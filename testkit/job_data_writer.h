#pragma once
// "data/jobDataForJapan.dat": 26 records of 26 bytes, one per player job in job order; the
// job's default equipment in bytes 0-23 (no equipment: 0xffff words) and its creation flag
// (0 not offered, 1 offered, 2 offered on server kinds 1 and 2 only) at byte 24.
#include <array>
#include <cstdint>
#include <vector>

namespace testkit {

constexpr int kJobDataForJapanSize = 26 * 26;

std::vector<uint8_t> jobDataForJapanFile(const std::array<uint16_t, 26>& creationFlags);

}  // namespace testkit
