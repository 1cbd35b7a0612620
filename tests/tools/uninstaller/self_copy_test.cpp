// The copy's private folder and the wait for the first process.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "platform/clock.h"
#include "platform/fs.h"
#include "platform/native_paths.h"
#include "platform/path_guard.h"
#include "platform/process_wait.h"
#include "testkit/uninstall_install.h"
#include "tools/uninstaller/uninstaller_app.h"

namespace {

// Covers the two steps that let a copy of the uninstaller take over: copying the program into a
// fresh private folder, and waiting for the first process to end. Two copies in a row must get
// different folders, and the place is reset before and after because it is global state.
TEST(UninstallSelfCopy, TheCopyGoesIntoANewFolderOnlyItsOwnerCanEnter) {
    testkit::UninstallSandbox box;
    resetUninstallerPlace();
    s_uninstallerPlace.programFile = plat::runningProgramFile();
    std::string copy1, folder1, copy2, folder2;
    ASSERT_EQ(makeSelfCopy(copy1, folder1), 1);
    ASSERT_EQ(makeSelfCopy(copy2, folder2), 1);
    EXPECT_NE(folder1, folder2);
    EXPECT_EQ(folder1.rfind(box.path("tmp/DVUmber_uninstall_"), 0), 0u) << folder1;
    EXPECT_EQ(copy1, folder1 + "/uninstall.exe");
    struct stat st;
    ASSERT_EQ(stat(folder1.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    ASSERT_EQ(stat(copy1.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(st.st_size, plat::fileSize(plat::runningProgramFile()));
    resetUninstallerPlace();
}

TEST(UninstallParentWait, GivesUpAfterTheTimeOnAProcessThatDoesNotEnd) {
    plat::useManualClock();
    const uint32_t start = plat::tickCount();
    // The process waits for itself, which cannot end meanwhile, so the call can return only
    // through its time limit.
    EXPECT_FALSE(plat::waitForProcessEnd(plat::processId(), 10000));
    // Unsigned subtraction gives the right span even if the tick count wraps in between.
    EXPECT_GE(plat::tickCount() - start, 10000u);
    EXPECT_TRUE(plat::waitForProcessEnd(0x7FFFFFF0u, 10000)) << "a process that is not there has ended";
}

}  // namespace
