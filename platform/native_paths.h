#pragma once
// Native paths for code that must act on exactly the folder it was given: no case-folding
// match, no following of links. The uninstaller's path guard and its removal use these;
// game code keeps to fs.h.
#include <string>
#include <vector>

namespace plat {

// Made absolute against the current folder, then "." and ".." components and repeated
// or trailing separators folded away lexically. Empty stays empty.
std::string absoluteNativePath(const std::string& path);
// The path with every link resolved (the folder as the system will act on it); the input
// folded as by absoluteNativePath when it cannot be resolved.
std::string resolvedNativePath(const std::string& path);

enum class EntryKind { Missing, File, Folder, Link, Other, Unreadable };
// What the path names itself, without following a link at its end; the error number
// when it cannot be read.
EntryKind entryKind(const std::string& path, int* error = nullptr);

// The home folders of every account the system knows, and the current one ($HOME).
std::vector<std::string> homeFolders();
// The private temporary folder of this user: $TMPDIR, else "/tmp".
std::string temporaryFolder();
// The running program's file, native form.
std::string runningProgramFile();

// The system's text for an error number.
std::string errorText(int error);

}  // namespace plat
