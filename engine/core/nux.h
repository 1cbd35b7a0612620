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
#include <cstddef>
#include <cstdint>

#include "engine/core/file.h"

constexpr uint32_t kNuxMagic = 0xEFEFEFEF;
constexpr size_t kNuxNameSize = 40;
constexpr size_t kNuxEntrySize = 48;    // stored directory record
constexpr size_t kNuxHeaderSize = 12;   // count, total data bytes, directory offset
constexpr size_t kNuxTrailerSize = 8;   // header position, magic
static_assert(kNuxNameSize + 4 + 4 == kNuxEntrySize, "stored directory record is 48 bytes");

struct NUX_ENTRY {
    char name[kNuxNameSize];  // zero-terminated
    uint32_t offset;          // absolute file offset of the first byte
    uint32_t size;            // bytes
};

class cNUX {
public:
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
    uint32_t m_directoryPos = 0;  // header position from the trailer
    uint32_t m_count = 0;
};
