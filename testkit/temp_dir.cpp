/*
 * Gives a test its own folder on disk and can make a folder current for a while, each undone by
 * its destructor, so a TempDir belongs before the ScopedCurrentDir that enters it.
 */
#include "testkit/temp_dir.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/fs.h"

namespace testkit {

TempDir::TempDir() {
    const char* base = std::getenv("TMPDIR");
    std::string templ = std::string(base && *base ? base : "/tmp") + "/dvtest-XXXXXX";
    // mkdtemp replaces the six X characters in templ itself, so path_ is taken only afterwards.
    if (!mkdtemp(templ.data())) throw std::runtime_error("mkdtemp failed");
    path_ = templ;
}

TempDir::~TempDir() { plat::removeTree(path_); }

void TempDir::write(const std::string& name, const std::string& bytes) const {
    std::string full = path_;
    size_t pos = 0;
    while ((pos = name.find('/', pos)) != std::string::npos) {
        // Makes each parent in turn: for "a/b/c.txt" first a, then a/b. For a folder that exists
        // mkdir just fails, which is ignored.
        mkdir((path_ + "/" + name.substr(0, pos)).c_str(), 0755);
        ++pos;
    }
    full += "/" + name;
    FILE* f = std::fopen(full.c_str(), "wb");
    if (!f) throw std::runtime_error("cannot write " + full);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

std::string TempDir::read(const std::string& name) const {
    std::string full = path_ + "/" + name;
    FILE* f = std::fopen(full.c_str(), "rb");
    // A file that cannot be opened reads the same as an empty one.
    if (!f) return std::string();
    std::string out;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
    std::fclose(f);
    return out;
}

ScopedCurrentDir::ScopedCurrentDir(const std::string& path) {
    char buf[PATH_MAX];
    if (getcwd(buf, sizeof buf)) old_ = buf;
    if (chdir(path.c_str()) != 0) throw std::runtime_error("chdir failed: " + path);
}

ScopedCurrentDir::~ScopedCurrentDir() {
    if (!old_.empty() && chdir(old_.c_str()) != 0) std::perror("chdir back");
}

}  // namespace testkit
