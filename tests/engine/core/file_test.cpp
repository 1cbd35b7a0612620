/*
 * Pins down how cFILE behaves as a disk stream, as a window onto part of another stream, and as a
 * memory buffer. One case drives all of these through the same reads and moves; the others take up
 * what differs, such as positions outside the data, who owns a buffer or stream, encoded
 * containers, text writing and copying to disk. Windows read through the stream of the archive or
 * file they came from, so the cases declare that owner first and it is destroyed last. Relative
 * game paths resolve against the temporary folder once it is made current.
 */
#include "engine/core/file.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <functional>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/byte_order.h"
#include "engine/core/cipher_container.h"
#include "engine/core/engine_flavour.h"
#include "engine/core/nux.h"
#include "platform/fs.h"
#include "platform/msgbox.h"
#include "testkit/nux_writer.h"
#include "testkit/picture_writers.h"
#include "testkit/temp_dir.h"

namespace {

// Byte i is (i * 7 + seed) mod 256, so seed 3 gives 3, 10, 17. As 7 is odd, 256 bytes pass before
// the sequence repeats, and a read from a slightly wrong offset does not match by chance.
std::string pattern(size_t n, int seed) {
    std::string s(n, '\0');
    for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 7 + seed) & 0xFF);
    return s;
}

// A file object takes over the buffer it accepts, so the content is copied into malloc memory of
// its own. Asking for at least 1 byte avoids the null pointer that malloc may return for 0.
void* mallocCopy(const std::string& s) {
    void* p = std::malloc(s.size() ? s.size() : 1);
    std::memcpy(p, s.data(), s.size());
    return p;
}

std::string readAll(cFILE& f, size_t n) {
    std::string out(n, '\0');
    // Read answers 1 when the whole request was met, not the number of items. EXPECT lets the test
    // go on after a short read, with zeros in the part that was not filled.
    EXPECT_EQ(f.Read(out.data(), n, 1), 1);
    return out;
}

class FileObject : public ::testing::Test {
protected:
    void SetUp() override {
        resetEngineFlavour();
        plat::setHeadless(true);
        plat::clearRecordedMessageBoxes();
    }
    void TearDown() override { resetEngineFlavour(); }
    testkit::TempDir dir;
};

