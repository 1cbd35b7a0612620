#pragma once
// The folders where an installation puts its shortcuts: the desktop and the program menu,
// the user's own and the shared one. Here shortcuts are desktop entries (".desktop" files)
// in the XDG folders.
#include <string>

namespace plat {

enum class ShellFolder { Desktop, CommonDesktop, Programs, CommonPrograms };

// The folder's path (native); false when the system has no such folder.
bool shellFolderPath(ShellFolder which, std::string& out);
// The file-name ending of a shortcut in these folders.
constexpr const char* kShortcutExtension = ".desktop";

}  // namespace plat
