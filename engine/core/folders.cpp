/*
 * Tests, lists, creates and deletes files and folders named by game paths, and cuts such paths
 * into parts. Helpers that take a folder mostly enter it, work with names relative to it, and rely
 * on a FolderKeeper to go back on every return. The whole-tree forms first collect full paths with
 * buildFolderTree, then enter them one by one. Path parts come back in the shared s_scratchText,
 * so a result must be used or copied before the next call that writes there.
 */
#include "engine/core/folders.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/engine_flavour.h"
#include "engine/core/strings.h"
#include "engine/core/strlist.h"
#include "engine/core/text_log.h"
#include "platform/fs.h"
#include "platform/input.h"
#include "platform/native_paths.h"
#include "platform/path_guard.h"
#include "platform/shell_folders.h"
#include "platform/shortcut.h"
#include "platform/system_info.h"
#include "platform/text_encoding.h"
#include "platform/window.h"

uint16_t s_listSortMode = 0;
char s_folderText[kFolderTextSize];

namespace {

// Deep enough for any game folder; a symbolic link that loops stops here.
constexpr int kMaxTreeDepth = 64;

// Copies len bytes of src (which may itself lie in s_scratchText) into s_scratchText.
const char* scratchCopy(const char* src, size_t len) {
    // The cut leaves one byte for the terminator. The copy below has to be memmove because calls
    // may be chained, as in getFileStem(getFileName(p)), where source and target overlap.
    if (len > sizeof s_scratchText - 1) len = sizeof s_scratchText - 1;
    memmove(s_scratchText, src, len);
    s_scratchText[len] = '\0';
    return s_scratchText;
}

// Components of a game path. The second byte of a double-byte character (0x5C in "表")
// is no separator.
std::vector<std::string> splitBackslash(const char* path) {
    // Empty pieces are dropped, so "\\a\\\\b\\" gives "a" and "b". A leading backslash leaves no
    // trace in the result; callers that care about it look at path[0] themselves.
    std::vector<std::string> parts;
    std::string part;
    for (const char* p = path; *p; ++p) {
        // A lead byte that ends the text is treated as a plain byte; taking a pair there would
        // step over the terminator.
        if (plat::isLeadByte(static_cast<unsigned char>(*p)) && p[1] != '\0') {
            part += *p++;
            part += *p;
        } else if (*p == '\\') {
            if (!part.empty()) parts.push_back(part);
            part.clear();
        } else {
            part += *p;
        }
    }
    if (!part.empty()) parts.push_back(part);
    return parts;
}

// Restores the folder that was current when it was made.
class FolderKeeper {
public:
    FolderKeeper() : m_saved(plat::currentFolder()) {}
    ~FolderKeeper() { restore(); }
    // An empty saved path means no current folder was reported at construction, so there is
    // nothing to go back to.
    void restore() const {
        if (!m_saved.empty()) plat::setCurrentFolder(m_saved);
    }

private:
    std::string m_saved;
};

// The separator stays on the result so that a listed name can be appended directly. A pattern
// without one gives an empty text, and the names then stay relative to the current folder.
std::string folderOfPattern(const char* pattern) {
    const std::string text(pattern);
    const size_t slash = plat::lastSeparator(text);
    return slash == std::string::npos ? std::string() : text.substr(0, slash + 1);
}

// The folder flag travels with the name only for sorting; the finished list receives the names
// alone.
struct ListingRecord {
    std::string name;
    bool isFolder;
};

// The result points into name and lives only as long as it does. A name that begins with its only
// dot, such as ".cfg", counts as having the extension "cfg".
const char* lastDot(const std::string& name) { return strrchr(name.c_str(), '.'); }

// Names that differ only in case fall back to byte order. Different names therefore never tie, and
// the sorted result does not depend on the order the file system delivered.
bool listingOrderByName(const ListingRecord& a, const ListingRecord& b) {
    const int c = compareTextNoCase(a.name.c_str(), b.name.c_str());
    return c != 0 ? c < 0 : a.name < b.name;
}

// Each test decides only when the two records differ in it, otherwise the next one is tried.
// Extensions are compared by bytes, so "z.TXT" comes before "a.txt"; the name comparison at the
// end ignores case first.
bool listingOrderByKind(const ListingRecord& a, const ListingRecord& b) {
    if (a.isFolder != b.isFolder) return a.isFolder;
    const char* dotA = lastDot(a.name);
    const char* dotB = lastDot(b.name);
    if ((dotA == nullptr) != (dotB == nullptr)) return dotA == nullptr;
    if (dotA != nullptr) {
        const int c = strcmp(dotA + 1, dotB + 1);
        if (c != 0) return c < 0;
    }
    return listingOrderByName(a, b);
}

// Works on the current folder, which the caller must have entered. Subfolders are added before the
// folder itself, which gives the deepest-first order. A folder that cannot be listed is left out
// together with everything below it.
void collectTree(cSTRLIST& list, int depth) {
    if (depth > kMaxTreeDepth) return;
    std::vector<plat::DirEntry> entries;
    if (!plat::listFolder("*", entries)) return;
    for (const plat::DirEntry& e : entries) {
        // A link to a folder is not walked: it may lead out of the tree or round in a circle.
        if (!e.isFolder || plat::isSymbolicLink(e.name)) continue;
        // Made before the child is entered and destroyed at the end of each pass, so the next
        // sibling's relative name is looked up from this folder again and the add after the loop
        // records this folder's path.
        FolderKeeper keep;
        if (plat::setCurrentFolder(e.name)) collectTree(list, depth + 1);
    }
    list.add(plat::currentFolder().c_str());
}

}  // namespace

