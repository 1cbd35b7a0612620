// The removal on a generated installation: what goes, what stays, and the folders it
// refuses whatever the key store or the command line says.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

#include "platform/clock.h"
#include "platform/keystore.h"
#include "platform/native_paths.h"
#include "tools/uninstaller/product_registry.h"
#include "tools/uninstaller/removal.h"
#include "testkit/file_modes.h"
#include "testkit/uninstall_install.h"

namespace {

using testkit::kSandboxProductKey;
using testkit::kSandboxUninstallKey;
using testkit::listTree;

// Runs the uninstaller's removal against a sandbox of folders and registry keys and checks both
// what disappears and what survives. Most tests build an installation, take a listTree snapshot of
// what must stay, call removeEverything or safeDeleteFolder, and compare afterwards. A result of 1
// means done, while 0 comes with a message naming what was refused or left. The steps of
// removeEverything are independent: a refused folder or key must not keep the shortcuts and the
// other keys from going.
class Removal : public ::testing::Test {
protected:
    // The manual clock is set before each test body, so timed waits that use the platform clock do
    // not depend on real time.
    void SetUp() override { plat::useManualClock(); }
    testkit::UninstallSandbox box;
    // This initializer calls box.path(), so box has to stay declared above it: members are
    // initialized in the order of their declaration.
    std::string game = box.path("games/Dusk Vale");
};

TEST_F(Removal, RemovesTheInstallationItsKeysAndItsDesktopEntries) {
    box.makeInstallFolder(game);
    box.registerInstallation(game);
    // This entry, the file in the configuration folder and the registry key beside the product's
    // are neighbours of things that get deleted. They catch a removal that clears a whole folder
    // or the parent key.
    box.write("home/Desktop/Other Game.desktop", "[Desktop Entry]\n");
    box.write("home/.config/duskvale/other.txt", "kept");
    plat::writeString(plat::kRootCurrentUser, "software\\Fenwick Softworks\\Other", "Path", "/x");

    std::string message;
    ASSERT_EQ(removeEverything(game, kSandboxProductKey, kSandboxUninstallKey, "DUSK VALE", message), 1) << message;
    EXPECT_EQ(message, "");
    EXPECT_FALSE(plat::keyExists(plat::kRootCurrentUser, kSandboxProductKey));
    EXPECT_FALSE(plat::keyExists(plat::kRootCurrentUser, std::string(kSandboxProductKey) + "\\Patch"));
    EXPECT_FALSE(plat::keyExists(plat::kRootCurrentUser, kSandboxUninstallKey));
    EXPECT_TRUE(plat::keyExists(plat::kRootCurrentUser, "software\\Fenwick Softworks\\Other"));
    EXPECT_EQ(listTree(box.path("games")), (std::vector<std::string>{". dir"}));
    // A listTree entry gives name, kind and, for files, the size: "[Desktop Entry]" and its
    // newline make 16 bytes.
    EXPECT_EQ(listTree(box.desktop()), (std::vector<std::string>{". dir", "Other Game.desktop file 16"}));
    EXPECT_EQ(listTree(box.programs()), (std::vector<std::string>{". dir"}));
    EXPECT_EQ(listTree(box.commonPrograms()), (std::vector<std::string>{". dir"}));
    EXPECT_EQ(box.path("home/.config/duskvale/other.txt").empty(), false);
    EXPECT_EQ(access(box.path("home/.config/duskvale/other.txt").c_str(), F_OK), 0);
}

TEST_F(Removal, ALinkInsideTheInstallationGoesWithoutTouchingItsTarget) {
    box.makeInstallFolder(game);
    box.write("elsewhere/saves/slot1.sav", "precious");
    box.write("elsewhere/notes.txt", "also precious");
    // One link leads to a folder and one to a file. A recursive delete that followed the first
    // would empty "elsewhere", so links have to be unlinked as entries and not entered.
    ASSERT_EQ(symlink(box.path("elsewhere").c_str(), (game + "/saves").c_str()), 0);
    ASSERT_EQ(symlink(box.path("elsewhere/notes.txt").c_str(), (game + "/notes.txt").c_str()), 0);
    const auto before = listTree(box.path("elsewhere"));

    std::string message;
    EXPECT_EQ(safeDeleteFolder(game, message), 1) << message;
    EXPECT_EQ(access(game.c_str(), F_OK), -1);
    EXPECT_EQ(listTree(box.path("elsewhere")), before);
}

TEST_F(Removal, AnInstallFolderThatIsALinkLosesOnlyTheLink) {
    box.makeInstallFolder(box.path("real/Dusk Vale"));
    // Here the path given is itself the link. Resolving it first and deleting the result would
    // destroy the real installation, which the snapshot of "real" would show.
    ASSERT_EQ(symlink(box.path("real/Dusk Vale").c_str(), box.path("Dusk Vale link").c_str()), 0);
    const auto before = listTree(box.path("real"));
    std::string message;
    EXPECT_EQ(safeDeleteFolder(box.path("Dusk Vale link"), message), 1) << message;
    EXPECT_EQ(listTree(box.path("real")), before);
}

TEST_F(Removal, QuotedRelativeAndMissingFoldersAreHandled) {
    box.makeInstallFolder(game);
    testkit::ScopedCurrentDir cd(box.path("games"));
    std::string message;
    // The argument has quotes, a trailing separator and no leading folder. All three have to be
    // dealt with before the path means the installation, and the relative part depends on the
    // current folder set above.
    EXPECT_EQ(safeDeleteFolder("\"Dusk Vale/\"", message), 1) << message;
    EXPECT_EQ(access(game.c_str(), F_OK), -1);
    EXPECT_EQ(safeDeleteFolder(game, message), 1) << "a folder that is not there is already removed";
    // An empty path is a failure, unlike a missing folder: it must not be taken for the current
    // folder or for work already done.
    EXPECT_EQ(safeDeleteFolder("", message), 0);
    EXPECT_EQ(message, "install folder is empty");
}

TEST_F(Removal, RefusesEveryFolderThatIsNotAnInstallationOrMustNeverGo) {
    box.makeInstallFolder(game);
    box.registerInstallation(game);
    // Folders that look like an installation but must never be deleted.
    for (const char* protectedFolder : {"home", "home/.local/share", "tmp", "home/Desktop"})
        box.write(std::string(protectedFolder) + "/version.ini", "[Version]\n");
    box.write("plain/file.txt", "not a game");
    // A refused folder does not stop the other steps: the shortcuts and keys go with the
    // first try, and nothing else of the tree is touched by any of them.
    const auto before = testkit::withoutShortcutsAndKeys(listTree(box.root()));

    const std::string refused[] = {
        box.home(),                       // the home folder
        box.home() + "/",                 // the same with a separator
        box.path("home/.local/share"),    // a protected XDG folder
        box.path("home/.local"),          // above one
        box.path("tmp"),                  // the temporary folder
        box.desktop(),                    // the desktop
        box.path("games"),                // the parent of the installation
        box.root(),                       // above the home folder
        box.path("plain"),                // no game files in it
        box.path("plain/file.txt"),       // a file
        game + "/../../home",             // the home folder through ".."
        "/",
        "/usr",
        "/usr/share/doc",
        "/etc",
        "/opt",
    };
    for (const std::string& target : refused) {
        std::string message;
        EXPECT_EQ(removeEverything(target, kSandboxProductKey, kSandboxUninstallKey, "DUSK VALE", message), 0)
            << target;
        // The message repeats the target exactly as it was passed, with its trailing separator or
        // its "..", and not the resolved path.
        EXPECT_EQ(message, "refusing to delete unsafe path: " + target);
    }
    EXPECT_EQ(testkit::withoutShortcutsAndKeys(listTree(box.root())), before);
    // The 10 bytes are "[Version]" and its newline, written above to make the desktop look like an
    // installation. The game's shortcut is gone, but the folder and this file stay.
    EXPECT_EQ(listTree(box.desktop()), (std::vector<std::string>{". dir", "version.ini file 10"}));
    EXPECT_FALSE(plat::keyExists(plat::kRootCurrentUser, kSandboxProductKey));
    EXPECT_FALSE(plat::keyExists(plat::kRootCurrentUser, kSandboxUninstallKey));
}

TEST_F(Removal, AFolderReachedThroughALinkAboveItIsJudgedWhereItReallyIs) {
    box.write("home/version.ini", "[Version]\n");
    ASSERT_EQ(symlink(box.home().c_str(), box.path("innocent").c_str()), 0);
    ASSERT_EQ(symlink(box.root().c_str(), box.path("up").c_str()), 0);
    const auto before = listTree(box.home());
    std::string message;
    // The last part, "home", is a real folder, so the rule that a link loses just itself does not
    // apply. Only resolving the link "up" above it shows that this is the home folder.
    EXPECT_EQ(safeDeleteFolder(box.path("up/home"), message), 0);
    EXPECT_EQ(listTree(box.home()), before);
    EXPECT_EQ(isUnsafePath(box.path("up/home")), 1);
}

TEST_F(Removal, KeysOutsideTheProductAreRefusedAndEverythingElseStillGoes) {
    plat::writeString(plat::kRootCurrentUser, "software\\Other Maker\\Editor", "Path", "/x");
    // The first four pairs have a bad product key: a foreign one, two that lie above the product,
    // and one with a doubled separator. The last two have a bad uninstall key: the shared parent
    // itself, and a key two levels below it.
    const std::pair<const char*, const char*> keys[] = {
        {"software\\Other Maker\\Editor", kSandboxUninstallKey},
        {"software", kSandboxUninstallKey},
        {"software\\Fenwick Softworks", kSandboxUninstallKey},
        {"software\\Fenwick Softworks\\\\Dusk Vale", kSandboxUninstallKey},
        {kSandboxProductKey, "software\\Microsoft\\Windows\\CurrentVersion\\Uninstall"},
        {kSandboxProductKey, "software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\A\\B"},
    };
    for (const auto& [product, uninstall] : keys) {
        SCOPED_TRACE(product);
        // Each round deletes the folder and one of the two keys, so the installation is built and
        // registered again before the next one.
        box.makeInstallFolder(game);
        box.registerInstallation(game);
        std::string message;
        EXPECT_EQ(removeEverything(game, product, uninstall, "DUSK VALE", message), 0);
        // Searching with rfind from position 0 can match at the start alone, so this is a prefix
        // test; the rest of the message varies with the key.
        EXPECT_EQ(message.rfind("refusing to delete registry key outside the product: ", 0), 0u) << message;
        // The refused key stays; the shortcuts, the product's own key and the folder go.
        EXPECT_TRUE(plat::keyExists(plat::kRootCurrentUser, "software\\Other Maker\\Editor"));
        // The std::string makes this a comparison of text and not of pointers. If the product key
        // was refused, the real product key stays and the uninstall key goes; if the uninstall key
        // was refused, it is the other way round.
        const bool productRefused = std::string(product) != kSandboxProductKey;
        EXPECT_EQ(plat::keyExists(plat::kRootCurrentUser, kSandboxProductKey), productRefused);
        EXPECT_EQ(plat::keyExists(plat::kRootCurrentUser, kSandboxUninstallKey), !productRefused);
        EXPECT_EQ(listTree(box.desktop()), (std::vector<std::string>{". dir"}));
        EXPECT_EQ(listTree(box.programs()), (std::vector<std::string>{". dir"}));
        EXPECT_EQ(listTree(box.commonPrograms()), (std::vector<std::string>{". dir"}));
        EXPECT_EQ(listTree(box.path("games")), (std::vector<std::string>{". dir"}));
    }
}

TEST_F(Removal, ShortcutNamesThatCouldLeaveTheirFolderFallBackToTheDefault) {
    box.write("home/Desktop/DUSK VALE.desktop", "x");
    box.write("home/secret.desktop", "not a shortcut");
    // From the desktop folder, "../secret" would reach home/secret.desktop. Such a title is
    // replaced by the default one, so the first round already deletes "DUSK VALE.desktop", and the
    // later rounds must return 1 with nothing left to delete.
    for (const char* title : {"../secret", "a/b", "c:d", "..", ""}) {
        EXPECT_EQ(removeShortcuts(title), 1);
        EXPECT_EQ(access(box.path("home/secret.desktop").c_str(), F_OK), 0) << title;
    }
    EXPECT_EQ(access(box.path("home/Desktop/DUSK VALE.desktop").c_str(), F_OK), -1);
}

TEST_F(Removal, AMenuFolderNamedAfterTheTitleIsRemovedWhole) {
    // Both entries lie in a subfolder with the title's name. The empty listing afterwards requires
    // the folder itself to go, not just the files in it.
    box.write("home/.local/share/applications/Dusk Vale/Play.desktop", "x");
    box.write("home/.local/share/applications/Dusk Vale/Settings.desktop", "x");
    EXPECT_EQ(removeShortcuts("Dusk Vale"), 1);
    EXPECT_EQ(listTree(box.programs()), (std::vector<std::string>{". dir"}));
}

TEST_F(Removal, TheProductIsFoundThroughTheCommandLineTheDatFileOrTheDefaults) {
    box.makeInstallFolder(game);
    // The key lies under the local machine root with a suffix to its name, and its path is in
    // quotes. The lookup without options has to find it there and return the path without them.
    plat::writeString(plat::kRootLocalMachine, "software\\Fenwick Softworks\\Dusk Vale(test)", "Path",
                      "\"" + game + "\"");
    plat::writeString(plat::kRootLocalMachine, "software\\Fenwick Softworks\\Dusk Vale(test)", "Title", "DV Test");

    ProductInfo p;
    lookupProductRegistry(UninstallOptions(), "", "/nowhere", "/nowhere", p);
    EXPECT_EQ(p.productKey, "software\\Fenwick Softworks\\Dusk Vale(test)");
    EXPECT_EQ(p.installFolder, game);
    EXPECT_EQ(p.title, "DV Test");
    EXPECT_EQ(p.uninstallKey, kSandboxUninstallKey);

    UninstallOptions o;
    o.regKey = "software\\Fenwick Softworks\\Dusk Vale Missing";
    // The same ProductInfo is passed again, so values of the previous lookup must be replaced: the
    // title goes from "DV Test" back to the default because the given key has none.
    lookupProductRegistry(o, "", game, "/nowhere", p);
    EXPECT_EQ(p.productKey, o.regKey);
    EXPECT_EQ(p.title, "DUSK VALE");
    EXPECT_EQ(p.installFolder, game) << "the first process's folder is an installation";
    lookupProductRegistry(o, "", "/nowhere", "/nowhere", p);
    EXPECT_EQ(p.installFolder, "");
    o.target = box.path("elsewhere");
    // Both folders passed here are an installation, yet the target from the command line comes
    // first.
    lookupProductRegistry(o, "", game, game, p);
    EXPECT_EQ(p.installFolder, o.target);
}

// Uses lstat, so a link would give its own mode and not its target's. The mask keeps the set-id
// and sticky bits as well as the permissions, and a missing entry gives 0.
mode_t modeOf(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// Builds the ending expected in failure messages from the error number and the C library's text
// for it, so the tests need not spell that text out.
std::string errorPart(int error) {
    return " (error " + std::to_string(error) + ": " + std::strerror(error) + ")";
}

// An entry the removal may delete but whose folder outside the installation refuses to
// give it up stays, and is reported; that folder keeps its mode. The installation's own
// read-only items go.
TEST_F(Removal, NothingOutsideTheInstallationIsChangedToLetAnEntryGo) {
    const std::string shortcut = box.desktop() + "/DUSK VALE.desktop";
    const struct {
        const char* name;
        // Deleting an entry needs write permission on the folder that holds it, not on the entry.
        // That is why a read-only desktop keeps its shortcut, while a read-only shortcut in a
        // writable desktop still goes.
        std::string readOnly;  // made read-only before the removal
        int result;
        std::string message;
        bool folderGone, shortcutGone;
    } cases[] = {
        {"the installation's parent", box.path("games"), 0, "cannot delete " + game + errorPart(EACCES), false, true},
        {"the desktop", box.desktop(), 0, "cannot delete " + shortcut + errorPart(EACCES), true, false},
        {"the shortcut itself", shortcut, 1, "", true, true},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        box.makeInstallFolder(game);
        box.registerInstallation(game);
        // Folders get 0555 so that they can still be entered and listed but not changed; files get
        // 0444.
        const bool folder = plat::entryKind(k.readOnly) == plat::EntryKind::Folder;
        ASSERT_EQ(chmod(k.readOnly.c_str(), folder ? 0555 : 0444), 0);
        const std::string outside[] = {box.path("games"), box.desktop(), box.programs(), box.commonPrograms(),
                                       box.path("home/.config/duskvale"), shortcut};
        // Modes are taken after the chmod and in the order of the outside array, so that before[i]
        // and outside[i] belong together in the check below.
        std::vector<mode_t> before;
        for (const std::string& p : outside) before.push_back(modeOf(p));
        std::string message;
        {
            // The inner block ends the life of this object right after the removal, before the
            // checks and the clean-up that needs write access again.
            testkit::ModesApply modes;
            EXPECT_EQ(removeEverything(game, kSandboxProductKey, kSandboxUninstallKey, "DUSK VALE", message),
                      k.result);
        }
        EXPECT_EQ(message, k.message);
        for (size_t i = 0; i < std::size(outside); ++i)
            if (access(outside[i].c_str(), F_OK) == 0) {
                // Entries that were removed are skipped, since modeOf would give 0 for them. What
                // survived must have its mode unchanged, even where a looser mode would have let
                // the delete succeed.
                EXPECT_EQ(modeOf(outside[i]), before[i]) << outside[i];
            }
        EXPECT_EQ(access(game.c_str(), F_OK) != 0, k.folderGone);
        EXPECT_EQ(access(shortcut.c_str(), F_OK) != 0, k.shortcutGone);
        EXPECT_FALSE(plat::keyExists(plat::kRootCurrentUser, kSandboxProductKey));
        // Write permission has to come back before deleteTree, or a read-only "games" would keep
        // the installation and the next round would not start clean. In the shortcut case the file
        // is already gone, and the failing chmod does not matter.
        chmod(k.readOnly.c_str(), folder ? 0755 : 0644);
        plat::RemovalFailure cleanup;
        deleteTree(game, cleanup);
    }
}

// A folder bound into the installation from elsewhere (the same file system) is a mount
// point: the removal neither enters it nor empties it, and names it as what stayed. The
// mount is made in a mount namespace of a child process of its own, so nothing of it
// outlives the test.
TEST_F(Removal, AFolderMountedInsideTheInstallationIsLeftAsItIs) {
    box.makeInstallFolder(game);
    box.write("elsewhere/saves/slot1.sav", "precious");
    const std::string mountPoint = game + "/saves";
    ASSERT_EQ(mkdir(mountPoint.c_str(), 0755), 0);
    const auto before = listTree(box.path("elsewhere"));
    // The removal runs in a child process, whose failed expectations would not reach this one, so
    // its result and message come back as text through this pipe.
    int report[2];
    ASSERT_EQ(pipe(report), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        close(report[0]);
        // The ids are read before unshare, because in a new user namespace without a mapping the
        // process no longer sees its own numbers.
        const uid_t uid = geteuid();
        const gid_t gid = getegid();
        // Root mounts in a namespace of its own; another user in a user namespace, as itself.
        bool ready = unshare(uid == 0 ? CLONE_NEWNS : CLONE_NEWUSER | CLONE_NEWNS) == 0;
        // Sends the text in a single write and counts a short write as failure, since the kernel
        // takes an id map in one write.
        const auto put = [](const char* file, const std::string& text) {
            const int fd = open(file, O_WRONLY);
            const bool ok = fd >= 0 && write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
            if (fd >= 0) close(fd);
            return ok;
        };
        // Without privileges, setgroups has to be denied before gid_map may be written. The map "0
        // 1000 1" makes user 1000 outside appear as 0 inside, for one id.
        if (ready && uid != 0)
            ready = put("/proc/self/setgroups", "deny") && put("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") &&
                    put("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1");
        // The whole mount tree is made private first; otherwise the bind mount could spread to the
        // namespace this one was copied from.
        ready = ready && mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
                mount(box.path("elsewhere").c_str(), mountPoint.c_str(), nullptr, MS_BIND, nullptr) == 0;
        // Code 10 means the mount could not be set up and turns into a skipped test; 11 means the
        // report could not be sent and fails it. _exit leaves without running the fixture's
        // destructors in the child.
        if (!ready) _exit(10);
        std::string message;
        const int result = safeDeleteFolder(game, message);
        const std::string text = std::to_string(result) + "\n" + message;
        if (write(report[1], text.data(), text.size()) < 0) _exit(11);
        _exit(0);
    }
    // The parent's copy of the write end has to be closed, or the read loop below would wait
    // forever for the end of the data.
    close(report[1]);
    std::string text;
    char buf[4096];
    // The pipe is emptied before waitpid, so the child cannot hang on a full pipe while the parent
    // waits for it to end.
    for (ssize_t n; (n = read(report[0], buf, sizeof buf)) > 0;) text.append(buf, static_cast<size_t>(n));
    close(report[0]);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 10) GTEST_SKIP() << "no mount namespace can be made here";
    ASSERT_EQ(WEXITSTATUS(status), 0);
    // The first line is the result 0, then comes the message. EBUSY is what the kernel answers
    // when a mount point is removed.
    EXPECT_EQ(text, "0\ncannot delete " + mountPoint + errorPart(EBUSY));
    EXPECT_EQ(listTree(box.path("elsewhere")), before);
    // The installation's own files went; only the mount point's folder is left of it.
    EXPECT_EQ(listTree(game), (std::vector<std::string>{". dir", "saves dir"}));
}

}  // namespace
