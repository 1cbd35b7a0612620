/*
 * Drives the folder browser's logic without a window, against a small folder tree on disk. The
 * browser starts from the process's current folder, so the fixture moves that folder into the tree
 * and puts it back afterwards. Opening and selecting rows change the lists and texts, while Accept
 * takes the edit text, creates folders and changes the current folder.
 */
#include "engine/core/folder_browser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/folder_chooser.h"
#include "engine/core/folders.h"
#include "platform/fs.h"
#include "platform/msgbox.h"
#include "testkit/temp_dir.h"

namespace {

class FolderBrowser : public ::testing::Test {
protected:
    void SetUp() override {
        before_ = plat::currentFolder();
        root_ = plat::toGamePath(dir_.path());
        // The parent beta comes before beta\\inner, so it exists when the inner folder is made.
        for (const char* f : {"beta", "Alpha", "gamma", "beta\\inner"}) ASSERT_TRUE(plat::makeFolder(root_ + "\\" + f));
        // A plain file serves two tests: it must not show up among the rows, and it blocks a path
        // that runs through it.
        FILE* file = plat::openFile((root_ + "\\afile").c_str(), "wb");
        ASSERT_NE(file, nullptr);
        std::fclose(file);
        ASSERT_TRUE(plat::setCurrentFolder(root_));
    }
    // Runs before dir_ is destroyed, so the process no longer stands in the temporary folder by
    // then.
    void TearDown() override { plat::setCurrentFolder(before_); }

    testkit::TempDir dir_;
    std::string before_, root_;
};

TEST_F(FolderBrowser, OpensOnTheCurrentFolderWithTheStartFolderInTheEditBox) {
    cFOLDERBROWSER b;
    b.Open("somewhere\\else", "Dusk Vale");
    EXPECT_EQ(b.Selected(), root_);
    EXPECT_EQ(b.Rows(), (std::vector<std::string>{"..", "Alpha", "beta", "gamma"}));  // folders only, by name
    EXPECT_EQ(b.StatusText(), root_ + "\\Dusk Vale");
    EXPECT_EQ(b.EditText(), "somewhere\\else");
}

TEST_F(FolderBrowser, SelectingARowShowsItsPathAndFileNameAndListsItsFolders) {
    cFOLDERBROWSER b;
    b.Open(nullptr, "Dusk Vale");
    // Row 0 is "..", so row 2 is beta.
    ASSERT_TRUE(b.SelectRow(2));
    EXPECT_EQ(b.Selected(), root_ + "\\beta");
    EXPECT_EQ(b.Rows(), (std::vector<std::string>{"..", "inner"}));
    EXPECT_EQ(b.StatusText(), root_ + "\\beta\\Dusk Vale");
    EXPECT_EQ(b.EditText(), b.StatusText());
    ASSERT_TRUE(b.SelectRow(0));  // ".." goes back up
    EXPECT_EQ(b.Selected(), root_);
    // A row outside the list is refused and leaves the selection as it was.
    EXPECT_FALSE(b.SelectRow(9));
    EXPECT_FALSE(b.SelectRow(-1));
    EXPECT_EQ(b.Selected(), root_);

    cFOLDERBROWSER plain;  // without a file name only the path
    plain.Open(nullptr, nullptr);
    ASSERT_TRUE(plain.SelectRow(1));
    EXPECT_EQ(plain.StatusText(), root_ + "\\Alpha");
}

TEST_F(FolderBrowser, AcceptingMakesEveryMissingFolderAndEntersIt) {
    cFOLDERBROWSER b;
    b.Open(nullptr, nullptr);
    // The relative text is taken from the current folder, and the trailing backslash does not
    // appear in the chosen path.
    b.EditText() = "new\\deeper\\";
    std::string chosen;
    ASSERT_TRUE(b.Accept(chosen));
    EXPECT_EQ(chosen, root_ + "\\new\\deeper");
    EXPECT_EQ(plat::currentFolder(), chosen);
    EXPECT_TRUE(plat::folderExists(root_ + "\\new\\deeper"));

    // A file in the way: nothing is made and the folder stays.
    b.EditText() = root_ + "\\afile\\below";
    EXPECT_FALSE(b.Accept(chosen));
    EXPECT_EQ(plat::currentFolder(), root_ + "\\new\\deeper");
    b.EditText() = "";
    EXPECT_FALSE(b.Accept(chosen));
}

TEST_F(FolderBrowser, WithoutADisplayTheChooserAnswersNullAndKeepsTheFolder) {
    const bool was = plat::headless();
    // The headless flag outlives this test, so its earlier value is put back at the end.
    plat::setHeadless(true);
    EXPECT_EQ(chooseFolder(0, 1, "Choose", "beta", "x"), nullptr);
    EXPECT_EQ(plat::currentFolder(), root_);
    plat::setHeadless(was);
}

}  // namespace
