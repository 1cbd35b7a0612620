#include <dirent.h>
#include <strings.h>
#include <unistd.h>

#include <cctype>
#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/fs.h"
#include "platform/process_query.h"

namespace plat {
namespace {

std::string canonical(const std::string& path) {
    char resolved[PATH_MAX];
    if (realpath(path.c_str(), resolved)) return resolved;
    return path;
}

// A process that has ended but waits to be collected (a zombie, or one being torn down)
// keeps its entry and command name but has no image: it runs no program. Where nothing
// collects orphans, such entries stay for good.
bool hasEnded(const std::string& base) {
    std::vector<uint8_t> stat;
    if (!readWholeFile(base + "/stat", stat)) return true;  // gone meanwhile
    // "pid (comm) S ...": the state follows the last ')', since comm may hold one.
    const std::string text(stat.begin(), stat.end());
    const size_t close = text.rfind(')');
    if (close == std::string::npos || close + 2 >= text.size()) return false;
    const char state = text[close + 2];
    return state == 'Z' || state == 'X' || state == 'x';
}

}  // namespace

ProcessQuery isProgramRunningFrom(const std::string& imageName, const std::string& folder) {
    DIR* proc = opendir("/proc");
    if (!proc) return ProcessQuery::Unknown;
    const std::string expected = canonical(nativePath(folder)) + "/" + imageName;
    ProcessQuery result = ProcessQuery::NotRunning;
    while (dirent* entry = readdir(proc)) {
        if (!std::isdigit(static_cast<unsigned char>(entry->d_name[0]))) continue;
        const std::string base = std::string("/proc/") + entry->d_name;
        char image[PATH_MAX];
        const ssize_t n = readlink((base + "/exe").c_str(), image, sizeof image - 1);
        if (n > 0) {
            image[n] = 0;
            std::string path = image;
            const std::string deleted = " (deleted)";
            if (path.size() > deleted.size() && path.compare(path.size() - deleted.size(), deleted.size(), deleted) == 0)
                path.resize(path.size() - deleted.size());
            const size_t slash = path.rfind('/');
            const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
            if (strcasecmp(name.c_str(), imageName.c_str()) != 0) continue;
            if (strcasecmp(path.c_str(), expected.c_str()) == 0) result = ProcessQuery::Running;
            continue;
        }
        // The image path of another user's program cannot be read; its command name
        // (cut to 15 characters by the kernel) still says whether it could be the game.
        if (hasEnded(base)) continue;
        std::vector<uint8_t> comm;
        if (!readWholeFile(base + "/comm", comm)) continue;
        std::string name(comm.begin(), comm.end());
        while (!name.empty() && name.back() == '\n') name.pop_back();
        if (!name.empty() && strncasecmp(name.c_str(), imageName.c_str(), name.size()) == 0 &&
            (name.size() == imageName.size() || name.size() == 15))
            result = ProcessQuery::Running;
    }
    closedir(proc);
    return result;
}

bool isProcessRunning(uint32_t processId) {
    if (processId == 0 || processId > 0x7FFFFFFF) return false;
    const std::string base = "/proc/" + std::to_string(processId);
    return folderExists(base) && !hasEnded(base);
}

}  // namespace plat
