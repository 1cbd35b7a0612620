// The merger and the presser: limits, directory order, append mode and abort.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include <csignal>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/core/byte_order.h"
#include "engine/core/error_box.h"
#include "engine/core/nux.h"
#include "engine/core/nux_codec.h"
#include "platform/fs.h"
#include "platform/msgbox.h"
#include "testkit/archive_fixtures.h"
#include "testkit/temp_dir.h"

namespace {

class ArchiveWriter : public ::testing::Test {
protected:
    void SetUp() override {
        plat::setHeadless(true);
        plat::clearRecordedMessageBoxes();
        resetErrorBox();
        resetNuxArchives();
    }
    void TearDown() override { resetNuxArchives(); }
    std::string lastBox() const {
        const auto& boxes = plat::recordedMessageBoxes();
        return boxes.empty() ? std::string() : boxes.back().caption + " | " + boxes.back().text;
    }
    // The writer's temporary files beside the archives, with their sizes on disk.
    std::vector<plat::DirEntry> temporaryFiles() const {
        std::vector<plat::DirEntry> left;
        plat::listFolder(dir.path() + "/nux*", left);
        return left;
    }
    uint32_t magicOf(const std::string& name) const {
        const std::string b = dir.read(name);
        return b.size() >= 4 ? readU32LE(b.data() + b.size() - 4) : 0;
    }
    testkit::TempDir dir;
};

TEST_F(ArchiveWriter, NameLengthAndEntryLimits) {
    dir.write(std::string(39, 'n'), "ok");
    dir.write(std::string(40, 'n'), "too long");
    dir.write("f.dat", "x");
    ASSERT_EQ(cNUX::MergeCreate(dir.file("a.nux").c_str()), 1);
    EXPECT_EQ(cNUX::MergeFile(dir.file(std::string(39, 'n')).c_str()), 1);
    EXPECT_EQ(cNUX::MergeFile(dir.file(std::string(40, 'n')).c_str()), 0);
    EXPECT_EQ(lastBox(), "Error!! in cNUX::MergeFile | '" + dir.file(std::string(40, 'n')) + "' file name is too long");
    EXPECT_EQ(cNUX::MergeFile(dir.file("missing").c_str()), 0);
    for (int i = 1; i < 2046; ++i) ASSERT_EQ(cNUX::MergeFile(dir.file("f.dat").c_str()), 1);
    EXPECT_EQ(cNUX::MergeFile(dir.file("f.dat").c_str()), 0);
    EXPECT_EQ(lastBox(), "Error!! in cNUX::MergeFile | Too many entries (max 2046)");
    EXPECT_EQ(cNUX::MergeCreate(dir.file("b.nux").c_str()), 0);
    EXPECT_EQ(lastBox(), "Error!! in cNUX::MergeCreate | Achive File Already Opened!!");
    EXPECT_EQ(cNUX::MergeClose(), 1);
    cNUX reader;
    ASSERT_EQ(reader.OpenArchive(dir.file("a.nux").c_str()), 1);
    EXPECT_EQ(reader.count(), 2046u);
}

TEST_F(ArchiveWriter, NoTemporaryFileBesideTheArchiveIsReportedByEachWriter) {
    const std::string archive = dir.file("missing/a.nux");
    EXPECT_EQ(cNUX::MergeCreate(archive.c_str()), 0);
    EXPECT_EQ(lastBox(), "Merge Error!! | templete file path Error!!");
    EXPECT_EQ(cNUX::PressCreate(archive.c_str(), 0), 0);
    EXPECT_EQ(lastBox(), "Compress Error!! | '" + archive + "' Temp File Path Error!!");
    EXPECT_EQ(cNUX::MergeCreate(dir.file("b.nux").c_str()), 1) << "a failed start leaves the writer free";
    EXPECT_EQ(cNUX::MergeClose(), 1);
}

TEST_F(ArchiveWriter, DirectoryIsSortedUnlessFoldersWereMerged) {
    dir.write("src/b.txt", "b");
    dir.write("src/A.txt", "a");
    dir.write("src/sub/c.txt", "c");
    ASSERT_EQ(cNUX::MergeCreate(dir.file("s.nux").c_str()), 1);
    cNUX::MergeFile(dir.file("src/b.txt").c_str());
    cNUX::MergeFile(dir.file("src/A.txt").c_str());
    ASSERT_EQ(cNUX::MergeClose(), 1);
    EXPECT_EQ(magicOf("s.nux"), kNuxMagic);
    cNUX reader;
    ASSERT_EQ(reader.OpenArchive(dir.file("s.nux").c_str()), 1);
    EXPECT_STREQ(reader.entry(0)->name, "A.txt");

    ASSERT_EQ(cNUX::MergeCreate(dir.file("m.nux").c_str()), 1);
    ASSERT_EQ(cNUX::MergeFolder(dir.file("src").c_str(), 1, 1), 1);
    ASSERT_EQ(cNUX::MergeClose(), 1);
    EXPECT_EQ(magicOf("m.nux"), kNuxMergedMagic);
    ASSERT_EQ(cNUX::Extract(dir.file("m.nux").c_str(), dir.file("out").c_str(), nullptr, nullptr), 1);
    EXPECT_EQ(dir.read("out/src/sub/c.txt"), "c");
    EXPECT_EQ(dir.read("out/src/A.txt"), "a");
}

TEST_F(ArchiveWriter, AppendedArchiveIsTheOneReadersSee) {
    dir.write("a.txt", "first");
    dir.write("b.txt", "second");
    dir.write("base.bin", "some program bytes before the archive");
    ASSERT_EQ(cNUX::MergeAppend(dir.file("base.bin").c_str()), 1);
    cNUX::MergeFile(dir.file("a.txt").c_str());
    ASSERT_EQ(cNUX::MergeClose(), 1);
    ASSERT_EQ(cNUX::PressAppend(dir.file("base.bin").c_str(), 0), 1);
    cNUX::PressFile(dir.file("b.txt").c_str());
    EXPECT_EQ(cNUX::PressClose(), 6u);
    EXPECT_EQ(dir.read("base.bin").substr(0, 10), "some progr");
    ASSERT_EQ(cNUX::Extract(dir.file("base.bin").c_str(), dir.file("out").c_str(), nullptr, nullptr), 1);
    EXPECT_EQ(dir.read("out/b.txt"), "second");
    EXPECT_FALSE(plat::fileExists(dir.file("out/a.txt")));
}

TEST_F(ArchiveWriter, PressFileOnAFolderPressesTheTreeWithItsName) {
    dir.write("tree/x.txt", "x");
    dir.write("tree/deep/y.txt", "y");
    ASSERT_EQ(cNUX::PressCreate(dir.file("p.nux").c_str(), 0), 1);
    EXPECT_EQ(cNUX::PressFile(dir.file("tree").c_str()), 1);
    EXPECT_EQ(cNUX::PressClose(), 2u);
    EXPECT_EQ(magicOf("p.nux"), kNuxV1Magic);
    ASSERT_EQ(cNUX::PressExtract(dir.file("p.nux").c_str(), dir.file("out").c_str(), nullptr, nullptr), 1) << lastBox();
    EXPECT_EQ(dir.read("out/tree/deep/y.txt"), "y");
    EXPECT_EQ(dir.read("out/tree/x.txt"), "x");
}

// A folder just under the root, taken with its name and its tree, by both writers: the
// entries are relative to the root, so the archive unpacks beside any destination. The
// walk runs in a child rooted in the test's folder, so "/top" is a folder of its own.
TEST_F(ArchiveWriter, AFolderJustUnderTheRootUnpacksWithItsName) {
    dir.write("top/a.txt", "a");
    dir.write("top/sub/c.txt", "c");
    struct Writer {
        const char* name;
        int (*create)(const char*);
        int (*folder)(const char*, int, int);
        bool (*close)();
        int (*extract)(const char*, const char*, const char*, cSTRLIST*);
    };
    const Writer writers[] = {
        {"merge", [](const char* p) { return cNUX::MergeCreate(p); }, &cNUX::MergeFolder,
         [] { return cNUX::MergeClose() == 1; }, &cNUX::Extract},
        {"press", [](const char* p) { return cNUX::PressCreate(p, 0); }, &cNUX::PressFolder,
         [] { return cNUX::PressClose() != 0; }, &cNUX::PressExtract},
    };
    for (const Writer& w : writers) {
        SCOPED_TRACE(w.name);
        const std::string out = std::string("/out-") + w.name;
        const pid_t pid = fork();
        if (pid == 0) {
            if (chroot(dir.path().c_str()) != 0 || chdir("/") != 0) _exit(77);
            if (w.create("/t.nux") != 1 || w.folder("/top", 1, 1) != 1 || !w.close()) _exit(1);
            _exit(w.extract("/t.nux", out.c_str(), nullptr, nullptr) == 1 ? 0 : 2);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFEXITED(status));
        if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "no right to change the root";
        EXPECT_EQ(WEXITSTATUS(status), 0);
        EXPECT_EQ(dir.read(out.substr(1) + "/top/a.txt"), "a");
        EXPECT_EQ(dir.read(out.substr(1) + "/top/sub/c.txt"), "c");
    }
}

// A tree that holds links to a folder and to a file outside it: the archive carries
// neither what they point at nor the links.
TEST_F(ArchiveWriter, LinksInsideATreeAreNotCarried) {
    dir.write("tree/x.txt", "x");
    dir.write("outside/secret.txt", "s");
    ASSERT_EQ(symlink((dir.path() + "/outside").c_str(), (dir.path() + "/tree/away").c_str()), 0);
    ASSERT_EQ(symlink((dir.path() + "/outside/secret.txt").c_str(), (dir.path() + "/tree/s.txt").c_str()), 0);
    ASSERT_EQ(cNUX::MergeCreate(dir.file("m.nux").c_str()), 1);
    ASSERT_EQ(cNUX::MergeFolder(dir.file("tree").c_str(), 1, 1), 1);
    ASSERT_EQ(cNUX::MergeClose(), 1);
    ASSERT_EQ(cNUX::Extract(dir.file("m.nux").c_str(), dir.file("out").c_str(), nullptr, nullptr), 1);
    EXPECT_EQ(dir.read("out/tree/x.txt"), "x");
    EXPECT_FALSE(plat::fileExists(dir.file("out/tree/s.txt")));
    EXPECT_FALSE(plat::folderExists(dir.file("out/tree/away")));
    EXPECT_FALSE(plat::fileExists(dir.file("out/tree/away/secret.txt")));
}

// A device that takes no byte (a full disk): the compressed record never reaches the
// archive, so the add and the close both say so.
TEST_F(ArchiveWriter, CompressedRecordThatCannotBeWrittenIsAFailure) {
    if (!plat::fileExists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    dir.write("big.txt", testkit::makeTextData(200000));
    ASSERT_EQ(cNUX::PressAppend("/dev/full", 0), 1);
    EXPECT_EQ(cNUX::PressFile(dir.file("big.txt").c_str()), 0);
    EXPECT_EQ(lastBox(), "Error!! in cNUX::PressFile | '" + dir.file("big.txt") + "' File Read/Write Error");
    EXPECT_EQ(cNUX::PressClose(), 0u);
    EXPECT_EQ(lastBox(), "Compress Error!! | '\\dev\\full' File Read/Write Error");
}

// The encoder cannot have its buffers: that file is left out with the codec's box, and the
// archive goes on and closes whole, with only the files pressed counted.
TEST_F(ArchiveWriter, AFileThatFindsNoMemoryToCompressIsLeftOutAlone) {
    dir.write("a.txt", testkit::makeTextData(5000));
    dir.write("b.txt", "pressed after the failure");
    ASSERT_EQ(cNUX::PressCreate(dir.file("one.nux").c_str(), 0), 1);
    refuseLh5EncoderBuffers(true);
    EXPECT_EQ(cNUX::PressFile(dir.file("a.txt").c_str()), 0);
    refuseLh5EncoderBuffers(false);
    EXPECT_EQ(lastBox(), "Decode Error!! | Out of memory.");
    EXPECT_EQ(cNUX::PressFile(dir.file("b.txt").c_str()), 1);
    EXPECT_EQ(cNUX::PressClose(), 25u);
    EXPECT_EQ(plat::recordedMessageBoxes().size(), 1u) << lastBox();
    EXPECT_EQ(cNUX::Extract(dir.file("one.nux").c_str(), dir.file("out").c_str(), nullptr, nullptr), 1);
    EXPECT_EQ(dir.read("out/b.txt"), "pressed after the failure");
    EXPECT_FALSE(plat::fileExists(dir.file("out/a.txt")));

    // The last file fails: no part of its record stays behind the archive's end mark.
    resetNuxArchives();
    ASSERT_EQ(cNUX::PressCreate(dir.file("two.nux").c_str(), 0), 1);
    refuseLh5EncoderBuffers(true);
    EXPECT_EQ(cNUX::PressFile(dir.file("a.txt").c_str()), 0);
    refuseLh5EncoderBuffers(false);
    EXPECT_EQ(cNUX::PressClose(), 0u);
    EXPECT_EQ(magicOf("two.nux"), kNuxV1Magic);
    EXPECT_EQ(cNUX::Extract(dir.file("two.nux").c_str(), dir.file("out2").c_str(), nullptr, nullptr), 1);
    EXPECT_TRUE(temporaryFiles().empty());
}

TEST_F(ArchiveWriter, AbortedAppendLeavesTheFileAsItWas) {
    dir.write("a.txt", "first");
    dir.write("big.txt", testkit::makeTextData(100000));
    dir.write("base.bin", "program bytes");
    ASSERT_EQ(cNUX::MergeAppend(dir.file("base.bin").c_str()), 1);
    cNUX::MergeFile(dir.file("a.txt").c_str());
    ASSERT_EQ(cNUX::MergeClose(), 1);
    const std::string before = dir.read("base.bin");
    ASSERT_EQ(cNUX::PressAppend(dir.file("base.bin").c_str(), 0), 1);
    cNUX::PressFile(dir.file("big.txt").c_str());
    cNUX::Abort();
    cNUX::PressClose();
    EXPECT_TRUE(dir.read("base.bin") == before);
    EXPECT_EQ(cNUX::Extract(dir.file("base.bin").c_str(), dir.file("out").c_str(), nullptr, nullptr), 1);
    EXPECT_EQ(dir.read("out/a.txt"), "first");
}

TEST_F(ArchiveWriter, AbortGivesUpTheNewArchive) {
    dir.write("big.txt", testkit::makeTextData(200000));
    dir.write("old.nux", "previous archive");
    ASSERT_EQ(cNUX::PressCreate(dir.file("old.nux").c_str(), 0), 1);
    cNUX::Abort();
    EXPECT_EQ(cNUX::PressFile(dir.file("big.txt").c_str()), 0);
    EXPECT_EQ(cNUX::PressClose(), 0u);
    EXPECT_EQ(dir.read("old.nux"), "previous archive");
    EXPECT_TRUE(temporaryFiles().empty());
    EXPECT_TRUE(plat::recordedMessageBoxes().empty()) << lastBox();
}

// The user's Abort arrives while a file of the first of two folders is being compressed
// (the press runs on a worker, as behind a tool's progress window): the compression gives
// the archive up, the walk writes nothing more, and the close only answers the total of
// the files done.
TEST_F(ArchiveWriter, AbortDuringAFileOfAnEarlierFolderEndsTheWalk) {
    dir.write("src/a/0.txt", "pressed before the abort");
    dir.write("src/a/big.txt", testkit::makeTextData(8u << 20));
    dir.write("src/late.txt", "never reached");  // the given folder comes after its sub-folders
    dir.write("old.nux", "previous archive");
    ASSERT_EQ(cNUX::PressCreate(dir.file("old.nux").c_str(), 0), 1);
    std::atomic<int> pressed{-1};
    std::thread worker([&] { pressed = cNUX::PressFolder(dir.file("src").c_str(), 1, 1); });
    // The temporary archive grows past its first record only while big.txt is compressed.
    for (;;) {
        const std::vector<plat::DirEntry> temp = temporaryFiles();
        if (pressed != -1 || (temp.size() == 1 && temp[0].size > 65536)) break;
        std::this_thread::yield();
    }
    cNUX::Abort();
    worker.join();
    EXPECT_EQ(pressed, 0);
    EXPECT_EQ(cNUX::PressClose(), std::string("pressed before the abort").size());
    EXPECT_EQ(dir.read("old.nux"), "previous archive");
    EXPECT_TRUE(temporaryFiles().empty());
    EXPECT_TRUE(plat::recordedMessageBoxes().empty()) << lastBox();
}

// A finished archive that cannot be moved over its path (a folder holds that name) is
// lost: the close says so, in the box and in its answer, and leaves no temporary file.
TEST_F(ArchiveWriter, CloseWhoseMoveFailsIsAFailure) {
    struct Case {
        bool press;
        const char* box;
    };
    const Case cases[] = {{false, "Merge Error!!"}, {true, "Compress Error!!"}};
    dir.write("a.txt", "content");
    dir.write("taken.nux/inside.txt", "a folder where the archive should go");
    const std::string archive = dir.file("taken.nux");
    std::string shown = archive;  // the writer names the path in the game's form
    std::replace(shown.begin(), shown.end(), '/', '\\');
    for (const Case& c : cases) {
        SCOPED_TRACE(c.box);
        plat::clearRecordedMessageBoxes();
        if (c.press) {
            ASSERT_EQ(cNUX::PressCreate(archive.c_str(), 0), 1);
            ASSERT_EQ(cNUX::PressFile(dir.file("a.txt").c_str()), 1);
            EXPECT_EQ(cNUX::PressClose(), 0u);
        } else {
            ASSERT_EQ(cNUX::MergeCreate(archive.c_str()), 1);
            ASSERT_EQ(cNUX::MergeFile(dir.file("a.txt").c_str()), 1);
            EXPECT_EQ(cNUX::MergeClose(), 0);
        }
        EXPECT_EQ(lastBox(), std::string(c.box) + " | '" + shown + "' File Replace Error!!");
        EXPECT_TRUE(temporaryFiles().empty());
        EXPECT_EQ(dir.read("taken.nux/inside.txt"), "a folder where the archive should go");
    }
}

// The disk takes only a few bytes more than the program already holds (a file size limit
// stands in for a full disk): the appended archive's bytes fail at the close, and the
// given-up archive leaves the program byte for byte as it was.
TEST_F(ArchiveWriter, AppendedArchiveWhoseCloseFailsIsCutBack) {
    dir.write("a.txt", "content that will not fit");
    const std::string before(5000, 'p');
    for (const bool press : {false, true}) {
        SCOPED_TRACE(press ? "press" : "merge");
        dir.write("base.bin", before);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            std::signal(SIGXFSZ, SIG_IGN);  // a write past the limit then fails with EFBIG
            const rlimit limit{before.size() + 72, before.size() + 72};
            if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(3);
            const std::string base = dir.file("base.bin");
            const std::string file = dir.file("a.txt");
            bool failed;
            if (press) {
                if (cNUX::PressAppend(base.c_str(), 1) != 1 || cNUX::PressFile(file.c_str()) != 1) _exit(2);
                failed = cNUX::PressClose() == 0;
            } else {
                if (cNUX::MergeAppend(base.c_str()) != 1 || cNUX::MergeFile(file.c_str()) != 1) _exit(2);
                failed = cNUX::MergeClose() == 0;
            }
            _exit(failed ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0) << "the close answered success";
        EXPECT_TRUE(dir.read("base.bin") == before) << dir.read("base.bin").size() << " bytes";
    }
}

// A folder walk that left a file out (its name is too long for either writer) is no whole
// copy: it answers 0, after adding the files it could; and a path the presser cannot
// read is named in a box, as the merger does.
TEST_F(ArchiveWriter, WalkThatLeftAFileOutAnswersZero) {
    dir.write("src/ok.txt", "kept");
    dir.write("src/sub/" + std::string(231, 'n'), "left out");
    struct Case {
        bool press;
        int recursive;
    };
    for (const Case c : {Case{false, 0}, Case{false, 1}, Case{true, 0}, Case{true, 1}}) {
        SCOPED_TRACE(std::string(c.press ? "press" : "merge") + (c.recursive ? " recursive" : ""));
        const std::string folder = dir.file(c.recursive ? "src" : "src/sub");
        const std::string archive = dir.file("out.nux");
        if (c.press) {
            ASSERT_EQ(cNUX::PressCreate(archive.c_str(), 1), 1);
            EXPECT_EQ(cNUX::PressFolder(folder.c_str(), 0, c.recursive), 0);
            EXPECT_EQ(cNUX::PressClose(), c.recursive ? 4u : 0u);
        } else {
            ASSERT_EQ(cNUX::MergeCreate(archive.c_str()), 1);
            EXPECT_EQ(cNUX::MergeFolder(folder.c_str(), 0, c.recursive), 0);
            EXPECT_EQ(cNUX::MergeClose(), 1);
        }
    }
    ASSERT_EQ(cNUX::PressCreate(dir.file("out.nux").c_str(), 1), 1);
    plat::clearRecordedMessageBoxes();
    EXPECT_EQ(cNUX::PressFile(dir.file("missing.txt").c_str()), 0);
    EXPECT_EQ(lastBox(), "Error!! in cNUX::PressFile | '" + dir.file("missing.txt") + "' File not found!!");
    EXPECT_EQ(cNUX::PressClose(), 0u);
}

}  // namespace
