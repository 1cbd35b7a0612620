// Archives of every layout and codec streams, made by the fixture writers.
#include <string>

#include "engine/core/nux_codec.h"
#include "testkit/archive_fixtures.h"
#include "testkit/name_samples.h"
#include "testkit/nux_writer.h"
#include "testkit/temp_dir.h"
#include "tests/fuzz/seeds/seeds.h"

namespace {

// Copies by length, so zero bytes inside an archive survive the move from string to vector.
std::vector<uint8_t> bytesOf(const std::string& s) { return {s.begin(), s.end()}; }

}  // namespace

DV_FUZZ_SEEDS(nux_v1) {
    using testkit::V1Record;
    // Covers four kinds of record at once: repetitive text, a folder with a backslash in its path,
    // noise that hardly packs, and a file with no data.
    out.push_back({"files_and_folder", bytesOf(testkit::buildV1Archive(
                                           {{.name = "a.txt", .data = testkit::makeTextData(3000)},
                                            {.folder = true, .name = "data\\maps"},
                                            {.name = "n.bin", .data = testkit::makeNoiseData(300)},
                                            {.name = "e", .data = ""}}))});
    out.push_back({"extension_header", bytesOf(testkit::buildV1Archive({{.name = "x", .data = "abcabcabc", .extensionSize = 7}}, 5))});
    out.push_back({"stored_layout", bytesOf(testkit::buildNuxArchive({{"a.txt", "hello"}, {"b.dat", "xyz"}}).bytes)});
    // Shift-JIS names whose second bytes are 0x5C: ソフト\表示.txt
    const std::string so = testkit::kSjisSofuto, hyo = testkit::kSjisHyoji;
    // 0x5C is also the backslash, so a reader that splits paths byte by byte would cut these names
    // in the middle of a character.
    out.push_back({"shift_jis_names", bytesOf(testkit::buildV1Archive(
                                          {{.folder = true, .name = so}, {.name = hyo + ".txt", .data = "hyoji"}}))});
    // Archives made by the program's own writers.
    const std::vector<testkit::ArchiveFile> files = {{"a.txt", testkit::makeTextData(4000)}, {"sub/b.bin", "bytes"}};
    // Each layout gets its own directory, so the sources and the w.nux of one pass cannot mix with
    // those of the other. The archive is read into memory while dir still exists.
    for (char layout : {'P', 'M'}) {
        testkit::TempDir dir;
        const std::string archive = dir.file("w.nux");
        testkit::makeWriterArchive(layout, dir.path() + "/src", files, archive);
        const std::string bytes = dir.read("w.nux");
        // The std::string must come first: adding a char to a bare literal would move the pointer
        // instead of giving writer_P and writer_M.
        out.push_back({std::string("writer_") + layout, bytesOf(bytes)});
    }
}

DV_FUZZ_SEEDS(nux_v2) {
    using testkit::V2Record;
    // Folder records stand between the file records, one of them with an empty name, and the last
    // file has no data.
    out.push_back({"files_and_folders", bytesOf(testkit::buildV2Archive(
                                            {{V2Record::kFile, "root.txt", testkit::makeTextData(2000)},
                                             {V2Record::kFolder, "data/maps"},
                                             {V2Record::kFile, "m.map", "stored bytes", 0},
                                             {V2Record::kFolder, ""},
                                             {V2Record::kFile, "e", "", 8}}))});
    out.push_back({"prefixed", bytesOf(testkit::buildV2Archive({{V2Record::kFile, "a", "abc"}}, {.prefixBytes = 16}))});
    // Names that code page 932 cannot hold, and 8-bit (ANSI) names with 0x5C second bytes.
    const std::string u = testkit::kUtf8Unicode;
    out.push_back({"unicode_names", bytesOf(testkit::buildV2Archive(
                                        {{V2Record::kFolder, u}, {V2Record::kFile, u + ".txt", "unicode", 0}}))});
    // Fields are given by position, so the folder has to spell out its empty data and the 8 to
    // reach the fifth field, which only this seed sets to 0.
    out.push_back({"ansi_names", bytesOf(testkit::buildV2Archive(
                                     {{V2Record::kFolder, testkit::kSjisSofuto, "", 8, 0},
                                      {V2Record::kFile, std::string(testkit::kSjisHyoji) + ".txt", "hyoji", 0, 0}}))});
}

DV_FUZZ_SEEDS(lh5_decode) {
    // Three inputs that pack differently: text, one letter repeated 3000 times, and short noise.
    for (const std::string& data : {testkit::makeTextData(5000), std::string(3000, 'q'), testkit::makeNoiseData(200)}) {
        size_t packed = 0;
        uint8_t* p = packBuffer(data.data(), data.size(), &packed);
        std::string s;
        // The size is counted in units of 4 bytes, rounded up, so 3000 bytes give 750 units and 5
        // bytes would give 2.
        const size_t units = (data.size() + 3) / 4;
        // The count goes in high byte first, so 750 (0x02EE) becomes 02 EE. Two bytes hold at most
        // 65535 units; longer data would lose the upper bits of its count.
        s.push_back(static_cast<char>(units >> 8));
        s.push_back(static_cast<char>(units));
        // The packer's own header is dropped and the two count bytes take its place. packed
        // includes that header, hence the subtraction.
        s.append(reinterpret_cast<char*>(p) + kPackHeaderSize, packed - kPackHeaderSize);
        // The buffer belongs to the caller and was copied into s just above, so it can go now.
        delete[] p;
        out.push_back({"stream_" + std::to_string(data.size()), bytesOf(s)});
    }
}

DV_FUZZ_SEEDS(nux_directory) {
    // The entries are handed over out of alphabetical order and in mixed case, with an empty file
    // last.
    out.push_back({"sorted", bytesOf(testkit::buildNuxArchive({{"b.dat", "xyz"}, {"A.txt", "hello"}, {"c", ""}}).bytes)});
    out.push_back({"prefixed", bytesOf(testkit::buildNuxArchive({{"a", "1"}}, {.leadingBytes = 9}).bytes)});
    // A name that fills its whole 40-byte field, and Shift-JIS names.
    out.push_back({"full_name_field", bytesOf(testkit::buildNuxArchive({{"a", "1"}, {std::string(40, 'n'), "full"}}).bytes)});
    out.push_back({"shift_jis_names", bytesOf(testkit::buildNuxArchive({{std::string(testkit::kSjisHyoji) + ".txt", "h"},
                                                                        {testkit::kSjisSofuto, "s"}}).bytes)});
    testkit::TempDir dir;
    // Layout S goes to this target, while P and M are among the nux_v1 seeds.
    testkit::makeWriterArchive('S', dir.path() + "/src", {{"x.txt", "from the merger"}, {"y.bin", "yy"}}, dir.file("s.nux"));
    out.push_back({"writer_S", bytesOf(dir.read("s.nux"))});
}
