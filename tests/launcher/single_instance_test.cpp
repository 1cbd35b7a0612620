// One copy at a time: a second claim finds the first and asks it to come forward.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/fs.h"
#include "platform/single_instance.h"
#include "testkit/temp_dir.h"

namespace {

TEST(SingleInstance, ASecondCopyAsksTheFirstToComeForwardAndTheLockEndsWithTheFirst) {
    testkit::TempDir dir;
    plat::SingleInstance first;
    ASSERT_EQ(first.claim(dir.path(), "Startgate"), plat::SingleInstance::kFirst);
    EXPECT_FALSE(first.takeRaiseRequest());

    // Another process, as a second start is.
    const pid_t child = fork();
    if (child == 0) {
        plat::SingleInstance second;
        _exit(second.claim(dir.path(), "Startgate") == plat::SingleInstance::kAlreadyRunning ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(first.takeRaiseRequest());
    EXPECT_FALSE(first.takeRaiseRequest());

    first.release();
    plat::SingleInstance next;
    EXPECT_EQ(next.claim(dir.path(), "Startgate"), plat::SingleInstance::kFirst);
}

TEST(SingleInstance, AnUnusableFolderIsReportedNotMistakenForAnotherCopy) {
    plat::SingleInstance instance;
    EXPECT_EQ(instance.claim("/nonexistent/folder", "Startgate"), plat::SingleInstance::kFailed);
}

}  // namespace

namespace {

// The program itself: while this test holds the claim, a started Startgate must ask it to
// come forward and end at once. Before that, the core's start-up has made the start folder
// (the one it was started in, less a last "Release") current; that folder is not the
// program's own, so a "result.txt" there is the user's and stays.
TEST(StartgateProgram, ASecondStartAsksTheRunningLauncherToComeForwardAndEnds) {
    char self[4096] = {};
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    ASSERT_GT(n, 0);
    std::string program(self, static_cast<size_t>(n));
    program = program.substr(0, program.rfind('/'));
    program = program.substr(0, program.rfind('/')) + "/Startgate";
    if (access(program.c_str(), X_OK) != 0) GTEST_SKIP() << "Startgate is not built";

    testkit::TempDir dir;
    plat::SingleInstance first;
    ASSERT_EQ(first.claim(dir.path(), "DV_Startgate_SingleInstance"), plat::SingleInstance::kFirst);
    dir.write("result.txt", "an earlier run's errors");
    dir.write("Release/kept.txt", "");
    const pid_t child = fork();
    if (child == 0) {
        if (chdir(dir.file("Release").c_str()) != 0) _exit(126);
        setenv("XDG_RUNTIME_DIR", dir.path().c_str(), 1);
        setenv("XDG_CONFIG_HOME", dir.path().c_str(), 1);
        execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(first.takeRaiseRequest());
    EXPECT_EQ(dir.read("result.txt"), "an earlier run's errors");
}

}  // namespace
