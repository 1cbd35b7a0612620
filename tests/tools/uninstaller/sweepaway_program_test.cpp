// The Sweepaway program itself, run as a process on a generated installation: the silent
// removal with its status file, in place and through its copy in the temporary folder.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <sys/wait.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/keystore.h"
#include "testkit/uninstall_install.h"
#include "testkit/wait.h"

namespace {

using testkit::listTree;

std::string shellQuoted(const std::string& s) { return "'" + s + "'"; }

// The program lies beside the tests' folder.
int runSweepaway(const std::string& args) {
    const int status = std::system(("../Sweepaway " + args + " >/dev/null 2>&1").c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string readFile(const std::string& path) {
    std::string out;
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
        char buf[4096];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
        std::fclose(f);
    }
    return out;
}

class SweepawayProgram : public ::testing::Test {
protected:
    void SetUp() override {
        if (access("../Sweepaway", X_OK) != 0) GTEST_SKIP() << "the Sweepaway program is not built";
    }
    testkit::UninstallSandbox box;
    std::string game = box.path("games/Dusk Vale");
    std::string status = box.path("status.txt");
};

TEST_F(SweepawayProgram, SilentRemovalInPlaceWritesOk) {
    box.makeInstallFolder(game);
    box.registerInstallation(game);
    EXPECT_EQ(runSweepaway("--silent --no-selfcopy --status " + shellQuoted(status)), 0);
    EXPECT_EQ(readFile(status), "OK\r\n\r\n");
    EXPECT_EQ(access(game.c_str(), F_OK), -1);
    EXPECT_FALSE(plat::keyExists(plat::kRootCurrentUser, testkit::kSandboxProductKey));
    EXPECT_EQ(listTree(box.desktop()), (std::vector<std::string>{". dir"}));
}

// Started in "<start>/Release", the start folder is "<start>". Its "result.txt" is started afresh
// only when the program lives there (its own folder, less "Release"); run from any other
// folder, a home folder say, the user's file of that name stays.
TEST_F(SweepawayProgram, ClearsTheResultFileOfItsOwnStartFolderOnly) {
    char built[4096];
    ASSERT_NE(realpath("../Sweepaway", built), nullptr);
    for (const bool own : {false, true}) {
        SCOPED_TRACE(own ? "a copy in the start folder" : "the program elsewhere");
        const std::string start = own ? "own" : "elsewhere";
        box.makeInstallFolder(game);
        box.registerInstallation(game);
        box.write(start + "/result.txt", "an earlier run's errors");
        box.write(start + "/Release/kept.txt", "");
        std::string program = built;
        if (own) {
            program = box.path(start + "/Release/Sweepaway");
            ASSERT_EQ(std::system(("cp " + shellQuoted(built) + " " + shellQuoted(program)).c_str()), 0);
        }
        const std::string command = "cd " + shellQuoted(box.path(start + "/Release")) + " && " + shellQuoted(program) +
                                    " --silent --no-selfcopy --status " + shellQuoted(status) + " >/dev/null 2>&1";
        const int result = std::system(command.c_str());
        EXPECT_TRUE(WIFEXITED(result) && WEXITSTATUS(result) == 0);
        EXPECT_EQ(readFile(status), "OK\r\n\r\n");
        EXPECT_EQ(access(box.path(start + "/result.txt").c_str(), F_OK), own ? -1 : 0);
        EXPECT_EQ(access(box.path(start + "/Release/kept.txt").c_str(), F_OK), 0);
    }
}

TEST_F(SweepawayProgram, SilentRemovalOfAHomeFolderWritesFailAndLeavesTheFolder) {
    box.makeInstallFolder(game);
    box.registerInstallation(game);
    box.write("home/version.ini", "[Version]\n");
    const auto before = listTree(box.root());
    EXPECT_EQ(runSweepaway("--silent --no-selfcopy --target " + shellQuoted(box.home()) + " --status " + shellQuoted(status)),
              1);
    EXPECT_EQ(readFile(status), "FAIL\r\nrefusing to delete unsafe path: " + box.home() + "\r\n");
    const auto after = testkit::withoutShortcutsAndKeys(listTree(box.root()));
    // The refused folder stays whole; the other steps were still tried (the shortcuts are
    // gone, the key store changed), and the status file is new.
    EXPECT_EQ(listTree(box.desktop()), (std::vector<std::string>{". dir"}));
    auto expected = testkit::withoutShortcutsAndKeys(before);
    expected.push_back("status.txt file " + std::to_string(readFile(status).size()));
    std::sort(expected.begin() + 1, expected.end());
    EXPECT_EQ(after, expected);
}

// A status file asked for but not written leaves its reader with nothing: the run says so
// on stderr and ends with 1, even though the removal itself went through.
TEST_F(SweepawayProgram, AStatusFileThatCannotBeWrittenIsSaidOnStderrAndFailsTheRun) {
    box.makeInstallFolder(game);
    box.registerInstallation(game);
    ASSERT_EQ(mkdir(status.c_str(), 0755), 0);  // a folder where the file would go
    const std::string errors = box.path("stderr.txt");
    const int result = std::system(("../Sweepaway --silent --no-selfcopy --status " + shellQuoted(status) + " 2>" +
                                    shellQuoted(errors) + " >/dev/null")
                                       .c_str());
    EXPECT_TRUE(WIFEXITED(result) && WEXITSTATUS(result) == 1);
    EXPECT_EQ(readFile(errors), "Sweepaway: cannot write " + status + " (error 21: Is a directory)\n");
    EXPECT_EQ(access(game.c_str(), F_OK), -1);
}

TEST_F(SweepawayProgram, TheCopyInThePrivateTemporaryFolderDoesTheRemovalAndRemovesItself) {
    box.makeInstallFolder(game);
    box.registerInstallation(game);
    EXPECT_EQ(runSweepaway("--silent --status " + shellQuoted(status)), 0);
    // The copy waits for this first process, then works on; its status file says when it is done.
    testkit::waitUntil([&] { return !readFile(status).empty(); });
    EXPECT_EQ(readFile(status), "OK\r\n\r\n");
    EXPECT_EQ(access(game.c_str(), F_OK), -1);
    // The copy's file goes at its end, after the status file.
    testkit::waitUntil([&] { return listTree(box.path("tmp")).size() <= 1; });
    EXPECT_EQ(listTree(box.path("tmp")), (std::vector<std::string>{". dir"}));
}

// The copy runs in its own temporary folder: the "uninstall.dat" the first process finds in
// its folder, or is given by a relative path, still names the product the copy removes.
TEST_F(SweepawayProgram, TheCopyRemovesTheProductThatUninstallDatNames) {
    const std::string key = "software\\Fenwick Softworks\\Dusk Vale Umber2";
    std::string dat = "installer data";
    const auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) dat.push_back(static_cast<char>(v >> (8 * i)));
    };
    const uint32_t at = static_cast<uint32_t>(dat.size());
    u32(static_cast<uint32_t>(key.size()));
    dat += key;
    u32(at);
    // Run from a folder of the sandbox: a copy that found no product would fall back to the
    // folder its program lies in.
    const std::string program = box.path("bin/Sweepaway");
    box.write("bin/Sweepaway", readFile("../Sweepaway"));
    ASSERT_EQ(chmod(program.c_str(), 0755), 0);
    struct Case {
        const char* name;
        std::string datArgument;  // empty: found in the folder it starts in
    } cases[] = {{"found in the start folder", ""}, {"given by a relative path", "uninstall.dat"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        box.makeInstallFolder(game);
        box.write("games/Dusk Vale/uninstall.dat", dat);
        plat::writeString(plat::kRootCurrentUser, key, "Path", game);
        plat::writeString(plat::kRootCurrentUser, key, "Title", "DV Two");
        box.write("home/Desktop/DV Two.desktop", "[Desktop Entry]\n");
        std::remove(status.c_str());
        const std::string command = "cd " + shellQuoted(game) + " && " + shellQuoted(program) + " --silent " +
                                    c.datArgument + " --status " + shellQuoted(status) + " >/dev/null 2>&1";
        const int result = std::system(command.c_str());
        EXPECT_TRUE(WIFEXITED(result) && WEXITSTATUS(result) == 0);
        testkit::waitUntil([&] { return !readFile(status).empty(); });
        EXPECT_EQ(readFile(status), "OK\r\n\r\n");
        EXPECT_EQ(access(game.c_str(), F_OK), -1);
        EXPECT_FALSE(plat::keyExists(plat::kRootCurrentUser, key));
        EXPECT_EQ(access(box.path("home/Desktop/DV Two.desktop").c_str(), F_OK), -1);
    }
}

}  // namespace
