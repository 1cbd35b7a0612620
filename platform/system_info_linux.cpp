/*
 * Reads memory sizes and the program's path from /proc at each call, and asks the system about
 * standard error; a failed lookup gives 0 or an empty string.
 */
#include "platform/system_info.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include <unistd.h>

#include "platform/fs.h"

namespace plat {
namespace {
uint64_t meminfoKb(const char* key) {
    FILE* f = std::fopen("/proc/meminfo", "r");
    if (!f) return 0;
    char line[256];
    uint64_t value = 0;
    size_t keyLen = std::strlen(key);
    while (std::fgets(line, sizeof line, f)) {
        // The colon must follow at once, so a key does not match a longer name that starts with
        // it.
        if (std::strncmp(line, key, keyLen) == 0 && line[keyLen] == ':') {
            unsigned long long v = 0;
            if (std::sscanf(line + keyLen + 1, "%llu", &v) == 1) value = v;
            break;
        }
    }
    std::fclose(f);
    return value;
}
}  // namespace

uint64_t totalPhysicalMemory() { return meminfoKb("MemTotal") * 1024u; }
uint64_t availablePhysicalMemory() { return meminfoKb("MemAvailable") * 1024u; }

std::string executablePath() {
    char buf[PATH_MAX];
    // readlink adds no ending zero; one byte of the buffer is kept back for it.
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return std::string();
    buf[n] = '\0';
    return toGamePath(buf);
}

}  // namespace plat

namespace plat {
bool hasTerminal() { return isatty(STDERR_FILENO) == 1; }
}  // namespace plat
