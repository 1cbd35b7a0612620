/*
 * Folds and resolves native paths, and asks the system about entries, home folders and the running
 * program. absoluteNativePath works on the text alone, apart from reading the current folder for a
 * relative path; resolvedNativePath folds with it first and only then asks the file system. An
 * empty path stays empty through both.
 */
#include "platform/native_paths.h"

#include <limits.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace plat {

std::string absoluteNativePath(const std::string& path) {
    if (path.empty()) return path;
    std::string full = path;
    if (full[0] != '/') {
        char cwd[PATH_MAX];
        if (!getcwd(cwd, sizeof cwd)) return std::string();
        full = std::string(cwd) + "/" + full;
    }
    std::vector<std::string> parts;
    size_t i = 0;
    while (i <= full.size()) {
        size_t j = full.find('/', i);
        if (j == std::string::npos) j = full.size();
        const std::string part = full.substr(i, j - i);
        if (part == "..") {
            // At the root there is nothing to drop, so /../a becomes /a. In the same way
            // /a/./b/../c/ keeps a and c and gives /a/c.
            if (!parts.empty()) parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        i = j + 1;
    }
    std::string out;
    for (const std::string& p : parts) out += "/" + p;
    return out.empty() ? "/" : out;
}

std::string resolvedNativePath(const std::string& path) {
    const std::string folded = absoluteNativePath(path);
    if (folded.empty()) return folded;
    char buf[PATH_MAX];
    if (realpath(folded.c_str(), buf)) return buf;
    // A missing last component: resolve what exists above it.
    const size_t slash = folded.rfind('/');
    // Folding left no trailing slash, so this splits off the last name. Directly under the root
    // there is no parent to resolve.
    if (slash == std::string::npos || slash == 0) return folded;
    if (realpath(folded.substr(0, slash).c_str(), buf)) {
        std::string parent = buf;
        // If /l leads to /data, a missing /l/new becomes /data/new. A parent of / is dropped so
        // that the result does not begin with two slashes.
        return (parent == "/" ? "" : parent) + folded.substr(slash);
    }
    return folded;
}

EntryKind entryKind(const std::string& path, int* error) {
    struct stat st;
    if (lstat(path.c_str(), &st) != 0) {
        if (error) *error = errno;
        // ENOTDIR means that something on the way is not a folder, so nothing can exist at the
        // path.
        return errno == ENOENT || errno == ENOTDIR ? EntryKind::Missing : EntryKind::Unreadable;
    }
    if (error) *error = 0;
    if (S_ISLNK(st.st_mode)) return EntryKind::Link;
    if (S_ISDIR(st.st_mode)) return EntryKind::Folder;
    if (S_ISREG(st.st_mode)) return EntryKind::File;
    return EntryKind::Other;
}

std::vector<std::string> homeFolders() {
    std::vector<std::string> out;
    if (const char* home = std::getenv("HOME"); home && *home) out.push_back(home);
    setpwent();
    while (passwd* pw = getpwent())
        if (pw->pw_dir && *pw->pw_dir) out.push_back(pw->pw_dir);
    endpwent();
    return out;
}

std::string temporaryFolder() {
    const char* dir = std::getenv("TMPDIR");
    return dir && *dir ? absoluteNativePath(dir) : std::string("/tmp");
}

std::string runningProgramFile() {
    char buf[PATH_MAX];
    // readlink writes no terminator, so the length it returns has to bound the string.
    const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return std::string();
    return std::string(buf, static_cast<size_t>(n));
}

std::string errorText(int error) { return std::strerror(error); }

}  // namespace plat
