/*
 * Carries out file operations on POSIX calls for paths written in game form. The public calls that
 * touch the disk pass their path through nativePath, which splits it into components, converts
 * each name for the disk and looks up those that do not exist as written. Names travel the other
 * way through nameFromNative, when a folder is listed or a native path becomes a game path.
 * Splitting rests on forEachChar, which steps by whole characters so that half of a double-byte
 * character is not read as a separator. No state is kept between calls except the process's own
 * current folder, against which relative paths resolve.
 */
#include "platform/fs.h"

#include <algorithm>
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

// Checks structure: the lead byte gives a length of 1 to 4, and each byte after it must have the
// form 10xxxxxx. A stray continuation byte or a sequence cut off by the end of the text fails.
bool isValidUtf8(const std::string& s) {
    size_t i = 0;
    while (i < s.size()) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        // For example 0xE8 >> 4 is 14, so three bytes; 0x80 to 0xBF fit no case and give 0.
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
    // A name on disk that is not UTF-8 cannot be converted, so its bytes are handed back
    // unchanged.
    if (!hasHighBytes(nativeName) || !isValidUtf8(nativeName)) return nativeName;
    return fromUtf8(nativeName, kCodePageJapanese);
}

// Uses lstat, so a symbolic link whose target is gone still counts as an existing name.
bool existsNoFollow(const std::string& p) {
    struct stat st;
    return lstat(p.c_str(), &st) == 0;
}

// Finds the entry of dir whose name equals name without regard to ASCII case.
bool findCaseless(const std::string& dir, const std::string& name, std::string& found) {
    DIR* d = opendir(dir.empty() ? "." : dir.c_str());
    if (!d) return false;
    bool ok = false;
    // The first match in directory order wins when several names differ only in case.
    while (dirent* e = readdir(d)) {
        if (strcasecmp(e->d_name, name.c_str()) == 0) {
            // Copied before closedir, because the entry belongs to the directory stream.
            found = e->d_name;
            ok = true;
            break;
        }
    }
    closedir(d);
    return ok;
}

// Must equal the length of kUnicodePathPrefix; the static_assert beside that constant holds the
// two together.
constexpr size_t kUnicodePrefixLength = 4;

bool isSeparator(char c) { return c == '/' || c == '\\'; }

// Where a path's own text starts (after the prefix of a Unicode path), and its kind.
struct PathText {
    size_t start;
    bool unicode;
};
PathText textOf(const std::string& path) {
    return isUnicodePath(path) ? PathText{kUnicodePrefixLength, true} : PathText{0, false};
}

// Calls visit(position, length) for each character of the text from `from` on.
template <typename Visit>
void forEachChar(const std::string& text, size_t from, bool unicode, Visit visit) {
    for (size_t i = from; i < text.size();) {
        // Game text 95 5C 5C 78 is visited as (0,2), (2,1), (3,1): the first 5C belongs to the
        // character before it, the second is a separator. UTF-8 can go byte by byte, since its
        // multi-byte characters hold only bytes from 0x80 up.
        const size_t n = unicode ? 1 : pathCharLength(text.data(), text.size(), i);
        visit(i, n);
        i += n;
    }
}

bool isSeparatorChar(const std::string& text, size_t i, size_t n) { return n == 1 && isSeparator(text[i]); }

// Where each component of the text from `from` on starts, and its length.
std::vector<std::pair<size_t, size_t>> componentRanges(const std::string& text, size_t from, bool unicode) {
    std::vector<std::pair<size_t, size_t>> ranges;
    // npos means the scan stands between components, so a run of separators yields no empty one.
    // "a\\bc" with two backslashes gives (0,1) and (3,2).
    size_t start = std::string::npos;
    forEachChar(text, from, unicode, [&](size_t i, size_t n) {
        if (isSeparatorChar(text, i, n)) {
            if (start != std::string::npos) ranges.emplace_back(start, i - start);
            start = std::string::npos;
        } else if (start == std::string::npos) {
            start = i;
        }
    });
    // The last component has no separator after it to close it.
    if (start != std::string::npos) ranges.emplace_back(start, text.size() - start);
    return ranges;
}

std::vector<std::string> splitComponents(const std::string& text, size_t from, bool unicode) {
    std::vector<std::string> parts;
    for (const auto& [start, length] : componentRanges(text, from, unicode)) parts.push_back(text.substr(start, length));
    return parts;
}

bool endsWithSeparator(const std::string& path) {
    const PathText t = textOf(path);
    // The scan has to run forward from the start: looking at the last byte alone cannot tell a
    // backslash from the second half of a double-byte character.
    bool last = false;
    forEachChar(path, t.start, t.unicode, [&](size_t i, size_t n) { last = isSeparatorChar(path, i, n); });
    return last;
}