// One content, three kinds of file object: each must hand back the same bytes and move
// the same way, and none may hand out a byte past the end of its data.
TEST_F(FileObject, EveryKindServesTheSameBytesAndStopsAtTheEnd) {
    const std::string content = pattern(300, 3);
    dir.write("data/sub/thing.bin", content);
    // The entry sits between two others, so a window that ran past its end would return 0xAB bytes
    // instead of stopping at the end of a file.
    testkit::NuxFixture fx = testkit::buildNuxArchive({{"before.bin", pattern(40, 9)},
                                              {"Thing.bin", content},
                                              {"zafter.bin", std::string(64, '\xAB')}});
    dir.write("pack.nux", fx.bytes);
    testkit::ScopedCurrentDir cd(dir.path());

    cNUX archive;
    // Names are matched without regard to letter case, for the archive file itself as well as for
    // its entries.
    ASSERT_EQ(archive.OpenArchive("PACK.NUX"), 1);

    struct Kind {
        const char* name;
        // Each kind is a function, so its object is opened inside the loop, under its own trace
        // name and at position 0.
        std::function<cFILE*()> open;
    };
    const std::vector<Kind> kinds = {
        {"plain file through a game path",
         [] {
             auto* f = new cFILE;
             EXPECT_EQ(f->Open("Data\\SUB\\Thing.BIN", "rb"), 1);
             return f;
         }},
        {"archive entry by name", [&] { return archive.Open("THING.bin"); }},
        {"archive entry by index", [&] { return archive.Open(1); }},
        {"memory buffer",
         [&] {
             auto* f = new cFILE;
             EXPECT_EQ(f->OpenMemory(mallocCopy(content), static_cast<long>(content.size())), 1);
             return f;
         }},
    };
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.name);
        // cNUX::Open hands out a new object that the caller must delete, just like the two kinds
        // created with new.
        std::unique_ptr<cFILE> f(kind.open());
        ASSERT_NE(f, nullptr);
        ASSERT_TRUE(f->isOpen());
        EXPECT_EQ(f->size(), 300);
        EXPECT_EQ(f->Tell(), 0);
        EXPECT_EQ(readAll(*f, 300), content);
        EXPECT_EQ(f->Tell(), 300);

        // The second argument is the origin: 0 counts from the start, 1 from the current position,
        // 2 from the end. From 20, an offset of -4 with origin 1 gives 16; with origin 2 it gives
        // 300 - 4 = 296.
        EXPECT_EQ(f->Seek(10, 0), 1);
        EXPECT_EQ(readAll(*f, 5), content.substr(10, 5));
        EXPECT_EQ(f->Tell(), 15);
        EXPECT_EQ(f->Skip(5), 1);
        EXPECT_EQ(f->Tell(), 20);
        EXPECT_EQ(f->Seek(-4, 1), 1);
        EXPECT_EQ(f->Tell(), 16);
        const long here = f->Tell();
        EXPECT_EQ(f->Seek(here, 0), 1);
        EXPECT_EQ(readAll(*f, 1), content.substr(16, 1));

        // A read that crosses the end copies what is there and reports failure; the bytes
        // behind the end (the next entry of an archive) are never handed out.
        EXPECT_EQ(f->Seek(-4, 2), 1);
        EXPECT_EQ(f->Tell(), 296);
        char tail[8];
        // The filler separates copied bytes from untouched ones: 8 are requested at 296 of 300, so
        // the last 4 must still hold 0x11.
        std::memset(tail, 0x11, sizeof tail);
        EXPECT_EQ(f->Read(tail, 8, 1), 0);
        EXPECT_EQ(std::string(tail, 4), content.substr(296));
        EXPECT_EQ(std::string(tail + 4, 4), std::string(4, '\x11'));
        EXPECT_EQ(f->Read(tail, 1, 1), 0);  // at the end

        EXPECT_EQ(f->Rewind(), 1);
        EXPECT_EQ(f->Tell(), 0);
        EXPECT_EQ(readAll(*f, 2), content.substr(0, 2));
        EXPECT_EQ(f->SeekEnd(), 1);
        EXPECT_EQ(f->Tell(), 300);
        EXPECT_EQ(f->Read(tail, 0, 1), 0);  // an empty request is not a read
        EXPECT_EQ(f->Close(), 1);
        // A closed object answers 0 to Read and Tell, so a caller that holds on to it gets a
        // failure.
        EXPECT_EQ(f->Read(tail, 1, 1), 0);
        EXPECT_EQ(f->Tell(), 0);
    }
}

TEST_F(FileObject, ShortFilesAndMissingFiles) {
    dir.write("empty.bin", "");
    dir.write("three.bin", "abc");
    testkit::ScopedCurrentDir cd(dir.path());
    cFILE f;
    EXPECT_EQ(f.Close(), 0);  // never opened
    EXPECT_EQ(f.Open("missing.bin", "rb"), 0);
    EXPECT_FALSE(f.isOpen());

    char buf[4] = {};
    ASSERT_EQ(f.Open("EMPTY.bin", "rb"), 1);
    EXPECT_EQ(f.size(), 0);
    EXPECT_EQ(f.Read(buf, 1, 1), 0);
    ASSERT_EQ(f.Open("three.bin", "rb"), 1);  // reopening closes the first
    EXPECT_EQ(f.size(), 3);
    EXPECT_EQ(f.Read(buf, 2, 2), 0);  // four asked, three there
    EXPECT_EQ(std::string(buf, 3), "abc");
    EXPECT_EQ(f.Rewind(), 1);
    // The same three bytes that failed as part of a four-byte request now succeed, because the
    // request fits the file exactly.
    EXPECT_EQ(f.Read(buf, 1, 3), 1);
    EXPECT_EQ(f.Read(buf, static_cast<size_t>(-1), 2), 0);  // size overflows
    EXPECT_EQ(f.Close(), 1);
    EXPECT_EQ(f.Close(), 0);
}

