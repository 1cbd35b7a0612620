#pragma once
// Stored (uncompressed) archives: many named entries in one file, with a directory sorted
// by name near its end. Each entry is handed out as a cFILE window onto the archive's own
// stream, found by name (binary search, without regard to ASCII case) or by index.
//
// Stored layout, little-endian: the last 8 bytes are the header position and the magic
// 0xEFEFEFEF; at the header position stand the entry count, the total data bytes and the
// directory offset; the directory is count records of 48 bytes (name[40], data offset,
// data size), in the order of compareTextNoCase. The directory is checked whole when the archive is opened, so that no later
// lookup or window reaches outside the file.
#include <atomic>
#include <cstddef>
#include <cstdint>

#include <string>

#include "engine/core/file.h"

class cSTRLIST;

constexpr uint32_t kNuxMagic = 0xEFEFEFEF;
constexpr uint32_t kNuxMergedMagic = 0xFEFE1111;  // stored, directory in insertion order
constexpr uint32_t kNuxV1Magic = 0xFEFEFEFE;      // compressed records
constexpr uint32_t kNuxV2Magic = 0x3258554E;      // "NUX2"
constexpr uint32_t kNuxMaxEntries = 2046;
constexpr uint32_t kNuxFolderDataMax = 102399;    // folder entry: path and its NUL
constexpr size_t kNuxV1HeaderSize = 12;           // file count, archive end, total bytes
constexpr size_t kNuxV2HeaderSize = 32;
constexpr size_t kNuxV2FooterSize = 12;
constexpr size_t kNuxV2FileRecordSize = 25;       // before the path
constexpr size_t kNuxV2FolderRecordSize = 4;      // before the path
constexpr int kNuxV1MaxName = 230;
constexpr size_t kNuxNameSize = 40;
constexpr size_t kNuxEntrySize = 48;    // stored directory record
constexpr size_t kNuxHeaderSize = 12;   // count, total data bytes, directory offset
constexpr size_t kNuxTrailerSize = 8;   // header position, magic
static_assert(kNuxNameSize + 4 + 4 == kNuxEntrySize, "stored directory record is 48 bytes");

struct NUX_ENTRY {
    char name[kNuxNameSize];  // zero-terminated, at the latest by byte 39
    uint32_t offset;          // absolute file offset of the first byte
    uint32_t size;            // bytes
};

// The extraction progress record: written by the extracting thread, read by any. Every
// number is one atomic value; the two names are read only on the extracting thread, by
// the callback it calls.
struct NUX_PROGRESS {
    std::atomic<int32_t> pause{0};
    std::atomic<int32_t> cancel{0};
    std::atomic<uint64_t> totalBytes{0};
    std::atomic<uint64_t> doneBytes{0};
    std::atomic<uint64_t> sampleBytes{0};
    std::atomic<uint32_t> startTime{0};
    std::atomic<uint32_t> elapsed{0};      // seconds
    std::atomic<uint32_t> speed{0};        // bytes per second; 0xFFFFFFFF too large
    std::atomic<uint32_t> sampleTime{0};   // 0: no sample running
    std::atomic<uint32_t> lastUpdate{0};
    std::atomic<int32_t> remaining{-1};    // seconds; -1 unknown, -2 too large
    std::atomic<uint64_t> fileSize{0};
    std::atomic<uint64_t> fileDone{0};
    std::atomic<uint32_t> overallPerMille{0};
    std::atomic<uint32_t> filePerMille{0};
    std::atomic<uint32_t> entryCount{0};
    std::atomic<uint32_t> entriesDone{0};
    char currentName[1024] = {};
    char targetFolder[1024] = {};
};
using NuxProgressCallback = void (*)(NUX_PROGRESS* progress);

class cNUX {
public:
    // --- Extraction of every layout into a destination folder. Files are written to a
    // temporary name beside their target, verified, and only then moved over it; names
    // that would leave the destination, name devices or pass through a symbolic link are
    // refused. The process's current folder is never changed. 8-bit names are game text;
    // V2 paths stay Unicode down to the file system, and the list of a V2 extraction holds
    // Unicode paths (platform/fs.h), its log and progress names game text.
    static int Extract(const char* archivePath, const char* destination, const char* logPath, cSTRLIST* list);
    static int PressExtract(const char* archivePath, const char* destination, const char* logPath, cSTRLIST* list);
    static int PressExtractV2(const char* archivePath, const char* destination, const char* logPath,
                              cSTRLIST* list);
    static void SetCallback(NuxProgressCallback callback);
    static void Pause();
    static void Resume();
    static void Cancel();
    static int IsPaused();
    static int IsCancelled();
    static NUX_PROGRESS* Progress();
    static void updateProgressStats(NUX_PROGRESS* progress);

    // --- Writers: stored archives (Merge) and compressed archives (Press). One archive is
    // written at a time; a new one is built in a temporary file beside its path.
    static int MergeCreate(const char* archivePath);
    static int MergeAppend(const char* path);
    static int MergeFile(const char* path);
    static int MergeFolder(const char* path, int withName, int recursive);
    static int mergeFolder(const char* relativePath);
    static int MergeClose();
    static int PressCreate(const char* archivePath, int storeOnly);
    static int PressAppend(const char* path, int storeOnly);
    static int PressFile(const char* path);
    static int PressFolder(const char* path, int withName, int recursive);
    static uint64_t PressClose();
    static void Abort();

    cNUX() = default;
    ~cNUX() { Close(); }
    cNUX(const cNUX&) = delete;
    cNUX& operator=(const cNUX&) = delete;

    // Opens an archive and reads its directory: 1, or 0 after an (uncounted) message box.
    int OpenArchive(const char* path);
    // A new heap window onto an entry, or null (one line in the log). The caller closes
    // and deletes it before the archive is closed.
    cFILE* Open(const char* entryName);
    cFILE* Open(int index);
    // Always 1.
    int Close();
    // Writes the entry to a file of its name in the current folder. 1 when written.
    int extractFile(const char* entryName);

    bool isOpen() const { return m_file.isOpen(); }
    uint32_t count() const { return m_count; }
    const NUX_ENTRY* entry(uint32_t index) const { return index < m_count ? &m_directory[index] : nullptr; }
    // Index of the entry of that name, or -1 (nothing is logged).
    int find(const char* entryName) const;

private:
    int refuse(const char* path);
    cFILE* openWindow(const NUX_ENTRY& e);

    cFILE m_file;
    NUX_ENTRY* m_directory = nullptr;
    uint32_t m_count = 0;
};

// One 48-byte directory record. Byte 39 of the name field ends the name whatever it holds,
// so a name has at most 39 bytes; the reader and the extractor take names only from here.
NUX_ENTRY readNuxEntry(const uint8_t* record);

// Name rules of archives. 8-bit names (stored and compressed layouts), walked by
// characters: no leading separator, no ':', no empty trailing component, no "." or ".."
// component, no control byte or one of "*<>?|, no component ending in '.' or ' ', no
// device name.
bool isValidNuxName(const char* name);
// V2 paths after conversion (utf8 flag: the bytes are UTF-8, else 8-bit game text): the
// same with a stricter form (no doubled separator, components of at most 255 characters,
// shorter than 30000 characters). On success path holds the path in UTF-8 with
// backslashes, to be joined to a Unicode path (platform/fs.h), and utf16Length its length
// in UTF-16 units, the measure of the path limits.
bool convertNuxPathV2(const char* bytes, size_t length, bool utf8, bool allowEmpty, std::string& path,
                      size_t* utf16Length = nullptr);

// Tests: the extractor's and writer's module state back to the start (callback cleared).
void resetNuxArchives();
