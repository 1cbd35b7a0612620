// The notice's size: a huge "update.txt", fetched or local, is never read whole. Each load
// runs in a child whose address space is bounded near what it uses, so a load that read the
// file whole would die there instead of taking the machine's memory.
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "launcher/notice.h"
#include "launcher_fixture.h"
#include "platform/fs.h"

#if defined(__SANITIZE_ADDRESS__)
#define DV_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define DV_ADDRESS_SANITIZER 1
#endif
#endif

namespace {

constexpr long long kHugeBytes = 8LL << 30;  // sparse: no disk is taken

// A file of kHugeBytes that begins with head and is zeros after it.
void writeSparse(const std::string& path, const std::string& head) {
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs(head.c_str(), f);
    std::fclose(f);
    ASSERT_EQ(truncate(path.c_str(), kHugeBytes), 0);
}

// Bounds the address space to what the process holds plus 512 MB. The address sanitizer
// reserves terabytes of shadow up front, so its builds run the load unbounded.
void boundMemory() {
#ifndef DV_ADDRESS_SANITIZER
    long pages = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld", &pages) != 1) pages = 0;
        std::fclose(f);
    }
    const rlim_t bound = static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE)) + (512u << 20);
    const rlimit limit{bound, bound};
    setrlimit(RLIMIT_AS, &limit);
#endif
}

class NoticeSize : public LauncherTest {
protected:
    void SetUp() override {
        LauncherTest::SetUp();
        std::snprintf(s_installFolder, sizeof s_installFolder, "%s", install.c_str());
    }
};

TEST_F(NoticeSize, AHugeNoticeIsNeverReadWhole) {
    fw::createUIFonts();
    const std::string local = install + "/update.txt";
    const std::string fetched = dir.file("fetched.tmp");
    s_patchLink.downloadFile = [&](const std::string&, std::string& file, std::string&) {
        file = fetched;
        writeSparse(fetched, "server notice");
        return true;
    };
    struct Case {
        bool served;           // the server copy is the huge one, else the local copy is
        const char* expected;  // the notice shown
    };
    const Case cases[] = {
        {true, "local notice"},  // refused by its size: the local copy stays and is shown
        {false, "local head"},   // no server: the local copy's first 30720 bytes
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        if (c.served) {
            std::ofstream(local) << "local notice";
            std::snprintf(s_launcherPage.m_baseUrl, sizeof s_launcherPage.m_baseUrl, "http://h/p/");
        } else {
            writeSparse(local, "local head");
            s_launcherPage.m_baseUrl[0] = '\0';
        }
        EXPECT_EXIT(
            {
                boundMemory();
                s_launcherPage.loadNotice();
                // The child ends at once: what the libraries it shares with the test program keep
                // for the process (the font cache) is no leak of the load under test.
                if (s_launcherPage.m_hasNotice && s_launcherPage.m_noticeText == c.expected) std::_Exit(0);
                std::fprintf(stderr, "notice shown: \"%.40s\"\n", s_launcherPage.m_noticeText.c_str());
                std::_Exit(1);
            },
            ::testing::ExitedWithCode(0), "");
        EXPECT_EQ(plat::fileSize(local), c.served ? 12 : kHugeBytes);
        EXPECT_FALSE(plat::fileExists(fetched));
    }
}

}  // namespace
