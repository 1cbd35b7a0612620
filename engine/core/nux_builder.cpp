// Writers of the two writable archive layouts: the merger (stored entries and a directory)
// and the presser (compressed records). One archive is written at a time; a new archive
// is built in a temporary file beside its path and moved over it when closed, an appended
// one is written straight behind the end of the existing file.
//
// Folders are walked by full path: the current folder is never changed.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <string>
#include <vector>

#include "engine/core/byte_order.h"
#include "engine/core/error_box.h"
#include "engine/core/folders.h"
#include "engine/core/nux.h"
#include "engine/core/nux_codec.h"
#include "engine/core/nux_module.h"
#include "engine/core/strings.h"
#include "engine/core/strlist.h"
#include "platform/fs.h"
#include "platform/path_guard.h"

namespace {

constexpr uint64_t k4GB = 0x100000000ull;
constexpr size_t kMergeBlock = 102400;
constexpr size_t kPressBlock = 8192;

struct WriterState {
    std::string archivePath;
    std::string tempPath;
    uint64_t headerPos = 0;
    bool append = false;
    bool foldersMerged = false;
    bool storeOnly = false;
    std::vector<NUX_ENTRY> directory;
    cLH5ENCODER* encoder = nullptr;
    bool givenUp = false;    // an abort stopped a compression and deleted the archive
    bool appendPending = false;  // an appended archive not yet ended: giving it up cuts the file back
};
WriterState s_writer;

const char kMergeCreateTitle[] = "Error!! in cNUX::MergeCreate";
const char kPressCreateTitle[] = "Error!! in cNUX::PressCreate";
const char kMergeFileTitle[] = "Error!! in cNUX::MergeFile";
const char kPressFileTitle[] = "Error!! in cNUX::PressFile";
const char kCloseTitle[] = "Error!! in PressFolder";
const char kMergeError[] = "Merge Error!!";
const char kCompressError[] = "Compress Error!!";
const char kAppendTitle[] = "Error in cNUX::MergeAppend!!";

// Paths are walked by characters (platform/fs.h), so the 0x5C second byte of "表" is no
// separator.
std::string gameForm(const char* path) {
    std::string p = path != nullptr ? path : "";
    for (char& c : p)
        if (c == '/') c = '\\';  // a '/' is never part of a double-byte character
    return plat::withoutTrailingSeparators(p);
}

std::string lastComponent(const std::string& p) {
    const size_t cut = plat::lastSeparator(p);
    return cut == std::string::npos ? p : p.substr(cut + 1);
}

// The part before the last separator; for a folder just under the root that part is empty,
// so a prefix made of it and one separator leaves names relative to the root.
std::string folderOf(const std::string& p) {
    const size_t cut = plat::lastSeparator(p);
    if (cut == std::string::npos) return plat::currentFolder();
    return p.substr(0, cut);
}

bool writeAll(const void* data, size_t n) {
    return n == 0 || std::fwrite(data, 1, n, s_nuxModule.output) == n;
}

uint64_t outputPos() {
    const long pos = std::ftell(s_nuxModule.output);
    return pos < 0 ? k4GB : static_cast<uint64_t>(pos);
}

void closeOutput() {
    if (s_nuxModule.output != nullptr) std::fclose(s_nuxModule.output);
    s_nuxModule.output = nullptr;
}

// The files (not folders) of a folder as full paths, by name. An archive never carries
// what a link points at.
std::vector<std::string> filesOf(const std::string& folder) {
    std::vector<std::string> files;
    cSTRLIST* names = listFiles("*.*", folder.c_str(), 0, 2);
    if (names == nullptr) return files;
    names->sort();
    for (int i = 0; i < names->count(); ++i) {
        const std::string full = folder + "\\" + names->getTextAt(i);
        if (!plat::isSymbolicLink(full)) files.push_back(full);
    }
    delete names;
    return files;
}

// The folder as the tree lists it: its full path, as it reads when current.
std::string fullFolder(const std::string& path) {
    const std::string saved = plat::currentFolder();
    if (!plat::setCurrentFolder(path)) return path;
    std::string full = plat::currentFolder();
    plat::setCurrentFolder(saved);
    return full;
}

// Starts an archive: common to the merger and the presser.
bool startArchive(const char* path, bool append, bool press, int storeOnly) {
    const char* createTitle = press ? kPressCreateTitle : kMergeCreateTitle;
    if (s_nuxModule.output != nullptr) {
        showErrorMessage(createTitle, "Achive File Already Opened!!");
        return false;
    }
    s_nuxModule.abort = 0;
    s_writer.givenUp = false;
    if (!press) s_writer.foldersMerged = false;
    s_writer.append = append;
    if (press) s_writer.storeOnly = storeOnly != 0;
    s_writer.archivePath = gameForm(path);
    s_writer.directory.clear();
    const std::string shown = path != nullptr ? path : "";
    if (press) makeCrc16Table();

    if (!append) {
        // The temporary file sits beside the archive, so the final move never crosses
        // file systems.
        std::string folder = folderOf(s_writer.archivePath);
        if (folder.empty()) folder = "\\";  // an archive at the root
        FILE* f = nullptr;
        for (unsigned n = 0; n < 0x10000 && f == nullptr; ++n) {
            char name[32];
            std::snprintf(name, sizeof name, "nux%X.tmp", (plat::processId() + n) & 0xFFFF);
            std::string temp;
            if (!plat::joinInside(folder, name, temp)) break;
            // The name is made and the file created in one exclusive step, so there is no
            // separate creation failure of a name made beforehand; only a name that exists
            // is worth the next number.
            errno = 0;
            f = plat::openFile(temp.c_str(), "w+bx");
            if (f != nullptr) s_writer.tempPath = temp;
            else if (errno != EEXIST) break;
        }
        if (f == nullptr) {
            if (press)
                showErrorMessage(kCompressError, "'%s' Temp File Path Error!!", shown.c_str());
            else
                showErrorMessage(kMergeError, "templete file path Error!!");
            return false;
        }
        s_nuxModule.output = f;
        s_writer.headerPos = 0;
    } else {
        FILE* f = plat::openFile(s_writer.archivePath.c_str(), "r+b");
        if (f == nullptr) {
            if (press)
                showErrorMessage(kCompressError, "'%s' File Create Error!!", shown.c_str());
            else
                showErrorMessage(kAppendTitle, "'%s' File Append Error!!", shown.c_str());
            return false;
        }
        if (std::fseek(f, 0, SEEK_END) != 0) {
            std::fclose(f);
            showErrorMessage(press ? kCompressError : kAppendTitle, "'%s' File Seek Error!!", shown.c_str());
            return false;
        }
        const long end = std::ftell(f);
        if (end < 0 || static_cast<uint64_t>(end) >= k4GB) {
            std::fclose(f);
            if (press)
                showErrorMessage(kCompressError, "'%s' V1 archive is too large (>= 4GB)", shown.c_str());
            else
                showErrorMessage(kAppendTitle, "'%s' merge file is too large", shown.c_str());
            return false;
        }
        s_nuxModule.output = f;
        s_writer.tempPath.clear();
        s_writer.headerPos = static_cast<uint64_t>(end);
        s_writer.appendPending = true;
    }
    s_nuxModule.totalBytes = s_nuxModule.entryCount = 0;
    const uint8_t zeros[12] = {};
    return writeAll(zeros, sizeof zeros);
}

// Moves a finished new archive over its path; false when it could not be moved, and the
// finished archive is then lost, which the caller must hear.
bool finishTemp(const char* title) {
    if (s_writer.append || s_writer.tempPath.empty()) return true;
    const bool moved = plat::renameFile(s_writer.tempPath, s_writer.archivePath);
    if (!moved) {
        plat::removeFile(s_writer.tempPath);
        showErrorMessage(title, "'%s' File Replace Error!!", s_writer.archivePath.c_str());
    }
    s_writer.tempPath.clear();
    return moved;
}

// Ends an archive whose body went out (`ok`): the header at its place, the file closed,
// and a new archive moved over its path. On any failure the archive is given up with the
// read/write box (or the replace box) under `title`, and the answer is false.
bool closeWithHeader(bool ok, const uint8_t* header, size_t size, const char* title);

// Gives up the archive being written: a new one's temporary file is deleted, and an
// appended one is cut off again so that the file ends as it did (and an archive it held
// before stays visible).
void discardTemp() {
    closeOutput();
    if (!s_writer.append && !s_writer.tempPath.empty()) plat::removeFile(s_writer.tempPath);
    // Keyed to the archive, not to the output: a close that failed has already closed it.
    if (s_writer.append && s_writer.appendPending) {
        std::error_code ec;
        std::filesystem::resize_file(plat::nativePath(s_writer.archivePath), s_writer.headerPos, ec);
    }
    s_writer.appendPending = false;
    s_writer.tempPath.clear();
}

bool closeWithHeader(bool ok, const uint8_t* header, size_t size, const char* title) {
    ok = ok && std::fseek(s_nuxModule.output, static_cast<long>(s_writer.headerPos), SEEK_SET) == 0 &&
         writeAll(header, size);
    ok = (std::fflush(s_nuxModule.output) == 0) && ok;
    ok = (std::fclose(s_nuxModule.output) == 0) && ok;
    s_nuxModule.output = nullptr;
    if (!ok) {
        discardTemp();
        showErrorMessage(title, "'%s' File Read/Write Error", s_writer.archivePath.c_str());
        return false;
    }
    s_writer.appendPending = false;
    return finishTemp(title);
}

// ---- presser I/O

struct InputFile {
    FILE* file;
};

size_t readInputFile(void* ctx, uint8_t* buf, size_t n) { return std::fread(buf, 1, n, static_cast<InputFile*>(ctx)->file); }

bool writeOutput(void*, const uint8_t* buf, size_t n) { return writeAll(buf, n); }

bool pressProgress(void*, uint64_t) {
    return s_nuxModule.abort == 0;
}

bool writeRecordHeader(NuxRecordHeader& h, uint16_t crc) {
    h.putHeaderValue(h.size - 5, 2, crc);
    const uint8_t lead[2] = {h.size, h.headerSum()};
    return writeAll(lead, 2) && writeAll(h.bytes, h.size);
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Merger

int cNUX::MergeCreate(const char* archivePath) { return startArchive(archivePath, false, false, 0) ? 1 : 0; }
int cNUX::MergeAppend(const char* path) { return startArchive(path, true, false, 0) ? 1 : 0; }

int cNUX::MergeFile(const char* pathText) {
    if (s_nuxModule.abort != 0) return 0;
    if (s_nuxModule.output == nullptr) {
        showErrorMessage(kMergeFileTitle, "Achive File not Created!!");
        return 0;
    }
    const std::string path = gameForm(pathText);
    const char* shown = pathText != nullptr ? pathText : "";  // messages name the path as given
    if (plat::folderExists(path)) {
        showErrorMessage(kMergeFileTitle, "'%s' file not file", shown);
        return 0;
    }
    FILE* in = plat::openFile(path.c_str(), "rb");
    if (in == nullptr) {
        showErrorMessage(kMergeFileTitle, "'%s' File not found!!", shown);
        return 0;
    }
    struct Closer {
        FILE* f;
        ~Closer() { std::fclose(f); }
    } closer{in};
    if (s_writer.directory.size() >= kNuxMaxEntries) {
        showErrorMessage(kMergeFileTitle, "Too many entries (max %d)", static_cast<int>(kNuxMaxEntries));
        return 0;
    }
    const std::string name = lastComponent(path);
    if (name.size() > kNuxNameSize - 1) {
        showErrorMessage(kMergeFileTitle, "'%s' file name is too long", shown);
        return 0;
    }
    NUX_ENTRY e = {};
    std::memcpy(e.name, name.data(), name.size());
    const int64_t size = plat::fileSize(path);
    const uint64_t offset = outputPos();
    if (size < 0 || static_cast<uint64_t>(size) >= k4GB || offset >= k4GB ||
        offset + static_cast<uint64_t>(size) >= k4GB) {
        showErrorMessage(kMergeFileTitle, "Merge file is too large");
        return 0;
    }
    e.offset = static_cast<uint32_t>(offset);
    e.size = static_cast<uint32_t>(size);
    s_nuxModule.totalBytes += e.size;
    std::vector<uint8_t> block(kMergeBlock);
    uint64_t copied = 0;
    while (copied < e.size) {
        const size_t n = std::min<uint64_t>(kMergeBlock, e.size - copied);
        if (std::fread(block.data(), 1, n, in) != n || !writeAll(block.data(), n)) {
            s_nuxModule.totalBytes -= e.size;
            showErrorMessage(kMergeFileTitle, "'%s' File Read/Write Error", shown);
            return 0;
        }
        copied += n;
    }
    s_writer.directory.push_back(e);
    ++s_nuxModule.entryCount;
    return 1;
}

int cNUX::mergeFolder(const char* relativePath) {
    if (s_nuxModule.output == nullptr) return 0;
    const char title[] = "Error!! in cNUX::mergeFolder";
    if (s_writer.directory.size() >= kNuxMaxEntries) {
        showErrorMessage(title, "Too many entries (max %d)", static_cast<int>(kNuxMaxEntries));
        return 0;
    }
    const std::string rel = relativePath != nullptr ? relativePath : "";
    if (rel.size() + 1 >= kMergeBlock) {
        showErrorMessage(title, "Folder name is too long");
        return 0;
    }
    NUX_ENTRY e = {};
    std::memcpy(e.name, "folder", 6);
    const uint64_t offset = outputPos();
    if (offset + rel.size() + 1 >= k4GB) {
        showErrorMessage(title, "Merge file is too large");
        return 0;
    }
    e.offset = static_cast<uint32_t>(offset);
    e.size = static_cast<uint32_t>(rel.size() + 1);
    if (!writeAll(rel.c_str(), rel.size() + 1)) return 0;
    s_nuxModule.totalBytes += e.size;
    s_writer.directory.push_back(e);
    ++s_nuxModule.entryCount;
    return 1;
}

namespace {

// Adds the files of one folder; a file that could not be added (its writer showed why)
// clears `allAdded` and the rest are still added. False once an abort has given the archive
// up, as nothing more may be written.
bool addFilesOf(const std::string& folder, int (*addFile)(const char*), bool& allAdded) {
    for (const std::string& f : filesOf(folder)) {
        if (s_nuxModule.abort != 0) return false;
        if (addFile(f.c_str()) == 0) allAdded = false;
    }
    return s_nuxModule.abort == 0;
}

// The folder walk both writers share: addFolder records a folder entry or record, addFile
// adds one file. The answer is 1 only when every folder and file went in: a walk that
// left a file out is no whole copy of the folder. An abort ends the walk with 0: a running
// compression it stopped has already closed and deleted the archive.
int walkFolder(const char* pathText, int withName, int recursive, int (*addFolder)(const char*),
               int (*addFile)(const char*)) {
    if (!plat::folderExists(gameForm(pathText))) return 0;
    const std::string path = fullFolder(gameForm(pathText));
    bool allAdded = true;
    if (!recursive) {
        if (withName && !addFolder(lastComponent(path).c_str())) return 0;
        return addFilesOf(path, addFile, allAdded) && allAdded ? 1 : 0;
    }
    cSTRLIST* tree = buildFolderTree(path.c_str());
    if (tree == nullptr) return 1;
    const std::string prefix = (withName ? folderOf(path) : path) + "\\";
    bool going = withName || addFilesOf(path, addFile, allAdded);
    for (int i = 0; i < tree->count() && going; ++i) {
        const std::string folder = tree->getTextAt(i);
        if (!withName && folder == path) continue;
        const std::string rel = folder.compare(0, prefix.size(), prefix) == 0 ? folder.substr(prefix.size()) : folder;
        if (!addFolder(rel.c_str()) || !addFilesOf(folder, addFile, allAdded)) going = false;
    }
    delete tree;
    return going && allAdded ? 1 : 0;
}

}  // namespace

int cNUX::MergeFolder(const char* path, int withName, int recursive) {
    if (s_nuxModule.abort != 0 || s_nuxModule.output == nullptr || !plat::folderExists(gameForm(path))) return 0;
    s_writer.foldersMerged = true;
    return walkFolder(path, withName, recursive, &cNUX::mergeFolder, &cNUX::MergeFile);
}

int cNUX::MergeClose() {
    if (s_nuxModule.output == nullptr) {
        showErrorMessage(kCloseTitle, "Achive File not Created!!");
        return 0;
    }
    const uint64_t dirOffset = outputPos();
    const uint64_t count = s_writer.directory.size();
    if (dirOffset + count * kNuxEntrySize + kNuxTrailerSize >= k4GB || count > kNuxMaxEntries) {
        discardTemp();
        showErrorMessage("Error!! in cNUX::MergeClose", "Merge file is too large");
        return 0;
    }
    if (!s_writer.foldersMerged)
        std::stable_sort(s_writer.directory.begin(), s_writer.directory.end(),
                         [](const NUX_ENTRY& a, const NUX_ENTRY& b) { return compareTextNoCase(a.name, b.name) < 0; });
    std::vector<uint8_t> out(count * kNuxEntrySize + kNuxTrailerSize);
    for (size_t i = 0; i < count; ++i) {
        uint8_t* rec = out.data() + i * kNuxEntrySize;
        std::memcpy(rec, s_writer.directory[i].name, kNuxNameSize);
        rec[kNuxNameSize - 1] = 0;
        writeU32LE(rec + kNuxNameSize, s_writer.directory[i].offset);
        writeU32LE(rec + kNuxNameSize + 4, s_writer.directory[i].size);
    }
    writeU32LE(out.data() + count * kNuxEntrySize, static_cast<uint32_t>(s_writer.headerPos));
    writeU32LE(out.data() + count * kNuxEntrySize + 4, s_writer.foldersMerged ? kNuxMergedMagic : kNuxMagic);
    uint8_t header[kNuxHeaderSize];
    writeU32LE(header, static_cast<uint32_t>(count));
    writeU32LE(header + 4, static_cast<uint32_t>(s_nuxModule.totalBytes));
    writeU32LE(header + 8, static_cast<uint32_t>(dirOffset));
    bool ok = writeAll(out.data(), out.size());
    if (!closeWithHeader(ok, header, sizeof header, kMergeError)) return 0;
    s_writer.directory.clear();
    return 1;
}

// ---------------------------------------------------------------------------------------
// Presser

int cNUX::PressCreate(const char* archivePath, int storeOnly) {
    return startArchive(archivePath, false, true, storeOnly) ? 1 : 0;
}
int cNUX::PressAppend(const char* path, int storeOnly) { return startArchive(path, true, true, storeOnly) ? 1 : 0; }

int cNUX::PressFile(const char* pathText) {
    if (s_nuxModule.abort != 0) return 0;
    if (s_nuxModule.output == nullptr) {
        showErrorMessage(kPressFileTitle, "Achive File not Created!!");
        return 0;
    }
    const std::string path = gameForm(pathText);
    const char* shown = pathText != nullptr ? pathText : "";  // messages name the path as given
    const std::string name = lastComponent(path);
    if (name.size() > static_cast<size_t>(kNuxV1MaxName)) {
        showErrorMessage(kPressFileTitle, "V1 NUX path is too long (max 230): %s", shown);
        return 0;
    }
    if (plat::folderExists(path)) return PressFolder(path.c_str(), 1, 1);
    FILE* in = plat::openFile(path.c_str(), "rb");
    if (in == nullptr) {
        // Not a folder (that was pressed above) and not readable: the file is left out.
        showErrorMessage(kPressFileTitle, "'%s' File not found!!", shown);
        return 0;
    }
    struct Closer {
        FILE* f;
        ~Closer() {
            if (f) std::fclose(f);
        }
    } closer{in};
    if (std::fseek(in, 0, SEEK_END) != 0) {
        showErrorMessage(kPressFileTitle, "'%s' File Seek Error!!", shown);
        return 0;
    }
    const long length = std::ftell(in);
    if (length < 0 || static_cast<uint64_t>(length) >= k4GB) {
        showErrorMessage(kPressFileTitle, "V1 NUX does not support files >= 4GB: %s", shown);
        return 0;
    }
    std::rewind(in);
    const uint64_t size = static_cast<uint64_t>(length);
    const uint64_t recordStart = outputPos();
    // The archive's offsets are 32-bit: refuse a record that could end beyond 4 GB.
    if (recordStart + 2 + 255 + size + 16 >= k4GB) {
        showErrorMessage(kPressFileTitle, "'%s' V1 archive is too large (>= 4GB)", shown);
        return 0;
    }

    NuxRecordHeader h;
    const int n = static_cast<int>(name.size());
    h.size = static_cast<uint8_t>(25 + n);
    std::memcpy(h.bytes, "-sn5-", 5);
    h.bytes[19] = static_cast<uint8_t>(n);
    std::memcpy(h.bytes + 20, name.data(), name.size());
    // A record whose bytes did not all reach the archive is a failed add, never a success.
    auto writeFailed = [shown] {
        showErrorMessage(kPressFileTitle, "'%s' File Read/Write Error", shown);
        return 0;
    };
    bool store = s_writer.storeOnly;
    if (!store) {
        if (s_writer.encoder == nullptr) s_writer.encoder = new cLH5ENCODER;
        // Without its buffers only this file fails: nothing of it has reached the archive.
        if (!s_writer.encoder->makeBuffers()) return 0;
    }
    if (!writeRecordHeader(h, 0)) return writeFailed();
    const uint64_t dataStart = outputPos();

    uint16_t crc = 0;
    uint64_t compSize = 0;
    if (!store) {
        InputFile src{in};
        if (!s_writer.encoder->encode(readInputFile, &src, writeOutput, nullptr, pressProgress, nullptr)) {
            // Stopped by Abort: the archive is given up, and the close only answers the total.
            std::fclose(in);
            closer.f = nullptr;
            discardTemp();
            s_writer.givenUp = true;
            return 0;
        }
        if (s_writer.encoder->writeFailed()) return writeFailed();
        if (s_writer.encoder->unpackable()) {
            store = true;
        } else {
            crc = s_writer.encoder->crc();
            compSize = s_writer.encoder->compressedSize();
        }
    }
    if (store) {
        h.bytes[3] = '0';
        std::rewind(in);
        if (std::fseek(s_nuxModule.output, static_cast<long>(dataStart), SEEK_SET) != 0) return writeFailed();
        std::vector<uint8_t> block(kPressBlock);
        uint64_t copied = 0;
        while (copied < size) {
            const size_t k = std::min<uint64_t>(kPressBlock, size - copied);
            if (std::fread(block.data(), 1, k, in) != k || !writeAll(block.data(), k)) return writeFailed();
            crc = updateCrc16(crc, block.data(), k);
            copied += k;
        }
        compSize = size;
    }
    h.putHeaderValue(5, 4, static_cast<uint32_t>(compSize));
    h.putHeaderValue(9, 4, static_cast<uint32_t>(size));
    h.putHeaderValue(13, 4, 0);
    h.bytes[17] = 0x20;
    h.bytes[18] = 1;
    h.bytes[22 + n] = 0x20;
    h.putHeaderValue(23 + n, 2, 0);
    const uint64_t end = dataStart + compSize;
    if (std::fseek(s_nuxModule.output, static_cast<long>(recordStart), SEEK_SET) != 0 || !writeRecordHeader(h, crc) ||
        std::fseek(s_nuxModule.output, static_cast<long>(end), SEEK_SET) != 0)
        return writeFailed();
    s_nuxModule.totalBytes += size;
    ++s_nuxModule.entryCount;
    return 1;
}

namespace {

int pressFolderRecord(const char* relativePath) {
    if (s_nuxModule.abort != 0 || s_nuxModule.output == nullptr) return 0;
    const std::string rel = relativePath != nullptr ? relativePath : "";
    if (rel.size() > 255) {
        showErrorMessage(kPressFileTitle, "V1 NUX path is too long (max 255): %s", rel.c_str());
        return 0;
    }
    uint8_t head[6] = {1};
    writeU32LE(head + 1, kNuxV1Magic);
    head[5] = static_cast<uint8_t>(rel.size());
    return writeAll(head, sizeof head) && writeAll(rel.data(), rel.size()) ? 1 : 0;
}

}  // namespace

int cNUX::PressFolder(const char* path, int withName, int recursive) {
    if (s_nuxModule.abort != 0 || s_nuxModule.output == nullptr || !plat::folderExists(gameForm(path))) return 0;
    return walkFolder(path, withName, recursive, &pressFolderRecord, &cNUX::PressFile);
}

uint64_t cNUX::PressClose() {
    if (s_writer.givenUp) {
        s_writer.givenUp = false;
        return s_nuxModule.totalBytes;
    }
    if (s_nuxModule.output == nullptr) {
        showErrorMessage(kCloseTitle, "Achive File not Created!!");
        return 0;
    }
    const uint64_t total = s_nuxModule.totalBytes;
    if (s_nuxModule.abort != 0) {
        discardTemp();
        return total;
    }
    uint8_t tail[9] = {0};
    writeU32LE(tail + 1, static_cast<uint32_t>(s_writer.headerPos));
    writeU32LE(tail + 5, kNuxV1Magic);
    bool ok = writeAll(tail, sizeof tail);
    const uint64_t end = outputPos();
    uint8_t header[kNuxV1HeaderSize];
    writeU32LE(header, static_cast<uint32_t>(s_nuxModule.entryCount));
    writeU32LE(header + 4, static_cast<uint32_t>(end));
    writeU32LE(header + 8, static_cast<uint32_t>(total));
    if (!closeWithHeader(ok, header, sizeof header, kCompressError)) return 0;
    return total;
}

void cNUX::Abort() { s_nuxModule.abort = 1; }

void resetNuxWriter() {
    discardTemp();
    delete s_writer.encoder;
    s_writer = WriterState{};
    s_nuxModule.abort = 0;
}

void resetNuxArchives() {
    resetNuxExtractor();
    resetNuxWriter();
}
