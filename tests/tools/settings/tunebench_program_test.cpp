// The Tunebench program itself, run as a process: where it keeps "config.cfg".
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <climits>
#include <cstdlib>
#include <string>

#include "testkit/temp_dir.h"
#include "testkit/wait.h"

namespace {

TEST(TunebenchProgram, WorksInItsStartFolderLessRelease) {
    testkit::TempDir dir;
    const std::string started = dir.path() + "/Release";
    ASSERT_EQ(mkdir(started.c_str(), 0700), 0);
    char program[PATH_MAX], want[PATH_MAX];
    ASSERT_NE(realpath("../Tunebench", program), nullptr);
    ASSERT_NE(realpath(dir.path().c_str(), want), nullptr);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        if (chdir(started.c_str()) == 0) execl(program, program, static_cast<char*>(nullptr));
        _exit(127);
    }
    // The dialog waits for the player; the start folder is current before it opens.
    const std::string procCwd = "/proc/" + std::to_string(pid) + "/cwd";
    std::string cwd;
    bool ended = false;
    testkit::waitUntil([&] {
        char link[PATH_MAX];
        const ssize_t n = readlink(procCwd.c_str(), link, sizeof link);
        if (n > 0) cwd.assign(link, static_cast<size_t>(n));
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) ended = true;
        return ended || cwd == want;
    });
    if (!ended) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    EXPECT_EQ(cwd, want);
}

}  // namespace
