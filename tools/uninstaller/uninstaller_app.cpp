/*
 * Runs the uninstaller from command line to exit code. UninstallerMain parses the arguments,
 * records where the process stands, waits for a parent if one was named, and then either hands
 * over to a copy started from a private temporary folder or does the removal itself, silently or
 * through the window. The steps share s_uninstallerPlace, s_uninstallOptions and s_product rather
 * than passing them along. takePlace therefore has to run before makeSelfCopy, runSilentRemoval
 * and scheduleSelfDelete, which read what it stored.
 */
#include "tools/uninstaller/uninstaller_app.h"

#include <cerrno>
#include <cstdio>

#include "platform/fs.h"
#include "platform/native_paths.h"
#include "platform/path_guard.h"
#include "platform/private_folder.h"
#include "platform/process.h"
#include "platform/process_wait.h"
#include "platform/tree_removal.h"
#include "tools/uninstaller/product_registry.h"
#include "tools/uninstaller/removal.h"
#include "tools/uninstaller/uninstall_window.h"

UninstallerPlace s_uninstallerPlace;

void resetUninstallerPlace() { s_uninstallerPlace = UninstallerPlace(); }

namespace {

constexpr const char* kCopyFolderPrefix = "DVUmber_uninstall_";
constexpr const char* kCopyName = "uninstall.exe";
constexpr uint32_t kParentWaitMs = 10000;

// Works on the text alone: "/opt/app/x" gives "/opt/app", "/x" gives "/", and a bare "x" gives
// ".".
std::string folderOf(const std::string& file) {
    const size_t slash = file.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : file.substr(0, slash);
}

// Must run while the current folder is still the one at start, because runSilentRemoval changes it
// later. In the copy, programFolder is the temporary folder, while firstFolder comes from
// --orig-dir and still names the folder of the first uninstaller.
void takePlace(const UninstallOptions& options) {
    UninstallerPlace& p = s_uninstallerPlace;
    p.startFolder = plat::absoluteNativePath(".");
    p.programFile = plat::runningProgramFile();
    p.programFolder = folderOf(p.programFile);
    p.firstFolder = options.origDir.empty() ? p.programFolder : options.origDir;
}

}  // namespace

int makeSelfCopy(std::string& copyPath, std::string& folder) {
    const std::string& program = s_uninstallerPlace.programFile;
    if (program.empty()) return 0;
    const std::string prefix = kCopyFolderPrefix + std::to_string(plat::processId()) + "_";
    if (!plat::makePrivateFolder(plat::temporaryFolder(), prefix, folder)) return 0;
    copyPath = folder + "/" + kCopyName;
    if (!plat::copyProgramExclusive(program, copyPath)) {
        // The caller cleans up only after a 1, so a failed copy has to take its folder away here.
        plat::removeFolder(folder);
        return 0;
    }
    return 1;
}

// With silent set, target "/opt/app", first folder "/opt/app" and pid 41, the result is --selfcopy
// --silent --target /opt/app --orig-dir /opt/app --parent-pid 41.
std::vector<std::string> buildSelfCopyArguments(const UninstallOptions& o, const std::string& firstFolder,
                                                uint32_t ownPid) {
    std::vector<std::string> args{"--selfcopy"};
    if (o.silent) args.push_back("--silent");
    const std::pair<const char*, std::string> values[] = {
        {"--target", o.target},    {"--regkey", o.regKey},     {"--uninstallkey", o.uninstallKey},
        {"--status", o.statusFile}, {"--orig-dir", firstFolder},
    };
    for (const auto& [name, value] : values) {
        // Skips the flag together with its value, so that a flag is never followed by the next
        // flag in place of a value.
        if (value.empty()) continue;
        args.push_back(name);
        args.push_back(value);
    }
    // Goes in as a bare word, with no flag before it.
    if (!o.uninstallDat.empty()) args.push_back(o.uninstallDat);
    args.push_back("--parent-pid");
    args.push_back(std::to_string(ownPid));
    return args;
}

