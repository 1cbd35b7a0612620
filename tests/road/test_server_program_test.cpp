// dv_test_server as the run command starts it, with the published demo patches: it answers
// the launcher's version query with the newest version and nginx's address, nginx hands
// out the archives, and the program records both. Skips itself when the program or nginx is
// missing.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "launcher/patch_query.h"
#include "launcher/patch_query_reply.h"
#include "platform/download.h"
#include "platform/fs.h"
#include "platform/system_info.h"
#include "testkit/temp_dir.h"
#include "tests/tools/databuild/source_folder.h"
#include "tools/databuild/steps.h"

namespace {

// The path starts from the folder of the running test executable, so it does not depend on the
// working directory: a test at /b/tests/road gives /b/tests/../dv_test_server, one folder up.
std::string programBesideTheTests() {
    const std::string exe = plat::nativePath(plat::executablePath());
    return exe.substr(0, exe.find_last_of('/')) + "/../dv_test_server";
}

// Waits (bounded) until the file holds a line with the text; the line, or "".
std::string awaitLine(testkit::TempDir& dir, const std::string& file, const std::string& text) {
    // 300 rounds of 50 ms bound the wait to about 15 seconds plus reading time. The whole file is
    // read again in each round because another process is writing it meanwhile.
    for (int i = 0; i < 300; ++i) {
        const std::string all = dir.read(file);
        const size_t at = all.find(text);
        if (at != std::string::npos) {
            // On the first line rfind finds no newline and returns npos, and npos + 1 wraps to 0,
            // the start of the file. A last line without a newline makes the length huge, which
            // substr cuts at the end of the text.
            const size_t start = all.rfind('\n', at) + 1;
            return all.substr(start, all.find('\n', at) - start);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return "";
}

// The launcher's version query over one connection; the reply's bytes.
std::vector<uint8_t> askVersion(int port) {
    const int s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::vector<uint8_t> reply;
    if (connect(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) {
        uint8_t query[kPatchQuerySize];
        buildPatchQuery(query);
        if (send(s, query, sizeof query, 0) == static_cast<ssize_t>(sizeof query)) {
            // The receive timeout makes recv return -1 after 10 silent seconds, which ends the
            // loop instead of hanging the test. A failed connect or send leaves the reply empty.
            timeval wait{10, 0};
            setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
            uint8_t buffer[1024];
            for (ssize_t n; (n = recv(s, buffer, sizeof buffer, 0)) > 0;) {
                reply.insert(reply.end(), buffer, buffer + n);
                // TCP may deliver the reply in pieces. Its first two bytes are its total length,
                // low byte first, themselves included: 0x2C 0x01 means stop once 300 bytes are in.
                if (reply.size() >= 2 && reply.size() >= static_cast<size_t>(reply[0] | reply[1] << 8)) break;
            }
        }
    }
    close(s);
    return reply;
}

TEST(RoadTestServer, AnswersTheLaunchersQueryWithTheNewestPatchAndRecordsWhatNginxServes) {
    const std::string program = programBesideTheTests();
    if (access(program.c_str(), X_OK) != 0) GTEST_SKIP() << "dv_test_server is not built";
    if (access("/usr/sbin/nginx", X_OK) != 0) GTEST_SKIP() << "nginx is not installed";
    testkit::TempDir dir;
    // The archives have to exist before the fork, since the child passes this folder to the
    // program.
    ASSERT_TRUE(databuild::publishDemoPatches(dir.file("web"), demoSourceFolder()));
    const pid_t pid = fork();
    if (pid == 0) {
        // The child's standard output and error both go to record.txt, which is how the parent
        // learns what the program reports.
        const int out = open(dir.file("record.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(out, 1);
        dup2(out, 2);
        const std::string web = dir.file("web");
        // No port is fixed here: the parent reads the patch port from the start line. The argument
        // list is variadic, so its end must be a null of pointer type.
        execl(program.c_str(), program.c_str(), "--patches", web.c_str(), "--patch-port", "0", "--login-port", "0",
              "--game-port", "0", "--seconds", "120", "--quiet", static_cast<char*>(nullptr));
        // Reached only when execl fails. _exit ends the child without running the exit handlers or
        // flushing the buffers it inherited from the test program.
        _exit(127);
    }
    const std::string started = awaitLine(dir, "record.txt", "patch server on 127.0.0.1:");
    int port = 0;
    char url[256] = {};
    int version = 0;
    // All three values must be parsed. If awaitLine timed out, its empty string gives EOF instead
    // of 3 and the record is printed. %255s leaves one byte of url for the terminator.
    ASSERT_EQ(std::sscanf(started.c_str(), "dv_test_server: patch server on 127.0.0.1:%d answers version %d, patches on %255s",
                          &port, &version, url),
              3)
        << dir.read("record.txt");
    EXPECT_EQ(version, databuild::kDemoLatestVersion);

    const std::vector<uint8_t> reply = askVersion(port);
    PatchReply answer;
    ASSERT_TRUE(readPatchReply(reply.data(), reply.size(), answer));
    EXPECT_EQ(answer.latestVersion, databuild::kDemoLatestVersion);
    EXPECT_EQ(answer.noPatch, 0);
    EXPECT_EQ(std::string(answer.baseUrl), url);
    EXPECT_NE(awaitLine(dir, "record.txt", "patch: version query of connection 0 answered"), "");

    plat::TransferRequest get;
    // The file name is appended as it is, so the announced address has to end in a slash.
    get.url = std::string(url) + "0101.nux";
    size_t bytes = 0;
    get.onData = [&bytes](const uint8_t*, size_t n) {
        bytes += n;
        return true;
    };
    EXPECT_EQ(plat::runTransfer(get).outcome, plat::TransferOutcome::Done);
    EXPECT_GT(bytes, 0u);
    EXPECT_NE(awaitLine(dir, "record.txt", "web: GET /0101.nux 200"), "");

    // waitpid collects the child before dir goes out of scope, so the program has ended by the
    // time its folder is destroyed.
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
}

}  // namespace