int fileExists(const char* path) { return path && *path && plat::fileExists(path) ? 1 : 0; }

int folderExists(const char* path) {
    if (path == nullptr || *path == '\0') return 0;
    // Only the last component is tested, so "data\\.." is refused just like "..".
    const char* name = findLastBackslash(path);
    name = name ? name + 1 : path;
    if (strcmp(name, ".") == 0 || strcmp(name, "..") == 0) return 0;
    return plat::folderExists(path) ? 1 : 0;
}

// The file's read position is put back after measuring. An unmeasurable file gives 0, the same as
// an empty one.
long getOpenFileSize(FILE* file) {
    if (file == nullptr) return 0;
    const long at = ftell(file);
    if (fseek(file, 0, SEEK_END) != 0) return 0;
    const long size = ftell(file);
    // When the old position could not be read (ftell gave -1), the file is rewound to its start
    // instead.
    fseek(file, at < 0 ? 0 : at, SEEK_SET);
    return size < 0 ? 0 : size;
}

long getFileSize(const char* path) {
    if (path == nullptr) return 0;
    FILE* f = plat::openFile(path, "rb");
    if (f == nullptr) return 0;
    const long size = getOpenFileSize(f);
    fclose(f);
    return size;
}

int countFiles(const char* pattern, int includeFolders) {
    std::vector<plat::DirEntry> entries;
    if (pattern == nullptr || !plat::listFolder(pattern, entries)) return 0;
    int n = 0;
    for (const plat::DirEntry& e : entries) {
        if (!e.isFolder || includeFolders) ++n;
    }
    return n;
}

long long sumFileSizes(const char* pattern) {
    std::vector<plat::DirEntry> entries;
    if (pattern == nullptr || !plat::listFolder(pattern, entries)) return 0;
    // Listed names carry no folder, so the pattern's own folder is put in front before each file
    // is opened. A file that cannot be opened adds 0.
    const std::string folder = folderOfPattern(pattern);
    long long total = 0;
    for (const plat::DirEntry& e : entries) {
        if (!e.isFolder) total += getFileSize((folder + e.name).c_str());
    }
    return total;
}

