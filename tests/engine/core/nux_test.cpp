/*
 * Checks cNUX on archives that buildNuxArchive makes in memory and the fixture writes to a
 * temporary folder. OpenArchive loads and checks the directory, and Open then finds an entry by
 * name or index and returns a cFILE window onto the archive's one stream. The two kinds of failure
 * are reported apart: a refused archive shows a message box, while a failed lookup writes a log
 * line. The build flavour, the logs and the box record are process-wide, so the fixture resets
 * them before each test.
 */
#include "engine/core/nux.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine_flavour.h"
#include "engine/core/error_box.h"
#include "engine/core/strings.h"
#include "engine/core/text_log.h"
#include "platform/fs.h"
#include "platform/msgbox.h"
#include "testkit/nux_writer.h"
#include "testkit/temp_dir.h"

namespace {

const char kCaption[] = "Error!! in cNUX::Open";
// "'%s' 화일을 찾울 수 없습니다."
std::string missingText(const std::string& path) {
    // The sentence is spelled in byte escapes, so the comparison does not depend on the encoding
    // the compiler assumes for the source. A hex escape swallows any hex digits that follow it, so
    // a digit or a letter from a to f must not come straight after one.
    return "'" + path + "' \xc8\xad\xc0\xcf\xc0\xbb \xc3\xa3\xbf\xef \xbc\xf6 \xbe\xf8\xbd\xc0\xb4\xcf\xb4\xd9.";
}
// "'%s'화일의 형식을 알 수 없습니다."
std::string unknownFormatText(const std::string& path) {
    return "'" + path + "'\xc8\xad\xc0\xcf\xc0\xc7 \xc7\xfc\xbd\xc4\xc0\xbb \xbe\xcb \xbc\xf6 \xbe\xf8\xbd\xc0\xb4\xcf\xb4\xd9.";
}

// Returns the newest record, or an empty string when nothing was logged, so that a missing line
// fails a comparison and does not read index -1.
std::string lastLogLine() {
    const int n = logRecordCount();
    return n > 0 ? getLogRecord(n - 1) : "";
}

// Reads from the window's current position, so the caller must have it at the start. The whole
// entry is asked for as one item, hence the expected result of 1; an empty entry is not read at
// all.
std::string readWhole(cFILE& f) {
    std::string out(static_cast<size_t>(f.size()), '\0');
    if (!out.empty()) { EXPECT_EQ(f.Read(out.data(), out.size(), 1), 1); }
    return out;
}

// The names are not in sorted order here, which the unsorted-directory case relies on. The
// underscore (0x5F) sorts after 'Z' but before 'a', so the place of _under.bin depends on which
// case names are folded to. The number of entries also appears in the expected log texts and in
// the count case below.
const std::vector<testkit::NuxFixtureEntry> kEntries = {
    {"data\\ui\\Panel.sd", "panel bytes"},
    {"Alpha.txt", "alpha"},
    {"_under.bin", "under"},
    {"zeta.dat", std::string(100, 'z')},
    {"Empty.bin", ""},
};

class Archive : public ::testing::Test {
protected:
    void SetUp() override {
        resetEngineFlavour();
        resetErrorBox();
        resetTextLogs();
        plat::setHeadless(true);
        plat::clearRecordedMessageBoxes();
    }
    // One test switches to the Legacy flavour; without this the setting would reach whatever runs
    // next.
    void TearDown() override { resetEngineFlavour(); }

    // Returns the full path. Calls that leave out the name overwrite the same a.nux.
    std::string write(const testkit::NuxFixture& fx, const std::string& name = "a.nux") {
        dir.write(name, fx.bytes);
        return dir.file(name);
    }
    // The one box that was shown.
    void expectOneBox(const std::string& text) {
        const auto& boxes = plat::recordedMessageBoxes();
        // The assertion leaves only this helper, which keeps boxes[0] from being read when there
        // is no box; the calling test carries on.
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].caption, kCaption);
        EXPECT_EQ(boxes[0].text, text);
        EXPECT_EQ(boxes[0].style, static_cast<unsigned>(plat::kBoxIconStop | plat::kBoxTopmost));
        EXPECT_EQ(s_errorCount, 0);  // a plain box: not counted
    }
    testkit::TempDir dir;
};

