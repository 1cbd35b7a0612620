#include "platform/tree_removal.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/clock.h"

namespace plat {

namespace {

// A file held open elsewhere can be removed on this system at once; the retries are for
// short-lived refusals (a busy entry). A refusal by permissions, a read-only file system or
// an immutable entry does not pass by waiting, and the folder that holds the entry is
// never changed to let it go: that folder may lie outside what is being removed (the
// install folder's parent, the desktop).
constexpr int kTries = 20;
constexpr uint32_t kRetryPauseMs = 100;

bool passesByWaiting(int error) { return error == EBUSY || error == ETXTBSY || error == EAGAIN || error == EINTR; }

bool unlinkRetry(int dirFd, const char* name, int flags, int& error) {
    for (int i = 0; i < kTries; ++i) {
        if (unlinkat(dirFd, name, flags) == 0 || errno == ENOENT) {
            error = 0;
            return true;
        }
        error = errno;
        if (!passesByWaiting(error)) return false;
        if (i + 1 < kTries) sleepMs(kRetryPauseMs);
    }
    return false;
}

// The mount an entry belongs to. Its own mount (a bind mount of a folder of the same file
// system too) makes it a mount point; the device number alone tells only another file
// system apart, and is all there is where the kernel gives no mount id (before 5.8).
struct MountOf {
    bool known = false;
    uint64_t id = 0;
    dev_t device = 0;
};

MountOf mountOf(int dirFd, const char* name, int flags) {
    MountOf m;
    struct statx sx;
    if (statx(dirFd, name, flags | AT_NO_AUTOMOUNT, STATX_TYPE | STATX_MNT_ID, &sx) == 0) {
        m.known = true;
        m.id = (sx.stx_mask & STATX_MNT_ID) ? sx.stx_mnt_id : 0;
        m.device = makedev(sx.stx_dev_major, sx.stx_dev_minor);
        return m;
    }
    struct stat st;
    if (fstatat(dirFd, name, &st, flags | AT_NO_AUTOMOUNT) == 0) {
        m.known = true;
        m.device = st.st_dev;
    }
    return m;
}

bool sameMount(const MountOf& a, const MountOf& b) { return a.known && b.known && a.id == b.id && a.device == b.device; }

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

void removeBelow(int dirFd, const std::string& dirPath, RemovalFailure& failure) {
    // The folder being emptied is part of what goes: it may be made writable for that.
    struct stat self;
    if (fstat(dirFd, &self) == 0 && (self.st_mode & S_IRWXU) != S_IRWXU) fchmod(dirFd, self.st_mode | S_IRWXU);
    const MountOf here = mountOf(dirFd, "", AT_EMPTY_PATH);
    for (const std::string& name : listNames(dirFd)) {
        const std::string childPath = dirPath + "/" + name;
        struct stat st;
        if (fstatat(dirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno != ENOENT) failure.record(childPath, errno);
            continue;
        }
        int error = 0;
        if (S_ISDIR(st.st_mode)) {
            // A mount point stays as it is, entered by nothing: what is mounted there (a
            // folder from elsewhere bound in, another file system) is not the installation's.
            if (!sameMount(mountOf(dirFd, name.c_str(), AT_SYMLINK_NOFOLLOW), here)) {
                failure.record(childPath, EBUSY);
                continue;
            }
            const int sub = openat(dirFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (sub < 0) {
                failure.record(childPath, errno);
                continue;
            }
            // Checked again on the folder opened, in case a mount came in between.
            if (!sameMount(mountOf(sub, "", AT_EMPTY_PATH), here)) {
                close(sub);
                failure.record(childPath, EBUSY);
                continue;
            }
            removeBelow(sub, childPath, failure);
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
            removeBelow(fd, path, failure);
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
