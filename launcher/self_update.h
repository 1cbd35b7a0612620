#pragma once
// Self-update: the patch server may publish a new launcher as "launcher.nux" described by
// "launcher.txt" ([Launcher] ExeSize, ExeSha256, NuxSize, NuxSha256, MinDataVersion).
//
//   check (worker thread)  checkSelfUpdate: downloads and checks both, extracts the new
//                          program as "Startgate.new.exe" and stages it with
//                          "Startgate.new.sha256"; sets applyUpdatePending.
//   apply (window thread)  applySelfUpdate: checks the staged program once more, takes the
//                          lock and starts this launcher's own program as the helper
//                          ("--finish-update PID ARGS...", an argument vector, never a
//                          shell) and returns 1: the old launcher then ends.
//   helper (own process)   finishSelfUpdate: waits for the old launcher to end, keeps a
//                          backup "Startgate.old.exe", moves the staged program over the
//                          launcher's file and starts it. When it is not running five
//                          seconds later (or a step failed), the backup goes back, the
//                          failed program is kept as "Startgate.failed.exe", the line of
//                          "launcher_update_error.txt" is written and the previous launcher
//                          started again.
//   start (window thread)  cleanUpSelfUpdate: removes leftovers of an earlier swap, shows a
//                          failure the swap left in "launcher_update_error.txt", and marks
//                          a still staged, valid launcher for applying.
//
// Only the launcher that runs from the install folder updates itself. The launcher's own
// file is the running program's file name in that folder.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct PatchSession;

// 1 when patching may go on; 0 when the worker must stop (error reported, or staged).
int checkSelfUpdate(PatchSession& session);
void cleanUpSelfUpdate(PatchSession& session);
// 1 when the helper was started (the caller ends), else 0.
int applySelfUpdate(PatchSession& session, const std::vector<std::string>& launcherArgs);

// The first argument that starts the launcher's program as the update helper.
constexpr const char* kFinishUpdateArg = "--finish-update";
// The helper's work in the install folder, where launcherName is the launcher's file and
// launcherId the old launcher's process. wait(ms) lets that much time pass (the clock's
// sleep). startedId receives the id of the new launcher it started. 0 when the new launcher
// stayed up, 1 when the previous one was put back.
int finishSelfUpdate(const std::string& folder, const std::string& launcherName, uint32_t launcherId,
                     const std::vector<std::string>& launcherArgs, const std::function<void(uint32_t)>& wait,
                     uint32_t* startedId = nullptr);

// 1 when the file starts as a program this system can run (an ELF image).
int isValidExe(const char* path);
// 1 when the program exists, is a valid program of size above 0, and its SHA-256 equals
// the 64 characters of the hash file (any letter case).
int isStagedUpdateValid(const char* programPath, const char* hashPath);
// 1 when the running program lies in the install folder.
int isInstalledLauncher(const PatchSession& session);
