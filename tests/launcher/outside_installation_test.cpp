// Nothing outside the installation changes: a patch run of the launcher against the local
// servers and then a silent removal by the uninstaller, around an installation that lies
// beside a neighbour's folder, under a desktop with its own files and a key store holding
// other programs' keys. Only the installation, the product's keys and its shortcuts may
// change.
#include <dirent.h>
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>

#include <algorithm>
#include <memory>
#include <fstream>
#include <sstream>

#include "launcher/version_files.h"
#include "launcher_fixture.h"
#include "platform/fs.h"
#include "testkit/http_servers.h"
#include "testkit/patch_publisher.h"
#include "testkit/patch_server.h"
#include "testkit/uninstall_install.h"
#include "tools/uninstaller/uninstall_args.h"
#include "tools/uninstaller/uninstaller_app.h"
#include "tools/uninstaller/product_registry.h"

namespace {

// Every entry below folder with its mode and, for a file, its bytes; a link with its target.
void snapshotInto(const std::string& base, const std::string& rel, const std::vector<std::string>& skipped,
                  std::vector<std::string>& out) {
    const std::string full = rel.empty() ? base : base + "/" + rel;
    if (std::find(skipped.begin(), skipped.end(), full) != skipped.end()) return;
    struct stat st;
    if (lstat(full.c_str(), &st) != 0) return;
    std::ostringstream line;
    line << (rel.empty() ? "." : rel) << " mode " << std::oct << (st.st_mode & 07777);
    if (S_ISREG(st.st_mode)) {
        std::ifstream in(full, std::ios::binary);
        line << " file " << std::string(std::istreambuf_iterator<char>(in), {});
    } else if (S_ISLNK(st.st_mode)) {
        line << " link";
    }
    out.push_back(line.str());
    if (!S_ISDIR(st.st_mode)) return;
    std::vector<std::string> names;
    if (DIR* d = opendir(full.c_str())) {
        while (dirent* e = readdir(d))
            if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) names.push_back(e->d_name);
        closedir(d);
    }
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) snapshotInto(base, rel.empty() ? name : rel + "/" + name, skipped, out);
}

std::vector<std::string> snapshot(const std::string& folder, const std::vector<std::string>& skipped) {
    std::vector<std::string> out;
    snapshotInto(folder, "", skipped, out);
    return out;
}

class OutsideInstallation : public LauncherTest {
protected:
    void SetUp() override {
        LauncherTest::SetUp();
        plat::setKeyStorePath(box.path("home/.config/duskvale/registry.txt"));
        testkit::writeLauncherSprites(program);
        resetUninstallOptions();
        resetUninstallerPlace();
        resetProduct();
    }
    void TearDown() override {
        resetUninstallOptions();
        resetUninstallerPlace();
        resetProduct();
        LauncherTest::TearDown();
    }
    testkit::UninstallSandbox box;
};

// The test's own servers and published patches lie outside the sandbox, whose temporary
// folder is the programs' own.
class OutsideTheSandbox {
public:
    explicit OutsideTheSandbox(const std::string& folder) : saved_(std::getenv("TMPDIR")) {
        setenv("TMPDIR", folder.c_str(), 1);
    }
    ~OutsideTheSandbox() { setenv("TMPDIR", saved_.c_str(), 1); }

private:
    std::string saved_;
};