// A folder is not a file: opening one fails as a missing file does, in every mode, so no
// loader takes a folder for data of some enormous length and sizes its buffer by it.
TEST_F(FileObject, AFolderDoesNotOpenAsAFile) {
    dir.write("data/Map/inner.bin", "x");
    testkit::ScopedCurrentDir cd(dir.path());
    // The client flavour also tests for a container while opening and the older one does not, so
    // both ways through Open have to refuse a folder.
    for (EngineFlavour flavour : {EngineFlavour::Client, EngineFlavour::Legacy}) {
        setEngineFlavour(flavour);
        // The modes cover reading, updating, appending and creating; the folder must survive the
        // last of these too.
        for (const char* mode : {"rb", "rb+", "r", "at", "ab", "wb"}) {
            cFILE f;
            EXPECT_EQ(f.Open("DATA\\map", mode), 0) << mode;
            EXPECT_FALSE(f.isOpen()) << mode;
            EXPECT_EQ(f.size(), 0) << mode;
        }
    }
    EXPECT_TRUE(plat::folderExists("data\\Map"));  // nothing was written over it
    std::vector<uint8_t> bytes;
    // The platform's own whole-file reader refuses a folder as well, so code that bypasses cFILE
    // gets the same answer.
    EXPECT_FALSE(plat::readWholeFile("data\\Map", bytes));
}

TEST_F(FileObject, MemoryPositionsStayInsideTheBuffer) {
    cFILE f;
    ASSERT_EQ(f.OpenMemory(mallocCopy("0123456789"), 10), 1);
    char buf[4];
    std::memset(buf, '-', sizeof buf);
    ASSERT_EQ(f.Seek(8, 0), 1);
    EXPECT_EQ(f.Read(buf, 4, 1), 0);  // copies 2
    EXPECT_EQ(std::string(buf, 4), "89--");
    EXPECT_EQ(f.Tell(), 10);
    EXPECT_EQ(f.Read(buf, 2, 1), 0);
    EXPECT_EQ(f.Read(buf, 0, 1), 0);

    // A position past the end is accepted but pulled back to the length, so 100 becomes 10. One
    // before the start is refused, as tested further down.
    EXPECT_EQ(f.Seek(100, 0), 1);
    EXPECT_EQ(f.Tell(), 10);
    EXPECT_EQ(f.Skip(-3), 1);
    EXPECT_EQ(f.Tell(), 7);
    EXPECT_EQ(f.Seek(5, 9), 1);  // an unknown origin leaves the position
    EXPECT_EQ(f.Tell(), 7);

    // No position before the first byte: the next read would copy from outside the buffer.
    EXPECT_EQ(f.Seek(-1, 0), 0);
    // From 7, a skip of -8 would give -1, and so would -11 counted from the end at 10. LONG_MAX
    // added to 7 does not fit a long and is refused too. None of these moves the position.
    EXPECT_EQ(f.Skip(-8), 0);
    EXPECT_EQ(f.Seek(-11, 2), 0);
    EXPECT_EQ(f.Seek(LONG_MAX, 1), 0);
    EXPECT_EQ(f.Tell(), 7);

    // Memory is read-only, and SaveAs copies streams only.
    EXPECT_EQ(f.Write("x", 1, 1), 0);
    EXPECT_EQ(f.Printf("%d", 1), 0);
    EXPECT_EQ(f.SaveAs(dir.file("copy.bin").c_str()), 0);
    EXPECT_EQ(f.Close(), 1);
    EXPECT_EQ(f.Close(), 0);
    // A null pointer is refused even with a positive length.
    EXPECT_EQ(f.OpenMemory(nullptr, 4), 0);
    // A refused buffer stays the caller's, as every caller frees it on 0 (under the
    // sanitizer a second free would stop the test here).
    void* refused = mallocCopy("abc");
    EXPECT_EQ(f.OpenMemory(refused, -1), 0);
    EXPECT_FALSE(f.isOpen());
    std::free(refused);
}

