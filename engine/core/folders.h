#pragma once
// Path and folder helpers: existence and size tests, the parts of a path, folder creation
// along a path, recursive deletion and sorted file listings. Game paths use backslashes
// (only the backslash splits a path here); the helpers that walk folders change the
// current folder while they run and put back the one that was current.
#include <cstdint>
#include <cstdio>

class cSTRLIST;

constexpr int kFolderTextSize = 512;

extern uint16_t s_listSortMode;           // mode of the running listFiles (0, 1, 2)
extern char s_folderText[kFolderTextSize];  // folder current when listFiles began

int fileExists(const char* path);    // an existing file, not a folder
int folderExists(const char* path);  // an existing folder; "." and ".." are not
long getFileSize(const char* path);  // 0 when it cannot be opened
long getOpenFileSize(FILE* file);
int countFiles(const char* pattern, int includeFolders);
long long sumFileSizes(const char* pattern);

// The last backslash of a game path, walked by characters, so that the second byte 0x5C
// of a double-byte character (表, ソ) is never taken for one; null when there is none.
const char* findLastBackslash(const char* path);
// Copies in s_scratchText, except getExtension which points into the given text.
const char* getParentFolder(const char* path);  // null without a backslash
const char* getFileName(const char* path);
const char* getFileStem(const char* path);  // name up to its first dot
const char* getExtension(const char* text);  // after the last dot; null when none

int createDirectories(const char* path, int stay);
int deleteFolderTree(const char* path);
int enterFolderPath(const char* path);

// Names matching pattern (in folder when given), as a new list (limit 0xffff) the caller
// deletes, or null when nothing matched or the folder cannot be entered.
// Mode 0: folders first, names without a dot next, then by extension, then by name;
// mode 1: by name; mode 2: as the file system lists them. Case is ignored in names.
cSTRLIST* listFiles(const char* pattern, const char* folder, int includeFolders, int mode);
cSTRLIST* listAllFiles(int mode);

int countFilesIn(const char* pattern, const char* folder, int includeFolders, int wholeTree);
long long sumFileSizesIn(const char* pattern, const char* folder, int wholeTree);
int countSubfolders(const char* folder);
// Full paths of folder and every folder below it, deepest first; null when none.
cSTRLIST* buildFolderTree(const char* folder);

// A shortcut named `name` (game text) in `folder` that starts the program at `target` in
// the program's own folder: a desktop entry "<folder>/<name>.desktop". 1, or a failure code:
// kShortcutRefused for a name that cannot be a file name or a path with a line break,
// kShortcutNotSaved when the file cannot be written.
constexpr int kShortcutRefused = -1;
constexpr int kShortcutNotSaved = -2;
int createShortcut(const char* target, const char* folder, const char* name);

// Where the cursor is, in the client coordinates of the window (a platform window id);
// 0, and the point unchanged, when the window is gone.
int getCursorClientPos(int& x, int& y, uint32_t window);
// The same cursor in screen coordinates: the window system here follows the cursor per
// window, so the window it is taken through is named. 0, and the point unchanged, when the
// window is gone.
int getCursorScreenPos(int& x, int& y, uint32_t window);
// A point in the window's client coordinates moved to screen coordinates; 0, and the point
// unchanged, when the window is gone.
int clientToScreenPos(int& x, int& y, uint32_t window);

uint64_t getTotalMemory();
uint64_t getAvailMemory();

// Tests.
void resetFolders();
