/*
 * Tests the file and folder helpers on real files in a temporary folder that is made the current
 * folder, using backslash game paths. Many helpers enter a folder to do their work, so the tests
 * keep checking that the current folder is back where it started. Listings come back as lists the
 * caller must delete, or as null when nothing matches. Window coordinates and desktop shortcuts
 * are covered too, the latter with the user's environment variables pointed into the temporary
 * folder.
 */
#include "engine/core/folders.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/engine_flavour.h"
#include "engine/core/strlist.h"
#include "platform/fs.h"
#include "platform/input.h"
#include "platform/msgbox.h"
#include "platform/shell_folders.h"
#include "platform/window.h"
#include "testkit/temp_dir.h"

namespace {

// A null list gives an empty vector, so a failed listing shows up as a mismatch instead of a
// crash.
std::vector<std::string> texts(const cSTRLIST* list) {
    std::vector<std::string> out;
    for (int i = 0; list && i < list->count(); ++i) out.emplace_back(list->getTextAt(i));
    return out;
}

class Folders : public ::testing::Test {
protected:
    void SetUp() override {
        // The flavour and the folder helpers' state are shared by the whole process, so each test
        // starts from the defaults.
        resetEngineFlavour();
        resetFolders();
    }
    void TearDown() override { resetEngineFlavour(); }
    // Gives the path in the form plat::currentFolder() answers, so the two can be compared as
    // text.
    std::string game(const std::string& name) const { return plat::toGamePath(dir.file(name)); }

