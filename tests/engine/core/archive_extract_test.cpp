// Extraction of every archive layout: round trips through the writers, the refusals of
// damaged and hostile archives with their texts, and that nothing outside the destination
// is ever touched.
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "engine/core/byte_order.h"
#include "engine/core/error_box.h"
#include "engine/core/nux.h"
#include "engine/core/strlist.h"
#include "platform/clock.h"
#include "platform/fs.h"
#include "platform/msgbox.h"
#include "platform/path_guard.h"
#include "platform/text_encoding.h"
#include "testkit/archive_fixtures.h"
#include "testkit/name_samples.h"
#include "testkit/temp_dir.h"

namespace {

using testkit::ArchiveFile;
using testkit::V1Record;
using testkit::V2Options;
using testkit::V2Record;

// Every file and folder below root with its content (links as "->target").
void listTree(const std::string& root, const std::string& rel, std::map<std::string, std::string>& out) {
    // The path is root + rel, where rel is empty at the top and begins with "/" below it, so the
    // keys begin with "/" too. A folder that cannot be opened adds nothing and raises no error.
    DIR* d = opendir((root + rel).c_str());
    if (!d) return;
    while (dirent* e = readdir(d)) {
        const std::string name = e->d_name;
        // Without this skip the "." entry would send the recursion into the same folder again and
        // again.
        if (name == "." || name == "..") continue;
        const std::string r = rel + "/" + name;
        struct stat st;
        // lstat describes the link itself where stat would follow it. A link to a folder is
        // therefore recorded as one entry, and the walk does not leave root through it.
        lstat((root + r).c_str(), &st);
        if (S_ISLNK(st.st_mode)) {
            // readlink writes no terminating NUL. The zeroed buffer and the byte held back from
            // its size supply one.
            char buf[512] = {};
            readlink((root + r).c_str(), buf, sizeof buf - 1);
            out[r] = std::string("->") + buf;
        } else if (S_ISDIR(st.st_mode)) {
            // The trailing slash keeps a folder apart from an empty file of the same name, as both
            // have empty content. Folders also count in the size of the map, which several tests
            // compare with a number.
            out[r + "/"] = "";
            listTree(root, r, out);
        } else {
            // A file that cannot be opened still gets its key, with empty content, so it is
            // missing from no count.
            FILE* f = fopen((root + r).c_str(), "rb");
            std::string s;
            char b[4096];
            size_t n;
            while (f && (n = fread(b, 1, sizeof b, f)) > 0) s.append(b, n);
            if (f) fclose(f);
            out[r] = s;
        }
    }
    closedir(d);
}

// Keys are relative to root and root itself has no entry, so the trees of two different folders
// compare equal when their contents do. A root that does not exist gives an empty map, the same as
// an empty folder.
std::map<std::string, std::string> tree(const std::string& root) {
    std::map<std::string, std::string> m;
    listTree(root, "", m);
    return m;
}

// Each test starts with no recorded message boxes, reset archive and error box state and a clock
// that moves when told to. That state lives outside the object, so SetUp has to reset it, while
// the files belong to the TempDir member.
class Archives : public ::testing::Test {
protected:
    void SetUp() override {
        plat::setHeadless(true);
        // The manual clock counts microseconds: it starts here at 1 s, and the progress tests
        // advance it by 5000000 for 5 s.
        plat::useManualClock(1000000);
        plat::clearRecordedMessageBoxes();
        resetErrorBox();
        resetNuxArchives();
        // This sets the path and creates no folder. Tests reach the same place as dest + "/x" and
        // as dir.read("install/x"), and dest + 'S' is the sibling folder "installS".
        dest = dir.path() + "/install";
    }
    void TearDown() override {
        resetNuxArchives();
        // The clock is shared by the process, so it must go back to system time before other tests
        // run.
        plat::useSystemClock();
    }
    // Calls that leave out the name all write to a.nux, so a loop replaces its archive at each
    // turn. A test that needs two archives at once has to name them.
    std::string writeArchive(const std::string& bytes, const char* name = "a.nux") {
        dir.write(name, bytes);
        return dir.file(name);
    }
    // Joins the newest box as "caption | text", the form of the expected strings below, and gives
    // an empty string when no box was shown. Tests also stream it into failed checks to show why
    // an extraction stopped.
    std::string lastBox() const {
        const auto& boxes = plat::recordedMessageBoxes();
        return boxes.empty() ? std::string() : boxes.back().caption + " | " + boxes.back().text;
    }
    testkit::TempDir dir;
    std::string dest;
};

// The sizes cover the edges: 0 bytes, 1 byte, 204800 bytes as an exact multiple of 102400, and
// 3145733 bytes, which is not a multiple of it. The noise hardly shrinks when compressed, while
// the text does.
std::vector<ArchiveFile> sampleFiles() {
    return {
        {"empty.dat", ""},
        {"tiny.txt", "x"},
        {"noise.bin", testkit::makeNoiseData(150000, 3)},
        {"big.txt", testkit::makeTextData(3 * 1024 * 1024 + 5, 8)},
        {"exact.bin", testkit::makeTextData(102400 * 2, 2)},
    };
}

TEST_F(Archives, EveryWriterLayoutRoundTrips) {
    for (char layout : {'S', 'M', 'P', 'Q'}) {
        SCOPED_TRACE(std::string("layout ") + layout);
        std::vector<ArchiveFile> files = sampleFiles();
        // Layout 'S' gets flat names only, here and in the Shift-JIS test. For the other layouts
        // this file adds two folders as well, so their trees hold 6 files and 2 folders.
        if (layout != 'S') files.push_back({"sub/deeper/inner.txt", testkit::makeTextData(20000, 4)});
        const std::string src = dir.path() + "/src" + layout;
        const std::string archive = dir.path() + "/" + layout + ".nux";
        testkit::makeWriterArchive(layout, src, files, archive);
        const std::string out = dest + layout;
        cSTRLIST list;
        EXPECT_EQ(cNUX::Extract(archive.c_str(), out.c_str(), nullptr, &list), 1) << lastBox();
        for (const ArchiveFile& f : files) EXPECT_TRUE(dir.read(std::string("install") + layout + "/" + f.path) == f.data) << f.path;
        // Comparing the number of entries catches stray files and missing folders, which the
        // content checks above would not notice.
        EXPECT_EQ(tree(out).size(), tree(src).size());
        // The list may hold folders besides files, so the file count is a lower bound. In the V2
        // test below, 5 files and 2 folder records give 7 entries.
        EXPECT_GE(list.count(), static_cast<int>(files.size()));
        EXPECT_EQ(cNUX::Progress()->doneBytes.load(), cNUX::Progress()->totalBytes.load());
    }
    EXPECT_TRUE(plat::recordedMessageBoxes().empty()) << lastBox();
}

TEST_F(Archives, PressedRecordsAreCompressedOrStoredAsTheyShrink) {
    testkit::makeWriterArchive('P', dir.path() + "/src", {{"a.txt", testkit::makeTextData(50000)}, {"n.bin", testkit::makeNoiseData(5000)}, {"e", ""}},
                               dir.file("p.nux"));
    const std::string bytes = dir.read("p.nux");
    // Records in folder order: a.txt, e, n.bin. Method digits sit at record start + 5.
    size_t pos = 12;
    std::string digits;
    // The first byte of a record is its header size s, not counting the first two bytes, so the
    // next record begins 2 + s + comp bytes further on. A size below 2 ends the walk. The cast
    // matters where char is signed: a size of 128 or more would turn negative and stop the loop
    // early.
    while (static_cast<uint8_t>(bytes[pos]) >= 2) {
        const uint8_t s = static_cast<uint8_t>(bytes[pos]);
        digits += bytes[pos + 5];
        const uint32_t comp = readU32LE(&bytes[pos + 7]);
        const uint32_t orig = readU32LE(&bytes[pos + 11]);
        if (bytes[pos + 5] == '0') { EXPECT_EQ(comp, orig); }
        pos += 2 + s + comp;
    }
    // Text shrinks and gets method 5, while the empty file and the noise are stored with method 0.
    // The order is a.txt, e, n.bin.
    EXPECT_EQ(digits, "500");
}

TEST_F(Archives, V2RoundTripsWithFoldersPrefixAndBothMethods) {
    const std::string big = testkit::makeTextData(2 * 1024 * 1024 + 3, 6);
    // A folder record sets the folder for the file records after it: m1.map lands in data/maps,
    // and sub\s.bin below that, in a folder no record names. The empty folder record leads back to
    // the destination itself, so "empty" and "e8" lie beside root.txt. Those two cover an empty
    // file under each method.
    const std::string archive = writeArchive(testkit::buildV2Archive(
        {{V2Record::kFile, "root.txt", "at the root"},
         {V2Record::kFolder, "data/maps"},
         {V2Record::kFile, "m1.map", big},
         {V2Record::kFile, "sub\\s.bin", testkit::makeNoiseData(3000), 0},
         {V2Record::kFolder, ""},
         {V2Record::kFile, "empty", "", 0},
         {V2Record::kFile, "e8", "", 8}},
        V2Options{.prefixBytes = 100}));
    const std::string logPath = dir.file("extract.log");
    cSTRLIST list;
    ASSERT_EQ(cNUX::Extract(archive.c_str(), dest.c_str(), logPath.c_str(), &list), 1) << lastBox();
    EXPECT_EQ(dir.read("install/root.txt"), "at the root");
    EXPECT_TRUE(dir.read("install/data/maps/m1.map") == big);
    EXPECT_EQ(dir.read("install/data/maps/sub/s.bin"), testkit::makeNoiseData(3000));
    EXPECT_TRUE(plat::fileExists(dest + "/empty") && plat::fileExists(dest + "/e8"));
    // Progress counts the 5 files and leaves out the 2 folder records, while the log and the list
    // below count all 7 records.
    EXPECT_EQ(cNUX::Progress()->entriesDone.load(), 5u);
    // Log: count (records written), then kind, length, text with NUL.
    const std::string log = dir.read("extract.log");
    ASSERT_GE(log.size(), 4u);
    EXPECT_EQ(readU32LE(log.data()), 7u);
    // The first log record starts after the 4-byte count: its kind at offset 4, which is 0 for
    // this file, its length at 8 and its text from 12.
    EXPECT_EQ(readU32LE(log.data() + 4), 0u);
    EXPECT_EQ(std::string(log.data() + 12), "root.txt");
    EXPECT_EQ(list.count(), 7);
}

TEST_F(Archives, V2NamesStayUnicodeDownToTheDisk) {
    const std::string u = testkit::kUtf8Unicode;
    const std::string cafe = "caf\xc3\xa9.txt";  // café.txt
    const std::string archive = writeArchive(testkit::buildV2Archive({{V2Record::kFile, u + ".txt", "at the root"},
                                                                      {V2Record::kFolder, u + "/" + u},
                                                                      {V2Record::kFile, cafe, "inside"},
                                                                      {V2Record::kFile, u + "\\x", "deeper", 0}}));
    const std::string logPath = dir.file("extract.log");
    cSTRLIST list;
    ASSERT_EQ(cNUX::Extract(archive.c_str(), dest.c_str(), logPath.c_str(), &list), 1) << lastBox();
    EXPECT_EQ(dir.read("install/" + u + ".txt"), "at the root");
    EXPECT_EQ(dir.read("install/" + u + "/" + u + "/" + cafe), "inside");
    EXPECT_EQ(dir.read("install/" + u + "/" + u + "/" + u + "/x"), "deeper");
    EXPECT_EQ(tree(dest).size(), 6u);  // three folders, three files: nothing else
    // The list holds Unicode paths that the file calls take; the log and the progress
    // record hold game text, with '?' for what code page 932 has not.
    ASSERT_EQ(list.count(), 4);
    // The entries stand for the archive's records, three files and one folder, so either kind must
    // exist. The folders made on the way to a file have no entry of their own.
    for (int i = 0; i < list.count(); ++i) EXPECT_TRUE(plat::fileExists(list.getTextAt(i)) || plat::folderExists(list.getTextAt(i))) << i;
    const std::string shown = plat::fromUtf8(u, plat::kCodePageJapanese);
    EXPECT_EQ(shown, "?n?c?d?_?_??");
    const std::string log = dir.read("extract.log");
    EXPECT_EQ(std::string(log.data() + 12), shown + ".txt");
    // The progress record names the last file by its whole path below the destination, with the
    // folder from the folder record in front and '\\' between the parts, even though that record
    // was written with '/'.
    EXPECT_EQ(std::string(cNUX::Progress()->currentName), shown + "\\" + shown + "\\" + shown + "\\x");
}

// Shift-JIS names whose second bytes are 0x5C or 0x7C, through every writer and by hand.
TEST_F(Archives, ShiftJisNamesExtractWhole) {
    const std::string hyo = testkit::kSjisHyoji, so = testkit::kSjisSofuto, po = testkit::kSjisPotion;
    const std::string uHyo = testkit::kUtf8Hyoji, uSo = testkit::kUtf8Sofuto, uPo = testkit::kUtf8Potion;
    // "表" alone ends with its 0x5C byte.
    const std::vector<ArchiveFile> flat = {{uHyo + ".txt", "hyoji"}, {uPo + ".dat", "potion"}, {uHyo.substr(0, 3), "hyo"}};
    const std::vector<ArchiveFile> nested = {{uHyo + ".txt", "hyoji"}, {uSo + "/readme.txt", "readme"}, {uSo + "/" + uHyo, "deep"}};
    for (char layout : {'S', 'M', 'P', 'Q'}) {
        SCOPED_TRACE(std::string("layout ") + layout);
        const std::vector<ArchiveFile>& files = layout == 'S' ? flat : nested;
        const std::string src = dir.path() + "/src" + layout;
        const std::string archive = dir.path() + "/" + layout + ".nux";
        testkit::makeWriterArchive(layout, src, files, archive);
        const std::string out = dest + layout;
        ASSERT_EQ(cNUX::Extract(archive.c_str(), out.c_str(), nullptr, nullptr), 1) << lastBox();
        for (const ArchiveFile& f : files) EXPECT_EQ(dir.read(std::string("install") + layout + "/" + f.path), f.data) << f.path;
        // Comparing whole maps checks the names as well as the contents, so a name cut at a 0x5C
        // byte would show up as an extra folder.
        EXPECT_EQ(tree(out), tree(src));
    }
    // A compressed archive and a V2 archive with 8-bit (ANSI) paths, by hand.
    const std::string v1 = writeArchive(testkit::buildV1Archive(
        {{.name = hyo + ".txt", .data = "a"}, {.folder = true, .name = so}, {.name = po + so, .data = "b"}}), "v1.nux");
    const std::string v2 = writeArchive(testkit::buildV2Archive(
        {{V2Record::kFolder, so + "\\" + hyo, "", 8, 0}, {V2Record::kFile, po + ".txt", "c", 8, 0}}), "v2.nux");
    const std::string out = dest + "H";
    ASSERT_EQ(cNUX::Extract(v1.c_str(), out.c_str(), nullptr, nullptr), 1) << lastBox();
    ASSERT_EQ(cNUX::Extract(v2.c_str(), out.c_str(), nullptr, nullptr), 1) << lastBox();
    EXPECT_EQ(dir.read("installH/" + uHyo + ".txt"), "a");
    EXPECT_EQ(dir.read("installH/" + uSo + "/" + uPo + uSo), "b");
    EXPECT_EQ(dir.read("installH/" + uSo + "/" + uHyo + "/" + uPo + ".txt"), "c");
    // Both archives went into one folder and share the folder so. The five entries are hyo.txt,
    // so/, the file po + so in it, so/hyo/, and po.txt inside that.
    EXPECT_EQ(tree(out).size(), 5u);
}

TEST_F(Archives, V1WrongCrcLeavesTheTargetUntouched) {
    dir.write("install/keep.txt", "old content");
    const std::string archive = writeArchive(testkit::buildV1Archive(
        {{.name = "first.txt", .data = "fine"}, {.name = "keep.txt", .data = testkit::makeTextData(30000), .crcDelta = 1}}));
    EXPECT_EQ(cNUX::PressExtract(archive.c_str(), dest.c_str(), nullptr, nullptr), 0);
    EXPECT_EQ(lastBox(), "Error in PressExtract | CRC error(last piece)");
    // The CRC can be judged only when the last piece has been decoded. The old bytes survive
    // because the new ones do not go into the target before that check has passed.
    EXPECT_EQ(dir.read("install/keep.txt"), "old content");
    EXPECT_EQ(dir.read("install/first.txt"), "fine");  // files before the failure stay
    EXPECT_EQ(tree(dest).size(), 2u);                  // no temporary file left behind
}

TEST_F(Archives, V1RecordFaults) {
    struct Case {
        const char* what;
        std::string archive;
        const char* box;  // null: success
    };
    // The folder-byte case overwrites offset 12 + 2 + 26 + 1 = 41 with 1 and still expects
    // success, as do the method '4' and extension header cases. ARCHIVE in the last text stands
    // for the path of the archive, which is known only at run time.
    const std::vector<Case> cases = {
        {"header sum", testkit::buildV1Archive({{.name = "a", .data = "abc", .headerSumDelta = 1}}),
         "Error in cNUX::PressExtract | CRC Error!!"},
        {"method '4' decodes as '5'", testkit::buildV1Archive({{.name = "a", .data = testkit::makeTextData(9000), .method = '4'}}), nullptr},
        {"extension header skipped", testkit::buildV1Archive({{.name = "a", .data = "payload", .extensionSize = 9}}), nullptr},
        {"folder byte without marker ends the archive",
         testkit::buildV1Archive({{.name = "a", .data = "1"}}, 0, true).replace(12 + 2 + 26 + 1, 1, "\x01"), nullptr},
        {"device name", testkit::buildV1Archive({{.name = "con.txt", .data = "1"}}),
         "Error in cNUX::PressExtract | 'con.txt' Invalid File Name!!"},
        {"folder leaving the destination", testkit::buildV1Archive({{.folder = true, .name = "..\\up"}, {.name = "x", .data = "1"}}),
         "Error in cNUX::PressExtract | '..\\up' Invalid Folder Name!!"},
        {"not an archive", std::string(40, 'z'), "Error!! in cNUX::PressExtract | 'ARCHIVE' File not NUX file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // lastBox reads the newest box, so a text left by an earlier case could otherwise pass for
        // the one expected now.
        plat::clearRecordedMessageBoxes();
        const std::string archive = writeArchive(c.archive);
        const int r = cNUX::PressExtract(archive.c_str(), dest.c_str(), nullptr, nullptr);
        EXPECT_EQ(r, c.box ? 0 : 1) << lastBox();
        if (c.box) {
            std::string want = c.box;
            const size_t at = want.find("ARCHIVE");
            if (at != std::string::npos) want.replace(at, 7, archive);
            EXPECT_EQ(lastBox(), want);
        }
    }
    // Extract, which takes every layout, has to fail on the same 40 bytes that PressExtract
    // refuses in the table.
    EXPECT_EQ(cNUX::Extract(writeArchive(std::string(40, 'z')).c_str(), dest.c_str(), nullptr, nullptr), 0);
}

TEST_F(Archives, V2FaultsAreRefusedWithTheirTexts) {
    const std::string a = testkit::makeTextData(5000, 1), b = "second file", c = testkit::makeTextData(70000, 2);
    const std::vector<V2Record> good = {{V2Record::kFile, "a.txt", a}, {V2Record::kFile, "b.txt", b}, {V2Record::kFile, "c.txt", c}};
    // The three altered records replace c.txt, the last file, so a.txt and b.txt are read normally
    // first. Here the record declares 69990 bytes while its stream yields 70000.
    V2Record overrun{V2Record::kFile, "c.txt", c};
    overrun.declaredSizeDelta = -10;
    V2Record shortStream{V2Record::kFile, "c.txt", c};
    // The declared size becomes 70010 against 70000 real bytes. Its case also raises the header's
    // total by 10, so the total has room for the larger size and the size mismatch is what gets
    // reported.
    shortStream.declaredSizeDelta = 10;
    V2Record badCrc{V2Record::kFile, "c.txt", c};
    badCrc.crcXor = 1;
    // cWritten tells whether c.txt exists after the refusal. It is true for faults found once all
    // three files are done, such as a wrong count or a missing end record, because files already
    // extracted are not taken back. It is false when the fault comes before c.txt is complete.
    struct Case {
        const char* what;
        std::vector<V2Record> records;
        V2Options options;
        const char* box;
        bool cWritten;
    };
    const std::vector<Case> cases = {
        {"one file more than declared", good, {.fileCountDelta = -1, .totalDelta = -static_cast<int64_t>(c.size())},
         "More files than the V2 header declares", false},
        {"one file fewer than declared", good, {.fileCountDelta = 1}, "V2 file count mismatch (3/4)", true},
        {"end record before the footer", good, {.bytesAfterEnd = 1}, "V2 end marker is not at the footer", true},
        {"no end record", good, {.endRecord = false}, "V2 entry stream is truncated", true},
        {"zlib output beyond the declared size", {good[0], good[1], overrun}, {}, "zlib output exceeds declared size", false},
        {"zlib stream shorter than declared", {good[0], good[1], shortStream}, {.totalDelta = 10}, "zlib size mismatch (70000/70010)", false},
        {"wrong CRC-32", {good[0], good[1], badCrc}, {}, "V2 CRC32 mismatch for 'c.txt'", false},
        {"unknown record type", {good[0], good[1], {V2Record::kOther}}, {}, "Unknown V2 entry type (7)", false},
        {"version", good, {.version = 3}, "Unsupported V2 version (3)", false},
        {"total too small", good, {.totalDelta = -1}, "V2 total size exceeds the header value", false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // Every case needs an empty destination: a c.txt left by an earlier case would falsify the
        // check of cWritten.
        testkit::TempDir scratch;
        const std::string out = scratch.path() + "/out";
        plat::clearRecordedMessageBoxes();
        const std::string archive = writeArchive(testkit::buildV2Archive(k.records, k.options));
        EXPECT_EQ(cNUX::PressExtractV2(archive.c_str(), out.c_str(), nullptr, nullptr), 0);
        EXPECT_EQ(lastBox(), std::string("Error in cNUX::PressExtractV2 | ") + k.box);
        EXPECT_EQ(plat::fileExists(out + "/c.txt"), k.cWritten);
        // A refused archive may leave finished files, but no path with the "~dvn_" mark.
        for (const auto& [path, content] : tree(out)) EXPECT_EQ(path.find("~dvn_"), std::string::npos) << path;
    }
}

TEST_F(Archives, HostileNamesNeverWriteOutsideTheDestination) {
    dir.write("outside/victim.txt", "precious");
    dir.write("install/keep.txt", "mine");
    // This needs the install folder, which writing keep.txt has just created. The link leads out
    // of the destination, so the names "link\\victim.txt" and "link/new.txt" look harmless as text
    // and can be refused only by looking at the disk.
    ASSERT_EQ(symlink((dir.path() + "/outside").c_str(), (dest + "/link").c_str()), 0);
    const std::vector<std::string> names = {"..\\x",      "../x",        "a\\..\\..\\x", "\\abs",     "/abs",
                                            "C:x",        "c:\\x",       "con.txt",      "Lpt1",      "aux.tar.gz",
                                            "x\\nul",     "a:b",         "trail\\",      "dot.",      "link\\victim.txt",
                                            "link/new.txt", "q?.txt",    "..",           ".",
                                            // A 0x5C second byte before a real separator hides no "..":
                                            // ソ\..\x, 表\..\..\x, and Ā (UTF-8 C4 80) before "\..".
                                            "\x83\x5c\\..\\x", "\x95\x5c\\..\\..\\x", "\xc4\x80\\..\\x"};
    // The snapshot covers the whole temporary folder, the destination included. The comparison
    // after the loop therefore also fails when a refused archive leaves a file or folder inside
    // the destination.
    const std::map<std::string, std::string> before = tree(dir.path());
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        // Each name is tried as a file and as a folder, in V1 and in V2. The folder forms are
        // followed by a plain file "f", which would land in the named folder if the name were
        // accepted.
        std::vector<std::string> archives;
        archives.push_back(testkit::buildV1Archive({{.name = name, .data = "evil"}}));
        archives.push_back(testkit::buildV2Archive({{V2Record::kFile, name, "evil"}}));
        archives.push_back(testkit::buildV2Archive({{V2Record::kFolder, name}, {V2Record::kFile, "f", "evil"}}));
        archives.push_back(testkit::buildV1Archive({{.folder = true, .name = name}, {.name = "f", .data = "evil"}}));
        // A directory record is 48 bytes: 40 for the name, then two 32-bit numbers at offsets 40
        // and 44. A name under 40 bytes fits and keeps a NUL after it.
        if (name.size() < 40) {
            // A stored archive with the name in its directory, by hand.
            std::string stored = "evil";
            char rec[48] = {};
            std::memcpy(rec, name.data(), name.size());
            std::string header(12, '\0');
            writeU32LE(&header[0], 1);
            writeU32LE(&header[4], 4);
            // The 4 data bytes and this 12-byte header put the record at offset 16. The trailer
            // after it gives 4, the offset where the header starts, and then the magic number.
            writeU32LE(&header[8], 16);
            stored += header;
            writeU32LE(rec + 40, 0);
            writeU32LE(rec + 44, 4);
            stored.append(rec, 48);
            std::string trailer(8, '\0');
            writeU32LE(&trailer[0], 4);
            writeU32LE(&trailer[4], kNuxMagic);
            stored += trailer;
            archives.push_back(stored);
        }
        for (const std::string& bytes : archives) {
            testkit::TempDir elsewhere;  // the archive lives outside the watched tree
            elsewhere.write("hostile.nux", bytes);
            EXPECT_EQ(cNUX::Extract(elsewhere.file("hostile.nux").c_str(), dest.c_str(), nullptr, nullptr), 0);
        }
    }
    EXPECT_EQ(tree(dir.path()), before);

    // A link planted where a file goes is replaced as a link; what it points at is untouched.
    ASSERT_EQ(symlink((dir.path() + "/outside/victim.txt").c_str(), (dest + "/planted.txt").c_str()), 0);
    // Extraction replaces read-only targets, so it could clear the attribute through the link.
    // Setting it on the file behind the link makes such a change visible.
    ASSERT_TRUE(plat::setReadOnly(dir.path() + "/outside/victim.txt", true));
    const std::string archive = writeArchive(testkit::buildV2Archive({{V2Record::kFile, "planted.txt", "new"}}));
    EXPECT_EQ(cNUX::Extract(archive.c_str(), dest.c_str(), nullptr, nullptr), 1) << lastBox();
    EXPECT_EQ(dir.read("outside/victim.txt"), "precious");
    EXPECT_TRUE(plat::isReadOnly(dir.path() + "/outside/victim.txt"));
    EXPECT_FALSE(plat::isSymbolicLink(dest + "/planted.txt"));
    EXPECT_EQ(dir.read("install/planted.txt"), "new");
}

TEST_F(Archives, NameRules) {
    // valid8 is the verdict of isValidNuxName and validV2 that of convertNuxPathV2 on the same
    // bytes. They differ for "nul .txt" and for a doubled separator, which the 8-bit rules accept
    // and V2 refuses.
    struct Case {
        const char* name;
        bool valid8;
        bool validV2;
    };
    const std::vector<Case> cases = {
        {"console.txt", true, true}, {"com10", true, true},      {"con.txt", false, false}, {"Lpt1", false, false},
        {"aux.tar.gz", false, false}, {"nul .txt", true, false}, {"a\\\\b", true, false},  {"a\\b\\", false, false},
        {"a/b", true, true},          {"clock$", false, false},  {"x|y", false, false},    {"", false, false},
        {"ok name.txt", true, true},  {"end ", false, false},    {"\x01x", false, false},  {"a\\.\\b", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(isValidNuxName(c.name), c.valid8);
        std::string path;
        EXPECT_EQ(convertNuxPathV2(c.name, std::strlen(c.name), true, false, path), c.validV2);
    }
    std::string path;
    // An empty path passes with the last flag true, as in the folder record that leads back to the
    // destination. The table passes false, and there the empty name is refused.
    EXPECT_TRUE(convertNuxPathV2("", 0, true, true, path));
    EXPECT_FALSE(convertNuxPathV2("\xC0\xAF", 2, true, false, path));  // overlong '/'
    // The limit lies between these two lines: 255 units pass and 256 fail.
    EXPECT_TRUE(convertNuxPathV2(std::string(255, 'n').c_str(), 255, true, false, path));
    EXPECT_FALSE(convertNuxPathV2(std::string(256, 'n').c_str(), 256, true, false, path));
    EXPECT_TRUE(isValidNuxName(std::string(39, 'n').c_str()));
    // 8-bit names are walked by characters: a 0x5C or 0x7C second byte is neither a
    // separator nor a '|', in the 8-bit rules and in V2 paths with the ANSI flag.
    for (const std::string& name : {std::string(testkit::kSjisSofuto), std::string("a\\") + testkit::kSjisHyoji,
                                   std::string(testkit::kSjisPotion) + ".txt"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(isValidNuxName(name.c_str()));
        EXPECT_TRUE(convertNuxPathV2(name.data(), name.size(), false, false, path));
    }
    EXPECT_FALSE(isValidNuxName("a\x83/"));  // a lead byte before '/' stands alone: the name ends with a separator
    // V2 paths come back in UTF-8, measured in UTF-16 units.
    size_t units = 0;
    const std::string u = std::string(testkit::kUtf8Unicode) + "/\xf0\x9f\x98\x80";  // .../😀
    ASSERT_TRUE(convertNuxPathV2(u.data(), u.size(), true, false, path, &units));
    EXPECT_EQ(path, std::string(testkit::kUtf8Unicode) + "\\\xf0\x9f\x98\x80");
    // The sample name takes 12 units, the separator 1 and the emoji a surrogate pair of 2, which
    // makes 15. A count of UTF-8 bytes would be larger.
    EXPECT_EQ(units, 15u);
}

TEST_F(Archives, TheCurrentFolderIsNeverChanged) {
    testkit::ScopedCurrentDir here(dir.path());
    const std::string before = plat::currentFolder();
    testkit::makeWriterArchive('M', dir.path() + "/src", {{"f/a.txt", "a"}, {"b.txt", "b"}}, dir.file("m.nux"));
    EXPECT_EQ(plat::currentFolder(), before);
    // Both paths are relative and resolve against the folder entered above. If extraction changed
    // the current folder on its way, the nested file could end up elsewhere.
    EXPECT_EQ(cNUX::Extract("m.nux", "install", nullptr, nullptr), 1) << lastBox();
    EXPECT_EQ(plat::currentFolder(), before);
    EXPECT_EQ(dir.read("install/f/a.txt"), "a");
}

// Cancel from the callback: the running file is abandoned and its target keeps its bytes.
NUX_PROGRESS* s_seen = nullptr;
// The callback receives nothing but the progress record, so it reports back through these two
// variables. The test resets both before each archive.
bool s_flagsSeen = false;
// Pausing before cancelling checks that a cancel also ends a pause; if it did not, the extraction
// would stay waiting and the test would hang. Both flags must read true together, so Cancel may
// not clear the pause.
void cancelAtFirstReport(NUX_PROGRESS* p) {
    s_seen = p;
    cNUX::Pause();
    cNUX::Cancel();
    s_flagsSeen = cNUX::IsPaused() && cNUX::IsCancelled();
}

TEST_F(Archives, CancelDuringPauseStopsWithoutAMessage) {
    dir.write("install/c.txt", "old");
    const std::string data = testkit::makeTextData(600000, 7);
    const std::vector<std::string> archives = {
        testkit::buildV2Archive({{V2Record::kFile, "c.txt", data}}),
        testkit::buildV2Archive({{V2Record::kFile, "c.txt", data, 0}}),
        testkit::buildV1Archive({{.name = "c.txt", .data = data}}),
    };
    for (const std::string& bytes : archives) {
        // The callback is set again for each archive because that clears the pause and cancel
        // flags. With the cancel flag left over, the next extraction could stop without showing
        // anything about its own layout.
        cNUX::SetCallback(cancelAtFirstReport);
        EXPECT_FALSE(cNUX::IsPaused() || cNUX::IsCancelled());  // setting the callback clears both
        s_seen = nullptr;
        s_flagsSeen = false;
        const std::string archive = writeArchive(bytes);
        EXPECT_EQ(cNUX::Extract(archive.c_str(), dest.c_str(), nullptr, nullptr), 0);
        EXPECT_NE(s_seen, nullptr);
        EXPECT_TRUE(s_flagsSeen);
        EXPECT_EQ(dir.read("install/c.txt"), "old");
        // The one entry is the old c.txt, so the abandoned file leaves no partial or temporary
        // file behind.
        EXPECT_EQ(tree(dest).size(), 1u);
    }
    EXPECT_TRUE(plat::recordedMessageBoxes().empty()) << lastBox();
    // This removes the callback and clears the cancel flag, both of which would otherwise reach
    // later tests in the same process.
    cNUX::SetCallback(nullptr);
}

TEST_F(Archives, ReadOnlyTargetIsReplaced) {
    dir.write("install/ro.txt", "old");
    ASSERT_TRUE(plat::setReadOnly(dest + "/ro.txt", true));
    const std::string archive = writeArchive(testkit::buildV1Archive({{.name = "ro.txt", .data = "new"}}));
    EXPECT_EQ(cNUX::PressExtract(archive.c_str(), dest.c_str(), nullptr, nullptr), 1) << lastBox();
    EXPECT_EQ(dir.read("install/ro.txt"), "new");
    // The new file does not take over the read-only attribute of the one it replaces.
    EXPECT_FALSE(plat::isReadOnly(dest + "/ro.txt"));
}

TEST_F(Archives, RemainingTimeFollowsTheSamples) {
    // The progress record is shared, not made for this test. Its fields are filled in by hand and
    // updateProgressStats is called directly, so no archive is needed and the clock alone decides
    // when samples begin and end.
    NUX_PROGRESS& p = *cNUX::Progress();
    cNUX::SetCallback(nullptr);
    p.startTime = plat::tickCount();
    p.totalBytes = 1000000;
    p.doneBytes = 0;
    cNUX::updateProgressStats(&p);
    // -1 means that no estimate exists yet, since no sample has been completed.
    EXPECT_EQ(p.remaining.load(), -1);
    plat::advanceManualClock(5000000);  // a sample starts after 5 s
    cNUX::updateProgressStats(&p);
    EXPECT_NE(p.sampleTime.load(), 0u);
    p.doneBytes = 100000;
    plat::advanceManualClock(10000000);  // and ends 10 s later: 10000 bytes/s
    cNUX::updateProgressStats(&p);
    EXPECT_EQ(p.speed.load(), 10000u);
    // 900000 bytes left at 10000 bytes/s, plus one, and the second that began counts down.
    EXPECT_EQ(p.remaining.load(), 90);
    // One second passes with no new bytes and no finished sample, so the estimate just drops by
    // one.
    plat::advanceManualClock(1000000);
    cNUX::updateProgressStats(&p);
    EXPECT_EQ(p.remaining.load(), 89);
    // 100000 of 1000000 bytes are done, which is 100 per mille.
    EXPECT_EQ(p.overallPerMille.load(), 100u);
}

TEST_F(Archives, ARemainingTimeTooLargeToExpressStaysSoBetweenSamples) {
    NUX_PROGRESS& p = *cNUX::Progress();
    cNUX::SetCallback(nullptr);
    p.startTime = plat::tickCount();
    // 2^40 bytes at 1 byte/s would take about 1.1 * 10^12 seconds, far more than a 32-bit int can
    // hold, so the result is the marker -2 in place of a number.
    p.totalBytes = uint64_t{1} << 40;
    p.doneBytes = 0;
    plat::advanceManualClock(5000000);
    cNUX::updateProgressStats(&p);
    p.doneBytes = 10;  // 1 byte/s
    plat::advanceManualClock(10000000);
    cNUX::updateProgressStats(&p);
    ASSERT_EQ(p.remaining.load(), -2);
    // The countdown between samples takes off one each second, as the test above shows. It must
    // leave the marker alone, or -2 would become -3 after the first turn.
    for (int second = 0; second < 3; ++second) {
        plat::advanceManualClock(1000000);
        cNUX::updateProgressStats(&p);
        EXPECT_EQ(p.remaining.load(), -2) << "the marker is no count of seconds";
    }
}

}  // namespace
