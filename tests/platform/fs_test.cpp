/*
 * Checks how game paths reach the disk and come back. Game text is Shift-JIS with either separator
 * and any letter case, while paths with the Unicode prefix hold UTF-8; both end up as native UTF-8
 * names. The tests work in temporary folders and often look at the disk directly, with stat or the
 * folder's own read, so that two matching mistakes in the path layer cannot cancel out. Names from
 * outside go through joinInside, which must refuse whatever would leave the given folder.
 */
#include "platform/fs.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/text_encoding.h"
#include "testkit/name_samples.h"
#include "testkit/temp_dir.h"

namespace {

TEST(GamePaths, ResolveEitherSeparatorWithoutRegardToCase) {
    testkit::TempDir dir;
    dir.write("data/ui/integrateduI.dat", "layout");
    testkit::ScopedCurrentDir cd(dir.path());

    FILE* f = plat::openFile("Data\\UI\\IntegratedUI.dat", "rb");
    ASSERT_NE(f, nullptr);
    // The buffer is zeroed and larger than the six bytes read, so the text is terminated for the
    // string comparison.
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
    // The existing part "data" resolves to "Data" on disk, while the last part exists in no case
    // and is created exactly as written.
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
    // stat gets the raw UTF-8 bytes, past the path layer, so this proves the name on disk; the
    // listing below then proves the way back to Shift-JIS.
    EXPECT_EQ(stat((dir.path() + "/\xe3\x83\x86\xe3\x82\xb9\xe3\x83\x88.txt").c_str(), &st), 0);
    std::vector<plat::DirEntry> entries;
    ASSERT_TRUE(plat::listFolder("*.txt", entries));
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].name, name);
}

// In Shift-JIS some characters have 0x5C, the code of the backslash, as their second byte: 表 is 95
// 5C. Splitting by bytes would cut such a name in two and look for a folder that does not exist.
TEST(GamePaths, NamesWhoseSecondByteIs5CStayWhole) {
    testkit::TempDir dir;
    testkit::ScopedCurrentDir cd(dir.path());
    const std::string folder = testkit::kSjisSofuto;
    const std::string file = folder + "\\" + testkit::kSjisHyoji + ".txt";
    ASSERT_TRUE(plat::makeFolder(folder));
    FILE* f = plat::openFile(file.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    fclose(f);
    struct stat st;
    EXPECT_EQ(stat((dir.path() + "/" + testkit::kUtf8Sofuto + "/" + testkit::kUtf8Hyoji + ".txt").c_str(), &st), 0);
    EXPECT_TRUE(plat::fileExists(file));
    std::vector<plat::DirEntry> entries;
    ASSERT_TRUE(plat::listFolder(folder + "\\*.txt", entries));
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].name, std::string(testkit::kSjisHyoji) + ".txt");
}