// Entry at archive offset 1000, 50 bytes long.
TEST_F(FileObject, WindowPositionsCountFromTheEntry) {
    const std::string entry = pattern(50, 5);
    testkit::NuxFixtureLayout layout;
    // Moving the first entry to offset 1000 keeps positions in the archive and positions in the
    // entry apart, so a mix-up of the two cannot pass unnoticed.
    layout.leadingBytes = 1000;
    testkit::NuxFixture fx = testkit::buildNuxArchive({{"a", entry}, {"b", "next"}}, layout);
    ASSERT_EQ(fx.dataOffsets[0], 1000u);
    dir.write("p.nux", fx.bytes);
    cNUX archive;
    ASSERT_EQ(archive.OpenArchive(dir.file("p.nux").c_str()), 1);

    std::unique_ptr<cFILE> w(archive.Open("a"));
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isWindow());
    EXPECT_EQ(w->windowStart(), 1000);
    // The end is exclusive: 1000 + 50. Four bytes before it is 1046 in the archive, which Tell
    // reports as 46.
    EXPECT_EQ(w->windowEnd(), 1050);
    EXPECT_EQ(w->Seek(0, 0), 1);
    EXPECT_EQ(w->Tell(), 0);
    EXPECT_EQ(w->Seek(-4, 2), 1);
    EXPECT_EQ(w->Tell(), 46);
    EXPECT_EQ(readAll(*w, 4), entry.substr(46));
    EXPECT_EQ(w->Rewind(), 1);
    EXPECT_EQ(readAll(*w, 1), entry.substr(0, 1));
    // Before the entry is outside it too.
    EXPECT_EQ(w->Seek(-1, 0), 1);
    char c;
    // A window treats a position before its start differently from a memory buffer: the seek to
    // -1, archive byte 999, is accepted, and the read is what fails.
    EXPECT_EQ(w->Read(&c, 1, 1), 0);
    EXPECT_EQ(w->Write("x", 1, 1), 0);  // the archive is read-only

    EXPECT_EQ(w->Close(), 1);
    EXPECT_FALSE(w->isOpen());  // a closed window lets go of the archive's stream
    EXPECT_EQ(w->Read(&c, 1, 1), 0);
    // Closing one window leaves the archive's stream open, so the next entry can still be opened
    // and read.
    std::unique_ptr<cFILE> again(archive.Open("B"));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(readAll(*again, 4), "next");
}

TEST_F(FileObject, WindowOntoAnotherFileObjectLeavesItsStreamToTheOwner) {
    const std::string content = pattern(100, 1);
    dir.write("f.bin", content);
    cFILE owner;
    ASSERT_EQ(owner.Open(dir.file("f.bin").c_str(), "rb"), 1);
    // A window begins at the owner's current position, so this seek must come before OpenWindow.
    // With a length of 10 it covers bytes 20 to 29.
    ASSERT_EQ(owner.Seek(20, 0), 1);
    {
        cFILE w;
        ASSERT_EQ(w.OpenWindow(owner, 10), 1);
        EXPECT_TRUE(w.isWindow());
        EXPECT_EQ(w.Tell(), 0);
        EXPECT_EQ(readAll(w, 10), content.substr(20, 10));
        char c;
        EXPECT_EQ(w.Read(&c, 1, 1), 0);
        // Closing the window must leave the owner's stream open, or the full read after this block
        // would fail.
        EXPECT_EQ(w.Close(), 1);
    }
    EXPECT_EQ(owner.Seek(0, 0), 1);
    EXPECT_EQ(readAll(owner, 100), content);
    EXPECT_EQ(owner.Close(), 1);

    // An owner that was never opened has no stream to lend, so the window is refused.
    cFILE closed, w;
    EXPECT_EQ(w.OpenWindow(closed, 10), 0);
}