    testkit::TempDir dir;
    // Must be declared after dir: it is built from dir.path() and, as members are destroyed in
    // reverse, is gone before the temporary folder.
    testkit::ScopedCurrentDir in{dir.path()};
};

TEST_F(Folders, ExistenceAndSizes) {
    dir.write("f.bin", std::string(123, 'x'));
    dir.write("sub/g.bin", "1234");
    EXPECT_EQ(fileExists("f.bin"), 1);
    EXPECT_EQ(fileExists("sub"), 0);
    EXPECT_EQ(fileExists("nope"), 0);
    EXPECT_EQ(folderExists("sub"), 1);
    EXPECT_EQ(folderExists("f.bin"), 0);
    // "." and a path ending in ".." count as no folder, although the system could resolve both.
    EXPECT_EQ(folderExists("."), 0);
    EXPECT_EQ(folderExists("sub\\.."), 0);
    EXPECT_EQ(getFileSize("f.bin"), 123);
    EXPECT_EQ(getFileSize("SUB\\G.BIN"), 4);  // game paths resolve without regard to case
    EXPECT_EQ(getFileSize("nope"), 0);
    EXPECT_EQ(getFileSize("sub"), 0);  // a folder cannot be opened as a file
    // The second argument decides whether folders count as well: f.bin alone gives 1, together
    // with sub it is 2.
    EXPECT_EQ(countFiles("*.*", 0), 1);
    EXPECT_EQ(countFiles("*.*", 1), 2);
    EXPECT_EQ(sumFileSizes("*.bin"), 123);
    EXPECT_EQ(sumFileSizes("sub\\*.*"), 4);
    FILE* f = plat::openFile("f.bin", "rb");
    fseek(f, 10, SEEK_SET);
    EXPECT_EQ(getOpenFileSize(f), 123);
    EXPECT_EQ(ftell(f), 10);  // the position is kept
    fclose(f);
    EXPECT_GT(getAvailMemory(), 0u);
    EXPECT_LE(getAvailMemory(), getTotalMemory());
}

TEST_F(Folders, PartsOfAPath) {
    EXPECT_STREQ(getParentFolder("data\\map\\a.b.rmd"), "data\\map");
    EXPECT_EQ(getParentFolder("plain.txt"), nullptr);
    EXPECT_STREQ(getFileName("data\\map\\a.b.rmd"), "a.b.rmd");
    EXPECT_STREQ(getFileName("plain"), "plain");
    // The stem ends at the first dot, while the extension starts after the last one.
    EXPECT_STREQ(getFileStem("data\\map\\a.b.rmd"), "a");
    EXPECT_STREQ(getFileStem("nodot"), "nodot");
    const char* name = "archive.tar.gz";
    // The result points into the argument itself: the last dot of archive.tar.gz is at index 11,
    // so the extension begins at 12. It lives only as long as that string.
    EXPECT_EQ(getExtension(name), name + 12);
    EXPECT_EQ(getExtension("none"), nullptr);
    EXPECT_EQ(getExtension(""), nullptr);
    // The second byte of 表 (0x95 0x5C) and of ソ (0x83 0x5C) is no backslash.
    EXPECT_STREQ(getFileName("data\\\x95\x5c.txt"), "\x95\x5c.txt");
    EXPECT_STREQ(getFileStem("data\\\x95\x5c.b.rmd"), "\x95\x5c");
    EXPECT_STREQ(getParentFolder("data\\\x83\x5c\\a.txt"), "data\\\x83\x5c");
    EXPECT_EQ(getParentFolder("\x83\x5c.txt"), nullptr);
    // Chaining through the shared buffer.
    EXPECT_STREQ(getFileName(getParentFolder("a\\b\\c.txt")), "b");
}

// The cursor and client points of a child window, taken through the window system's own
// mouse event, in client and in screen coordinates.
TEST(CursorPositions, ClientAndScreenCoordinatesOfAWindowAndItsChild) {
    plat::setHeadless(true);
    plat::resetWindows();
    plat::resetInput();
    plat::WindowDesc d;
    d.style = plat::kWindowVisible;
    d.x = 200;
    d.y = 100;
    d.clientWidth = 640;
    d.clientHeight = 480;
    d.proc = plat::defaultWindowProc;
    const plat::WindowId top = plat::createWindow(d);
    ASSERT_NE(top, 0u);
    plat::WindowDesc c = d;
    c.style = plat::kWindowVisible | plat::kWindowChild;
    c.parent = top;
    c.x = 30;
    c.y = 20;
    c.clientWidth = 100;
    c.clientHeight = 50;
    const plat::WindowId child = plat::createWindow(c);
    ASSERT_NE(child, 0u);
    // Empties the message queue. An injected mouse move waits there until it is dispatched, so a
    // pump has to come between the injection and the position queries.
    const auto pump = [] {
        plat::Message m;
        while (plat::peekMessage(m)) plat::dispatchMessage(m);
    };
    pump();
    plat::injectMouseMove(top, 45, 27);
    pump();

    int x = -1, y = -1;
    ASSERT_EQ(getCursorClientPos(x, y, child), 1);
    // The move was given relative to the top window; the child sits at (30, 20), so 45 - 30 = 15
    // and 27 - 20 = 7. Screen positions add both origins: 200 + 30 + 15 = 245 and 100 + 20 + 7 =
    // 127.
    EXPECT_EQ(x, 15);
    EXPECT_EQ(y, 7);
    ASSERT_EQ(getCursorScreenPos(x, y, child), 1);
    EXPECT_EQ(x, 245);
    EXPECT_EQ(y, 127);
    x = 3;
    y = 4;
    ASSERT_EQ(clientToScreenPos(x, y, child), 1);
    EXPECT_EQ(x, 233);
    EXPECT_EQ(y, 124);

    // Destroying the top window takes the child with it. Both queries then answer 0 and must leave
    // x and y as they were.
    plat::destroyWindow(top);
    x = 3;
    y = 4;
    EXPECT_EQ(clientToScreenPos(x, y, child), 0);
    EXPECT_EQ(getCursorScreenPos(x, y, top), 0);
    EXPECT_EQ(x, 3);
    EXPECT_EQ(y, 4);
    plat::resetInput();
    plat::resetWindows();
}

TEST_F(Folders, CreateDirectoriesStaysOrReturns) {
    const std::string start = plat::currentFolder();
    // With 0 as second argument the folders are made and the current folder is restored; with 1
    // the process stays in the deepest folder.
    EXPECT_EQ(createDirectories("a\\b\\c", 0), 1);
    EXPECT_TRUE(plat::folderExists(dir.file("a/b/c")));
    EXPECT_EQ(plat::currentFolder(), start);
    EXPECT_EQ(createDirectories("user\\Hero", 1), 1);
    EXPECT_EQ(plat::currentFolder(), game("user/Hero"));
    plat::setCurrentFolder(start);
    EXPECT_EQ(createDirectories("a\\b", 1), 1);  // existing folders are entered
    EXPECT_EQ(plat::currentFolder(), game("a/b"));
    plat::setCurrentFolder(start);
    dir.write("blocker", "file");
    // On failure the start folder is restored even though the second argument asks to stay.
    EXPECT_EQ(createDirectories("blocker\\x", 1), 0);
    EXPECT_EQ(plat::currentFolder(), start);
    // "\x95\x5c" is one character (表) whose second byte is a backslash: one folder, not two.
    EXPECT_EQ(createDirectories("\x95\x5c\\d", 0), 1);
    EXPECT_TRUE(plat::folderExists("\x95\x5c\\d"));
    EXPECT_FALSE(plat::folderExists("\x95"));
    // A path that starts in native form names its start whole.
    EXPECT_EQ(createDirectories((dir.path() + "\\n1\\n2").c_str(), 0), 1);
    EXPECT_TRUE(plat::folderExists(dir.file("n1/n2")));
    EXPECT_EQ(plat::currentFolder(), start);
}

TEST_F(Folders, EnterFolderPathStopsAtTheFirstMissingComponent) {
    dir.write("p/q/f", "");
    EXPECT_EQ(enterFolderPath("p\\missing\\q"), 0);
    // Unlike createDirectories, a failed walk is not undone: p was entered before the missing part
    // was met. That is why the test goes back by hand before the next call.
    EXPECT_EQ(plat::currentFolder(), game("p"));
    plat::setCurrentFolder(plat::toGamePath(dir.path()));
    EXPECT_EQ(enterFolderPath("p\\q"), 1);
    EXPECT_EQ(plat::currentFolder(), game("p/q"));
}

TEST_F(Folders, DeleteFolderTreeRemovesEverythingBelow) {
    dir.write("t/x/y/file", "1");
    dir.write("t/ro", "2");
    // A read-only file must not stop the deletion of the tree.
    plat::setReadOnly(dir.file("t/ro"), true);
    const std::string start = plat::currentFolder();
    EXPECT_EQ(deleteFolderTree("t"), 1);
    EXPECT_FALSE(plat::folderExists(dir.file("t")));
    EXPECT_EQ(plat::currentFolder(), start);
    EXPECT_EQ(deleteFolderTree("t"), 0);
}

TEST_F(Folders, SortedListingOrders) {
    for (const char* f : {"b.txt", "a", "C.bmp"}) dir.write(std::string("l/") + f, "");
    dir.write("l/zz/inner", "");
    const std::string start = plat::currentFolder();
    std::unique_ptr<cSTRLIST> kind(listFiles("*.*", "l", 1, 0));
    // Mode 0 puts folders first and then orders files by extension: none, bmp, txt. Ordering by
    // name would put b.txt before C.bmp.
    EXPECT_EQ(texts(kind.get()), (std::vector<std::string>{"zz", "a", "C.bmp", "b.txt"}));
    EXPECT_EQ(plat::currentFolder(), start);
    // s_folderText is left holding the folder the listing returned to.
    EXPECT_EQ(std::string(s_folderText), start);
    std::unique_ptr<cSTRLIST> noFolders(listFiles("*.*", "l", 0, 0));
    EXPECT_EQ(texts(noFolders.get()), (std::vector<std::string>{"a", "C.bmp", "b.txt"}));

    dir.write("m/B", "");
    dir.write("m/a", "");
    dir.write("m/c", "");
    std::unique_ptr<cSTRLIST> byName(listFiles("*", "m", 0, 1));
    // Mode 1 sorts by name without regard to case; by byte value B would come before a.
    EXPECT_EQ(texts(byName.get()), (std::vector<std::string>{"a", "B", "c"}));
    EXPECT_EQ(s_listSortMode, 1);
    std::unique_ptr<cSTRLIST> plain(listFiles("*", "m", 0, 7));  // capped at 2
    EXPECT_EQ(s_listSortMode, 2);
    ASSERT_NE(plain, nullptr);
    // Mode 2 promises no order, so only the number of entries is checked.
    EXPECT_EQ(plain->count(), 3);
    EXPECT_EQ(plain->limit(), 0xffff);
}

TEST_F(Folders, ListingsThatMatchNothingOrCannotEnterAreNull) {
    dir.write("e/only.txt", "");
    for (int mode = 0; mode <= 2; ++mode) {
        // Callers get null rather than an empty list, both for no match and for a folder that
        // cannot be entered, in all three modes.
        EXPECT_EQ(listFiles("*.bmp", "e", 1, mode), nullptr) << mode;
        EXPECT_EQ(listFiles("*.*", "missing", 1, mode), nullptr) << mode;
    }
}

TEST_F(Folders, LongNamesLeaveTheSortedListingsPerFlavour) {
    const std::string name62(62, 'n');
    dir.write("long/" + name62, "");
    dir.write("long/" + std::string(59, 'k'), "");
    dir.write("long/short", "");
    std::unique_ptr<cSTRLIST> client(listFiles("*", "long", 0, 1));
    // In the default flavour the sorted listing drops the 62-character name and keeps the one with
    // 59. The unsorted mode keeps all three, and the Legacy flavour sorts the long name in as
    // well.
    EXPECT_EQ(texts(client.get()), (std::vector<std::string>{std::string(59, 'k'), "short"}));
    std::unique_ptr<cSTRLIST> unsorted(listFiles("*", "long", 0, 2));
    EXPECT_EQ(unsorted->count(), 3);
    setEngineFlavour(EngineFlavour::Legacy);
    std::unique_ptr<cSTRLIST> legacy(listFiles("*", "long", 0, 1));
    EXPECT_EQ(texts(legacy.get()), (std::vector<std::string>{std::string(59, 'k'), name62, "short"}));
}

TEST_F(Folders, TreesCountsAndSums) {
    dir.write("tree/a.txt", "12");
    dir.write("tree/s1/b.txt", "345");
    dir.write("tree/s1/deep/c.bin", "6789");
    dir.write("tree/s2/d.txt", "0");
    std::unique_ptr<cSTRLIST> tree(buildFolderTree("tree"));
    ASSERT_NE(tree, nullptr);
    ASSERT_EQ(tree->count(), 4);
    // The list holds deep, s1, s2 and tree itself. Folders come after what lies inside them, an
    // order in which each can be removed once its contents are gone.
    EXPECT_EQ(std::string(tree->getTextAt(3)), game("tree"));  // the folder itself last
    const int deep = tree->find(game("tree/s1/deep").c_str());
    const int s1 = tree->find(game("tree/s1").c_str());
    EXPECT_GE(deep, 0);
    EXPECT_LT(deep, s1);  // deepest first
    EXPECT_EQ(countFilesIn("*.txt", "tree", 0, 0), 1);
    // Without descending, a.txt and the folders s1 and s2 make 3.
    EXPECT_EQ(countFilesIn("*.*", "tree", 1, 0), 3);
    // The recursive count equals all four files of the tree, c.bin included, whereas the recursive
    // sum keeps to the pattern: 2 + 3 + 1 = 6, without the 4 bytes of c.bin.
    EXPECT_EQ(countFilesIn("*.txt", "tree", 0, 1), 4);
    EXPECT_EQ(sumFileSizesIn("*.txt", "tree", 1), 6);
    EXPECT_EQ(sumFileSizesIn("*.*", "tree", 0), 2);
    EXPECT_EQ(countSubfolders("tree"), 2);
    EXPECT_EQ(buildFolderTree("missing"), nullptr);
    EXPECT_EQ(plat::currentFolder(), plat::toGamePath(dir.path()));
}

TEST_F(Folders, ListAllFilesListsTheCurrentFolder) {
    // Written in reverse, so the expected order does not simply repeat the order of creation. The
    // folder sub and its file stay out of the list.
    dir.write("y.txt", "");
    dir.write("x.txt", "");
    dir.write("sub/z", "");
    std::unique_ptr<cSTRLIST> all(listAllFiles(1));
    EXPECT_EQ(texts(all.get()), (std::vector<std::string>{"x.txt", "y.txt"}));
}

}  // namespace