TEST(PathText, IsSplitByCharacters) {
    const std::string so = testkit::kSjisSofuto, hyo = testkit::kSjisHyoji;
    struct Case {
        std::string path;
        std::vector<std::string> parts;
        size_t lastSeparator;
        std::string trimmed;
    };
    const std::vector<Case> cases = {
        {so + "\\readme.txt", {so, "readme.txt"}, 6, so + "\\readme.txt"},
        {"a\\" + hyo, {"a", hyo}, 1, "a\\" + hyo},  // ends with a 0x5C byte, not with a separator
        {hyo + "\\/", {hyo}, 5, hyo},
        {"\x95/x", {"\x95", "x"}, 1, "\x95/x"},  // a '/' is never a second byte
        {"\\\\", {}, 1, "\\"},
        {std::string(plat::kUnicodePathPrefix) + "x", {"x"}, std::string::npos, std::string(plat::kUnicodePathPrefix) + "x"},
        {std::string(plat::kUnicodePathPrefix) + "\xc4\x80\\x\\", {"\xc4\x80", "x"}, 8,  // Ā: UTF-8 by bytes
         std::string(plat::kUnicodePathPrefix) + "\xc4\x80\\x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(plat::pathComponents(c.path), c.parts);
        EXPECT_EQ(plat::lastSeparator(c.path), c.lastSeparator);
        EXPECT_EQ(plat::withoutTrailingSeparators(c.path), c.trimmed);
    }
}

TEST(UnicodePaths, NamesReachTheDiskAsTheyStand) {
    testkit::TempDir dir;
    dir.write("Data/keep", "");
    const std::string root = plat::unicodePath(dir.path());
    EXPECT_TRUE(plat::isUnicodePath(root));
    const std::string u = testkit::kUtf8Unicode;
    std::string joined;
    std::vector<size_t> ends;
    ASSERT_TRUE(plat::joinInside(root, "data/" + u + "\\" + u + ".txt", joined, &ends));
    EXPECT_EQ(joined, root + "\\data/" + u + "\\" + u + ".txt");
    // Each entry is the offset in the joined path where a component of the name ends. One
    // separator and "data" give root + 5, the next separator and the name give root + 6 + its
    // length, and the last is the whole path. A prefix cut at ends[1] is therefore the folder that
    // has to exist before the file.
    ASSERT_EQ(ends, (std::vector<size_t>{root.size() + 5, root.size() + 6 + u.size(), joined.size()}));
    const std::string folder = joined.substr(0, ends[1]);
    ASSERT_TRUE(plat::makeFolder(folder));
    FILE* f = plat::openFile(joined.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    fputc('u', f);
    fclose(f);
    // "data" is the existing "Data"; the Unicode names are on disk byte for byte.
    EXPECT_EQ(dir.read("Data/" + u + "/" + u + ".txt"), "u");
    EXPECT_EQ(plat::fileSize(joined), 1);
    std::vector<plat::DirEntry> entries;
    ASSERT_TRUE(plat::listFolder(folder + "\\*.txt", entries));
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].name, u + ".txt");

    // Game text becomes UTF-8 once; UTF-8 is split at its separator bytes, so the 0x80 of
    // "Ā" (C4 80) before a backslash hides no "..".
    EXPECT_EQ(plat::unicodePath(std::string("x\\") + testkit::kSjisHyoji),
              std::string(plat::kUnicodePathPrefix) + "x\\" + testkit::kUtf8Hyoji);
    for (const char* hostile : {"\xc4\x80\\..\\x", "..", "/etc/x", "\\x", "C:x"}) EXPECT_FALSE(plat::joinInside(root, hostile, joined)) << hostile;
    // A bare prefix is the current folder, never the root.
    ASSERT_TRUE(plat::joinInside(plat::kUnicodePathPrefix, "x", joined));
    EXPECT_EQ(plat::nativePath(joined), "x");
}

TEST(GamePaths, CurrentFolderComesBackInGameForm) {
    testkit::TempDir dir;
    testkit::ScopedCurrentDir cd(dir.path());
    std::string cur = plat::currentFolder();
    // Game form holds no '/', yet the same text must be accepted by setCurrentFolder and turn back
    // into the native path.
    EXPECT_EQ(cur.find('/'), std::string::npos);
    EXPECT_TRUE(plat::setCurrentFolder(cur));
    EXPECT_EQ(plat::nativePath(cur), dir.path());
}

TEST(Wildcards, MatchAsThePlatformListingDoes) {
    // The less obvious rows: "*.*" also matches a name without a dot, "save.*" matches plain
    // "save", '?' needs exactly one character, and letter case is ignored. Several stars have to
    // find their letters in order, so "xaybz" fails for want of a final c.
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
    // The listing does not descend, so it holds a.txt and sub but not sub/b.txt. The loop tells
    // the entries apart by name, which keeps the test independent of their order.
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
    // A missing folder is a failure, not an empty listing.
    EXPECT_FALSE(plat::listFolder(dir.path() + "/missing/*.*", entries));
}

TEST(OutsideNames, StayInsideTheirFolder) {
    // One ".." component is enough for a refusal, even in "a\\..", which would only lead back to
    // the folder itself. An accepted name is appended unchanged after a backslash.
    struct Case {
        const char* name;
        bool ok;
    } cases[] = {
        {"data\\map\\a.rmd", true}, {"a/b/c.txt", true},   {"..\\evil.exe", false},
        {"data/../../x", false},    {"/etc/passwd", false}, {"\\windows\\x", false},
        {"C:\\x.dll", false},       {"", false},            {"a\\..", false},
        {"\x95\x5c\x8e\xa6.txt", true},  // 表示.txt
        {"\x83\x5c\x83\x74\x83\x67\\..\\..\\x", false},  // ソフト\..\..\x
    };
    for (const Case& c : cases) {
        std::string joined;
        EXPECT_EQ(plat::joinInside("game", c.name, joined), c.ok) << c.name;
        if (c.ok) {
            EXPECT_EQ(joined, std::string("game\\") + c.name);
        }
    }
}