TEST_F(FileObject, ContainerMagicIsTestedOnlyFromSixtyFiveBytesAndOnlyByTheClient) {
    std::string head(4, '\0');
    writeU32LE(head.data(), CONTAINER_MAGIC);
    // Both files start with the magic, 4 bytes, followed by 60 or 61 others. At 64 bytes the file
    // is served as it stands; at 65 the client tries to decode it.
    dir.write("64.bin", head + std::string(60, 'x'));
    dir.write("65.bin", head + std::string(61, 'x'));
    cFILE f;
    ASSERT_EQ(f.Open(dir.file("64.bin").c_str(), "rb"), 1);
    EXPECT_FALSE(f.isMemory());
    EXPECT_EQ(readAll(f, 4), head);

    // Looks like a container but does not decode: the open fails and nothing is held.
    EXPECT_EQ(f.Open(dir.file("65.bin").c_str(), "rb"), 0);
    EXPECT_FALSE(f.isOpen());
    EXPECT_EQ(f.size(), 0);
    EXPECT_EQ(f.Close(), 0);

    // The other flavours serve the very file the client refused, magic included, as a plain
    // stream.
    for (EngineFlavour other : {EngineFlavour::Settings, EngineFlavour::Legacy}) {
        setEngineFlavour(other);
        ASSERT_EQ(f.Open(dir.file("65.bin").c_str(), "rb"), 1);
        EXPECT_FALSE(f.isMemory());
        EXPECT_EQ(f.size(), 65);
        EXPECT_EQ(readAll(f, 4), head);
    }
}

TEST_F(FileObject, ContainerIsServedAsItsDecodedImage) {
    testkit::AnimationSpec animation;
    animation.body.frames = {testkit::Bytes(8, 0)};
    testkit::ActionSpec action;
    animation.actions = {action};
    const testkit::Bytes container = testkit::buildContainerFile(animation);
    ASSERT_GE(container.size(), 128u);
    size_t imageLength = 0;
    // Decoding the same bytes directly gives the expected image, so the test needs no knowledge of
    // its layout. The result is malloc memory that the caller must free, after copying it out.
    uint8_t* image = decodeContainer(container.data(), container.size(), &imageLength);
    ASSERT_NE(image, nullptr);
    const std::string expected(reinterpret_cast<char*>(image), imageLength);
    std::free(image);
    dir.write("wrapped.sad", std::string(container.begin(), container.end()));

    cFILE f;
    // The update mode does not make a container writable: its decoded image lives in memory, and
    // Write below answers 0.
    ASSERT_EQ(f.Open(dir.file("wrapped.sad").c_str(), "rb+"), 1);
    EXPECT_TRUE(f.isMemory());
    EXPECT_EQ(f.Tell(), 0);
    EXPECT_EQ(f.size(), static_cast<long>(expected.size()));
    EXPECT_EQ(f.Write("x", 1, 1), 0);
    EXPECT_EQ(readAll(f, expected.size()), expected);
    EXPECT_EQ(f.Close(), 1);
}

