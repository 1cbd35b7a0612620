#include "platform/tree_removal.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/clock.h"

namespace plat {

namespace {

// A file held open elsewhere can be removed on this system at once; the retries are for
// the permission repairs and short-lived refusals (a busy mount point).
constexpr int kTries = 20;
constexpr uint32_t kRetryPauseMs = 100;

bool unlinkRetry(int dirFd, const char* name, int flags, int& error) {
    for (int i = 0; i < kTries; ++i) {
        if (unlinkat(dirFd, name, flags) == 0 || errno == ENOENT) {
            error = 0;
            return true;
        }
        error = errno;
        if (error == EISDIR || error == ENOTDIR || error == ENOTEMPTY || error == EEXIST) return false;
        // The folder's permissions are what keeps an entry; make it writable and try again.
        struct stat st;
        if (fstat(dirFd, &st) == 0) fchmod(dirFd, st.st_mode | S_IRWXU);
        if (i + 1 < kTries) sleepMs(kRetryPauseMs);
    }
    return false;
}

std::vector<std::string> listNames(int dirFd) {
    std::vector<std::string> names;
    const int copy = dup(dirFd);
    if (copy < 0) return names;
    DIR* d = fdopendir(copy);
    if (!d) {
        close(copy);
        return names;
    }
    while (dirent* e = readdir(d))
        if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) names.push_back(e->d_name);
    closedir(d);
    return names;
}

void removeBelow(int dirFd, const std::string& dirPath, dev_t device, RemovalFailure& failure) {
    struct stat self;
    if (fstat(dirFd, &self) == 0 && (self.st_mode & S_IRWXU) != S_IRWXU) fchmod(dirFd, self.st_mode | S_IRWXU);
    for (const std::string& name : listNames(dirFd)) {
        const std::string childPath = dirPath + "/" + name;
        struct stat st;
        if (fstatat(dirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno != ENOENT) failure.record(childPath, errno);
            continue;
        }
        int error = 0;
        if (S_ISDIR(st.st_mode)) {
            if (st.st_dev != device) {
                failure.record(childPath, EXDEV);
                continue;
            }
            const int sub = openat(dirFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (sub < 0) {
                failure.record(childPath, errno);
                continue;
            }
            removeBelow(sub, childPath, device, failure);
            close(sub);
            if (!unlinkRetry(dirFd, name.c_str(), AT_REMOVEDIR, error)) failure.record(childPath, error);
        } else if (!unlinkRetry(dirFd, name.c_str(), 0, error)) {
            failure.record(childPath, error);
        }
    }
}

// The folder that holds path and the last component's name.
bool openParent(const std::string& path, int& parentFd, std::string& name) {
    const size_t slash = path.rfind('/');
    const std::string parent = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    name = slash == std::string::npos ? path : path.substr(slash + 1);
    parentFd = open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    return parentFd >= 0 && !name.empty() && name != "." && name != "..";
}

}  // namespace

void removeTreeNoFollow(const std::string& path, RemovalFailure& failure) {
    int parentFd = -1;
    std::string name;
    if (!openParent(path, parentFd, name)) {
        if (parentFd >= 0) close(parentFd);
        if (errno != ENOENT) failure.record(path, errno ? errno : EINVAL);
        return;
    }
    struct stat st;
    int error = 0;
    if (fstatat(parentFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno != ENOENT) failure.record(path, errno);
    } else if (S_ISDIR(st.st_mode)) {
        const int fd = openat(parentFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) {
            failure.record(path, errno);
        } else {
            removeBelow(fd, path, st.st_dev, failure);
            close(fd);
            if (!unlinkRetry(parentFd, name.c_str(), AT_REMOVEDIR, error)) failure.record(path, error);
        }
    } else if (!unlinkRetry(parentFd, name.c_str(), 0, error)) {
        failure.record(path, error);
    }
    close(parentFd);
}

bool removeFileRetry(const std::string& path, int& error) {
    int parentFd = -1;
    std::string name;
    const bool opened = openParent(path, parentFd, name);
    bool ok = false;
    if (opened) {
        ok = unlinkRetry(parentFd, name.c_str(), 0, error);
    } else {
        error = errno == ENOENT ? 0 : (errno ? errno : EINVAL);
        ok = error == 0;
    }
    if (parentFd >= 0) close(parentFd);
    return ok;
}

}  // namespace plat
