// Looking for a running program: an ended program whose process entry nobody has collected
// yet (where init does not collect orphans, such entries stay for good) runs nothing.
#include <gtest/gtest.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/process_query.h"
#include "testkit/temp_dir.h"

namespace {

TEST(ProcessQuery, AnEndedProgramWaitingToBeCollectedIsNotRunning) {
    testkit::TempDir folder;
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        prctl(PR_SET_NAME, "Dusk Vale.exe");
        _exit(0);
    }
    siginfo_t info{};
    ASSERT_EQ(waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOWAIT), 0);  // ended, not collected
    EXPECT_EQ(plat::isProgramRunningFrom("Dusk Vale.exe", folder.path()), plat::ProcessQuery::NotRunning);
    int status = 0;
    EXPECT_EQ(waitpid(child, &status, 0), child);
}

}  // namespace
