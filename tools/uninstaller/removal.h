#pragma once
// Removing what an installation left: its shortcuts, its keys and its install folder. The
// folder is deleted only when it is an installation of the game, never a system or home
// folder or a folder above one, and links inside it are removed, never followed.
#include <string>

#include "platform/keystore.h"
#include "platform/tree_removal.h"

// 1 when everything was removed; otherwise message says what failed first.
int removeEverything(const std::string& installFolder, const std::string& productKey,
                     const std::string& uninstallKey, const std::string& title, std::string& message);
// 1 when every shortcut and program-menu entry of the title is gone; otherwise message,
// when given, names the first that stayed.
int removeShortcuts(const std::string& title, std::string* message = nullptr);
// 1 when the key and every key below it are gone (or were never there).
int deleteRegistryKeyAllViews(plat::KeyRoot root, const std::string& key);
// 1 when the folder is gone (or was never there); message says why not.
int safeDeleteFolder(const std::string& path, std::string& message);
// 1 when a folder must never be deleted. The path is folded first.
int isUnsafePath(const std::string& path);
void deleteTree(const std::string& path, plat::RemovalFailure& failure);
// Trailing separators off, while more than the root is left.
std::string stripTrailingSeparators(std::string path);
