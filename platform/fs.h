#pragma once
// Files and folders for game code. Game paths use either separator and any letter case
// ("Data\\UI\\x.dat"); relative paths resolve against the current folder, and each
// component that does not exist as written is matched without regard to ASCII case, so
// real game folders work on a case-sensitive file system. Components holding 8-bit game
// text (code page 932) are converted for the operating system here and nowhere else.
// Folder paths handed back to game code use backslashes.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace plat {

// The native path a game path names (existing components matched by case).
std::string nativePath(const std::string& gamePath);
// Native path in game form: '/' becomes '\\'.
std::string toGamePath(const std::string& nativePath);

// stdio open of a game path; a folder never opens (as a missing file, errno EISDIR).
FILE* openFile(const char* path, const char* mode);
bool fileExists(const std::string& path);    // a file, not a folder
bool folderExists(const std::string& path);  // a folder
int64_t fileSize(const std::string& path);    // -1 when missing
// The file's last-write time in nanoseconds since the epoch; 0 when missing (a folder too).
int64_t fileWriteTime(const std::string& path);
bool removeFile(const std::string& path);
// Renames, replacing an existing target (the write-then-rename idiom).
bool renameFile(const std::string& from, const std::string& to);
bool makeFolder(const std::string& path);
bool removeFolder(const std::string& path);  // only when empty
// Deletes a folder and everything below it. Symbolic links are removed, never followed.
bool removeTree(const std::string& path);
bool setReadOnly(const std::string& path, bool readOnly);
bool isReadOnly(const std::string& path);

std::string currentFolder();  // game form
bool setCurrentFolder(const std::string& path);

struct DirEntry {
    std::string name;  // game text
    bool isFolder;
    uint64_t size;
    bool readOnly;
};
// Lists the entries of a folder that match the wildcard of the pattern's last component
// ("*.*", "*.spr", "a?c"; without regard to case). "." and ".." are not listed.
// Returns false when the folder cannot be read.
bool listFolder(const std::string& pattern, std::vector<DirEntry>& out);
// Wildcard match with the platform's rules: '*' any run, '?' one character, "*.*"
// matches names without a dot too; letters compare without regard to ASCII case.
bool wildcardMatch(const char* pattern, const char* name);

// Path text is split by characters, not bytes. In game text a lead byte takes the next
// byte with it when that byte can be the second of a double-byte character (0x40 to 0xFC
// but 0x7F), so the 0x5C second byte of "表" or "ソ" is never taken for a backslash,
// while a '/', a '.' or a NUL always stands alone. The bytes of the game-text character
// that starts at text[i] (i < length):
size_t pathCharLength(const char* text, size_t length, size_t i);
// The components of a path, split at either separator (runs count as one).
std::vector<std::string> pathComponents(const std::string& path);
// The position of the path's last separator, or npos.
size_t lastSeparator(const std::string& path);
// The path without the separators at its end ("\\" stays the root).
std::string withoutTrailingSeparators(const std::string& path);

// Unicode paths. Some names are Unicode already (the paths of V2 archives) and may hold
// characters that code page 932 has not (Hangul, the euro sign), so they cannot become
// game text. A Unicode path is a path in game form behind the long-path prefix "\\?\",
// whose text is UTF-8: every call here takes one, its names reach the file system as they
// stand (UTF-8 on disk, as game text names do), and names that do not exist as written are
// still matched without regard to ASCII case. UTF-8 holds no separator byte inside a
// character, so Unicode path text is split at its separator bytes.
extern const char kUnicodePathPrefix[];
bool isUnicodePath(const std::string& path);
// The same place as a Unicode path (a Unicode path stays as it is).
std::string unicodePath(const std::string& gamePath);

// Joins a name that came from outside (a server message, a data file, an archive) to a
// folder, refusing anything that would leave the folder: absolute names, drive letters,
// ".." components, empty names. Either separator is accepted. The name is text of the
// folder's kind: UTF-8 when the folder is a Unicode path, else game text. componentEnds,
// when given, receives where each component of the name ends in joined, so that
// joined.substr(0, end) is the path down to it and a caller can look at every folder on
// the way ("f\\a", then "f\\a\\b" for "a\\b").
bool joinInside(const std::string& folder, const std::string& outsideName, std::string& joined,
                std::vector<size_t>* componentEnds = nullptr);

// Writes a whole file through a temporary file and a rename, so that a reader never sees
// it half written.
bool writeFileAtomically(const std::string& path, const void* data, size_t size);
bool readWholeFile(const std::string& path, std::vector<uint8_t>& out);

}  // namespace plat