TEST_F(FileObject, TextWritersAndFlushing) {
    const std::string path = dir.file("out.txt");
    cFILE f;
    // The fourth argument turns on flushing after every write, which lets the test read the file
    // while it is still open.
    ASSERT_EQ(f.Open(path.c_str(), "wb", 1), 1);
    EXPECT_EQ(f.Printf("%s=%d", "a", 1), 1);
    // Auto-flush puts every write on disk at once.
    EXPECT_EQ(dir.read("out.txt"), "a=1");
    // Line ends differ between the writers: PrintLine and WriteText with 1 add CR LF, WriteText
    // with 0 adds nothing, and WriteLine adds LF alone.
    EXPECT_EQ(f.PrintLine("[%03d]", 7), 1);
    EXPECT_EQ(f.WriteText("t", 1), 1);
    EXPECT_EQ(f.WriteText("u", 0), 1);
    EXPECT_EQ(f.WriteLine("v"), 1);
    EXPECT_EQ(f.Write("\0z", 1, 2), 1);
    EXPECT_EQ(f.Write("z", 0, 1), 0);
    EXPECT_EQ(f.WriteInt(0x04030201u), 1);  // little-endian
    EXPECT_EQ(f.Printf("%s", std::string(3000, 'L').c_str()), 1);  // cut, never overrun
    EXPECT_EQ(f.Close(), 1);
    // The length 22 is given because the text holds a zero byte; without it the string would end
    // after 16 characters. The long print adds the buffer size less one, for the terminating zero.
    EXPECT_EQ(dir.read("out.txt"), std::string("a=1[007]\r\nt\r\nuv\n\0z\x01\x02\x03\x04", 22) +
                                       std::string(kFilePrintBufferSize - 1, 'L'));

    EXPECT_TRUE(writeFileBytes(path.c_str(), "bytes", 5));
    EXPECT_EQ(dir.read("out.txt"), "bytes");
    // Missing folders are not created on the way; the write fails.
    EXPECT_FALSE(writeFileBytes(dir.file("no/such/folder/x").c_str(), "bytes", 5));

    cFILE closed;
    EXPECT_EQ(closed.Printf("x"), 0);
    EXPECT_EQ(closed.WriteLine("x"), 0);
    EXPECT_EQ(closed.Write("x", 1, 1), 0);
    EXPECT_EQ(closed.WriteInt(1), 0);
}

TEST_F(FileObject, SaveAsCopiesWholePiecesAndTheRestAndKeepsThePosition) {
    // 2 * 1048576 + 524288 = 2621440, so the copy loop runs for full pieces and then for a shorter
    // rest.
    const std::string content = pattern(2621440, 11);  // two whole pieces and 524288 bytes
    dir.write("big.bin", content);
    cFILE f;
    ASSERT_EQ(f.Open(dir.file("big.bin").c_str(), "rb"), 1);
    // A position away from the start shows two things: the copy still begins at byte 0, and SaveAs
    // returns to 12345 afterwards.
    ASSERT_EQ(f.Seek(12345, 0), 1);
    EXPECT_EQ(f.SaveAs(dir.file("copy.bin").c_str()), 1);
    EXPECT_EQ(f.Tell(), 12345);
    EXPECT_EQ(dir.read("copy.bin"), content);
    EXPECT_EQ(f.SaveAs(dir.file("no/such/folder/copy.bin").c_str()), 0);

    testkit::NuxFixture fx = testkit::buildNuxArchive({{"a", "first"}, {"b", pattern(3000, 2)}, {"c", "last"}});
    dir.write("p.nux", fx.bytes);
    cNUX archive;
    ASSERT_EQ(archive.OpenArchive(dir.file("p.nux").c_str()), 1);
    // A window saves its own entry only: the copy holds the 3000 bytes of "b" and nothing of its
    // neighbours, although all three share one stream.
    std::unique_ptr<cFILE> w(archive.Open("b"));
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->Seek(7, 0), 1);
    EXPECT_EQ(w->SaveAs(dir.file("b.bin").c_str()), 1);
    EXPECT_EQ(w->Tell(), 7);
    EXPECT_EQ(dir.read("b.bin"), pattern(3000, 2));
}

TEST_F(FileObject, SaveAsOfAFileThatShrankFailsAndLeavesNoCopy) {
    dir.write("shrinks.bin", pattern(5000, 4));
    cFILE f;
    ASSERT_EQ(f.Open(dir.file("shrinks.bin").c_str(), "rb"), 1);
    // The file is cut from 5000 to 9 bytes while it is open. SaveAs goes by the length taken at
    // the open, runs out of data and fails, and no partial copy stays behind to be taken for a
    // whole one.
    dir.write("shrinks.bin", "short now");
    EXPECT_EQ(f.SaveAs(dir.file("copy.bin").c_str()), 0);
    EXPECT_FALSE(plat::fileExists(dir.file("copy.bin")));
}

}  // namespace
