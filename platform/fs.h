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

FILE* openFile(const char* path, const char* mode);
bool fileExists(const std::string& path);    // a file, not a folder
bool folderExists(const std::string& path);  // a folder
int64_t fileSize(const std::string& path);    // -1 when missing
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

// Joins a name that came from outside (a server message, a data file, an archive) to a
// folder, refusing anything that would leave the folder: absolute names, drive letters,
// ".." components, empty names. Either separator is accepted.
bool joinInside(const std::string& folder, const std::string& outsideName, std::string& joined);

// Writes a whole file through a temporary file and a rename, so that a reader never sees
// it half written.
bool writeFileAtomically(const std::string& path, const void* data, size_t size);
bool readWholeFile(const std::string& path, std::vector<uint8_t>& out);

}  // namespace plat
