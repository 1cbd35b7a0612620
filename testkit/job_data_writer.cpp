/*
 * Fills the whole table with 0xff, so each equipment word reads as none, then overwrites one flag
 * per job.
 */
#include "testkit/job_data_writer.h"

#include "engine/core/byte_order.h"

namespace testkit {

std::vector<uint8_t> jobDataForJapanFile(const std::array<uint16_t, 26>& creationFlags) {
    std::vector<uint8_t> out(kJobDataForJapanSize, 0xff);
    // Job 1's flag lands at 1 * 26 + 24 = 50.
    for (size_t job = 0; job < creationFlags.size(); ++job) writeU16LE(out.data() + job * 26 + 24, creationFlags[job]);
    return out;
}

}  // namespace testkit
