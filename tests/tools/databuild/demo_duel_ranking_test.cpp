// The demo duel rankings as the ranking window reads them: the file is whole, each tab holds
// rows in rank order whose names, jobs and results read as the table shows them, and a source
// line the file could not hold stops the step with a reason instead of writing a file.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "client/data/text_table.h"
#include "client/panels/duel_ranking.h"
#include "engine/core/error_box.h"
#include "platform/fs.h"
#include "testkit/temp_dir.h"
#include "tests/tools/databuild/source_folder.h"
#include "tools/databuild/steps.h"

namespace {

constexpr int kJobNames = 5;  // the job names' text slot

// Builds the texts and the rankings, parses the file into a local table, then installs that table
// as the window's global one to check it row by row. The start folder, text tables and rankings
// are shared with other tests, so they are put back or reset at the end.
TEST(DemoDuelRanking, EachTabReadsBackThroughTheWindowsReaderInRankOrder) {
    testkit::TempDir dir;
    databuild::BuildContext ctx{dir.path(), demoSourceFolder()};
    for (const char* step : {"text data", "duel rankings"}) ASSERT_TRUE(databuild::runStep(ctx, step)) << step;
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(plat::readWholeFile(dir.path() + "/data/duelRanking.dat", bytes));
    // Compared with a fixed size: the file is equally long however many rows its tabs hold.
    EXPECT_EQ(bytes.size(), static_cast<size_t>(kDuelRankingFileBytes));
    DuelRankingData data;
    ASSERT_TRUE(readDuelRankingFile(bytes.data(), bytes.size(), data));

    // A copy, not a pointer, because the next line overwrites the buffer.
    const std::string saved = s_startDir;
    std::snprintf(s_startDir, sizeof s_startDir, "%s", dir.path().c_str());
    resetTextTables();
    ASSERT_EQ(s_loadTextData.load(), 1);
    const DuelRankingData before = s_duelRanking;
    // duelRankingRow takes only a tab and an index and reads the global table, so the parsed data
    // must be installed before the row checks.
    s_duelRanking = data;
    // Tab 1 runs past the 25 rows in view, so the demo table scrolls.
    const int least[kDuelRankingLists] = {5, kDuelRankingVisibleRows + 1, 3};
    for (int tab = 0; tab < kDuelRankingLists; ++tab) {
        SCOPED_TRACE(tab);
        EXPECT_GE(data.counts[tab], least[tab]);
        EXPECT_LE(data.counts[tab], kDuelRankingCapacity);
        EXPECT_NE(data.stamps[tab][0], 0) << "each tab carries the date it was stored";
        for (int i = 0; i < data.counts[tab]; ++i) {
            const DuelRankingRow r = duelRankingRow(tab, i);
            EXPECT_GT(std::strlen(r.name), 0u) << "row " << i;
            EXPECT_NE(tableText(kJobNames, r.job), nullptr) << r.name << ": job " << r.job << " has no name";
            // The three results are summed, so a row with a single duel passes whatever its
            // outcome, and only three zeros fail.
            EXPECT_GE(r.values[0] + r.values[1] + r.values[2], 1) << r.name << " fought no duel";
            // Strictly falling: after a row with score 2422 the next may have 2421 at most, and an
            // equal score fails too. Row 0 has no row before it to compare with.
            if (i > 0) { EXPECT_LT(r.score, duelRankingRow(tab, i - 1).score) << r.name << " is out of rank order"; }
        }
        // Nothing past the count: a row there would show once the server's answer is longer.
        if (data.counts[tab] < kDuelRankingCapacity) { EXPECT_EQ(duelRankingRow(tab, data.counts[tab]).name[0], '\0'); }
    }
    // The guild's founding line takes the guild's name.
    ASSERT_NE(messageText(473), nullptr);
    // The text is used as a format, so it must accept exactly the one string argument it is given.
    EXPECT_TRUE(formatAccepts(messageText(473), "s")) << messageText(473);

    s_duelRanking = before;
    resetTextTables();
    std::snprintf(s_startDir, sizeof s_startDir, "%s", saved.c_str());
}

// Runs the step once for each bad source and expects a refusal with no file, then builds one
// source that sits exactly on the limits, so the bounds are held from both sides.
TEST(DemoDuelRanking, ASourceLineTheFileCannotHoldStopsTheStep) {
    // Eight tab-separated fields: tab, name, job, score and four more numbers, the first of which
    // reads back as values[0]. Most of the bad lines below change one field of this row.
    const std::string good = "0\tOriel\t16\t2422\t25\t21\t4\t3\n";
    std::string full;
    // 101 copies are one more than a tab takes; the accepted source further down reuses this text
    // with one copy cut off.
    for (int i = 0; i < 101; ++i) full += good;
    const struct {
        const char* what;
        std::string lines;
    } cases[] = {
        {"a fourth tab", "3\tOriel\t16\t2422\t25\t21\t4\t3\n"},
        {"a negative tab", "-1\tOriel\t16\t2422\t25\t21\t4\t3\n"},
        {"an 18-byte name, which leaves no terminator", "0\tAbcdefghijklmnopq\t1\t10\t1\t0\t0\t0\n" + good +
                                                               "0\tAbcdefghijklmnopqr\t1\t10\t1\t0\t0\t0\n"},
        {"an empty name", "1\t\t16\t2422\t25\t21\t4\t3\n"},
        {"a job past 16 bits", "0\tOriel\t65536\t2422\t25\t21\t4\t3\n"},
        {"a score past 32 bits", "0\tOriel\t16\t2147483648\t25\t21\t4\t3\n"},
        {"a score with trailing text", "0\tOriel\t16\t2422pts\t25\t21\t4\t3\n"},
        {"a negative result", "0\tOriel\t16\t2422\t25\t-1\t4\t3\n"},
        {"seven fields", "0\tOriel\t16\t2422\t25\t21\t4\n"},
        {"a 101st row in one tab", full},
    };
    // Each case gets a fresh folder, so a file left by one case cannot be mistaken for the output
    // of the next.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        testkit::TempDir dir;
        const std::string sources = dir.path() + "/sources";
        ASSERT_TRUE(plat::makeFolder(sources));
        // The case's rows follow a comment line. In the 18-byte name case valid rows come before
        // the bad one, so the step must not leave a file holding just the rows it had already
        // accepted.
        const std::string text = "# a comment line\n" + c.lines;
        ASSERT_TRUE(plat::writeFileAtomically(sources + "/duel_ranking.txt", text.data(), text.size()));
        databuild::BuildContext ctx{dir.path() + "/game", sources};
        // The game folder is made in advance so that a missing folder cannot account for the
        // failure expected below.
        ASSERT_TRUE(plat::makeFolder(ctx.gameFolder));
        EXPECT_FALSE(databuild::runStep(ctx, "duel rankings"));
        EXPECT_FALSE(plat::fileExists(ctx.gameFolder + "/data/duelRanking.dat"));
    }
    // The same lines within bounds build: 100 rows, a 17-byte name, the score's extremes.
    testkit::TempDir dir;
    const std::string sources = dir.path() + "/sources";
    ASSERT_TRUE(plat::makeFolder(sources));
    // Dropping the first copy leaves 101 - 1 = 100 identical rows for tab 0. Tab 1 gets the
    // longest name and the lowest score, tab 2 the highest job, score and first result.
    std::string text = full.substr(good.size()) + "1\tAbcdefghijklmnopq\t0\t-2147483648\t0\t0\t0\t0\n" +
                       "2\tQuill\t65535\t2147483647\t65535\t0\t0\t0\n";
    ASSERT_TRUE(plat::writeFileAtomically(sources + "/duel_ranking.txt", text.data(), text.size()));
    databuild::BuildContext ctx{dir.path() + "/game", sources};
    ASSERT_TRUE(plat::makeFolder(ctx.gameFolder));
    ASSERT_TRUE(databuild::runStep(ctx, "duel rankings"));
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(plat::readWholeFile(ctx.gameFolder + "/data/duelRanking.dat", bytes));
    DuelRankingData data;
    ASSERT_TRUE(readDuelRankingFile(bytes.data(), bytes.size(), data));
    // All 100 rows are kept although they are equal: the step neither merges duplicates nor asks
    // for falling scores.
    EXPECT_EQ(data.counts[0], 100);
    EXPECT_EQ(data.counts[1], 1);
    EXPECT_EQ(data.counts[2], 1);
    const DuelRankingData before = s_duelRanking;
    s_duelRanking = data;
    // Index 99 is the hundredth and last row.
    EXPECT_STREQ(duelRankingRow(0, 99).name, "Oriel");
    // 17 bytes and the terminator fill 18, which is why one more letter was refused above.
    EXPECT_STREQ(duelRankingRow(1, 0).name, "Abcdefghijklmnopq");
    EXPECT_EQ(duelRankingRow(1, 0).score, INT32_MIN);
    // The job reads back as unsigned 16 bits, 65535 and not -1; 65536 is the first value refused.
    EXPECT_EQ(duelRankingRow(2, 0).job, 65535);
    // 2147483647 is the last score accepted; the refused case above is one higher.
    EXPECT_EQ(duelRankingRow(2, 0).score, INT32_MAX);
    EXPECT_EQ(duelRankingRow(2, 0).values[0], 65535);
    // The global table gets its earlier content back, so later tests do not see these rows.
    s_duelRanking = before;
}

}  // namespace
