// The test build fills every local the code never wrote with 0xAA bytes. A record made on a
// local by a maker that leaves fields unwritten then differs from its empty form, and from
// zero, in the same way on every run, so a test that compares it with clear()'s form fails
// where leftover stack bytes would have passed now and then.
#include <gtest/gtest.h>

#include "client/data/item_model.h"

namespace {

TEST(LeftoverBytes, AHalfMadeLocalRecordShowsThePatternWhereItsEmptyFormHasValues) {
#ifndef DV_LOCALS_PATTERN_FILLED
    GTEST_SKIP() << "only the test build fills locals with the pattern";
#else
    ItemInstance empty;
    empty.clear();
    // Made as a maker that writes only what it was given would make it.
    ItemInstance half;
    half.setTemplateIndex(3);
    half.setCount(1);
    EXPECT_EQ(half.serial(), 0xAAAAAAAAu);
    EXPECT_EQ(half.prefix(0), 0xAAAAu);
    EXPECT_EQ(half.flags(), 0xAAAAAAAAu);
    EXPECT_NE(half.prefix(0), empty.prefix(0));
    EXPECT_NE(half.flags(), empty.flags());
#endif
}

}  // namespace
