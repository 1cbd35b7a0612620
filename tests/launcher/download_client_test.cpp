#include <gtest/gtest.h>

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <thread>

#include "launcher/downloader.h"
#include "platform/clock.h"
#include "platform/fs.h"
#include "testkit/wait.h"
#include "tests/launcher/download_fixture.h"

namespace {

int fetch(cDOWNLOADER& client, const std::string& url, int64_t size, const char* sha) {
    return client.Download(url.c_str(), nullptr, 0, static_cast<uint32_t>(size), static_cast<int32_t>(size >> 32), sha);
}

// Waits until the client has received something; false when nothing came.
bool waitForBytes(const cDOWNLOADER& client) {
    return testkit::waitUntil([&] { return client.Received() > 0; });
}

std::string readFile(const std::string& path) {
    std::vector<uint8_t> bytes;
    plat::readWholeFile(path, bytes);
    return {bytes.begin(), bytes.end()};
}

}  // namespace

TEST_F(DownloadTest, PatchArrivesOverHttpHttpsAndFtpCheckedAndRenamed) {
    const auto patches = testkit::publishPatches(published.path(), {101}, 40000);
    START_WEB_OR_SKIP();
    testkit::FtpServer ftp(published.path());
    struct Case { const char* name; std::string base; };
    std::vector<Case> cases = {{"http", web->httpUrl()}, {"https", web->httpsUrl()}};
    if (ftp.ready()) cases.push_back({"ftp", ftp.url()});
    else ADD_FAILURE() << "FTP part not run: " << ftp.missing();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testkit::TempDir folder;
        cDOWNLOADER client;
        client.SetInstallFolder(folder.path());
        ASSERT_EQ(fetch(client, c.base + "0101.nux", static_cast<int64_t>(patches[0].archive.size()),
                        patches[0].sha256.c_str()), 1) << client.ErrorText();
        EXPECT_EQ(readFile(folder.file("0101.nux")), patches[0].archive);
        EXPECT_FALSE(plat::fileExists(folder.file("0101.nux.part")));
        EXPECT_EQ(plat::nativePath(client.LocalFile()), folder.file("0101.nux"));
        EXPECT_EQ(client.Received(), static_cast<int64_t>(patches[0].archive.size()));
        EXPECT_EQ(client.FinishedBytes(), static_cast<int64_t>(patches[0].archive.size()));
        EXPECT_EQ(client.PerMille(), 1000);
    }
}

TEST_F(DownloadTest, RedirectsAreFollowedAFewTimesAndOnlyToHttpOrHttps) {
    const auto patches = testkit::publishPatches(published.path(), {101}, 5000);
    START_WEB_OR_SKIP();
    testkit::FtpServer ftp(published.path());
    // "/KIND/NAME": "http" and "https" send NAME to the web server, "chainN" to "chainN-1"
    // on this server ("chain0" is "http"), "loop" to itself, "ftp" to the FTP server and
    // "file" to the published file itself; the archive is there at every end. "nowhere"
    // names no place to go.
    testkit::RedirectServer redirect([&](const std::string& path) -> std::string {
        const size_t slash = path.find('/', 1);
        const std::string kind = path.substr(1, slash - 1), name = path.substr(slash + 1);
        if (kind == "https") return web->httpsUrl() + name;
        if (kind == "loop") return path;
        if (kind == "ftp") return ftp.url() + name;
        if (kind == "file") return "file://" + published.file(name);
        if (kind == "nowhere") return "";
        if (kind.rfind("chain", 0) == 0 && kind != "chain0") return "/chain" + std::to_string(std::stoi(kind.substr(5)) - 1) + "/" + name;
        return web->httpUrl() + name;
    });
    ASSERT_TRUE(redirect.ready());
    const char* refused = "The patch server redirected the download to an address that is not http or https.";
    struct Case {
        const char* kind;
        const char* error;  // null: the archive arrives
    } cases[] = {
        {"http", nullptr},
        {"https", nullptr},
        {"chain4", nullptr},  // five redirects in a row
        {"chain5", "The patch server redirected the download too many times."},
        {"loop", "The patch server redirected the download too many times."},
        {"ftp", refused},
        {"file", refused},
        {"nowhere", "The patch server returned HTTP 302."},
    };
    const int64_t size = static_cast<int64_t>(patches[0].archive.size());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        testkit::TempDir folder;
        cDOWNLOADER client;
        client.SetInstallFolder(folder.path());
        const std::string at = redirect.url() + c.kind + "/";
        const int fetched = fetch(client, at + "0101.nux", size, patches[0].sha256.c_str());
        if (!c.error) {
            ASSERT_EQ(fetched, 1) << client.ErrorText();
            EXPECT_EQ(readFile(folder.file("0101.nux")), patches[0].archive);
            continue;
        }
        EXPECT_EQ(fetched, 0);
        EXPECT_STREQ(client.ErrorText(), c.error);
        EXPECT_FALSE(plat::fileExists(folder.file("0101.nux")));
        // A text download, whose size nothing checks, keeps nothing either.
        EXPECT_EQ(fetch(client, at + "notice.txt", 0, nullptr), 0);
        EXPECT_STREQ(client.ErrorText(), c.error);
        EXPECT_EQ(leftoverFiles(folder.path()), std::vector<std::string>{});
    }
    if (!ftp.ready()) ADD_FAILURE() << "the FTP target was not served: " << ftp.missing();
}

