#include "engine/core/nux.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/byte_order.h"
#include "engine/core/engine_flavour.h"
#include "engine/core/error_box.h"
#include "engine/core/mcu.h"
#include "engine/core/strings.h"
#include "engine/core/text_log.h"
#include "platform/fs.h"
#include "platform/msgbox.h"

namespace {

const char kBoxCaption[] = "Error!! in cNUX::Open";
// "'%s' 화일을 찾울 수 없습니다."
const char kMissingText[] =
    "'%s' \xc8\xad\xc0\xcf\xc0\xbb \xc3\xa3\xbf\xef \xbc\xf6 \xbe\xf8\xbd\xc0\xb4\xcf\xb4\xd9.";
// "'%s'화일의 형식을 알 수 없습니다."
const char kUnknownFormatText[] =
    "'%s'\xc8\xad\xc0\xcf\xc0\xc7 \xc7\xfc\xbd\xc4\xc0\xbb \xbe\xcb \xbc\xf6 \xbe\xf8\xbd\xc0\xb4\xcf\xb4\xd9.";
const char kNotFoundLine[] = "Error in cNUX::Open - '%s' file not found";
const char kOutOfRangeLine[] = "Error in cNUX::Open - out of range %d [0~%d]";

// A plain box: not counted and not written to "result.txt". The path is formatted here,
// not in a shared buffer, because callers often build it in one.
void showArchiveBox(const char* format, const char* path) {
    char text[1024 + 64];
    std::snprintf(text, sizeof text, format, path != nullptr ? path : "");
    plat::messageBox(text, kBoxCaption, kErrorBoxStyle);
}

}  // namespace

NUX_ENTRY readNuxEntry(const uint8_t* record) {
    NUX_ENTRY e;
    std::memcpy(e.name, record, kNuxNameSize);
    e.name[kNuxNameSize - 1] = '\0';
    e.offset = readU32LE(record + kNuxNameSize);
    e.size = readU32LE(record + kNuxNameSize + 4);
    return e;
}

int cNUX::refuse(const char* path) {
    Close();
    showArchiveBox(kUnknownFormatText, path);
    return 0;
}

int cNUX::OpenArchive(const char* path) {
    Close();
    if (!m_file.Open(path, "rb", 0)) {
        showArchiveBox(kMissingText, path);
        return 0;
    }
    // A container is decoded into memory; windows are cut from a stream only.
    if (m_file.isMemory()) return refuse(path);

    const uint64_t fileSize = static_cast<uint64_t>(m_file.size());
    if (fileSize < kNuxTrailerSize + kNuxHeaderSize) return refuse(path);
    uint8_t trailer[kNuxTrailerSize];
    if (!m_file.Seek(-static_cast<long>(kNuxTrailerSize), 2) || !m_file.Read(trailer, sizeof trailer, 1) ||
        readU32LE(trailer + 4) != kNuxMagic)
        return refuse(path);

    // Every number of the header and directory is checked against the file before it is
    // used, so a damaged or hostile archive is refused here instead of being read past.
    const uint64_t dataEnd = fileSize - kNuxTrailerSize;
    const uint32_t headerPos = readU32LE(trailer);
    uint8_t header[kNuxHeaderSize];
    if (headerPos + kNuxHeaderSize > dataEnd || !m_file.Seek(static_cast<long>(headerPos), 0) ||
        !m_file.Read(header, sizeof header, 1))
        return refuse(path);
    const uint32_t count = readU32LE(header);
    const uint32_t directoryOffset = readU32LE(header + 8);
    if (directoryOffset > dataEnd || count > (dataEnd - directoryOffset) / kNuxEntrySize) return refuse(path);

    if (count > 0) {
        std::vector<uint8_t> raw(static_cast<size_t>(count) * kNuxEntrySize);
        if (!m_file.Seek(static_cast<long>(directoryOffset), 0) || !m_file.Read(raw.data(), raw.size(), 1))
            return refuse(path);
        m_directory = static_cast<NUX_ENTRY*>(std::malloc(static_cast<size_t>(count) * sizeof(NUX_ENTRY)));
        if (m_directory == nullptr) return refuse(path);
        for (uint32_t i = 0; i < count; ++i) {
            NUX_ENTRY& e = m_directory[i];
            e = readNuxEntry(raw.data() + static_cast<size_t>(i) * kNuxEntrySize);
            if (static_cast<uint64_t>(e.offset) + e.size > fileSize) return refuse(path);
            // The lookup is a binary search: an unsorted directory would hide entries.
            if (i > 0 && compareTextNoCase(m_directory[i - 1].name, e.name) > 0) return refuse(path);
        }
    }
    m_count = count;
    return 1;
}

int cNUX::find(const char* entryName) const {
    if (entryName == nullptr) return -1;
    uint32_t lo = 0, hi = m_count;
    while (lo < hi) {
        const uint32_t mid = lo + (hi - lo) / 2;
        const int c = compareTextNoCase(entryName, m_directory[mid].name);
        if (c == 0) return static_cast<int>(mid);
        if (c < 0)
            hi = mid;
        else
            lo = mid + 1;
    }
    return -1;
}

cFILE* cNUX::openWindow(const NUX_ENTRY& e) {
    if (!m_file.Seek(static_cast<long>(e.offset), 0)) return nullptr;
    const long start = m_file.Tell();
    if (start < 0) return nullptr;
    cFILE* window = new cFILE;
    window->m_stream = m_file.m_stream;
    window->m_isWindow = 1;
    window->m_windowStart = start;
    window->m_size = static_cast<long>(e.size);
    window->m_windowEnd = start + static_cast<long>(e.size);
    return window;
}

// The older build sends these lines to debugPrint, which does nothing there.
cFILE* cNUX::Open(const char* entryName) {
    const int index = find(entryName);
    if (index < 0) {
        const char* shown = entryName != nullptr ? entryName : "";
        if (isLegacyEngine())
            debugPrint(kNotFoundLine, shown);
        else
            writeLog(kNotFoundLine, shown);
        return nullptr;
    }
    return openWindow(m_directory[index]);
}

cFILE* cNUX::Open(int index) {
    if (index < 0 || static_cast<uint32_t>(index) >= m_count) {
        if (isLegacyEngine())
            debugPrint(kOutOfRangeLine, index, static_cast<int>(m_count));
        else
            writeLog(kOutOfRangeLine, index, static_cast<int>(m_count));
        return nullptr;
    }
    return openWindow(m_directory[index]);
}

int cNUX::Close() {
    m_file.Close();
    if (m_directory != nullptr) freeEngineBlock(m_directory);
    m_count = 0;
    return 1;
}

int cNUX::extractFile(const char* entryName) {
    const int index = find(entryName);
    if (index < 0) {
        Open(entryName);  // logs the lookup failure
        return 0;
    }
    // The name comes from the archive: it may only name a file inside the current folder.
    std::string target;
    if (!plat::joinInside(plat::currentFolder(), m_directory[index].name, target)) return 0;
    cFILE* window = openWindow(m_directory[index]);
    if (window == nullptr) return 0;
    const int saved = window->SaveAs(target.c_str());
    window->Close();
    delete window;
    return saved;
}