namespace {

// The user's own folders point into the test's folder while it runs.
class Shortcuts : public Folders {
protected:
    void SetUp() override {
        Folders::SetUp();
        for (const char* name : {"HOME", "XDG_CONFIG_HOME"}) {
            const char* v = std::getenv(name);
            // The value is copied at once, because later changes to the environment may invalidate
            // the pointer from getenv. The empty optional marks a variable that was not set, which
            // is different from one set to an empty text.
            saved.emplace_back(name, v ? std::optional<std::string>(v) : std::nullopt);
        }
        setenv("HOME", dir.file("home").c_str(), 1);
        // With this variable gone, the desktop lookup cannot follow a configuration folder outside
        // the test and resolves to home/Desktop.
        unsetenv("XDG_CONFIG_HOME");
    }
    void TearDown() override {
        for (const auto& [name, value] : saved) {
            // A variable that was missing before is removed again rather than set to an empty
            // text.
            if (value) setenv(name.c_str(), value->c_str(), 1);
            else unsetenv(name.c_str());
        }
        Folders::TearDown();
    }
    std::vector<std::pair<std::string, std::optional<std::string>>> saved;
};

TEST_F(Shortcuts, ADesktopEntryOnTheDesktopStartsTheProgramInItsFolder) {
    dir.write("Game Dir/dv$1%x.bin", "");
    std::string desktop;
    ASSERT_TRUE(plat::shellFolderPath(plat::ShellFolder::Desktop, desktop));
    ASSERT_EQ(desktop, dir.file("home/Desktop"));
    // The desktop folder has to exist first, since createShortcut does not make it: a missing
    // folder answers kShortcutNotSaved below.
    ASSERT_EQ(createDirectories(plat::toGamePath(desktop).c_str(), 0), 1);

    const char* name = "Dusk \x83\x51\x81\x5b\x83\x80" /* Dusk ゲーム */;
    EXPECT_EQ(createShortcut("Game Dir\\dv$1%x.bin", plat::toGamePath(desktop).c_str(), name), 1);
    const std::string entry = dir.read("home/Desktop/Dusk \xe3\x82\xb2\xe3\x83\xbc\xe3\x83\xa0.desktop");
    const std::string program = dir.file("Game Dir/dv$1%x.bin");
    // The name is converted from Shift-JIS to UTF-8. In Exec, a percent sign is doubled because a
    // single one starts a field code, and the dollar sign gets two backslashes: one escapes it
    // inside the quotes, the other escapes that backslash in the entry's own text format. The 10
    // cut off is the length of dv$1%x.bin.
    EXPECT_EQ(entry, "[Desktop Entry]\nType=Application\nVersion=1.0\n"
                     "Name=Dusk \xe3\x82\xb2\xe3\x83\xbc\xe3\x83\xa0\n"
                     "Exec=\"" + program.substr(0, program.size() - 10) + "dv\\\\$1%%x.bin\"\n"
                     "Path=" + dir.file("Game Dir") + "\nTerminal=false\n");

    // Names that cannot be a file name, texts with a line break, and a folder that is not there.
    EXPECT_EQ(createShortcut("Game Dir\\dv$1%x.bin", plat::toGamePath(desktop).c_str(), "a/b"), kShortcutRefused);
    EXPECT_EQ(createShortcut("Game Dir\\dv$1%x.bin", plat::toGamePath(desktop).c_str(), ".."), kShortcutRefused);
    // A line break would end the current line of the entry and let the rest of the text start a
    // new one, so the call is refused.
    EXPECT_EQ(createShortcut("Game\nDir", plat::toGamePath(desktop).c_str(), "x"), kShortcutRefused);
    // The texts are acceptable here and only the saving fails, which has its own result code.
    EXPECT_EQ(createShortcut("Game Dir\\dv$1%x.bin", "no such folder", "x"), kShortcutNotSaved);
}

}  // namespace
