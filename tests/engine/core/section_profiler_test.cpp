/*
 * Times named sections against a manual clock, so averages, shares and their texts can be compared
 * exactly. A section is opened and closed by name inside a frame, and its average is set against
 * the frame time to give its share. Clock steps are in microseconds, and the counter holds a
 * quarter of them.
 */
#include "engine/core/section_profiler.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/clock.h"

namespace {

class SectionProfilerTest : public ::testing::Test {
protected:
    void SetUp() override { plat::useManualClock(1000000); }
    void TearDown() override { plat::useSystemClock(); }
};

TEST_F(SectionProfilerTest, TimesSectionsAndTheirShareOfTheFrame) {
    auto prof = std::make_unique<SectionProfiler>();
    for (int frame = 0; frame < 2; ++frame) {
        prof->beginFrame();
        prof->begin("draw");
        plat::advanceManualClock(4000);  // 4 ms = 1000 counter quarters at 1 MHz
        prof->end("draw");
        plat::advanceManualClock(4000);
        prof->endFrame();
    }
    ASSERT_EQ(prof->sectionCount(), 1);
    EXPECT_EQ(prof->calls(0), 2);
    // Each frame lasts 2000 counter quarters and the section takes 1000 of them, hence the share
    // of 50000 thousandths of a percent.
    EXPECT_EQ(prof->section(0)->average, 1000u);
    EXPECT_EQ(prof->section(0)->share, 50000u);  // 50.000 percent
    EXPECT_STREQ(prof->averageText(0), "004.000");
    EXPECT_STREQ(prof->lastText(0), "004.000");
    EXPECT_STREQ(prof->totalText(0), "0000008.000");
    EXPECT_STREQ(prof->shareText(0), "050.000");

    // A section not run every frame is measured against the last frame only.
    prof->beginFrame();
    plat::advanceManualClock(2000);
    prof->endFrame();
    // The last frame took 500 quarters while the section's average is still 1000, so the share is
    // 200 percent.
    EXPECT_EQ(prof->section(0)->share, 200000u);

    EXPECT_EQ(prof->end("unknown"), 0u);
    EXPECT_EQ(prof->section(5), nullptr);
    EXPECT_STREQ(prof->averageText(5), "000.000");
}

TEST_F(SectionProfilerTest, FullTableIgnoresNewNamesButKeepsTimingKnownOnes) {
    auto prof = std::make_unique<SectionProfiler>();
    for (int i = 0; i < kProfilerSections + 5; ++i) prof->begin(("s" + std::to_string(i)).c_str());
    EXPECT_EQ(prof->sectionCount(), kProfilerSections);
    prof->begin("s3");
    plat::advanceManualClock(400);
    EXPECT_EQ(prof->end("s3"), 100u);
    EXPECT_EQ(prof->end("s100"), 0u);

    const std::string longName(300, 'n');
    auto other = std::make_unique<SectionProfiler>();
    other->begin(longName.c_str());
    // The stored name is cut to 127 characters.
    EXPECT_EQ(std::string(other->section(0)->name), std::string(127, 'n'));
}

}  // namespace
