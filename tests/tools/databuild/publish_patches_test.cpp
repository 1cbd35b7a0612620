// The demo patches as the builder publishes them for the patch server, and the key-store
// entry that names a demo installation. (The launcher applying them is tests/road.)
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "platform/fs.h"
#include "platform/keystore.h"
#include "platform/sha256.h"
#include "testkit/temp_dir.h"
#include "tests/tools/databuild/source_folder.h"
#include "tools/databuild/steps.h"

namespace {

TEST(DemoPatches, EachVersionAfterTheFirstIsAnArchiveTheManifestNamesWithItsSizeAndHash) {
    testkit::TempDir dir;
    ASSERT_TRUE(databuild::publishDemoPatches(dir.file("web"), demoSourceFolder()));
    std::istringstream manifest(dir.read("web/manifest.txt"));
    int expected = databuild::kDemoFirstVersion + 1;
    for (std::string line; std::getline(manifest, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        int version = 0;
        long long size = 0;
        std::string hash;
        ASSERT_TRUE(fields >> version >> size >> hash) << line;
        EXPECT_EQ(version, expected++);
        char name[32];
        std::snprintf(name, sizeof name, "web/%.4d.nux", version);
        std::vector<uint8_t> archive;
        ASSERT_TRUE(plat::readWholeFile(dir.file(name), archive)) << name;
        EXPECT_EQ(static_cast<long long>(archive.size()), size);
        EXPECT_EQ(plat::sha256Hex(archive.data(), archive.size()), hash);
    }
    EXPECT_EQ(expected, databuild::kDemoLatestVersion + 1);
    // The notice the launcher shows beside the archives is the source's.
    std::ifstream notice(demoSourceFolder() + "/notice.txt", std::ios::binary);
    EXPECT_EQ(dir.read("web/update.txt"), std::string(std::istreambuf_iterator<char>(notice), {}));
    // So is the homepage the launcher's button opens.
    std::ifstream homepage(demoSourceFolder() + "/homepage.html", std::ios::binary);
    EXPECT_EQ(dir.read("web/homepage.html"), std::string(std::istreambuf_iterator<char>(homepage), {}));
}

TEST(DemoPatches, RegisteringNamesTheFolderAsTheInstallation) {
    testkit::TempDir dir;
    plat::setKeyStorePath(dir.file("registry.txt"));
    EXPECT_FALSE(databuild::registerDemoInstall(dir.file("missing")));
    ASSERT_TRUE(databuild::registerDemoInstall(dir.path()));
    std::string path;
    EXPECT_TRUE(plat::readString(plat::kRootCurrentUser, databuild::kInstallKey, "Path", path));
    EXPECT_EQ(path, dir.path());
}

}  // namespace