// The path one name further down. A path without text of its own (empty, or a bare
// prefix) takes no separator: that would make the name absolute.
std::string appendName(const std::string& path, const std::string& name) {
    if (path.size() <= textOf(path).start || endsWithSeparator(path)) return path + name;
    return path + "\\" + name;
}

char toLowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool globMatch(const char* p, const char* n) {
    // Iterative '*' backtracking: linear in practice, no recursion depth to blow.
    const char* star = nullptr;
    const char* afterStar = nullptr;
    while (*n) {
        if (*p == '*') {
            // Remembers the latest '*' and lets it match nothing at first; a later '*' replaces an
            // earlier one, which need not be retried.
            star = p++;
            afterStar = n;
        } else if (*p == '?' || (*p && toLowerAscii(*p) == toLowerAscii(*n))) {
            ++p;
            ++n;
        } else if (star) {
            // On a mismatch the '*' swallows one more byte and the rest of the pattern starts
            // over. With "*.spr" and "a.b.spr", the try at the first dot fails on 'b', and the run
            // grows until it covers "a.b".
            p = star + 1;
            n = ++afterStar;
        } else {
            return false;
        }
    }
    while (*p == '*') ++p;
    // The name is used up, so the pattern matches only if nothing but '*' was left of it.
    return *p == '\0';
}

// Takes a path that is already native. One entry that cannot be removed does not stop the others,
// but the result is then false.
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
            // The recursive call stands left of && so that it runs even after an earlier failure.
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

// Builds the path from the top down, each component looked up in the folder resolved so far. With
// a folder "data" on disk and nothing called "new" in it, "DATA\new\X.dat" becomes
// "data/new/X.dat". Separator runs and trailing separators vanish in the rebuilding.
std::string nativePath(const std::string& gamePath) {
    const PathText text = textOf(gamePath);
    const std::vector<std::string> parts = splitComponents(gamePath, text.start, text.unicode);
    bool absolute = gamePath.size() > text.start && isSeparator(gamePath[text.start]);
    std::string out = absolute ? "/" : "";
    bool missing = false;  // once a component is missing, nothing below it can exist
    for (const std::string& raw : parts) {
        std::string name = text.unicode ? raw : nameToNative(raw);
        std::string candidate = out.empty() || out == "/" ? out + name : out + "/" + name;
        // The spelling as given is tried first, so an exact match wins over one that differs in
        // case and the folder need not be read.
        if (!missing && raw != "." && raw != ".." && !existsNoFollow(candidate)) {
            std::string found;
            std::string dir = out.empty() ? "." : out;
            if (findCaseless(dir, name, found)) {
                candidate = out.empty() || out == "/" ? out + found : out + "/" + found;
            } else {
                // From here on names are kept as written, so the result can also name a file or
                // folder about to be created.
                missing = true;
            }
        }
        out = candidate;
    }
    // An empty path, or a bare prefix, names the current folder.
    if (out.empty()) out = absolute ? "/" : ".";
    return out;
}

std::string toGamePath(const std::string& native) {
    // Conversion comes first; the byte-wise replacement after it cannot split a character, because
    // '/' is 0x2F and second bytes start at 0x40.
    std::string out = nameFromNative(native);
    for (char& c : out)
        if (c == '/') c = '\\';
    return out;
}

FILE* openFile(const char* path, const char* mode) {
    if (!path || !mode) return nullptr;
    FILE* f = std::fopen(nativePath(path).c_str(), mode);
    // A folder opens for reading here and then reads as nothing of 2^63 - 1 bytes; callers
    // size their buffers by that length. A folder is not a file: it does not open.
    struct stat st;
    if (f != nullptr && fstat(fileno(f), &st) == 0 && S_ISDIR(st.st_mode)) {
        std::fclose(f);
        // Set after fclose, which may change errno itself.
        errno = EISDIR;
        return nullptr;
    }
    return f;
}