TEST_F(OutsideInstallation, APatchRunAndARemovalChangeNothingBesideTheInstallation) {
    // The launcher and the uninstaller change the current folder; the test's own comes back.
    testkit::ScopedCurrentDir cd(box.root());
    const std::string game = box.path("games/Dusk Vale");
    testkit::writeInstallFolder(game, 100);
    box.registerInstallation(game);
    testkit::registerInstallFolder(kTestProductKey, game);
    // What lies around it: a neighbour in the same parent, a read-only folder there, the
    // desktop's other files, a read-only desktop file, and other programs' keys.
    box.write("games/Neighbour/save.dat", "the neighbour's");
    box.write("games/notes.txt", "beside the installation");
    box.write("games/Locked/inside.txt", "in a read-only folder");
    chmod(box.path("games/Locked").c_str(), 0555);
    box.write("home/Desktop/Other Game.desktop", "[Desktop Entry]\n");
    box.write("home/Desktop/readonly.txt", "read-only");
    chmod(box.path("home/Desktop/readonly.txt").c_str(), 0444);
    chmod(box.path("games").c_str(), 0750);
    const std::string otherKey = "software\\Other Maker\\Editor";
    plat::writeString(plat::kRootCurrentUser, otherKey, "Path", "/opt/editor");
    plat::writeString(plat::kRootLocalMachine, "software\\Fenwick Softworks\\Other Game", "Path", "/opt/other");

    const std::string keyStore = box.path("home/.config/duskvale/registry.txt");
    const std::string shortcut = box.desktop() + "/DUSK VALE.desktop";
    const std::vector<std::string> shortcuts = {shortcut, box.programs() + "/DUSK VALE.desktop",
                                                box.commonPrograms() + "/DUSK VALE.desktop"};
    std::vector<std::string> mayChange = {game, keyStore};
    mayChange.insert(mayChange.end(), shortcuts.begin(), shortcuts.end());
    const auto before = snapshot(box.root(), mayChange);
    const auto otherKeysAreAsTheyWere = [&] {
        std::string value;
        EXPECT_TRUE(plat::readString(plat::kRootCurrentUser, otherKey, "Path", value));
        EXPECT_EQ(value, "/opt/editor");
        EXPECT_TRUE(plat::readString(plat::kRootLocalMachine, "software\\Fenwick Softworks\\Other Game", "Path", value));
        EXPECT_EQ(value, "/opt/other");
    };

    // A patch run from 100 to 102.
    std::unique_ptr<testkit::TempDir> published;
    std::unique_ptr<testkit::WebServer> server;
    {
        OutsideTheSandbox outside(dir.path());
        published = std::make_unique<testkit::TempDir>();
        testkit::writeManifest(published->path(), testkit::publishPatches(published->path(), {101, 102}, 3000));
        server = std::make_unique<testkit::WebServer>(published->path());
    }
    const testkit::WebServer& web = *server;
    if (!web.installed()) GTEST_SKIP() << "no local web server: " << web.missing();
    ASSERT_TRUE(web.ready()) << web.missing();
    testkit::TestServer query;
    testkit::writeLauncherIni(program, "127.0.0.1", query.port());
    testkit::servePatchQuery(query, testkit::buildPatchReply(102, 0, web.httpUrl(), ""));
    ASSERT_EQ(launcherAppInit("\"/opt/Startgate\"", program + "/"), 1);
    ASSERT_TRUE(pumpUntil(&query, [] {
        s_launcherCanvas.Idle();
        return s_launcherPage.m_buttons.IsEnabled(kButtonStart);
    })) << "state " << s_launcherPage.m_launcherState;
    s_launcherPage.joinPatchWorker();  // all the worker writes is written before it is read
    EXPECT_EQ(readInstalledVersion(game, 0), 102);
    plat::destroyWindow(s_launcherCanvas.m_hWnd);
    EXPECT_EQ(snapshot(box.root(), mayChange), before) << "after the patch run";
    for (const std::string& s : shortcuts) EXPECT_TRUE(plat::fileExists(s)) << s;
    otherKeysAreAsTheyWere();

    // The uninstaller's silent removal of the same installation.
    EXPECT_EQ(UninstallerMain({"--silent", "--no-selfcopy", "--target", game, "--regkey", kTestProductKey}), 0);
    EXPECT_FALSE(plat::folderExists(game));
    EXPECT_FALSE(plat::keyExists(plat::kRootCurrentUser, kTestProductKey));
    for (const std::string& s : shortcuts) EXPECT_FALSE(plat::fileExists(s)) << s;
    EXPECT_EQ(snapshot(box.root(), mayChange), before) << "after the removal";
    otherKeysAreAsTheyWere();
    chmod(box.path("games/Locked").c_str(), 0755);
}

}  // namespace
