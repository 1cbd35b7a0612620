#pragma once
// Download tests: a published patch folder served by real loopback servers, an install
// folder of the test's own, the manual clock, and the trust and disk overrides back to
// their start afterwards.
#include <gtest/gtest.h>

#include <memory>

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
    // Starts nginx over the published folder; false (the caller skips) when it is missing.
    bool startWeb() {
        web = std::make_unique<testkit::WebServer>(published.path());
        if (!web->ready()) return false;
        plat::addTrustedCertificateFile(web->caFile());
        return true;
    }

    testkit::TempDir published;
    testkit::TempDir install;
    std::unique_ptr<testkit::WebServer> web;
};

#define START_WEB_OR_SKIP()                                              \
    do {                                                                 \
        if (!startWeb()) GTEST_SKIP() << "no local web server: " << web->missing(); \
    } while (0)