const char* findLastBackslash(const char* path) {
    if (path == nullptr) return nullptr;
    const size_t length = strlen(path);
    const char* last = nullptr;
    for (size_t i = 0; i < length; i += plat::pathCharLength(path, length, i)) {
        if (path[i] == '\\') last = path + i;
    }
    return last;
}

// The backslash itself is not kept: "a\\b" gives "a", "a\\b\\" gives "a\\b", and "\\a" gives an
// empty text rather than null.
const char* getParentFolder(const char* path) {
    if (path == nullptr) return nullptr;
    const char* slash = findLastBackslash(path);
    if (slash == nullptr) return nullptr;
    return scratchCopy(path, static_cast<size_t>(slash - path));
}

// Null input gives an empty text, unlike getParentFolder. A path that ends in a backslash also
// gives an empty name.
const char* getFileName(const char* path) {
    if (path == nullptr) return scratchCopy("", 0);
    const char* slash = findLastBackslash(path);
    const char* name = slash ? slash + 1 : path;
    return scratchCopy(name, strlen(name));
}

const char* getFileStem(const char* path) {
    if (path == nullptr) return scratchCopy("", 0);
    const char* slash = findLastBackslash(path);
    const char* name = slash ? slash + 1 : path;
    // The search starts after the last backslash, so dots in folder names do not count:
    // "a.b\\x.tar.gz" gives "x". A plain byte search is enough because 0x2E is never the second
    // byte of a Shift-JIS character.
    const char* dot = strchr(name, '.');
    return scratchCopy(name, dot ? static_cast<size_t>(dot - name) : strlen(name));
}

// A trailing dot gives an empty extension, not null.
const char* getExtension(const char* text) {
    if (text == nullptr || *text == '\0') return nullptr;
    const char* dot = strrchr(text, '.');
    return dot ? dot + 1 : nullptr;
}

int createDirectories(const char* path, int stay) {
    if (path == nullptr || *path == '\0') return 0;
    // Each folder is reached by its joined path instead of being entered: the current folder
    // is the whole process's, and the launcher's worker makes folders while its window thread
    // reads files by relative paths. Only the stay flag moves it, once, at the end.
    std::string walked;
    // A relative path is joined to the current folder: with "\\game" current, "a\\b" visits
    // "\\game\\a" and then "\\game\\a\\b". Folders already made stay when a later one fails.
    if (path[0] != '\\' && path[0] != '/') {
        walked = plat::withoutTrailingSeparators(plat::currentFolder());
        if (walked.empty()) return 0;
        // The root is held as an empty text because each component brings its own backslash;
        // keeping "\\" would produce "\\\\a".
        if (walked == "\\") walked.clear();
    }
    for (const std::string& part : splitBackslash(path)) {
        // A native absolute start ("/tmp/x\\data") is one component that already says where.
        if (walked.empty() && part[0] == '/') {
            walked = part;
        } else {
            walked += '\\';
            walked += part;
        }
        if (plat::folderExists(walked)) continue;
        // The second test accepts a folder that another thread or process made between the first
        // test and makeFolder.
        if (!plat::makeFolder(walked) && !plat::folderExists(walked)) return 0;
    }
    // Still empty here means the path had no components, as with "\\", so the root itself is the
    // target.
    if (walked.empty()) walked.push_back('\\');
    if (stay && !plat::setCurrentFolder(walked)) return 0;
    return 1;
}

// A folder that does not exist also gives 0, so 0 alone does not mean that something was left on
// disk.
int deleteFolderTree(const char* path) {
    if (path == nullptr || !plat::folderExists(path)) return 0;
    return plat::removeTree(path) ? 1 : 0;
}

// No keeper is used, since moving the current folder is the purpose. A failure part way leaves the
// last folder that could be entered as current, so a caller that needs the old one must save it
// first.
int enterFolderPath(const char* path) {
    if (path == nullptr) return 0;
    if (path[0] == '\\' && !plat::setCurrentFolder("\\")) return 0;
    for (const std::string& part : splitBackslash(path)) {
        if (!plat::setCurrentFolder(part)) return 0;
    }
    return 1;
}