int runSilentRemoval(std::string& message) {
    const UninstallerPlace& p = s_uninstallerPlace;
    // The data file and the product are looked up before the current folder changes below; the
    // removal then works from what s_product holds.
    const std::string dat = uninstallDatPath(s_uninstallOptions, p.startFolder);
    lookupProductRegistry(s_uninstallOptions, dat, p.firstFolder, p.programFolder, s_product);
    // Out of the install folder, so that it is not in use.
    plat::setCurrentFolder(plat::temporaryFolder());
    return removeEverything(s_product.installFolder, s_product.productKey, s_product.uninstallKey, s_product.title,
                            message);
}

bool writeStatusFile(int success, const std::string& message) {
    const std::string& path = s_uninstallOptions.statusFile;
    // No status file asked for counts as success, since the caller turns false into exit code 1.
    if (path.empty()) return true;
    std::string text = std::string(success ? "OK" : "FAIL") + "\r\n" + message + "\r\n";
    // Cuts from the end, so the OK or FAIL line at the front survives a long message.
    if (text.size() > 2047) text.resize(2047);
    // Cleared first so that an older error is not reported for this write; a failure that sets no
    // errno is reported as EIO.
    errno = 0;
    if (plat::writeFileAtomically(path, text.data(), text.size())) return true;
    const int error = errno ? errno : EIO;
    std::fprintf(stderr, "Sweepaway: cannot write %s (error %d: %s)\n", path.c_str(), error,
                 plat::errorText(error).c_str());
    return false;
}

// There is no delete-at-reboot to mark the copy with; a running program's file can be
// deleted, so the copy removes itself and its private folder as it ends.
void scheduleSelfDelete() {
    const std::string& program = s_uninstallerPlace.programFile;
    const std::string folder = folderOf(program);
    const std::string folderName = folder.substr(folder.rfind('/') + 1);
    // All four conditions must hold before anything is deleted: a known program file, a folder
    // directly under the temporary folder, the copy's prefix, and the copy's file name. An
    // uninstaller started from "/opt/app" fails the folder test and stays.
    if (program.empty() || folder.substr(0, folder.rfind('/')) != plat::temporaryFolder() ||
        folderName.compare(0, std::char_traits<char>::length(kCopyFolderPrefix), kCopyFolderPrefix) != 0 ||
        program.substr(program.rfind('/') + 1) != kCopyName)
        return;
    int error = 0;
    plat::removeFileRetry(program, error);
    plat::removeFolder(folder);
}

int UninstallerMain(const std::vector<std::string>& args) {
    UninstallOptions& o = s_uninstallOptions;
    if (!parseUninstallerCommandLine(args, o)) {
        std::fprintf(stderr, "Sweepaway: %s\n", o.error.c_str());
        writeStatusFile(0, o.error);
        return 1;
    }
    takePlace(o);
    // Waits at most 10 seconds and goes on either way, as the result is not looked at.
    if (o.hasParentPid) plat::waitForProcessEnd(o.parentPid, kParentWaitMs);

    // A process that is already the copy must not copy itself again, or the handover would never
    // end.
    if (!o.selfCopy && !o.noSelfCopy) {
        std::string copy, folder;
        if (makeSelfCopy(copy, folder)) {
            // The copy works in its private folder: every path this process would read or
            // write there ("uninstall.dat", found here or given relative, the target and the
            // status file) travels whole.
            UninstallOptions forCopy = o;
            forCopy.uninstallDat = uninstallDatPath(o, s_uninstallerPlace.startFolder);
            for (std::string* path : {&forCopy.uninstallDat, &forCopy.target, &forCopy.statusFile})
                if (!path->empty()) *path = plat::absoluteNativePath(*path);
            if (plat::startProgram(copy,
                                   buildSelfCopyArguments(forCopy, s_uninstallerPlace.firstFolder, plat::processId()),
                                   folder))
                return 0;
            // The copy exists but did not start: it is removed, and this process carries on with
            // the removal below, as it does when no copy could be made.
            int error = 0;
            plat::removeFileRetry(copy, error);
            plat::removeFolder(folder);
        }
    }
    if (o.silent) {
        std::string message;
        const int ok = runSilentRemoval(message);
        // Whoever asked for the status file waits for it: without it the run failed them.
        const bool told = writeStatusFile(ok, message);
        if (o.selfCopy) scheduleSelfDelete();
        // A removal that worked still exits with 1 when its status file could not be written.
        return ok && told ? 0 : 1;
    }
    const int code = runUninstallerWindow();
    if (o.selfCopy) scheduleSelfDelete();
    return code;
}
