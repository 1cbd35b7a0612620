#pragma once
// Self-update: the patch server may publish a new launcher as "launcher.nux" described by
// "launcher.txt" ([Launcher] ExeSize, ExeSha256, NuxSize, NuxSha256, MinDataVersion).
//
//   check (worker thread)  checkSelfUpdate: downloads and checks both, extracts the new
//                          program as "Startgate.new.exe" and stages it with
//                          "Startgate.new.sha256"; sets applyUpdatePending.
//   apply (window thread)  applySelfUpdate: swaps the staged program in place of the
//                          running one (POSIX lets a running program's file be replaced),
//                          checks its SHA-256 once more, starts it with an argument vector
//                          (never a shell) and returns 1: the old launcher then ends. When
//                          anything fails the previous launcher is put back, the failed one
//                          is kept as "Startgate.failed.exe" and the error is reported once.
//   start (window thread)  cleanUpSelfUpdate: removes leftovers of an earlier swap, shows a
//                          failure the swap left in "launcher_update_error.txt", and marks
//                          a still staged, valid launcher for applying.
//
// Only the launcher that runs from the install folder updates itself. The launcher's own
// file is the running program's file name in that folder.
#include <string>
#include <vector>

struct PatchSession;

// 1 when patching may go on; 0 when the worker must stop (error reported, or staged).
int checkSelfUpdate(PatchSession& session);
void cleanUpSelfUpdate(PatchSession& session);
// 1 when the new launcher was started (the caller ends), else 0.
int applySelfUpdate(PatchSession& session, const std::vector<std::string>& launcherArgs);

// 1 when the file starts as a program this system can run (an ELF image).
int isValidExe(const char* path);
// 1 when the program exists, is a valid program of size above 0, and its SHA-256 equals
// the 64 characters of the hash file (any letter case).
int isStagedUpdateValid(const char* programPath, const char* hashPath);
// 1 when the running program lies in the install folder.
int isInstalledLauncher(const PatchSession& session);