cSTRLIST* listFiles(const char* pattern, const char* folder, int includeFolders, int mode) {
    // Any mode outside 0..2 is stored as 2, so both -1 and 7 list in file-system order.
    s_listSortMode = static_cast<uint16_t>(mode < 0 || mode > 2 ? 2 : mode);
    if (pattern == nullptr) return nullptr;
    // Has to exist before the folder is entered; the early returns below then restore the old
    // folder too.
    FolderKeeper keep;
    snprintf(s_folderText, sizeof s_folderText, "%s", plat::currentFolder().c_str());
    if (folder != nullptr && !plat::setCurrentFolder(folder)) return nullptr;

    std::vector<plat::DirEntry> entries;
    if (!plat::listFolder(pattern, entries)) return nullptr;

    if (s_listSortMode == 2) {
        cSTRLIST* list = new cSTRLIST(cSTRLIST::kDefaultLimit);
        for (const plat::DirEntry& e : entries) {
            if (!e.isFolder || includeFolders) list->add(e.name.c_str());
        }
        // Callers take null to mean that nothing matched, so an empty list is freed rather than
        // returned.
        if (list->count() == 0) {
            delete list;
            return nullptr;
        }
        return list;
    }

    // The sorted listings keep names in fixed records: under 60 bytes in the client's
    // core, 63 in the older one. A longer name is left out (and logged), never cut.
    const size_t longest = isLegacyEngine() ? 63 : 59;
    std::vector<ListingRecord> records;
    for (const plat::DirEntry& e : entries) {
        if (e.isFolder && !includeFolders) continue;
        if (e.name.size() > longest) {
            writeLog("listFiles - name too long, left out: %s", e.name.c_str());
            continue;
        }
        records.push_back({e.name, e.isFolder});
    }
    if (records.empty()) return nullptr;
    std::sort(records.begin(), records.end(), s_listSortMode == 1 ? listingOrderByName : listingOrderByKind);
    // Created only once there is something to put in it, so the return above has nothing to free.
    cSTRLIST* list = new cSTRLIST(cSTRLIST::kDefaultLimit);
    for (const ListingRecord& r : records) list->add(r.name.c_str());
    return list;
}

cSTRLIST* listAllFiles(int mode) { return listFiles("*.*", nullptr, 0, mode); }

cSTRLIST* buildFolderTree(const char* folder) {
    if (folder == nullptr) return nullptr;
    FolderKeeper keep;
    if (!plat::setCurrentFolder(folder)) return nullptr;
    cSTRLIST* list = new cSTRLIST(cSTRLIST::kDefaultLimit);
    collectTree(*list, 0);
    // The list is empty when the top folder itself could not be listed; otherwise it holds at
    // least that folder's own path.
    if (list->count() == 0) {
        delete list;
        return nullptr;
    }
    return list;
}

int countFilesIn(const char* pattern, const char* folder, int includeFolders, int wholeTree) {
    if (folder == nullptr) return 0;
    if (wholeTree) {
        cSTRLIST* tree = buildFolderTree(folder);
        if (tree == nullptr) return 0;
        FolderKeeper keep;
        int total = 0;
        for (int i = 0; i < tree->count(); ++i) {
            // The tree holds full paths, so each folder can be entered from wherever the previous
            // pass ended. One that has become unreachable adds nothing.
            if (plat::setCurrentFolder(tree->getTextAt(i))) total += countFiles("*.*", 0);
        }
        delete tree;
        return total;
    }
    FolderKeeper keep;
    if (!plat::setCurrentFolder(folder)) return 0;
    return countFiles(pattern, includeFolders);
}