TEST_F(Archive, EntriesAreFoundByNameWithoutRegardToCaseAndByIndex) {
    testkit::NuxFixture fx = testkit::buildNuxArchive(kEntries);
    dir.write("Packs/Main.NUX", fx.bytes);
    testkit::ScopedCurrentDir cd(dir.path());
    cNUX archive;
    // Neither the case nor the separator matches the file as written, so the archive path is
    // resolved as loosely as the entry names are.
    ASSERT_EQ(archive.OpenArchive("packs\\main.nux"), 1);
    ASSERT_EQ(archive.count(), kEntries.size());
    EXPECT_TRUE(plat::recordedMessageBoxes().empty());

    for (const auto& e : kEntries) {
        // Each name is asked for as stored, in upper case and in lower case.
        for (const std::string& asked : {e.name, std::string(toUpperAscii(e.name.c_str())),
                                         std::string(toLowerAscii(e.name.c_str()))}) {
            SCOPED_TRACE(asked);
            std::unique_ptr<cFILE> w(archive.Open(asked.c_str()));
            ASSERT_NE(w, nullptr);
            EXPECT_EQ(w->Tell(), 0);
            EXPECT_EQ(readWhole(*w), e.data);
        }
    }
    for (uint32_t i = 0; i < archive.count(); ++i) {
        std::unique_ptr<cFILE> w(archive.Open(static_cast<int>(i)));
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->size(), static_cast<long>(archive.entry(i)->size));
        // Index to name and back to the same index holds only while no two entries share a name
        // apart from case.
        EXPECT_EQ(archive.find(archive.entry(i)->name), static_cast<int>(i));
    }
    EXPECT_EQ(logRecordCount(), 0);
}

// Opening an entry moves the shared stream; each window reads after its own seek.
TEST_F(Archive, WindowsShareTheArchiveStream) {
    testkit::NuxFixtureLayout layout;
    layout.leadingBytes = 12;
    std::string hundred;
    // Each byte equals its own position, so a read that starts in the wrong place shows up in the
    // content.
    for (int i = 0; i < 100; ++i) hundred.push_back(static_cast<char>(i));
    testkit::NuxFixture fx = testkit::buildNuxArchive({{"a", hundred}, {"b", "bbbb"}}, layout);
    ASSERT_EQ(fx.dataOffsets[0], 12u);
    cNUX archive;
    ASSERT_EQ(archive.OpenArchive(write(fx).c_str()), 1);

    std::unique_ptr<cFILE> a(archive.Open("a"));
    ASSERT_NE(a, nullptr);
    // windowStart counts from the beginning of the archive file, Tell from the beginning of the
    // entry.
    EXPECT_EQ(a->windowStart(), 12);
    EXPECT_EQ(a->Tell(), 0);
    std::unique_ptr<cFILE> b(archive.Open("b"));
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(readWhole(*b), "bbbb");
    // Reading b left the shared stream inside b's data. Rewind seeks back to a's start at 12;
    // without a seek the next read would go on from where b stopped.
    ASSERT_EQ(a->Rewind(), 1);
    EXPECT_EQ(readWhole(*a), hundred);
}

TEST_F(Archive, FailedLookupsWriteOneLogLine) {
    testkit::NuxFixture fx = testkit::buildNuxArchive(kEntries);
    cNUX archive;
    ASSERT_EQ(archive.OpenArchive(write(fx).c_str()), 1);
    EXPECT_EQ(archive.Open("nothing.bin"), nullptr);
    EXPECT_EQ(lastLogLine(), "Error in cNUX::Open - 'nothing.bin' file not found");
    // With five entries the valid indexes are 0 to 4. The log text prints the count itself as its
    // upper bound, so 5 is refused although the range shown ends in 5.
    EXPECT_EQ(archive.Open(5), nullptr);
    EXPECT_EQ(lastLogLine(), "Error in cNUX::Open - out of range 5 [0~5]");
    EXPECT_EQ(archive.Open(-1), nullptr);
    EXPECT_EQ(lastLogLine(), "Error in cNUX::Open - out of range -1 [0~5]");
    // Longer than any stored name can be.
    EXPECT_EQ(archive.Open(std::string(300, 'a').c_str()), nullptr);
    EXPECT_EQ(logRecordCount(), 4);
    EXPECT_EQ(s_errorCount, 0);

    // The older build sends these lines to its silent debug print.
    setEngineFlavour(EngineFlavour::Legacy);
    // The result is still null under this flavour; only the log record is left out, so the count
    // stays at 4.
    EXPECT_EQ(archive.Open("nothing.bin"), nullptr);
    EXPECT_EQ(archive.Open(9), nullptr);
    EXPECT_EQ(logRecordCount(), 4);
}

