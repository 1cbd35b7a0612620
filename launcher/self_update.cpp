/*
 * Replaces the installed launcher in two stages, run by two processes. checkSelfUpdate compares
 * the running program's SHA-256 with the published one, unpacks a newer program beside it and
 * stores its hash in a mark file; applySelfUpdate checks that pair again, takes a lock and starts
 * the same program as a helper. The launcher must then end, because finishSelfUpdate waits for
 * that before it swaps the files, starts the new program and puts the old one back if it does not
 * stay up. A failure is passed on through an error file, which cleanUpSelfUpdate reads on a later
 * start.
 */
#include "launcher/self_update.h"

#include <strings.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "engine/core/nux.h"
#include "launcher/patch_worker.h"
#include "platform/clock.h"
#include "platform/fs.h"
#include "platform/path_guard.h"
#include "platform/process.h"
#include "platform/process_query.h"
#include "platform/process_wait.h"
#include "platform/profile_reader.h"
#include "platform/sha256.h"
#include "platform/system_info.h"

namespace {

// The file names added to the base URL have 12 characters, 13 with the NUL, so a base of 563
// characters or more gets no self-update.
constexpr size_t kMaxBaseUrl = 576;
// Far above the helper's own waits, which add up to 60 + 3 + 9 + 5 = 77 seconds, so the lock of a
// helper still at work does not count as left over.
constexpr int64_t kLockLifetimeSeconds = 600;
// The helper: how long it waits for the old launcher to end, lets its files settle, tries
// to move the new one in, and how long the new one must stay up.
constexpr uint32_t kLauncherEndWaitMs = 60000;
constexpr uint32_t kSettleMs = 3000;
constexpr int kMoveAttempts = 10;
constexpr uint32_t kStayUpMs = 5000;
const char* const kFailedText = "Launcher update failed. The previous launcher was restored.";

namespace fs = std::filesystem;

// Without trailing slashes, because fileIn adds its own.
std::string folderOf(const PatchSession& s) {
    std::string native = plat::nativePath(s.installFolder);
    while (native.size() > 1 && native.back() == '/') native.pop_back();
    return native;
}

std::string launcherPath(const PatchSession& s) {
    return plat::nativePath(s.launcherPath.empty() ? plat::executablePath() : s.launcherPath);
}

std::string fileIn(const PatchSession& s, const char* name) { return folderOf(s) + "/" + name; }

void removeQuietly(const std::string& path) {
    plat::setReadOnly(path, false);
    plat::removeFile(path);
}

// Errors come back as false instead of an exception; the source stays where it is.
bool copyOver(const std::string& from, const std::string& to) {
    std::error_code error;
    fs::copy_file(from, to, fs::copy_options::overwrite_existing, error);
    return !error;
}

// The length test refuses an empty or cut hash before the file is read, and either letter case
// matches.
bool sameHash(const std::string& path, const std::string& expected) {
    std::string hex;
    return expected.size() == 64 && plat::sha256File(path, hex) && strcasecmp(hex.c_str(), expected.c_str()) == 0;
}

// Takes the first word of the mark file, so the line end that checkSelfUpdate writes after the 64
// digits does not count. Anything of another length gives an empty string, which the caller treats
// as invalid.
std::string stagedHash(const std::string& hashPath) {
    std::vector<uint8_t> bytes;
    if (!plat::readWholeFile(hashPath, bytes)) return {};
    std::string text(bytes.begin(), bytes.end());
    const size_t start = text.find_first_not_of(" \t\r\n");
    if (start == std::string::npos) return {};
    const size_t end = text.find_first_of(" \t\r\n", start);
    text = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    return text.size() == 64 ? text : std::string();
}

// limit may be at most 64: the buffer holds 65 characters, and limit + 1 is the size passed on. A
// missing key gives an empty string.
std::string readValue(const std::string& path, const char* key, size_t limit) {
    char value[65];
    plat::readProfileString(path, "Launcher", key, "", value, limit + 1);
    return value;
}

// The lock keeps two launchers from swapping at once; one older than ten minutes is left
// over from a run that died.
bool takeLock(const std::string& lock) {
    std::error_code error;
    if (fs::exists(lock, error)) {
        const auto written = fs::last_write_time(lock, error);
        if (!error) {
            const auto writtenSeconds =
                std::chrono::duration_cast<std::chrono::seconds>(
                    std::chrono::file_clock::to_sys(written).time_since_epoch()).count();
            // A lock written 500 seconds ago stops this launcher; one written 601 seconds ago is
            // removed, as is one whose time cannot be read.
            if (plat::calendarTime() - writtenSeconds <= kLockLifetimeSeconds) return false;
        }
        plat::removeFile(lock);
    }
    // The "x" makes the open fail when the file exists, so of two launchers that both found no
    // lock only one creates it.
    FILE* f = std::fopen(lock.c_str(), "wx");
    if (!f) return false;
    std::fclose(f);
    return true;
}

// Adds the execute bits to the permissions the file already has; a failure here shows up when the
// program is started.
void makeExecutable(const std::string& path) {
    std::error_code error;
    fs::permissions(path, fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec,
                    fs::perm_options::add, error);
}

}  // namespace

