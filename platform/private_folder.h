#pragma once
// A fresh folder that only this user can enter, for a program that copies itself out of the
// folder it is about to delete; and the copy into it.
#include <string>

namespace plat {

// Creates "<parent>/<prefix>XXXXXX" with a new unique name, exclusively and with mode
// 0700; false when it cannot be made.
bool makePrivateFolder(const std::string& parent, const std::string& prefix, std::string& out);
// Copies a file to a path that must not exist yet (never through a link), executable by
// the owner only.
bool copyProgramExclusive(const std::string& from, const std::string& to);

}  // namespace plat
