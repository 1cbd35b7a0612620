/*
 * Makes a uniquely named folder and copies a program to a new file, each created in a single step
 * that fails rather than taking over an existing entry.
 */
#include "platform/private_folder.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace plat {

bool makePrivateFolder(const std::string& parent, const std::string& prefix, std::string& out) {
    std::string pattern = parent + (parent.empty() || parent.back() == '/' ? "" : "/") + prefix + "XXXXXX";
    // mkdtemp writes the chosen name over the X's, so it needs a writable, terminated buffer.
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    if (!mkdtemp(buf.data())) return false;  // mode 0700, never an existing folder
    out = buf.data();
    return true;
}

bool copyProgramExclusive(const std::string& from, const std::string& to) {
    const int in = open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return false;
    const int outFd = open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0700);
    if (outFd < 0) {
        close(in);
        return false;
    }
    bool ok = true;
    char block[65536];
    for (;;) {
        const ssize_t n = read(in, block, sizeof block);
        if (n == 0) break;
        if (n < 0) {
            ok = false;
            break;
        }
        // write may accept only part of a block; done marks where to go on.
        for (ssize_t done = 0; done < n;) {
            const ssize_t w = write(outFd, block + done, static_cast<size_t>(n - done));
            if (w <= 0) {
                ok = false;
                break;
            }
            done += w;
        }
        if (!ok) break;
    }
    close(in);
    // A delayed write error may show up only here.
    if (close(outFd) != 0) ok = false;
    // Removes a partial copy, which would also make O_EXCL refuse a retry.
    if (!ok) unlink(to.c_str());
    return ok;
}

}  // namespace plat
