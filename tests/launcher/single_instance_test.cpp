// One copy at a time: a second claim finds the first and asks it to come forward.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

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