// The pattern is applied afresh in each folder of the tree. The list from buildFolderTree belongs
// to this function, which deletes it after the loop.
long long sumFileSizesIn(const char* pattern, const char* folder, int wholeTree) {
    if (folder == nullptr || pattern == nullptr) return 0;
    if (wholeTree) {
        cSTRLIST* tree = buildFolderTree(folder);
        if (tree == nullptr) return 0;
        FolderKeeper keep;
        long long total = 0;
        for (int i = 0; i < tree->count(); ++i) {
            if (plat::setCurrentFolder(tree->getTextAt(i))) total += sumFileSizes(pattern);
        }
        delete tree;
        return total;
    }
    FolderKeeper keep;
    if (!plat::setCurrentFolder(folder)) return 0;
    return sumFileSizes(pattern);
}

// Counts direct subfolders only, not the whole tree; a null folder means the current one.
int countSubfolders(const char* folder) {
    FolderKeeper keep;
    if (folder != nullptr && !plat::setCurrentFolder(folder)) return 0;
    std::vector<plat::DirEntry> entries;
    if (!plat::listFolder("*", entries)) return 0;
    return static_cast<int>(std::count_if(entries.begin(), entries.end(), [](const plat::DirEntry& e) { return e.isFolder; }));
}

int getCursorClientPos(int& x, int& y, uint32_t window) {
    // Read into locals so that a failed query cannot disturb the caller's point.
    int cx = 0, cy = 0;
    if (!plat::cursorPosition(window, cx, cy)) return 0;
    x = cx;
    y = cy;
    return 1;
}

int clientToScreenPos(int& x, int& y, uint32_t window) {
    if (!plat::isWindow(window)) return 0;
    // Adds the client area's top-left corner: with the corner at (100, 50), the point (5, 7)
    // becomes (105, 57).
    const plat::Rect origin = plat::clientRectOnScreen(window);
    x += origin.left;
    y += origin.top;
    return 1;
}

int getCursorScreenPos(int& x, int& y, uint32_t window) {
    // Both steps work on copies. If the window went away between them, the caller would otherwise
    // be left with a half-converted point.
    int cx = x, cy = y;
    if (!getCursorClientPos(cx, cy, window) || !clientToScreenPos(cx, cy, window)) return 0;
    x = cx;
    y = cy;
    return 1;
}

uint64_t getTotalMemory() { return plat::totalPhysicalMemory(); }
uint64_t getAvailMemory() { return plat::availablePhysicalMemory(); }

void resetFolders() {
    s_listSortMode = 0;
    s_folderText[0] = '\0';
}

int createShortcut(const char* target, const char* folder, const char* name) {
    if (!target || !folder || !name || !*target) return kShortcutRefused;
    // Separators are looked for in the UTF-8 form, where 0x5C is always a real backslash; in game
    // text it may be the second half of a character.
    const std::string shown = plat::toUtf8(name, plat::kCodePageJapanese);
    if (shown.empty() || shown == "." || shown == ".." || shown.find_first_of("/\\") != std::string::npos)
        return kShortcutRefused;
    // A desktop entry is read line by line, so a line break in either text would begin a new entry
    // line. The cast matters where char is signed: bytes from 0x80 up would be negative and be
    // refused as control characters.
    for (const char* text : {target, name})
        for (const char* c = text; *c; ++c)
            if (static_cast<unsigned char>(*c) < 0x20 || *c == 0x7F) return kShortcutRefused;
    const std::string program = plat::absoluteNativePath(plat::nativePath(target));
    const size_t slash = program.rfind('/');
    // A program directly in the root keeps the slash: "/prog" gives "/", while "/opt/g/prog" gives
    // "/opt/g".
    const std::string programFolder = program.substr(0, slash == 0 ? 1 : slash);
    // The file's name is game text like every other file the game writes.
    const std::string file = std::string(folder) + "\\" + name + plat::kShortcutExtension;
    return plat::writeShortcut(file, shown, program, programFolder) ? 1 : kShortcutNotSaved;
}
