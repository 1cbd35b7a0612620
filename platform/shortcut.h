#pragma once
// A shortcut to a program: here a desktop entry (".desktop" file, shell_folders.h names the
// folders and the ending) that starts the target in its working folder.
#include <string>

namespace plat {

// Writes the entry at `path` (a game path, as writeFileAtomically takes it; replaced whole).
// `name` is the shown name (UTF-8), `target` and `workingFolder` native paths. False when a
// text holds a line break or another control character (the entry would not read back as
// written) or the file cannot be written.
bool writeShortcut(const std::string& path, const std::string& name, const std::string& target,
                   const std::string& workingFolder);

}  // namespace plat