// A lead byte takes a 0x5C after it as its second byte: that backslash separates nothing,
// but it can never hide a ".." component or carry a name out of its folder.
TEST(OutsideNames, ASecondByte5CNeverLeavesTheFolder) {
    testkit::TempDir dir;
    dir.write("game/keep", "");
    const std::string game = dir.path() + "/game";
    int accepted = 0;
    for (int lead = 0x80; lead <= 0xFF; ++lead) {
        if (!plat::isLeadByte(static_cast<unsigned char>(lead))) continue;
        const std::string l(1, static_cast<char>(lead));
        // In the fourth name the lead byte takes the first backslash and the second one separates,
        // so the ".." after it is a component. In the first name the only backslash is taken, so
        // the dots merely end a longer name.
        const std::pair<std::string, bool> names[] = {
            {l + "\\..", true},              // one character, then ".." ends the same name
            {l + "\\x", true},
            {l + "\\..\\..\\x", false},      // ".." components after the character
            {"a\\" + l + "\\\\..\\x", false},  // the character, a real separator, ".."
            {l + "/..", false},               // a '/' is never a second byte
            {l + "\\/../x", false},
        };
        for (const auto& [name, ok] : names) {
            SCOPED_TRACE(testing::PrintToString(name));
            std::string joined;
            ASSERT_EQ(plat::joinInside(game, name, joined), ok);
            if (!ok) continue;
            ++accepted;
            const std::string native = plat::nativePath(joined);
            ASSERT_EQ(native.compare(0, game.size() + 1, game + "/"), 0) << native;
            const std::string below = native.substr(game.size() + 1);
            EXPECT_EQ(below.find('/'), std::string::npos) << below;  // one name, no ".." or "."
            EXPECT_NE(below, "..");
            // Opening may fail, which is no error here. What counts is that any file that does get
            // made lies inside "game", as the listing after the loop confirms.
            FILE* f = plat::openFile(joined.c_str(), "wb");
            if (f) fclose(f);
        }
    }
    // Without this the test would pass with nothing checked if no byte were taken for a lead byte.
    EXPECT_GT(accepted, 0);
    std::vector<plat::DirEntry> entries;
    ASSERT_TRUE(plat::listFolder(dir.path() + "/*", entries));
    ASSERT_EQ(entries.size(), 1u);  // nothing beside the folder
    EXPECT_EQ(entries[0].name, "game");
}

TEST(RemoveTree, DeletesEverythingButNeverFollowsALink) {
    testkit::TempDir outside;
    outside.write("precious.txt", "keep me");
    testkit::TempDir dir;
    dir.write("tree/a/b.txt", "x");
    dir.write("tree/c.txt", "y");
    // The link inside the tree points to a folder outside it. Removal must delete the link itself;
    // following it would delete precious.txt.
    ASSERT_EQ(symlink(outside.path().c_str(), (dir.path() + "/tree/a/link").c_str()), 0);
    // A read-only file in the tree must not stop the removal.
    ASSERT_TRUE(plat::setReadOnly(dir.file("tree/c.txt"), true));
    EXPECT_TRUE(plat::isReadOnly(dir.file("tree/c.txt")));

    EXPECT_TRUE(plat::removeTree(dir.file("tree")));
    EXPECT_FALSE(plat::folderExists(dir.file("tree")));
    EXPECT_EQ(outside.read("precious.txt"), "keep me");
}

TEST(AtomicWrite, ReplacesTheFileWholeAndLeavesNoTemporary) {
    testkit::TempDir dir;
    dir.write("config.cfg", "old contents that are longer");
    // The new contents are shorter than the old, so writing over the file in place without cutting
    // it would leave the old tail behind.
    ASSERT_TRUE(plat::writeFileAtomically(dir.file("config.cfg"), "new", 3));
    EXPECT_EQ(dir.read("config.cfg"), "new");
    std::vector<plat::DirEntry> entries;
    ASSERT_TRUE(plat::listFolder(dir.path() + "/*", entries));
    EXPECT_EQ(entries.size(), 1u);
    // A missing parent folder makes the write fail.
    EXPECT_FALSE(plat::writeFileAtomically(dir.file("missing/x.cfg"), "a", 1));
}

}  // namespace
