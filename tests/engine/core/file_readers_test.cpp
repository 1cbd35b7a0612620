// The engine's file readers and writers given a file that opens but does not read whole, or
// a device that takes no byte: each answers the failure and tells it, never a load made of
// whatever the buffer held or a save that did not reach the disk.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>

#include <unistd.h>

#include "engine/core/error_box.h"
#include "engine/core/nux.h"
#include "engine/core/strings.h"
#include "engine/core/text_log.h"
#include "engine/core/tokenizer.h"
#include "engine/core/file.h"
#include "engine/sprite/sprite.h"
#include "engine/sprite/tga.h"
#include "engine/ui/font_slots.h"
#include "platform/fs.h"
#include "platform/msgbox.h"
#include "testkit/temp_dir.h"

namespace {

// A kernel attribute file: its size says a page, its read gives a few bytes. It stands for a
// file cut short between the size and the read.
constexpr const char kShortReadingFile[] = "/sys/devices/system/cpu/online";

class FileReaders : public ::testing::Test {
protected:
    void SetUp() override {
        plat::setHeadless(true);
        forgetMessages();
    }
    void TearDown() override { forgetMessages(); }
    // Each row starts with no box and no log record.
    static void forgetMessages() {
        plat::clearRecordedMessageBoxes();
        resetErrorBox();
        resetTextLogs();
    }
    // What the user or the log was told: the last box, else the first log record.
    static std::string told() {
        const auto& boxes = plat::recordedMessageBoxes();
        if (!boxes.empty()) return boxes.back().caption + " | " + boxes.back().text;
        return logRecordCount() > 0 ? getLogRecord(0) : "";
    }
    testkit::TempDir dir;
};

TEST_F(FileReaders, FileThatDoesNotReadWholeIsRefusedAndTold) {
    if (access(kShortReadingFile, R_OK) != 0) GTEST_SKIP() << "no " << kShortReadingFile;
    dir.write("kept.txt", "kept words");
    CDecoder client;
    cDECODER launcher;
    ASSERT_EQ(client.Upload(dir.file("kept.txt").c_str(), nullptr), 1);
    ASSERT_EQ(launcher.Upload(dir.file("kept.txt").c_str(), nullptr), 1);
    cNUX archive;
    cSPRITE sprite;
    CTextMT font;
    struct Row {
        const char* name;
        std::function<int(const char*)> load;
        std::string told;  // "%s" stands for the path
    };
    const Row rows[] = {
        {"client tokenizer", [&](const char* p) { return client.Upload(p, nullptr); },
         "Error in CDecoder::Upload - can not read '%s' file"},
        // The launcher's tokenizer answers a missing file with 0 alone; its caller tells.
        {"launcher tokenizer", [&](const char* p) { return launcher.Upload(p, nullptr); }, ""},
        {"archive", [&](const char* p) { return archive.OpenArchive(p); }, "Error!! in cNUX::Open | '%s'"},
        {"sprite", [&](const char* p) { return sprite.Load(p, 1, nullptr, nullptr); },
         "Error Message | Error in cSPRITE::Load - header not match"},
        {"font", [&](const char* p) { return font.loadHangulFont(16, 16, p); },
         "Error in CTextMT::loadHangulFont(.. | i don't know follow file type\n\n%s"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string link = dir.file(std::string(row.name) + ".dat");
        ASSERT_EQ(symlink(kShortReadingFile, link.c_str()), 0);
        forgetMessages();
        EXPECT_EQ(row.load(link.c_str()), 0);
        std::string expected = row.told;
        if (const size_t at = expected.find("%s"); at != std::string::npos) expected.replace(at, 2, link);
        EXPECT_EQ(told().substr(0, expected.size()), expected);
        EXPECT_EQ(expected.empty(), told().empty()) << told();
    }
    // A refused load leaves the text loaded before.
    EXPECT_STREQ(client.GetWord(), "kept");
    EXPECT_STREQ(launcher.GetWord(), "kept");
}

// Saves to a device that takes no byte (a full disk): the bytes wait in the file's buffer
// until the close, whose failure is the save's.
TEST_F(FileReaders, SaveThatDoesNotReachTheDiskIsAFailure) {
    if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
    ASSERT_EQ(symlink("/dev/full", dir.file("full").c_str()), 0);
    const std::string full = dir.file("full");
    const std::string startFolder = s_startDir;
    std::snprintf(s_startDir, sizeof s_startDir, "%s", dir.path().c_str());  // as the start-up sets it
    LineBuffer lines;
    ASSERT_EQ(lines.init(64), 1);
    ASSERT_EQ(lines.add("a line"), 1);
    const uint16_t pixels[4] = {1, 2, 3, 4};
    struct Row {
        const char* name;
        std::function<int()> save;
        std::string told;
    };
    const Row rows[] = {
        {"line buffer", [&] { return lines.save("full", 1); }, ""},
        {"picture", [&] { return cTGA::Save(full.c_str(), pixels, 2, 2, 1); },
         "Error in cTGA::Save - '" + full + "' file write error!!"},
        {"bytes", [&] { return writeFileBytes(full.c_str(), "bytes", 5) ? 1 : 0; }, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        forgetMessages();
        EXPECT_EQ(row.save(), 0);
        EXPECT_EQ(told(), row.told);
    }
    EXPECT_STREQ(lines.text(), "a line\r\n");  // a failed save keeps the lines
    EXPECT_EQ(lines.save("saved.txt", 1), 1);
    EXPECT_EQ(dir.read("saved.txt"), "a line\r\n");
    EXPECT_STREQ(lines.text(), "");
    std::snprintf(s_startDir, sizeof s_startDir, "%s", startFolder.c_str());
}

}  // namespace
