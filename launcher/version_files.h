#pragma once
// The version bookkeeping in the install folder:
//   "version.ini"        [Version] Value=<installed data version>; 0 or missing: reinstall
//   "patch_progress.ini" [Patch] BaseVersion=<version.ini's value when the run began>
//                                NextVersion=<version after the last archive applied>
// The progress file exists only while a multi-step update is unfinished; it is valid only
// when BaseVersion is the installed version and NextVersion is at least two above it.
// Both files are replaced whole and flushed to disk before the rename.
#include <string>

// The installed version ("Value" of "version.ini"), fallback when missing or not a number.
int readInstalledVersion(const std::string& installFolder, int fallback);
// Writes "version.ini" and reads it back; true when the value read back is the version.
bool recordInstalledVersion(const std::string& installFolder, int version);

// NextVersion of a valid progress file, else 0. An invalid file that exists is deleted.
int readProgressFile(const std::string& installFolder, int currentVersion);
// Writes "[Patch]\r\nBaseVersion=%d\r\nNextVersion=%d\r\n"; the old file stays on failure.
bool writeProgressFile(const std::string& installFolder, int baseVersion, int nextVersion);
// Deletes "patch_progress.ini" and its temporary file.
void deleteProgressFile(const std::string& installFolder);