// Looks for the four ELF magic bytes and at least 64 bytes of file; it does not prove that the
// program can run.
int isValidExe(const char* path) {
    FILE* f = path ? plat::openFile(path, "rb") : nullptr;
    if (!f) return 0;
    unsigned char head[64] = {};
    const size_t n = std::fread(head, 1, sizeof head, f);
    std::fclose(f);
    // The literal is split because "E" is a hex digit and would otherwise be read as part of the
    // \x7f escape.
    return n == sizeof head && std::memcmp(head, "\x7f" "ELF", 4) == 0;
}

int isStagedUpdateValid(const char* programPath, const char* hashPath) {
    if (!programPath || !hashPath || !plat::fileExists(programPath)) return 0;
    const std::string hash = stagedHash(hashPath);
    // The hash is compared last, since it has to read the whole program and the cheaper tests can
    // refuse it first.
    return !hash.empty() && plat::fileSize(programPath) > 0 && isValidExe(programPath) && sameHash(programPath, hash);
}

// Only a launcher that runs from the install folder may be replaced. Both folders are made
// canonical first, so a path through a symbolic link still matches; letter case is ignored.
int isInstalledLauncher(const PatchSession& session) {
    const std::string running = launcherPath(session);
    const size_t slash = running.rfind('/');
    if (slash == std::string::npos || session.installFolder.empty()) return 0;
    std::error_code e1, e2;
    const fs::path a = fs::weakly_canonical(running.substr(0, slash), e1);
    const fs::path b = fs::weakly_canonical(folderOf(session), e2);
    return !e1 && !e2 && strcasecmp(a.c_str(), b.c_str()) == 0;
}

