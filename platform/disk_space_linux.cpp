/*
 * Multiplies the blocks statvfs grants unprivileged users by the fragment size, unless an override
 * is stored. Forcing -1 imitates a failed reading; both factors are widened to 64 bits first.
 */
#include <sys/statvfs.h>

#include <atomic>

#include "platform/disk_space.h"
#include "platform/fs.h"

namespace plat {
namespace {
std::atomic<int64_t> s_override{-2};
}

int64_t freeDiskSpace(const std::string& folder) {
    const int64_t forced = s_override.load();
    if (forced != -2) return forced;
    struct statvfs info;
    if (statvfs(nativePath(folder).c_str(), &info) != 0) return -1;
    return static_cast<int64_t>(info.f_bavail) * static_cast<int64_t>(info.f_frsize);
}

void overrideFreeDiskSpace(int64_t bytes) { s_override = bytes; }
void resetDiskSpaceOverride() { s_override = -2; }

}  // namespace plat