TEST_F(DownloadTest, OtherFilesGoToATemporaryFileTheCallerDeletes) {
    published.write("manifest.txt", "101 5 abc\r\n");
    START_WEB_OR_SKIP();
    cDOWNLOADER client;
    client.SetInstallFolder(install.path());
    ASSERT_EQ(fetch(client, web->httpUrl() + "manifest.txt", 0, nullptr), 1) << client.ErrorText();
    const std::string local = plat::nativePath(client.LocalFile());
    EXPECT_NE(local.find("~dvl"), std::string::npos);
    EXPECT_EQ(readFile(local), "101 5 abc\r\n");
    // A second download never reuses the first one's name.
    ASSERT_EQ(fetch(client, web->httpUrl() + "manifest.txt", 0, nullptr), 1);
    EXPECT_NE(plat::nativePath(client.LocalFile()), local);

    // A failed one leaves nothing behind.
    std::vector<plat::DirEntry> before, after;
    plat::listFolder(install.path() + "/*", before);
    EXPECT_EQ(fetch(client, web->httpUrl() + "missing.txt", 0, nullptr), 0);
    EXPECT_STREQ(client.ErrorText(), "The patch server returned HTTP 404.");
    EXPECT_STREQ(client.LocalFile(), "");
    plat::listFolder(install.path() + "/*", after);
    EXPECT_EQ(after.size(), before.size());
}

TEST_F(DownloadTest, TwoTextsStartedInOneMillisecondGetFilesOfTheirOwn) {
    // The clock stands still: both downloads pick their temporary name at the same tick.
    // The first has picked its name and waits for its answer (which it gets only once the
    // second has asked too), so the second picks while the first has not written a byte.
    const std::string first(50000, 'f'), second(60000, 's');
    std::atomic<bool> firstAsked{false}, secondAsked{false};
    testkit::UnannouncedLengthServer firstServer({"", first}, [&](size_t) {
        firstAsked = true;
        testkit::waitUntil([&] { return secondAsked.load(); });
    });
    testkit::UnannouncedLengthServer secondServer({"", second}, [&](size_t) { secondAsked = true; });
    ASSERT_TRUE(firstServer.ready() && secondServer.ready());
    cDOWNLOADER firstClient, secondClient;
    firstClient.SetInstallFolder(install.path());
    secondClient.SetInstallFolder(install.path());
    int firstResult = -1, secondResult = -1;
    std::thread firstDownload([&] { firstResult = fetch(firstClient, firstServer.url() + "notice.txt", 0, nullptr); });
    const bool firstWaits = testkit::waitUntil([&] { return firstAsked.load(); });
    std::thread secondDownload(
        [&] { secondResult = fetch(secondClient, secondServer.url() + "launcher.txt", 0, nullptr); });
    firstDownload.join();
    secondDownload.join();
    ASSERT_TRUE(firstWaits);
    ASSERT_EQ(firstResult, 1) << firstClient.ErrorText();
    ASSERT_EQ(secondResult, 1) << secondClient.ErrorText();
    const std::string firstFile = plat::nativePath(firstClient.LocalFile());
    const std::string secondFile = plat::nativePath(secondClient.LocalFile());
    EXPECT_NE(firstFile, secondFile);
    // Whole and unmixed (compared without printing 100 KB on a failure).
    EXPECT_TRUE(readFile(firstFile) == first) << readFile(firstFile).size() << " bytes";
    EXPECT_TRUE(readFile(secondFile) == second) << readFile(secondFile).size() << " bytes";
}

