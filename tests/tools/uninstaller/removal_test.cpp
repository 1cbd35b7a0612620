// The removal on a generated installation: what goes, what stays, and the folders it
// refuses whatever the key store or the command line says.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include "platform/clock.h"
#include "platform/keystore.h"
#include "tools/uninstaller/product_registry.h"
#include "tools/uninstaller/removal.h"
#include "testkit/uninstall_install.h"

namespace {

using testkit::kSandboxProductKey;
using testkit::kSandboxUninstallKey;
using testkit::listTree;

class Removal : public ::testing::Test {
protected:
    void SetUp() override { plat::useManualClock(); }
    testkit::UninstallSandbox box;
    std::string game = box.path("games/Dusk Vale");
};

TEST_F(Removal, RemovesTheInstallationItsKeysAndItsDesktopEntries) {
    box.makeInstallFolder(game);
    box.registerInstallation(game);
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
    EXPECT_EQ(safeDeleteFolder("\"Dusk Vale/\"", message), 1) << message;
    EXPECT_EQ(access(game.c_str(), F_OK), -1);
    EXPECT_EQ(safeDeleteFolder(game, message), 1) << "a folder that is not there is already removed";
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
        EXPECT_EQ(message, "refusing to delete unsafe path: " + target);
    }
    EXPECT_EQ(testkit::withoutShortcutsAndKeys(listTree(box.root())), before);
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
    EXPECT_EQ(safeDeleteFolder(box.path("up/home"), message), 0);
    EXPECT_EQ(listTree(box.home()), before);
    EXPECT_EQ(isUnsafePath(box.path("up/home")), 1);
}

TEST_F(Removal, KeysOutsideTheProductAreRefusedAndEverythingElseStillGoes) {
    plat::writeString(plat::kRootCurrentUser, "software\\Other Maker\\Editor", "Path", "/x");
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
        box.makeInstallFolder(game);
        box.registerInstallation(game);
        std::string message;
        EXPECT_EQ(removeEverything(game, product, uninstall, "DUSK VALE", message), 0);
        EXPECT_EQ(message.rfind("refusing to delete registry key outside the product: ", 0), 0u) << message;
        // The refused key stays; the shortcuts, the product's own key and the folder go.
        EXPECT_TRUE(plat::keyExists(plat::kRootCurrentUser, "software\\Other Maker\\Editor"));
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
    for (const char* title : {"../secret", "a/b", "c:d", "..", ""}) {
        EXPECT_EQ(removeShortcuts(title), 1);
        EXPECT_EQ(access(box.path("home/secret.desktop").c_str(), F_OK), 0) << title;
    }
    EXPECT_EQ(access(box.path("home/Desktop/DUSK VALE.desktop").c_str(), F_OK), -1);
}

TEST_F(Removal, AMenuFolderNamedAfterTheTitleIsRemovedWhole) {
    box.write("home/.local/share/applications/Dusk Vale/Play.desktop", "x");
    box.write("home/.local/share/applications/Dusk Vale/Settings.desktop", "x");
    EXPECT_EQ(removeShortcuts("Dusk Vale"), 1);
    EXPECT_EQ(listTree(box.programs()), (std::vector<std::string>{". dir"}));
}

TEST_F(Removal, TheProductIsFoundThroughTheCommandLineTheDatFileOrTheDefaults) {
    box.makeInstallFolder(game);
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
    lookupProductRegistry(o, "", game, "/nowhere", p);
    EXPECT_EQ(p.productKey, o.regKey);
    EXPECT_EQ(p.title, "DUSK VALE");
    EXPECT_EQ(p.installFolder, game) << "the first process's folder is an installation";
    lookupProductRegistry(o, "", "/nowhere", "/nowhere", p);
    EXPECT_EQ(p.installFolder, "");
    o.target = box.path("elsewhere");
    lookupProductRegistry(o, "", game, game, p);
    EXPECT_EQ(p.installFolder, o.target);
}

}  // namespace