TEST_F(Archive, EmptyArchiveOpensAndFindsNothing) {
    cNUX archive;
    ASSERT_EQ(archive.OpenArchive(write(testkit::buildNuxArchive({})).c_str()), 1);
    EXPECT_EQ(archive.count(), 0u);
    EXPECT_EQ(archive.Open("x"), nullptr);
    EXPECT_EQ(lastLogLine(), "Error in cNUX::Open - 'x' file not found");
    EXPECT_EQ(archive.Open(0), nullptr);
    EXPECT_EQ(archive.Close(), 1);
    // Closing an archive that is already closed also reports success.
    EXPECT_EQ(archive.Close(), 1);
}

TEST_F(Archive, MissingArchiveShowsThePlainBox) {
    cNUX archive;
    const std::string path = dir.file("gone.nux");
    EXPECT_EQ(archive.OpenArchive(path.c_str()), 0);
    expectOneBox(missingText(path));
    EXPECT_FALSE(archive.isOpen());
}

// Every damaged or hostile archive is refused whole when it is opened, with the
// unknown-format box, and nothing of it is held afterwards.
TEST_F(Archive, DamagedOrHostileArchivesAreRefused) {
    using Mutate = std::function<void(testkit::NuxFixture&)>;
    // Each change is applied to a freshly built, valid archive, so a refusal can only come from
    // that one change.
    struct Case {
        const char* what;
        Mutate mutate;
    };
    // The values probe both edges and wrap-around: a count of 6 is one more than kEntries holds,
    // while a header position of 0xFFFFFFFC reaches 0 again after 4 bytes.
    const std::vector<Case> cases = {
        {"merged-folder magic", [](auto& fx) { fx.putU32(fx.magicField(), 0xFEFE1111); }},
        {"compressed magic", [](auto& fx) { fx.putU32(fx.magicField(), 0xFEFEFEFE); }},
        {"only a trailer", [](auto& fx) { fx.bytes = fx.bytes.substr(fx.bytes.size() - 8); }},
        {"shorter than a trailer", [](auto& fx) { fx.bytes = "\xEF\xEF\xEF"; }},
        {"header past the file", [](auto& fx) { fx.putU32(fx.headerPosField(), 0x7FFFFFF0); }},
        {"header overlapping the trailer",
         [](auto& fx) { fx.putU32(fx.headerPosField(), static_cast<uint32_t>(fx.bytes.size() - 12)); }},
        {"header position wrapping", [](auto& fx) { fx.putU32(fx.headerPosField(), 0xFFFFFFFC); }},
        {"count past the file", [](auto& fx) { fx.putU32(fx.countField(), 6); }},
        {"huge count", [](auto& fx) { fx.putU32(fx.countField(), 0xFFFFFFFF); }},
        {"count overflowing 32 bits when multiplied", [](auto& fx) { fx.putU32(fx.countField(), 0x05555556); }},
        {"directory past the file", [](auto& fx) { fx.putU32(fx.directoryOffsetField(), 0x7FFFFFFF); }},
        {"directory running into the trailer",
         [](auto& fx) { fx.putU32(fx.directoryOffsetField(), fx.directoryOffset + 8); }},
        {"entry offset past the file", [](auto& fx) { fx.putU32(fx.offsetField(2), 0x10000000); }},
        {"entry size past the file", [](auto& fx) { fx.putU32(fx.sizeField(2), static_cast<uint32_t>(fx.bytes.size())); }},
        {"entry end wrapping 32 bits",
         [](auto& fx) {
             // 0xFFFFFF00 + 0x200 is 0x100000100, which cut to 32 bits is 0x100. A check that adds
             // in 32 bits would see a small, harmless end.
             fx.putU32(fx.offsetField(1), 0xFFFFFF00);
             fx.putU32(fx.sizeField(1), 0x200);
         }},
        {"unsorted directory",
         [](auto& fx) { fx = testkit::buildNuxArchive(kEntries, testkit::NuxFixtureLayout{false}); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // expectOneBox wants exactly one box, so those of the previous case must go first.
        plat::clearRecordedMessageBoxes();
        testkit::NuxFixture fx = testkit::buildNuxArchive(kEntries);
        c.mutate(fx);
        const std::string path = write(fx);
        cNUX archive;
        EXPECT_EQ(archive.OpenArchive(path.c_str()), 0);
        expectOneBox(unknownFormatText(path));
        EXPECT_FALSE(archive.isOpen());
        EXPECT_EQ(archive.count(), 0u);
        EXPECT_EQ(archive.Open(0), nullptr);
    }
}

// Byte 39 of a name field ends the name whatever it holds: the reader and the extractor
// both take the first 39 bytes of a full field.
TEST_F(Archive, AFullNameFieldGivesItsFirst39Bytes) {
    // 36 + 4 = 40 bytes fill the field with no room for a terminator. The name read back is the 36
    // letters and "123"; the "4" is lost.
    const std::string field = std::string(36, 'n') + "1234";
    const std::string name = field.substr(0, 39);
    const std::string path = write(testkit::buildNuxArchive({{"a.txt", "first"}, {field, "full field"}}));
    cNUX archive;
    ASSERT_EQ(archive.OpenArchive(path.c_str()), 1);
    ASSERT_EQ(archive.count(), 2u);
    EXPECT_EQ(std::string(archive.entry(1)->name), name);
    std::unique_ptr<cFILE> w(archive.Open(name.c_str()));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(readWhole(*w), "full field");
    // The window reads through the archive's stream, so it is let go before the archive closes.
    w.reset();
    // The full 40 characters match nothing, because the stored name was cut to 39 and the name
    // asked for is not.
    EXPECT_EQ(archive.Open(field.c_str()), nullptr);
    archive.Close();

    testkit::TempDir out;
    EXPECT_EQ(cNUX::Extract(path.c_str(), out.path().c_str(), nullptr, nullptr), 1);
    EXPECT_EQ(out.read(name), "full field");
    EXPECT_TRUE(plat::recordedMessageBoxes().empty());
}

TEST_F(Archive, ReopeningReplacesTheDirectory) {
    cNUX archive;
    ASSERT_EQ(archive.OpenArchive(write(testkit::buildNuxArchive(kEntries), "one.nux").c_str()), 1);
    // No Close comes between the two calls: opening again drops the first archive's directory by
    // itself.
    ASSERT_EQ(archive.OpenArchive(write(testkit::buildNuxArchive({{"other", "o"}}), "two.nux").c_str()), 1);
    EXPECT_EQ(archive.count(), 1u);
    EXPECT_EQ(archive.find("Alpha.txt"), -1);
    // A refused reopen holds nothing of the old archive either.
    testkit::NuxFixture bad = testkit::buildNuxArchive(kEntries);
    bad.putU32(bad.magicField(), 0);
    EXPECT_EQ(archive.OpenArchive(write(bad, "bad.nux").c_str()), 0);
    EXPECT_FALSE(archive.isOpen());
    EXPECT_EQ(archive.count(), 0u);
}

TEST_F(Archive, ExtractWritesTheEntryIntoTheCurrentFolderOnly) {
    testkit::TempDir work;
    // Names that lead out of the folder do not stop the archive from opening; they are refused one
    // by one when extracted.
    testkit::NuxFixture fx = testkit::buildNuxArchive(
        {{"Alpha.txt", "alpha"}, {"..\\escape.txt", "out"}, {"/abs.txt", "abs"}, {"big.bin", std::string(5000, 'b')}});
    cNUX archive;
    ASSERT_EQ(archive.OpenArchive(write(fx).c_str()), 1);
    testkit::ScopedCurrentDir cd(work.path());
    EXPECT_EQ(archive.extractFile("ALPHA.TXT"), 1);
    // The file is written under the name stored in the archive, not under the spelling that was
    // asked for.
    EXPECT_EQ(work.read("Alpha.txt"), "alpha");
    EXPECT_EQ(archive.extractFile("big.bin"), 1);
    EXPECT_EQ(work.read("big.bin"), std::string(5000, 'b'));
    EXPECT_EQ(archive.extractFile("..\\escape.txt"), 0);
    EXPECT_EQ(archive.extractFile("/abs.txt"), 0);
    EXPECT_FALSE(plat::fileExists(dir.file("escape.txt")));
    EXPECT_EQ(archive.extractFile("none"), 0);
    // An unknown name leaves the same log line as a failed Open.
    EXPECT_EQ(lastLogLine(), "Error in cNUX::Open - 'none' file not found");
}

}  // namespace