TEST_F(DownloadTest, AFailedTextDownloadLeavesNoTemporaryFile) {
    // A folder whose temporary names reach 512 characters.
    std::string deep = install.path();
    while (deep.size() < 500) deep += "/" + std::string(std::min<size_t>(100, 500 - deep.size()), 'd');
    ASSERT_TRUE(std::filesystem::create_directories(deep));
    // A port held by a socket that never listens: connections to it are refused.
    const int holder = socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(holder, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ASSERT_EQ(bind(holder, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(getsockname(holder, reinterpret_cast<sockaddr*>(&address), &length), 0);
    const std::string closedPort = "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/";
    testkit::CutConnectionServer cut(std::string(40000, 'c'), 10000);
    ASSERT_TRUE(cut.ready());
    struct Case {
        const char* what;
        std::string folder, url;
        const char* error;
    };
    const Case cases[] = {
        {"name too long", deep, closedPort + "notice.txt", "The download file name is too long."},
        {"bad URL", install.path(), "http://127.0.0.1:0/notice.txt", "Invalid HTTP URL."},
        {"bad FTP URL", install.path(), "ftp://127.0.0.1", "Invalid FTP URL."},
        {"no server", install.path(), closedPort + "notice.txt", "Cannot connect to the patch server."},
        {"connection cut", install.path(), cut.url() + "notice.txt", "The download was interrupted."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        cDOWNLOADER client;
        client.SetInstallFolder(c.folder);
        EXPECT_EQ(fetch(client, c.url, 0, nullptr), 0);
        EXPECT_STREQ(client.ErrorText(), c.error);
        EXPECT_STREQ(client.LocalFile(), "");
        EXPECT_EQ(leftoverFiles(c.folder), std::vector<std::string>{});
    }
    close(holder);
}

namespace {
struct ProgressSeen {
    int64_t received, total;
    int perMille;
};
std::vector<ProgressSeen> s_progressSeen;
void recordProgress(cDOWNLOADER* client) {
    s_progressSeen.push_back({client->Received(), client->Total(), client->PerMille()});
}
}  // namespace

TEST_F(DownloadTest, WithoutAnAnnouncedLengthTheTotalIsWhatHasArrived) {
    cDOWNLOADER client;
    client.SetInstallFolder(install.path());
    const std::vector<std::string> pieces = {std::string(20000, 'a'), std::string(30000, 'b'), std::string(25000, 'c')};
    // Each piece reaches the client as reads of its own, a progress report's interval later.
    testkit::UnannouncedLengthServer server(pieces, [&](size_t sent) {
        testkit::waitUntil([&] { return client.Received() >= static_cast<int64_t>(sent); });
        plat::advanceManualClock(200000);
    });
    ASSERT_TRUE(server.ready());
    s_progressSeen.clear();
    ASSERT_EQ(client.Download((server.url() + "notes.txt").c_str(), recordProgress, 0, 0, 0, nullptr), 1)
        << client.ErrorText();
    EXPECT_EQ(readFile(plat::nativePath(client.LocalFile())), pieces[0] + pieces[1] + pieces[2]);
    ASSERT_GE(s_progressSeen.size(), 3u);  // after the second and third piece, and at the end
    for (const ProgressSeen& p : s_progressSeen) {
        EXPECT_EQ(p.total, p.received);
        EXPECT_EQ(p.perMille, 1000) << p.received;
    }
    EXPECT_EQ(s_progressSeen.back().received, 75000);
}

TEST_F(DownloadTest, HttpsRefusesAServerItCannotVerify) {
    testkit::publishPatches(published.path(), {101});
    START_WEB_OR_SKIP();
    plat::resetTrustedCertificates();
    cDOWNLOADER client;
    client.SetInstallFolder(install.path());
    EXPECT_EQ(fetch(client, web->httpsUrl() + "0101.nux", 0, nullptr), 0);
    EXPECT_STREQ(client.ErrorText(), "Cannot connect to the patch server.");
    EXPECT_FALSE(plat::fileExists(install.file("0101.nux")));
}

TEST_F(DownloadTest, ConnectionCutMidFileResumesFromThePartialFile) {
    const auto patches = testkit::publishPatches(published.path(), {102}, 300000);
    const std::string& bytes = patches[0].archive;
    const int64_t size = static_cast<int64_t>(bytes.size());
    START_WEB_OR_SKIP();
    cDOWNLOADER client;
    client.SetInstallFolder(install.path());
    {
        testkit::CutConnectionServer cut(bytes, 120000);
        ASSERT_TRUE(cut.ready());
        EXPECT_EQ(fetch(client, cut.url() + "0102.nux", size, patches[0].sha256.c_str()), 0);
    }
    EXPECT_STREQ(client.ErrorText(), "The download was interrupted.");
    EXPECT_EQ(plat::fileSize(install.file("0102.nux.part")), 120000);
    EXPECT_FALSE(plat::fileExists(install.file("0102.nux")));

    ASSERT_EQ(fetch(client, web->httpUrl() + "0102.nux", size, patches[0].sha256.c_str()), 1) << client.ErrorText();
    EXPECT_EQ(readFile(install.file("0102.nux")), bytes);
    const auto served = web->requests();
    ASSERT_EQ(served.size(), 1u);
    EXPECT_EQ(served[0], "GET /0102.nux 206");  // only the rest was asked for
}

TEST_F(DownloadTest, PartialFilesThatCannotBeContinued) {
    const auto patches = testkit::publishPatches(published.path(), {103}, 5000);
    const std::string& bytes = patches[0].archive;
    const int64_t size = static_cast<int64_t>(bytes.size());
    const char* sha = patches[0].sha256.c_str();
    START_WEB_OR_SKIP();
    cDOWNLOADER client;
    client.SetInstallFolder(install.path());
    const std::string part = install.file("0103.nux.part");

    // Complete and right: renamed without asking the server.
    install.write("0103.nux.part", bytes);
    ASSERT_EQ(fetch(client, "http://127.0.0.1:1/0103.nux", size, sha), 1) << client.ErrorText();
    EXPECT_EQ(readFile(install.file("0103.nux")), bytes);
    EXPECT_TRUE(web->requests().empty());

    // Larger than the patch: thrown away, fetched whole.
    install.write("0103.nux.part", bytes + "junk");
    ASSERT_EQ(fetch(client, web->httpUrl() + "0103.nux", size, sha), 1) << client.ErrorText();
    EXPECT_EQ(readFile(install.file("0103.nux")), bytes);

    // Complete but damaged: thrown away, fetched whole.
    std::string damaged = bytes;
    damaged[10] ^= 1;
    install.write("0103.nux.part", damaged);
    ASSERT_EQ(fetch(client, web->httpUrl() + "0103.nux", size, sha), 1) << client.ErrorText();
    EXPECT_EQ(readFile(install.file("0103.nux")), bytes);

    // Size unknown and the part already whole: the server refuses the range (416).
    install.write("0103.nux.part", bytes);
    EXPECT_EQ(fetch(client, web->httpUrl() + "0103.nux", 0, nullptr), 0);
    EXPECT_STREQ(client.ErrorText(), "The resume range is not valid (HTTP 416).");
    EXPECT_FALSE(plat::fileExists(part));
    EXPECT_EQ(fetch(client, web->httpUrl() + "0103.nux", 0, nullptr), 1) << client.ErrorText();
}

TEST_F(DownloadTest, BadPatchesAreDeletedAndReported) {
    const auto patches = testkit::publishPatches(published.path(), {104}, 2000);
    const int64_t size = static_cast<int64_t>(patches[0].archive.size());
    START_WEB_OR_SKIP();
    install.write("0104.nux", "the good old file");
    cDOWNLOADER client;
    client.SetInstallFolder(install.path());
    const std::string wrong(64, 'a');
    EXPECT_EQ(fetch(client, web->httpUrl() + "0104.nux", size, wrong.c_str()), 0);
    EXPECT_STREQ(client.ErrorText(), "The patch SHA-256 does not match. Please try again.");
    EXPECT_FALSE(plat::fileExists(install.file("0104.nux.part")));
    EXPECT_EQ(readFile(install.file("0104.nux")), "the good old file");

    EXPECT_EQ(fetch(client, web->httpUrl() + "0104.nux", size + 1, nullptr), 0);
    EXPECT_EQ(std::string(client.ErrorText()),
              "The downloaded size is wrong (expected " + std::to_string(size + 1) + ", got " +
                  std::to_string(size) + ").");
    EXPECT_FALSE(plat::fileExists(install.file("0104.nux.part")));

    // Upper-case hex in the expected hash is the same hash.
    std::string upper = patches[0].sha256;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_EQ(fetch(client, web->httpUrl() + "0104.nux", size, upper.c_str()), 1) << client.ErrorText();
}

TEST_F(DownloadTest, TooLittleDiskSpaceStopsBeforeAnyTransfer) {
    testkit::publishPatches(published.path(), {105});
    START_WEB_OR_SKIP();
    struct Case {
        int64_t freeSpace, expectedSize;
    } cases[] = {
        {2 * 268435456LL - 1, 100},
        {INT64_MAX, INT64_MAX},  // a size no disk holds, as a hostile description may name
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expectedSize);
        plat::overrideFreeDiskSpace(c.freeSpace);
        cDOWNLOADER client;
        client.SetInstallFolder(install.path());
        EXPECT_EQ(fetch(client, web->httpUrl() + "0105.nux", c.expectedSize, nullptr), 0);
        EXPECT_STREQ(client.ErrorText(), "Not enough free disk space for the patch.");
        EXPECT_TRUE(web->requests().empty());
    }
}

// The statistics from a received and a total: per mille, milliseconds since the clock was
// started, bytes a millisecond; a total of 0 leaves the per mille as it was.
TEST(DownloadStats, ComeFromTheClockStartedLast) {
    plat::useManualClock(1'000'000);
    cDOWNLOADER client;
    plat::advanceManualClock(250'000);
    client.UpdateStats(5000, 20000);
    EXPECT_EQ(client.PerMille(), 250);
    EXPECT_EQ(client.Elapsed(), 250);
    EXPECT_EQ(client.Speed(), 20);
    client.RestartClock();
    plat::advanceManualClock(100'000);
    client.UpdateStats(3000, 0);
    EXPECT_EQ(client.PerMille(), 250);
    EXPECT_EQ(client.Elapsed(), 100);
    EXPECT_EQ(client.Speed(), 30);
    plat::useSystemClock();
}

TEST(DownloadUrls, RefusedBeforeAnyConnection) {
    struct Case { const char* url; const char* error; };
    const Case cases[] = {
        {"gopher://127.0.0.1/a.nux", "Invalid download URL."},
        {"", "Invalid download URL."},
        {"https://127.0.0.1:0/a.txt", "Invalid HTTP URL."},
        {"http:///a.txt", "Invalid HTTP URL."},
        {"http://127.0.0.1:70000/a.txt", "Invalid HTTP URL."},
        {"ftp://127.0.0.1", "Invalid FTP URL."},
        {"http://127.0.0.1/a.nux/..", "Invalid download URL."},
    };
    testkit::TempDir folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        cDOWNLOADER client;
        client.SetInstallFolder(folder.path());
        EXPECT_EQ(client.Download(c.url, nullptr, 0, 0, 0, nullptr), 0);
        EXPECT_STREQ(client.ErrorText(), c.error);
    }
    EXPECT_TRUE(isDownloadUrl("HTTPS://x/"));
    EXPECT_FALSE(isDownloadUrl("file:///etc/passwd"));
}

TEST(DownloadUrls, FtpUrlsSplitIntoTheirParts) {
    struct Case { const char* url; int ok; const char* host; int port; const char* user; const char* password; const char* path; };
    const Case cases[] = {
        {"ftp://files.example/patch/0101.nux", 1, "files.example", 21, "anonymous", "", "patch/0101.nux"},
        {"ftp://ann:secret@127.0.0.1:2121/a.nux", 1, "127.0.0.1", 2121, "ann", "secret", "a.nux"},
        {"ftp://bob@host/a", 1, "host", 21, "bob", "", "a"},
        {"ftp://host", 0, "", 0, "", "", ""},
        {"ftp:///a", 0, "", 0, "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        char host[256] = {}, user[128] = {}, password[128] = {}, path[1024] = {};
        int port = 0;
        ASSERT_EQ(parseFtpUrl(c.url, host, sizeof host, &port, user, sizeof user, password, sizeof password, path,
                              sizeof path), c.ok);
        if (!c.ok) continue;
        EXPECT_STREQ(host, c.host);
        EXPECT_EQ(port, c.port);
        EXPECT_STREQ(user, c.user);
        EXPECT_STREQ(password, c.password);
        EXPECT_STREQ(path, c.path);
    }
}

TEST_F(DownloadTest, FtpUserAndPasswordReachTheServer) {
    const auto patches = testkit::publishPatches(published.path(), {106});
    testkit::FtpServer ftp(published.path(), "ann", "s3cret");
    if (!ftp.ready()) GTEST_SKIP() << "no local FTP server: " << ftp.missing();
    const std::string port = std::to_string(ftp.port());
    cDOWNLOADER client;
    client.SetInstallFolder(install.path());
    EXPECT_EQ(client.Download(("ftp://ann:wrong@127.0.0.1:" + port + "/0106.nux").c_str(), nullptr, 0, 0, 0, nullptr), 0);
    EXPECT_STREQ(client.ErrorText(), "Cannot open the FTP file.");
    ASSERT_EQ(client.Download(("ftp://ann:s3cret@127.0.0.1:" + port + "/0106.nux").c_str(), nullptr, 0, 0, 0, nullptr), 1)
        << client.ErrorText();
    EXPECT_EQ(readFile(install.file("0106.nux")), patches[0].archive);
}

// A URL without a user logs in as "anonymous" with an empty password, not the transfer
// library's own stand-in.
TEST_F(DownloadTest, AnFtpUrlWithoutAUserLogsInAnonymouslyWithAnEmptyPassword) {
    const auto patches = testkit::publishPatches(published.path(), {106});
    testkit::FtpServer ftp(published.path());
    if (!ftp.ready()) GTEST_SKIP() << "no local FTP server: " << ftp.missing();
    cDOWNLOADER client;
    client.SetInstallFolder(install.path());
    ASSERT_EQ(client.Download((ftp.url() + "0106.nux").c_str(), nullptr, 0, 0, 0, nullptr), 1) << client.ErrorText();
    EXPECT_EQ(readFile(install.file("0106.nux")), patches[0].archive);
    EXPECT_EQ(ftp.passwords(), std::vector<std::string>{""});
}

TEST_F(DownloadTest, ACancelEndsTheDownloadAtOnceAndLeavesNothingHalfWritten) {
    // Four megabytes at 64 KB a second: a minute unless cancelled.
    const size_t size = 4 << 20;
    testkit::publishPatches(published.path(), {101}, size, 'Q');
    published.write("notice.txt", std::string(size, 'n'));
    START_SLOW_WEB_OR_SKIP(65536);
    for (const char* name : {"0101.nux", "notice.txt"}) {
        SCOPED_TRACE(name);
        cDOWNLOADER client;
        client.SetInstallFolder(install.path());
        int result = -1;
        std::thread download([&] { result = fetch(client, web->httpUrl() + name, 0, nullptr); });
        const bool arriving = waitForBytes(client);
        client.Cancel();
        download.join();
        ASSERT_TRUE(arriving);
        EXPECT_EQ(result, 0);
        EXPECT_STREQ(client.ErrorText(), "The download was interrupted.");
        EXPECT_LT(client.Received(), static_cast<int64_t>(size));
        EXPECT_EQ(leftoverFiles(install.path()), std::vector<std::string>{}) << "not even a resumable part";
        // The flag holds for the client's next download until its statistics are reset.
        EXPECT_EQ(fetch(client, web->httpUrl() + name, 0, nullptr), 0);
        EXPECT_STREQ(client.ErrorText(), "The download was interrupted.");
        EXPECT_EQ(leftoverFiles(install.path()), std::vector<std::string>{});
    }
}

TEST_F(DownloadTest, ACancelEndsAConnectionWhoseServerNeverAnswers) {
    // A listener that takes connections into its backlog and never says a word: without
    // the cancel the client would give up only after its 20-second wait, as a connect
    // failure.
    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(listener, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(listen(listener, 4), 0);
    ASSERT_EQ(getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length), 0);
    const std::string url = "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/0101.nux";
    cDOWNLOADER client;
    client.SetInstallFolder(install.path());
    int result = -1;
    std::thread download([&] { result = fetch(client, url, 0, nullptr); });
    // Cancelled once the connection waits in the backlog: a cancel before the download
    // started would stop it too, without showing anything of the waiting connection.
    pollfd connection{listener, POLLIN, 0};
    const bool connected = poll(&connection, 1, testkit::kWaitSeconds * 1000) == 1;
    client.Cancel();
    download.join();
    close(listener);
    ASSERT_TRUE(connected) << "the client never connected";
    EXPECT_EQ(result, 0);
    EXPECT_STREQ(client.ErrorText(), "The download was interrupted.");
    EXPECT_EQ(leftoverFiles(install.path()), std::vector<std::string>{});
}
