/*
 * Examines a path's own entry with lstat, so a link counts even when its target is missing.
 */
#include "platform/path_guard.h"

#include <sys/stat.h>
#include <unistd.h>

#include "platform/fs.h"

namespace plat {

bool isSymbolicLink(const std::string& path) {
    struct stat st;
    return lstat(nativePath(path).c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

uint32_t processId() { return static_cast<uint32_t>(getpid()); }

}  // namespace plat
