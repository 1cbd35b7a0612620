#pragma once
// Archives of every layout for tests, benchmarks and fuzz seeds.
//
// Stored and compressed archives are made with the program's own writers from files
// written to a folder; V2 archives (which the program only reads) and hostile archives of
// any layout are put together byte by byte here, with knobs for each fault a test needs.
#include <cstdint>
#include <string>
#include <vector>

namespace testkit {

struct ArchiveFile {
    std::string path;  // relative, native: '/' separators, UTF-8 names; folders are made as needed
    std::string data;
};

// Writes the files below sourceFolder (native path, created) and builds the archive at
// archivePath with the merger (layout 'S': plain files, sorted directory; 'M': the folder
// tree merged with folder entries) or the presser ('P': the folder tree as compressed
// records; 'Q': the same, stored only). Throws when the writer fails.
void makeWriterArchive(char layout, const std::string& sourceFolder, const std::vector<ArchiveFile>& files,
                       const std::string& archivePath);

// ---- compressed (V1) archives by hand

struct V1Record {
    bool folder = false;
    std::string name;       // file name, or the folder path for a folder record
    std::string data;
    char method = '5';      // '5' or '4': compressed with the codec (stored when it does not shrink); '0' stored
    bool forceStored = false;
    int crcDelta = 0;       // added to the correct CRC-16
    int headerSumDelta = 0; // added to the correct header sum
    uint16_t extensionSize = 0;  // an extension header of this size before the data
    std::string precompressed;   // the codec's stream of data, when the caller has it already
};
std::string buildV1Archive(const std::vector<V1Record>& records, size_t prefixBytes = 0, bool endMark = true);

// ---- V2 archives by hand

struct V2Record {
    enum Kind { kFolder = 1, kFile = 2, kEnd = 0, kOther = 7 } kind = kFile;
    std::string path;
    std::string data;
    uint8_t method = 8;        // 0 stored, 8 zlib
    uint8_t flags = 1;         // bit 0: UTF-8 path
    int64_t declaredSizeDelta = 0;  // added to the uncompressed size field
    uint32_t crcXor = 0;
    std::string rawPayload;    // replaces the data bytes when not empty
};

struct V2Options {
    size_t prefixBytes = 0;
    int64_t fileCountDelta = 0;
    int64_t totalDelta = 0;
    uint32_t version = 2;
    uint32_t flags = 0;
    bool endRecord = true;
    size_t bytesAfterEnd = 0;  // filler between the end record and the footer
};
std::string buildV2Archive(const std::vector<V2Record>& records, const V2Options& options = {});

// Deterministic test data: text-like (compresses) or noise (does not).
std::string makeTextData(size_t size, uint32_t seed = 1);
std::string makeNoiseData(size_t size, uint32_t seed = 1);

}  // namespace testkit