// Returns 1 when patching may go on, which includes having no update. A 0 has two meanings that
// PatchWorker tells apart by applyUpdatePending: raised, a new launcher is staged; not raised, the
// update failed.
int checkSelfUpdate(PatchSession& session) {
    session.selfUpdateDeferred = 0;
    const std::string& base = session.baseUrl;
    if (base.empty() || !isInstalledLauncher(session) || base.size() + 13 >= kMaxBaseUrl) return 1;

    cDOWNLOADER& text = session.selfUpdateClient;
    // A description that cannot be fetched is no error: the launcher stays as it is and patching
    // goes on.
    if (!text.Download((base + "launcher.txt").c_str(), nullptr, 0, 0, 0, nullptr)) return 1;
    const std::string described = text.LocalFile();
    // Missing numbers read as 0. For ExeSize that skips the size comparison, for MinDataVersion it
    // means no minimum, and for NuxSize it means no update.
    const int64_t exeSize = std::atoll(readValue(described, "ExeSize", 31).c_str());
    const std::string exeSha = readValue(described, "ExeSha256", 64);
    const int64_t nuxSize = std::atoll(readValue(described, "NuxSize", 31).c_str());
    const std::string nuxSha = readValue(described, "NuxSha256", 64);
    const int minDataVersion = std::atoi(readValue(described, "MinDataVersion", 31).c_str());
    removeQuietly(described);
    text.ClearLocalFile();

    std::string running;
    // Ends here when a hash is missing, when the running program cannot be hashed, or when it
    // already is the published one.
    if (exeSha.empty() || nuxSha.empty() || !plat::sha256File(launcherPath(session), running) ||
        strcasecmp(running.c_str(), exeSha.c_str()) == 0)
        return 1;
    int dataVersion = session.currentVersion;
    // Archives unpacked by an unfinished run count as well: with version 10 recorded and a resume
    // point of 13 the data is at 12, so a minimum of 12 passes and one of 13 is put off until the
    // patches are in.
    if (session.resumeVersion > 0 && session.resumeVersion - 1 > dataVersion) dataVersion = session.resumeVersion - 1;
    if (minDataVersion > 0 && minDataVersion > dataVersion) {
        session.selfUpdateDeferred = 1;
        return 1;
    }
    if (nuxSize <= 0) return 1;

    // The page shows this download as step 1 of 1. The real figures have to be back before any
    // return, because PatchWorker reads patchCount right after this check.
    const int savedCount = session.patchCount;
    const int savedStep = session.patchStep;
    session.patchCount = 1;
    session.patchStep = 1;
    session.filePerMille = 0;
    session.setStatus(-1, "Downloading the launcher update...");
    cDOWNLOADER& client = session.patchClient;
    client.owner = &session;
    const int fetched = client.Download((base + "launcher.nux").c_str(), onDownloadProgress, 0,
                                        static_cast<uint32_t>(nuxSize), static_cast<int32_t>(nuxSize >> 32),
                                        nuxSha.c_str());
    session.patchCount = savedCount;
    session.patchStep = savedStep;
    if (!fetched) {
        session.reportError(std::string("Could not download the launcher update.\n") + client.ErrorText());
        return 0;
    }
    session.extracting = 1;
    session.setStatus(-1, "Installing the launcher update...");
    const std::string archive = client.LocalFile();
    const int extracted = cNUX::Extract(plat::nativePath(archive).c_str(), folderOf(session).c_str(), nullptr, nullptr);
    // The archive is removed whether or not it could be unpacked.
    removeQuietly(archive);
    client.ClearLocalFile();
    session.extracting = 0;
    if (!extracted) {
        session.reportError("Could not extract the launcher update.");
        return 0;
    }

    const std::string staged = fileIn(session, "Startgate.new.exe");
    const int64_t size = plat::fileSize(staged);
    const char* problem = nullptr;
    // A negative size is refused even when no ExeSize was published, so a program missing from the
    // archive is caught here.
    if (size < 0 || (exeSize > 0 && size != exeSize)) problem = "The downloaded launcher has a wrong size.";
    else if (!sameHash(staged, exeSha)) problem = "The downloaded launcher has a wrong SHA-256.";
    else if (!isValidExe(staged.c_str())) problem = "The downloaded launcher is not a valid exe.";
    if (problem) {
        removeQuietly(staged);
        session.reportError(problem);
        return 0;
    }
    // The mark is written last, after every check. If the launcher dies before this point, the
    // program has no matching mark and the next clean-up deletes it.
    const std::string mark = exeSha + "\r\n";
    if (!plat::writeFileAtomically(fileIn(session, "Startgate.new.sha256"), mark.data(), mark.size())) {
        removeQuietly(fileIn(session, "Startgate.new.sha256"));
        removeQuietly(staged);
        session.reportError("Could not stage the launcher update.");
        return 0;
    }
    session.applyUpdatePending = 1;
    // 0 although all went well: patching must stop so that the new launcher can be applied first.
    return 0;
}

void cleanUpSelfUpdate(PatchSession& session) {
    if (!isInstalledLauncher(session)) return;
    // The program that failed stays for inspection through the start that shows its
    // failure line; the start after that deletes it.
    if (!plat::fileExists(fileIn(session, "launcher_update_error.txt")))
        removeQuietly(fileIn(session, "Startgate.failed.exe"));
    std::vector<plat::DirEntry> leftovers;
    if (plat::listFolder(folderOf(session) + "/~dv_upd_*.cmd", leftovers))
        for (const plat::DirEntry& e : leftovers) removeQuietly(fileIn(session, e.name.c_str()));

    std::vector<uint8_t> error;
    const std::string errorFile = fileIn(session, "launcher_update_error.txt");
    if (plat::readWholeFile(errorFile, error)) {
        // Cut to the length reportError keeps.
        if (error.size() > 511) error.resize(511);
        session.reportError(std::string(error.begin(), error.end()));
        session.quitAfterError = 1;
        // Removed once read, so the line is shown a single time. Its absence is also what lets the
        // following start delete the failed program above, so that test has to come before this
        // removal.
        plat::removeFile(errorFile);
    }
    const std::string staged = fileIn(session, "Startgate.new.exe");
    const std::string mark = fileIn(session, "Startgate.new.sha256");
    // A program staged by an earlier run and still matching its mark is offered again without a
    // new download; otherwise both files go.
    if (plat::fileExists(staged) && isStagedUpdateValid(staged.c_str(), mark.c_str())) {
        session.applyUpdatePending = 1;
        return;
    }
    removeQuietly(staged);
    plat::removeFile(mark);
}

