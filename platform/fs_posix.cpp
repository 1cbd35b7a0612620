#include "platform/fs.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/text_encoding.h"

namespace plat {
namespace {

bool hasHighBytes(const std::string& s) {
    for (unsigned char c : s)
        if (c >= 0x80) return true;
    return false;
}

bool isValidUtf8(const std::string& s) {
    size_t i = 0;
    while (i < s.size()) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (n == 0 || i + n > s.size()) return false;
        for (size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
        i += n;
    }
    return true;
}

// Game text names become UTF-8 names on disk.
std::string nameToNative(const std::string& gameName) {
    if (!hasHighBytes(gameName)) return gameName;
    return toUtf8(gameName, kCodePageJapanese);
}

std::string nameFromNative(const std::string& nativeName) {
    if (!hasHighBytes(nativeName) || !isValidUtf8(nativeName)) return nativeName;
    return fromUtf8(nativeName, kCodePageJapanese);
}

bool existsNoFollow(const std::string& p) {
    struct stat st;
    return lstat(p.c_str(), &st) == 0;
}

// Finds the entry of dir whose name equals name without regard to ASCII case.
bool findCaseless(const std::string& dir, const std::string& name, std::string& found) {
    DIR* d = opendir(dir.empty() ? "." : dir.c_str());
    if (!d) return false;
    bool ok = false;
    while (dirent* e = readdir(d)) {
        if (strcasecmp(e->d_name, name.c_str()) == 0) {
            found = e->d_name;
            ok = true;
            break;
        }
    }
    closedir(d);
    return ok;
}

void splitComponents(const std::string& path, std::vector<std::string>& out) {
    std::string cur;
    for (char c : path) {
        if (c == '/' || c == '\\') {
            if (!cur.empty()) out.push_back(cur);
            cur.clear();
        } else {
            cur.push_back(c);
        }
    }
    if (!cur.empty()) out.push_back(cur);
}

char toLowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool globMatch(const char* p, const char* n) {
    // Iterative '*' backtracking: linear in practice, no recursion depth to blow.
    const char* star = nullptr;
    const char* afterStar = nullptr;
    while (*n) {
        if (*p == '*') {
            star = p++;
            afterStar = n;
        } else if (*p == '?' || (*p && toLowerAscii(*p) == toLowerAscii(*n))) {
            ++p;
            ++n;
        } else if (star) {
            p = star + 1;
            n = ++afterStar;
        } else {
            return false;
        }
    }
    while (*p == '*') ++p;
    return *p == '\0';
}

bool removeTreeNative(const std::string& path) {
    struct stat st;
    if (lstat(path.c_str(), &st) != 0) return false;
    if (!S_ISDIR(st.st_mode)) return unlink(path.c_str()) == 0;
    DIR* d = opendir(path.c_str());
    if (!d) return false;
    bool ok = true;
    while (dirent* e = readdir(d)) {
        if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
        std::string child = path + "/" + e->d_name;
        struct stat cst;
        if (lstat(child.c_str(), &cst) != 0) {
            ok = false;
            continue;
        }
        if (S_ISDIR(cst.st_mode)) {
            ok = removeTreeNative(child) && ok;
        } else {
            // A symbolic link is removed as a link; what it points at is left alone.
            ok = (unlink(child.c_str()) == 0) && ok;
        }
    }
    closedir(d);
    return (rmdir(path.c_str()) == 0) && ok;
}

}  // namespace

std::string nativePath(const std::string& gamePath) {
    std::vector<std::string> parts;
    splitComponents(gamePath, parts);
    bool absolute = !gamePath.empty() && (gamePath[0] == '/' || gamePath[0] == '\\');
    std::string out = absolute ? "/" : "";
    bool missing = false;  // once a component is missing, nothing below it can exist
    for (const std::string& raw : parts) {
        std::string name = nameToNative(raw);
        std::string candidate = out.empty() || out == "/" ? out + name : out + "/" + name;
        if (!missing && raw != "." && raw != ".." && !existsNoFollow(candidate)) {
            std::string found;
            std::string dir = out.empty() ? "." : out;
            if (findCaseless(dir, name, found)) {
                candidate = out.empty() || out == "/" ? out + found : out + "/" + found;
            } else {
                missing = true;
            }
        }
        out = candidate;
    }
    if (out.empty()) out = absolute ? "/" : ".";
    return out;
}

std::string toGamePath(const std::string& native) {
    std::string out = nameFromNative(native);
    for (char& c : out)
        if (c == '/') c = '\\';
    return out;
}

FILE* openFile(const char* path, const char* mode) {
    if (!path || !mode) return nullptr;
    return std::fopen(nativePath(path).c_str(), mode);
}

bool fileExists(const std::string& path) {
    struct stat st;
    return stat(nativePath(path).c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool folderExists(const std::string& path) {
    struct stat st;
    return stat(nativePath(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

int64_t fileSize(const std::string& path) {
    struct stat st;
    if (stat(nativePath(path).c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return -1;
    return static_cast<int64_t>(st.st_size);
}

bool removeFile(const std::string& path) { return unlink(nativePath(path).c_str()) == 0; }

bool renameFile(const std::string& from, const std::string& to) {
    return std::rename(nativePath(from).c_str(), nativePath(to).c_str()) == 0;
}

bool makeFolder(const std::string& path) { return mkdir(nativePath(path).c_str(), 0755) == 0; }
bool removeFolder(const std::string& path) { return rmdir(nativePath(path).c_str()) == 0; }
bool removeTree(const std::string& path) { return removeTreeNative(nativePath(path)); }

bool setReadOnly(const std::string& path, bool readOnly) {
    std::string p = nativePath(path);
    struct stat st;
    if (stat(p.c_str(), &st) != 0) return false;
    mode_t m = st.st_mode & 07777;
    m = readOnly ? (m & ~static_cast<mode_t>(0222)) : (m | S_IWUSR);
    return chmod(p.c_str(), m) == 0;
}

bool isReadOnly(const std::string& path) {
    struct stat st;
    if (stat(nativePath(path).c_str(), &st) != 0) return false;
    return (st.st_mode & S_IWUSR) == 0;
}

std::string currentFolder() {
    char buf[PATH_MAX];
    if (!getcwd(buf, sizeof buf)) return std::string();
    return toGamePath(buf);
}

bool setCurrentFolder(const std::string& path) {
    if (path.empty()) return false;
    return chdir(nativePath(path).c_str()) == 0;
}

bool wildcardMatch(const char* pattern, const char* name) {
    if (!pattern || !name) return false;
    if (std::strcmp(pattern, "*.*") == 0 || std::strcmp(pattern, "*") == 0) return true;
    if (globMatch(pattern, name)) return true;
    // "name.*" also matches "name" itself, as the platform's listing does.
    size_t len = std::strlen(pattern);
    if (len >= 2 && pattern[len - 2] == '.' && pattern[len - 1] == '*') {
        std::string stem(pattern, len - 2);
        return globMatch(stem.c_str(), name);
    }
    return false;
}

bool listFolder(const std::string& pattern, std::vector<DirEntry>& out) {
    out.clear();
    size_t cut = pattern.find_last_of("/\\");
    std::string folder = cut == std::string::npos ? std::string(".") : pattern.substr(0, cut + 1);
    std::string mask = cut == std::string::npos ? pattern : pattern.substr(cut + 1);
    if (mask.empty()) mask = "*";
    std::string dir = nativePath(folder);
    DIR* d = opendir(dir.c_str());
    if (!d) return false;
    while (dirent* e = readdir(d)) {
        if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
        std::string name = nameFromNative(e->d_name);
        if (!wildcardMatch(mask.c_str(), name.c_str())) continue;
        struct stat st;
        std::string full = dir + "/" + e->d_name;
        if (stat(full.c_str(), &st) != 0 && lstat(full.c_str(), &st) != 0) continue;
        out.push_back(DirEntry{name, S_ISDIR(st.st_mode), static_cast<uint64_t>(st.st_size), (st.st_mode & S_IWUSR) == 0});
    }
    closedir(d);
    return true;
}

bool joinInside(const std::string& folder, const std::string& outsideName, std::string& joined) {
    if (outsideName.empty()) return false;
    if (outsideName[0] == '/' || outsideName[0] == '\\') return false;
    if (outsideName.size() >= 2 && outsideName[1] == ':') return false;
    if (outsideName.find('\0') != std::string::npos) return false;
    std::vector<std::string> parts;
    splitComponents(outsideName, parts);
    if (parts.empty()) return false;
    for (const std::string& p : parts)
        if (p == "..") return false;
    joined = folder;
    if (!joined.empty() && joined.back() != '\\' && joined.back() != '/') joined.push_back('\\');
    joined += outsideName;
    return true;
}

bool writeFileAtomically(const std::string& path, const void* data, size_t size) {
    std::string target = nativePath(path);
    std::string temp = target + ".tmp" + std::to_string(getpid());
    FILE* f = std::fopen(temp.c_str(), "wb");
    if (!f) return false;
    bool ok = size == 0 || std::fwrite(data, 1, size, f) == size;
    ok = (std::fflush(f) == 0) && ok;
    ok = (fsync(fileno(f)) == 0) && ok;
    ok = (std::fclose(f) == 0) && ok;
    if (!ok || std::rename(temp.c_str(), target.c_str()) != 0) {
        unlink(temp.c_str());
        return false;
    }
    return true;
}

bool readWholeFile(const std::string& path, std::vector<uint8_t>& out) {
    out.clear();
    FILE* f = openFile(path.c_str(), "rb");
    if (!f) return false;
    uint8_t buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.insert(out.end(), buf, buf + n);
    bool ok = !std::ferror(f);
    std::fclose(f);
    return ok;
}

}  // namespace plat