bool fileExists(const std::string& path) {
    struct stat st;
    // stat follows symbolic links, so a link counts as what it points at, and one with no target
    // as missing.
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

int64_t fileWriteTime(const std::string& path) {
    struct stat st;
    if (stat(nativePath(path).c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return 0;
    // Widened to 64 bits before multiplying: 2 s and 5 ns give 2000000005.
    return static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
}

bool removeFile(const std::string& path) { return unlink(nativePath(path).c_str()) == 0; }

bool renameFile(const std::string& from, const std::string& to) {
    // The target is matched by case too, so renaming to "SAVE.DAT" replaces an existing "save.dat"
    // instead of creating a second file beside it.
    return std::rename(nativePath(from).c_str(), nativePath(to).c_str()) == 0;
}

// Creates one level only, and fails when the name already exists, in another letter case too.
bool makeFolder(const std::string& path) { return mkdir(nativePath(path).c_str(), 0755) == 0; }
bool removeFolder(const std::string& path) { return rmdir(nativePath(path).c_str()) == 0; }
bool removeTree(const std::string& path) { return removeTreeNative(nativePath(path)); }

bool setReadOnly(const std::string& path, bool readOnly) {
    std::string p = nativePath(path);
    struct stat st;
    if (stat(p.c_str(), &st) != 0) return false;
    // Keeps the permission bits and drops the file type that st_mode also holds.
    mode_t m = st.st_mode & 07777;
    // Read-only clears write permission for owner, group and others; undoing it restores the
    // owner's alone. 0664 becomes 0444, then 0644.
    m = readOnly ? (m & ~static_cast<mode_t>(0222)) : (m | S_IWUSR);
    return chmod(p.c_str(), m) == 0;
}

bool isReadOnly(const std::string& path) {
    struct stat st;
    if (stat(nativePath(path).c_str(), &st) != 0) return false;
    // Looks at the owner's write bit, the one that setReadOnly sets and clears.
    return (st.st_mode & S_IWUSR) == 0;
}

std::string currentFolder() {
    char buf[PATH_MAX];
    if (!getcwd(buf, sizeof buf)) return std::string();
    return toGamePath(buf);
}

bool setCurrentFolder(const std::string& path) {
    // Refused here because nativePath turns an empty path into ".", and the call would then
    // succeed.
    if (path.empty()) return false;
    return chdir(nativePath(path).c_str()) == 0;
}

bool wildcardMatch(const char* pattern, const char* name) {
    if (!pattern || !name) return false;
    // Handled apart because globMatch would demand a dot in the name for "*.*".
    if (std::strcmp(pattern, "*.*") == 0 || std::strcmp(pattern, "*") == 0) return true;
    if (globMatch(pattern, name)) return true;
    // "name.*" also matches "name" itself, as the platform's listing does.
    size_t len = std::strlen(pattern);
    if (len >= 2 && pattern[len - 2] == '.' && pattern[len - 1] == '*') {
        // "save.*" is tried again as "save", and "a*.*" as "a*".
        std::string stem(pattern, len - 2);
        return globMatch(stem.c_str(), name);
    }
    return false;
}

bool listFolder(const std::string& pattern, std::vector<DirEntry>& out) {
    // Cleared before anything can fail, so a false return leaves the list empty. Entries arrive in
    // directory order, unsorted.
    out.clear();
    const PathText text = textOf(pattern);
    const size_t cut = lastSeparator(pattern);
    const std::string here = text.unicode ? std::string(kUnicodePathPrefix) + "." : std::string(".");
    // The separator stays on the folder part, so that "\*.dat" lists the root and not the current
    // folder.
    std::string folder = cut == std::string::npos ? here : pattern.substr(0, cut + 1);
    std::string mask = pattern.substr(cut == std::string::npos ? text.start : cut + 1);
    // A pattern that ends in a separator, such as "Data\", lists the whole folder.
    if (mask.empty()) mask = "*";
    std::string dir = nativePath(folder);
    DIR* d = opendir(dir.c_str());
    if (!d) return false;
    while (dirent* e = readdir(d)) {
        if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
        // A Unicode folder lists its names as they stand, so they can be joined back.
        std::string name = text.unicode ? std::string(e->d_name) : nameFromNative(e->d_name);
        if (!wildcardMatch(mask.c_str(), name.c_str())) continue;
        struct stat st;
        // Built from the name on disk, not the converted one, which may be spelled in other bytes.
        std::string full = dir + "/" + e->d_name;
        // Falls back to lstat so that a link without a target is still listed, as the link itself.
        // An entry that vanished since it was read is skipped.
        if (stat(full.c_str(), &st) != 0 && lstat(full.c_str(), &st) != 0) continue;
        out.push_back(DirEntry{name, S_ISDIR(st.st_mode), static_cast<uint64_t>(st.st_size), (st.st_mode & S_IWUSR) == 0});
    }
    closedir(d);
    return true;
}

size_t pathCharLength(const char* text, size_t length, size_t i) {
    // A lead byte at the very end, or before a byte that cannot be a second one, counts as one
    // byte, so the result never reaches past length.
    return isLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < length &&
                   isTrailByte(static_cast<unsigned char>(text[i + 1]))
               ? 2
               : 1;
}

std::vector<std::string> pathComponents(const std::string& path) {
    const PathText text = textOf(path);
    return splitComponents(path, text.start, text.unicode);
}

size_t lastSeparator(const std::string& path) {
    const PathText text = textOf(path);
    // Positions count from the start of the whole string, but separators inside the Unicode prefix
    // are not considered.
    size_t last = std::string::npos;
    forEachChar(path, text.start, text.unicode, [&](size_t i, size_t n) {
        if (isSeparatorChar(path, i, n)) last = i;
    });
    return last;
}

std::string withoutTrailingSeparators(const std::string& path) {
    const PathText text = textOf(path);
    // The end of the last character that is not a separator; whatever follows it is cut off.
    size_t keep = text.start;
    forEachChar(path, text.start, text.unicode, [&](size_t i, size_t n) {
        if (!isSeparatorChar(path, i, n)) keep = i + n;
    });
    // Nothing but separators was found: one is kept as the root. min covers text that is empty or
    // a bare prefix, which has no such separator.
    if (keep == text.start) return path.substr(0, std::min(path.size(), text.start + 1));  // the root, or empty
    return path.substr(0, keep);
}

const char kUnicodePathPrefix[] = "\\\\?\\";
static_assert(sizeof kUnicodePathPrefix - 1 == kUnicodePrefixLength, "the prefix is four characters");

bool isUnicodePath(const std::string& path) { return path.compare(0, kUnicodePrefixLength, kUnicodePathPrefix) == 0; }

std::string unicodePath(const std::string& gamePath) {
    if (isUnicodePath(gamePath)) return gamePath;
    if (gamePath.empty()) return std::string(kUnicodePathPrefix) + ".";
    // Whole-text conversion splits as the game text does: a separator is never part of a
    // double-byte character, converted or not.
    return kUnicodePathPrefix + (hasHighBytes(gamePath) ? toUtf8(gamePath, kCodePageJapanese) : gamePath);
}

// Every refusal returns before joined and componentEnds are written, so they keep their old
// values. The folder itself is not examined.
bool joinInside(const std::string& folder, const std::string& outsideName, std::string& joined,
                std::vector<size_t>* componentEnds) {
    if (outsideName.empty()) return false;
    if (isSeparator(outsideName[0])) return false;
    if (outsideName.size() >= 2 && outsideName[1] == ':') return false;
    // A NUL would end the name early once it reaches the system as a C string, so the name used
    // would differ from the one checked.
    if (outsideName.find('\0') != std::string::npos) return false;
    const std::vector<std::pair<size_t, size_t>> ranges = componentRanges(outsideName, 0, isUnicodePath(folder));
    if (ranges.empty()) return false;
    // Whole components are compared, so a name such as "..a" is accepted.
    for (const auto& [start, length] : ranges)
        if (outsideName.compare(start, length, "..") == 0) return false;
    joined = appendName(folder, outsideName);
    if (componentEnds) {
        // Where the name begins in joined, whether or not a separator was added. For "f" and "a\b"
        // it is 5 - 3 = 2, and the ends are 2+0+1 = 3 and 2+2+1 = 5.
        const size_t offset = joined.size() - outsideName.size();
        componentEnds->clear();
        for (const auto& [start, length] : ranges) componentEnds->push_back(offset + start + length);
    }
    return true;
}

bool writeFileAtomically(const std::string& path, const void* data, size_t size) {
    std::string target = nativePath(path);
    // The temporary file lies in the target's own folder, since rename cannot cross file systems;
    // the process id keeps two processes from sharing one.
    std::string temp = target + ".tmp" + std::to_string(getpid());
    FILE* f = std::fopen(temp.c_str(), "wb");
    if (!f) return false;
    // With size 0 data is not touched, and an empty file is written.
    bool ok = size == 0 || std::fwrite(data, 1, size, f) == size;
    // fflush hands the buffered bytes to the system before fsync asks for them to reach the disk,
    // and both come before the rename. Each call stands left of && so that it runs after a failure
    // too, and the file is closed in any case.
    ok = (std::fflush(f) == 0) && ok;
    ok = (fsync(fileno(f)) == 0) && ok;
    ok = (std::fclose(f) == 0) && ok;
    if (!ok || std::rename(temp.c_str(), target.c_str()) != 0) {
        // On failure the temporary file is removed and the target keeps its earlier contents.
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
    // fread returns 0 both at the end and on an error; ferror tells them apart and must be asked
    // before the file is closed. After an error, out holds what was read up to then.
    bool ok = !std::ferror(f);
    std::fclose(f);
    return ok;
}

}  // namespace plat
