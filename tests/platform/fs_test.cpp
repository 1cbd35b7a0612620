#include "platform/fs.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "testkit/temp_dir.h"

namespace {

TEST(GamePaths, ResolveEitherSeparatorWithoutRegardToCase) {
    testkit::TempDir dir;
    dir.write("data/ui/integrateduI.dat", "layout");
    testkit::ScopedCurrentDir cd(dir.path());

    FILE* f = plat::openFile("Data\\UI\\IntegratedUI.dat", "rb");
    ASSERT_NE(f, nullptr);
    char buf[16] = {};
    EXPECT_EQ(fread(buf, 1, sizeof buf, f), 6u);
    fclose(f);
    EXPECT_STREQ(buf, "layout");
    EXPECT_TRUE(plat::fileExists("DATA/UI/INTEGRATEDUI.DAT"));
    EXPECT_TRUE(plat::folderExists("Data\\Ui"));
    EXPECT_FALSE(plat::fileExists("Data\\UI"));
    EXPECT_EQ(plat::fileSize("data\\UI\\integratedui.dat"), 6);
}

TEST(GamePaths, NewFilesKeepTheirNameInsideExistingFoldersOfAnyCase) {
    testkit::TempDir dir;
    dir.write("Data/keep.txt", "");
    testkit::ScopedCurrentDir cd(dir.path());
    FILE* f = plat::openFile("data\\New.txt", "wb");
    ASSERT_NE(f, nullptr);
    fclose(f);
    struct stat st;
    EXPECT_EQ(stat((dir.path() + "/Data/New.txt").c_str(), &st), 0);
}

TEST(GamePaths, JapaneseNamesGoToDiskAsUtf8AndComeBackAsGameText) {
    testkit::TempDir dir;
    testkit::ScopedCurrentDir cd(dir.path());
    const std::string name = "\x83\x65\x83\x58\x83\x67.txt";  // テスト.txt in Shift-JIS
    FILE* f = plat::openFile(name.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    fclose(f);
    struct stat st;
    EXPECT_EQ(stat((dir.path() + "/\xe3\x83\x86\xe3\x82\xb9\xe3\x83\x88.txt").c_str(), &st), 0);
    std::vector<plat::DirEntry> entries;
    ASSERT_TRUE(plat::listFolder("*.txt", entries));
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].name, name);
}

TEST(GamePaths, CurrentFolderComesBackInGameForm) {
    testkit::TempDir dir;
    testkit::ScopedCurrentDir cd(dir.path());
    std::string cur = plat::currentFolder();
    EXPECT_EQ(cur.find('/'), std::string::npos);
    EXPECT_TRUE(plat::setCurrentFolder(cur));
    EXPECT_EQ(plat::nativePath(cur), dir.path());
}

TEST(Wildcards, MatchAsThePlatformListingDoes) {
    struct Case {
        const char* pattern;
        const char* name;
        bool match;
    } cases[] = {
        {"*.*", "noext", true},     {"*.*", "a.b", true},       {"*", "x", true},
        {"*.spr", "HERO.SPR", true}, {"*.spr", "hero.sprx", false}, {"a?c", "abc", true},
        {"a?c", "ac", false},       {"save.*", "save", true},   {"*a*b*c", "xaybzc", true},
        {"*a*b*c", "xaybz", false}, {"", "a", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(plat::wildcardMatch(c.pattern, c.name), c.match) << c.pattern << " vs " << c.name;
}

TEST(Listing, ReportsFilesAndFoldersButNotDotEntries) {
    testkit::TempDir dir;
    dir.write("a.txt", "12345");
    dir.write("sub/b.txt", "");
    std::vector<plat::DirEntry> entries;
    ASSERT_TRUE(plat::listFolder(dir.path() + "\\*.*", entries));
    ASSERT_EQ(entries.size(), 2u);
    for (const auto& e : entries) {
        if (e.name == "a.txt") {
            EXPECT_FALSE(e.isFolder);
            EXPECT_EQ(e.size, 5u);
        } else {
            EXPECT_EQ(e.name, "sub");
            EXPECT_TRUE(e.isFolder);
        }
    }
    EXPECT_FALSE(plat::listFolder(dir.path() + "/missing/*.*", entries));
}

TEST(OutsideNames, StayInsideTheirFolder) {
    struct Case {
        const char* name;
        bool ok;
    } cases[] = {
        {"data\\map\\a.rmd", true}, {"a/b/c.txt", true},   {"..\\evil.exe", false},
        {"data/../../x", false},    {"/etc/passwd", false}, {"\\windows\\x", false},
        {"C:\\x.dll", false},       {"", false},            {"a\\..", false},
    };
    for (const Case& c : cases) {
        std::string joined;
        EXPECT_EQ(plat::joinInside("game", c.name, joined), c.ok) << c.name;
        if (c.ok) {
            EXPECT_EQ(joined, std::string("game\\") + c.name);
        }
    }
}

TEST(RemoveTree, DeletesEverythingButNeverFollowsALink) {
    testkit::TempDir outside;
    outside.write("precious.txt", "keep me");
    testkit::TempDir dir;
    dir.write("tree/a/b.txt", "x");
    dir.write("tree/c.txt", "y");
    ASSERT_EQ(symlink(outside.path().c_str(), (dir.path() + "/tree/a/link").c_str()), 0);
    ASSERT_TRUE(plat::setReadOnly(dir.file("tree/c.txt"), true));
    EXPECT_TRUE(plat::isReadOnly(dir.file("tree/c.txt")));

    EXPECT_TRUE(plat::removeTree(dir.file("tree")));
    EXPECT_FALSE(plat::folderExists(dir.file("tree")));
    EXPECT_EQ(outside.read("precious.txt"), "keep me");
}

TEST(AtomicWrite, ReplacesTheFileWholeAndLeavesNoTemporary) {
    testkit::TempDir dir;
    dir.write("config.cfg", "old contents that are longer");
    ASSERT_TRUE(plat::writeFileAtomically(dir.file("config.cfg"), "new", 3));
    EXPECT_EQ(dir.read("config.cfg"), "new");
    std::vector<plat::DirEntry> entries;
    ASSERT_TRUE(plat::listFolder(dir.path() + "/*", entries));
    EXPECT_EQ(entries.size(), 1u);
    EXPECT_FALSE(plat::writeFileAtomically(dir.file("missing/x.cfg"), "a", 1));
}

}  // namespace