// After a 1 the caller has to end the launcher, as the helper waits 60 seconds for it and then
// gives up. A missing staged file or a lock held by another launcher gives 0 without an error
// text.
int applySelfUpdate(PatchSession& session, const std::vector<std::string>& launcherArgs) {
    if (!isInstalledLauncher(session)) {
        session.reportError("Launcher update is only allowed from the installed launcher.");
        return 0;
    }
    const std::string staged = fileIn(session, "Startgate.new.exe");
    const std::string mark = fileIn(session, "Startgate.new.sha256");
    if (!plat::fileExists(staged)) return 0;
    if (!isStagedUpdateValid(staged.c_str(), mark.c_str())) {
        removeQuietly(staged);
        plat::removeFile(mark);
        session.reportError("The launcher update file is invalid.");
        return 0;
    }
    const std::string lock = fileIn(session, "~dv_upd.lock");
    if (!takeLock(lock)) return 0;

    // The helper is this launcher's own program in its helper role: it waits for this
    // process to end before it touches the files.
    std::vector<std::string> helperArgs = {kFinishUpdateArg, std::to_string(plat::processId())};
    // The launcher's own arguments follow the helper's two, so that they can be handed to the
    // program started after the swap.
    helperArgs.insert(helperArgs.end(), launcherArgs.begin(), launcherArgs.end());
    if (!plat::startProgram(launcherPath(session), helperArgs, folderOf(session))) {
        // Normally the helper removes the lock; without a helper that has to happen here.
        plat::removeFile(lock);
        session.reportError("Could not start the launcher update helper.");
        return 0;
    }
    return 1;
}

// Returns 0 when the new launcher stayed up and 1 after any failure. The caller's wait function
// gets milliseconds, and startedId receives the new launcher's process id, or 0 if none was
// started.
int finishSelfUpdate(const std::string& folder, const std::string& launcherName, uint32_t launcherId,
                     const std::vector<std::string>& launcherArgs, const std::function<void(uint32_t)>& wait,
                     uint32_t* startedId) {
    const std::string dir = plat::nativePath(folder) + "/";
    const std::string oldPath = dir + launcherName, newPath = dir + "Startgate.new.exe";
    const std::string backup = dir + "Startgate.old.exe", failed = dir + "Startgate.failed.exe";
    const std::string mark = dir + "Startgate.new.sha256", lock = dir + "~dv_upd.lock";
    if (startedId) *startedId = 0;
    // Every failure: the line the next start shows, and the previous launcher started again.
    auto giveUp = [&](bool keepNew) {
        // With keepNew the staged program is copied aside for inspection. The error line is
        // written before the previous launcher starts, so that it finds the line during its
        // clean-up.
        if (keepNew && plat::fileExists(newPath)) copyOver(newPath, failed);
        const std::string line = std::string(kFailedText) + "\r\n";
        plat::writeFileAtomically(dir + "launcher_update_error.txt", line.data(), line.size());
        plat::startProgram(oldPath, launcherArgs, dir);
        plat::removeFile(lock);
        return 1;
    };
    if (!plat::waitForProcessEnd(launcherId, kLauncherEndWaitMs)) return giveUp(true);
    wait(kSettleMs);
    // The launcher checked the staged file before it handed over; a file changed since then
    // is never moved in or started.
    if (!isStagedUpdateValid(newPath.c_str(), mark.c_str())) {
        // giveUp runs before the removal because it still copies the refused program.
        giveUp(true);
        plat::removeFile(newPath);
        plat::removeFile(mark);
        return 1;
    }
    // Copied, not moved, so the old launcher stays in place and giveUp can start it if a later
    // step fails.
    if (!copyOver(oldPath, backup)) return giveUp(false);
    bool moved = false;
    for (int attempt = 1; attempt <= kMoveAttempts && !moved; ++attempt) {
        moved = plat::renameFile(newPath, oldPath);
        // Ten attempts have nine waits of one second between them.
        if (!moved && attempt < kMoveAttempts) wait(1000);
    }
    if (!moved) return giveUp(true);
    // Needed before the start, as an unpacked file may lack the execute bits.
    makeExecutable(oldPath);
    uint32_t started = 0;
    const bool ran = plat::startProgram(oldPath, launcherArgs, dir, &started);
    if (startedId) *startedId = started;
    wait(kStayUpMs);
    if (ran && plat::isProcessRunning(started)) {
        // The staged program needs no removal: the rename has made it the launcher.
        for (const std::string& done : {backup, mark, lock}) plat::removeFile(done);
        return 0;
    }
    // The new launcher did not stay up: it is kept for inspection, the backup goes back.
    copyOver(oldPath, failed);
    // Has to follow the copy above, since it puts the backup in the place of the program just
    // copied.
    plat::renameFile(backup, oldPath);
    // The staged program this hash belonged to is gone, so the mark goes too.
    plat::removeFile(mark);
    // False because the failed program has already been copied aside and nothing is left under the
    // staged name.
    return giveUp(false);
}
