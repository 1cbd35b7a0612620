#pragma once
// Download tests: a published patch folder served by real loopback servers, an install
// folder of the test's own, the manual clock, and the trust and disk overrides back to
// their start afterwards.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/disk_space.h"
#include "platform/download.h"
#include "testkit/http_servers.h"
#include "testkit/patch_publisher.h"
#include "testkit/temp_dir.h"

class DownloadTest : public ::testing::Test {
protected:
    void SetUp() override {
        plat::useManualClock(1000000);
        plat::resetTrustedCertificates();
        plat::resetDiskSpaceOverride();
    }
    void TearDown() override {
        plat::resetTrustedCertificates();
        plat::resetDiskSpaceOverride();
        plat::useSystemClock();
    }
    // Starts nginx over the published folder (no faster than bytesPerSecond when given);
    // false (the caller skips) when it is not installed.
    bool startWeb(int bytesPerSecond = 0) {
        web = std::make_unique<testkit::WebServer>(published.path(), bytesPerSecond);
        if (!web->installed()) return false;
        if (web->ready()) plat::addTrustedCertificateFile(web->caFile());
        return true;
    }

    testkit::TempDir published;
    testkit::TempDir install;
    std::unique_ptr<testkit::WebServer> web;
};

#define START_WEB_OR_SKIP() START_SLOW_WEB_OR_SKIP(0)
#define START_SLOW_WEB_OR_SKIP(bytesPerSecond)                                                   \
    do {                                                                                         \
        if (!startWeb(bytesPerSecond)) GTEST_SKIP() << "no local web server: " << web->missing(); \
        ASSERT_TRUE(web->ready()) << web->missing();                                             \
    } while (0)

// The names in a folder (not below it) that a run may never leave behind: partial
// downloads, the download client's and the extractor's temporary files, archives.
inline std::vector<std::string> leftoverFiles(const std::string& folder) {
    std::vector<std::string> found;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        const auto endsWith = [&](const char* tail) {
            const std::string t = tail;
            return name.size() >= t.size() && name.compare(name.size() - t.size(), t.size(), t) == 0;
        };
        if (endsWith(".part") || endsWith(".tmp") || endsWith(".nux")) found.push_back(name);
    }
    return found;
}
