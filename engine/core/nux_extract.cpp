// Extraction of stored, compressed (V1) and V2 archives into a destination folder.
//
// Every path is built from the destination's full path through plat::joinInside, so the
// process's current folder is never changed and never matters. Each file is written to a
// temporary name in its target's folder, verified (size, and the record's checksum), and
// only then moved over the target; a failure deletes the temporary file and leaves the
// target as it was.
#include <zlib.h>

#include <cinttypes>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/byte_order.h"
#include "engine/core/error_box.h"
#include "engine/core/file.h"
#include "engine/core/folders.h"
#include "engine/core/nux.h"
#include "engine/core/nux_codec.h"
#include "engine/core/nux_module.h"
#include "engine/core/strings.h"
#include "engine/core/strlist.h"
#include "platform/clock.h"
#include "platform/fs.h"
#include "platform/path_guard.h"
#include "platform/text_encoding.h"

// Picks an extraction routine from the archive's last four bytes and unpacks its folders and files
// one after another. Extract and PressExtract open the archive, read that word and hand over to
// each other or to PressExtractV2, closing the archive first because each entry point refuses to
// start while s_nuxModule.archive is set. So that handle doubles as the busy mark, and each way
// out of a started extraction has to go through closeArchive. The loops share s_progress, which
// the pause and cancel calls write and waitWhilePaused polls, and s_nuxModule.completedBytes, the
// sum of finished files that running byte counts are added to.
NuxModuleState s_nuxModule;

namespace {

// Unit of copying in the stored layout; the pause and cancel flags are polled and progress is
// reported once per full block.
constexpr size_t kStoredBlock = 102400;
constexpr size_t kV2Buffer = 1 << 20;
// Bounds on what an archive may declare or contain: the first limits the file count in the V2
// header, the second the folder and file records actually met, so a long run of folder records
// also comes to an end.
constexpr uint64_t kV2MaxFiles = 5000000;
constexpr uint64_t kV2MaxRecords = 20000000;
// Least time in milliseconds between two unforced V2 reports; the start and end of a file are
// reported regardless.
constexpr uint32_t kV2ReportMs = 50;

// Stdio buffers of the archive and of the temporary file: one extraction runs at a time,
// and large buffers keep the system calls few.
char s_archiveBuffer[1 << 20];
char s_tempBuffer[1 << 20];

NUX_PROGRESS s_progress;
NuxProgressCallback s_callback = nullptr;
// The stored and V1 layouts number their temporary files with this counter, V2 with the next one.
// Neither is reset between extractions, so later runs go on to new names.
uint32_t s_tempCounter = 0;
uint32_t s_wideTempCounter = 0;
uint32_t s_lastReport = 0;

// Title for failures before the first V1 record is read; kV1RecordTitle serves those inside the
// record loop. The texts differ on purpose of place only, so keep the two apart when adding
// messages.
const char kV1Title[] = "Error!! in cNUX::PressExtract";
const char kV1RecordTitle[] = "Error in cNUX::PressExtract";
const char kV2Title[] = "Error in cNUX::PressExtractV2";

// Cuts text to size - 1 bytes and always terminates it: with size 8, a text of 10 bytes keeps its
// first 7. size must be at least 1, since size - 1 would wrap at 0.
void copyText(char* to, size_t size, const std::string& text) {
    const size_t n = text.size() < size - 1 ? text.size() : size - 1;
    std::memcpy(to, text.data(), n);
    to[n] = '\0';
}

void setCurrentName(const std::string& name) {
    copyText(s_progress.currentName, sizeof s_progress.currentName, name);
}

void setTargetFolder(const std::string& folder) {
    copyText(s_progress.targetFolder, sizeof s_progress.targetFolder, folder);
}

// Also drops a pause or cancel still set from before, so a Cancel only counts once the extraction
// it is meant for has begun. The callback is kept.
void clearProgress() {
    NUX_PROGRESS& p = s_progress;
    p.pause = 0;
    p.cancel = 0;
    p.totalBytes = 0;
    p.doneBytes = 0;
    p.sampleBytes = 0;
    p.startTime = 0;
    p.elapsed = 0;
    p.speed = 0;
    p.sampleTime = 0;
    p.lastUpdate = 0;
    // -1 means no estimate yet; updateProgressStats leaves it alone until a speed has been
    // measured.
    p.remaining = -1;
    p.fileSize = 0;
    p.fileDone = 0;
    p.overallPerMille = 0;
    p.filePerMille = 0;
    p.entryCount = 0;
    p.entriesDone = 0;
    setCurrentName("");
    setTargetFolder("");
}

// Leaves abort untouched; PressExtract and PressExtractV2 clear that flag themselves.
void clearTotals() {
    NuxModuleState& m = s_nuxModule;
    m.totalBytes = m.entryCount = m.completedBytes = 0;
}

// The statistics come first so that the callback sees figures that match the byte counts. It runs
// inside the extraction loop, which waits for it to return.
void report() {
    cNUX::updateProgressStats(&s_progress);
    if (s_callback != nullptr) s_callback(&s_progress);
}

// Waits while paused; false when the extraction is to stop.
bool waitWhilePaused(bool abortToo) {
    for (;;) {
        // Tested before the pause flag, so a cancel also ends an extraction that is paused. Only
        // the V2 loops pass abortToo; the stored and V1 loops heed cancel alone.
        if (s_progress.cancel != 0 || (abortToo && s_nuxModule.abort != 0)) return false;
        if (s_progress.pause == 0) return true;
        plat::sleepMs(10);
    }
}

// ---- paths

bool isAbsolute(const std::string& p) { return !p.empty() && (p[0] == '\\' || p[0] == '/'); }

// A null or empty destination means the current folder. Otherwise a relative path is put behind it
// and the separators are unified: "out/data" under "\work" becomes "\work\out\data".
std::string fullPathOf(const char* destination) {
    const std::string cur = plat::currentFolder();
    if (destination == nullptr || destination[0] == '\0') return cur;
    std::string d = destination;
    if (!isAbsolute(d)) d = cur + "\\" + d;
    for (char& c : d)
        if (c == '/') c = '\\';  // a '/' is never part of a double-byte character
    return plat::withoutTrailingSeparators(d);
}

// Unicode text (a V2 path, relative or a Unicode path) as game text, for the texts, the
// log and the progress record: what code page 932 has not becomes '?'.
std::string gameTextOf(const std::string& unicode) {
    // The prefix only marks a path as Unicode and is no part of the name, so it is taken off
    // before the conversion.
    const size_t skip = plat::isUnicodePath(unicode) ? std::strlen(plat::kUnicodePathPrefix) : 0;
    return plat::fromUtf8(unicode.substr(skip), plat::kCodePageJapanese);
}

// Creates the folders of joined that end at the first count of ends (plat::joinInside) in
// turn. None may be a symbolic link: a link planted in the destination (or made by the
// archive's own folders) would carry the write out of it. created tells whether the last
// one was made here. The walk stops at the first failure, so a path too long for the
// system costs no more than the folders it could hold.
bool makeFoldersOf(const std::string& joined, const std::vector<size_t>& ends, size_t count, bool* created) {
    // created has a meaning only when the result is true. With a count of 0 nothing is made and it
    // stays false.
    if (created) *created = false;
    for (size_t i = 0; i < count; ++i) {
        // ends holds lengths of joined, one per component below the base. For base "\d" and
        // relative "a\b" they are 4 and 6, which gives "\d\a" and then "\d\a\b".
        const std::string folder = joined.substr(0, ends[i]);
        // Asked before the existence test, so a link is refused whether or not it leads to a
        // folder.
        if (plat::isSymbolicLink(folder)) return false;
        const bool exists = plat::folderExists(folder);
        // A plain file in the folder's place is a failure; nothing is removed to make room.
        if (!exists && (plat::fileExists(folder) || !plat::makeFolder(folder))) return false;
        // Overwritten on each turn, so the value of the last folder remains: with "a" present and
        // "a\b" made here it ends as true.
        if (created) *created = !exists;
    }
    return true;
}

// No folder of relative below base may be a symbolic link. A link in the last place is
// only replaced, never followed, so it may stay.
bool passesNoLink(const std::string& base, const std::string& relative) {
    std::string joined;
    std::vector<size_t> ends;
    if (!plat::joinInside(base, relative, joined, &ends)) return false;
    // The bound i + 1 leaves out the last component and also holds for an empty list, where size()
    // - 1 would wrap. For "a\b\x.dat" the folders a and a\b are tested.
    for (size_t i = 0; i + 1 < ends.size(); ++i)
        if (plat::isSymbolicLink(joined.substr(0, ends[i]))) return false;
    return true;
}

// Creates the folders of relative below base, one by one; full becomes the last.
bool makeFoldersInside(const std::string& base, const std::string& relative, std::string& full, bool* created) {
    if (created) *created = false;
    full = base;
    // An empty path stands for the base itself. created stays false even if the base had to be
    // made, so callers do not list it.
    if (relative.empty()) return plat::folderExists(base) || plat::makeFolder(base);
    std::string joined;
    std::vector<size_t> ends;
    if (!plat::joinInside(base, relative, joined, &ends) || !makeFoldersOf(joined, ends, ends.size(), created))
        return false;
    // full is set to the new folder only here; after a failure in the walk it holds the base.
    full = joined.substr(0, ends.back());
    return true;
}

// ---- temporary files and replacing

struct TempFile {
    // An open file is one still being written, a non-empty path one that still lies on disk under
    // its temporary name. closeAndCheck ends the first state and replaceTarget the second, so
    // discard knows in each stage what is left to undo.
    FILE* file = nullptr;
    std::string path;
    // May be called at any stage and more than once. The file is closed before it is removed, and
    // clearing both fields turns a second call into nothing.
    void discard() {
        if (file != nullptr) std::fclose(file);
        file = nullptr;
        if (!path.empty()) plat::removeFile(path);
        path.clear();
    }
    // V2 shows a different message for each failure; the other layouts go through closeAndVerify
    // and need only yes or no.
    enum Check { kWhole, kWriteError, kSizeMismatch };
    // Flush, close, and the size on disk: whether the file is whole.
    Check closeAndCheck(uint64_t expected) {
        // Buffered bytes may reach the disk only here, so a full disk can first show in these two
        // results. fclose stands to the left of && so that it runs even after a failed flush.
        bool ok = std::fflush(file) == 0;
        ok = (std::fclose(file) == 0) && ok;
        // Cleared before any return so that a later discard does not close the stream twice; the
        // path stays, since the file still has to be moved or removed.
        file = nullptr;
        if (!ok) return kWriteError;
        return plat::fileSize(path) == static_cast<int64_t>(expected) ? kWhole : kSizeMismatch;
    }
    bool closeAndVerify(uint64_t expected) { return closeAndCheck(expected) == kWhole; }
};

// A new, exclusively created "~dvn_<pid>_<n>.tmp" in folder; names that exist are
// skipped, at most 100 tried.
bool createTemp(const std::string& folder, uint32_t& counter, TempFile& t) {
    for (int tries = 0; tries < 100; ++tries) {
        char name[64];
        // The counter moves on before the attempt, so a name that turned out to be taken is not
        // tried again. In process 4242 the first name is "~dvn_4242_1.tmp".
        std::snprintf(name, sizeof name, "~dvn_%u_%u.tmp", plat::processId(), ++counter);
        std::string path;
        if (!plat::joinInside(folder, name, path)) return false;
        // The "x" makes the open fail if the name exists, so an existing file is neither emptied
        // nor written into.
        FILE* f = plat::openFile(path.c_str(), "wbx");
        if (f != nullptr) {
            // Has to come before the first write. The stream uses this buffer until fclose, and
            // there is one buffer for all temporary files, so only one may be open at a time.
            std::setvbuf(f, s_tempBuffer, _IOFBF, sizeof s_tempBuffer);
            t.file = f;
            t.path = path;
            return true;
        }
        // If nothing occupies the name, the open failed for another reason, such as a folder that
        // cannot be written, and further names would not help. A link counts as occupying it even
        // if it leads nowhere.
        if (!plat::fileExists(path) && !plat::isSymbolicLink(path)) return false;
    }
    return false;
}

// Expects the temporary file closed and lying in the target's own folder, so that the move is a
// rename within one folder. On failure it removes the temporary file itself; on success the new
// file does not take over the read-only mark.
bool replaceTarget(TempFile& t, const std::string& target) {
    // A link in the target's place is replaced itself; what it points at keeps its mode.
    const bool wasReadOnly = !plat::isSymbolicLink(target) && plat::fileExists(target) && plat::isReadOnly(target);
    if (wasReadOnly) plat::setReadOnly(target, false);
    if (!plat::renameFile(t.path, target)) {
        // The old target is still in place after a failed rename, so it gets its mark back.
        if (wasReadOnly) plat::setReadOnly(target, true);
        t.discard();
        return false;
    }
    // The temporary name is gone; with the path cleared, a later discard has nothing to remove.
    t.path.clear();
    return true;
}

// ---- the log and the list

struct ExtractLog {
    // The log is a count followed by records of kind (0 file, 1 folder), text length with its
    // null, and the text. record(0, "a.txt") writes 0, 6 and the five letters with the null.
    // Without a path, or if the file cannot be opened, the calls do nothing and extraction goes
    // on.
    cFILE file;
    uint32_t records = 0;
    void open(const char* path, uint32_t count) {
        if (path == nullptr || path[0] == '\0') return;
        if (file.Open(path, "wb")) file.WriteInt(count);
    }
    void record(uint32_t kind, const std::string& text) {
        if (!file.isOpen()) return;
        file.WriteInt(kind);
        file.WriteInt(static_cast<uint32_t>(text.size() + 1));
        file.Write(text.c_str(), 1, text.size() + 1);
        ++records;
    }
    void finish(bool rewriteCount) {
        if (!file.isOpen()) return;
        // The count written at opening is only a forecast: V1 puts in the header's file count and
        // V2 a 0. Both replace it with the number of records after a success; the stored layout
        // keeps its entry count, and a failed run leaves the first value.
        if (rewriteCount) {
            file.Seek(0, 0);
            file.WriteInt(records);
        }
        file.Close();
    }
};

void listAdd(cSTRLIST* list, const std::string& path) {
    if (list != nullptr) list->add(path.c_str());
}

// ---- reading the archive

bool readAt(FILE* f, uint64_t pos, void* to, size_t n) {
    // Leaves the file position right behind the bytes read. The record loops rely on this: they
    // fetch a record's first byte here and go on with plain fread.
    return std::fseek(f, static_cast<long>(pos), SEEK_SET) == 0 && std::fread(to, 1, n, f) == n;
}

// Leaves the position at the end of the file, so the next read has to seek. -1 stands for failure,
// also when it comes from ftell.
int64_t lengthOf(FILE* f) {
    if (std::fseek(f, 0, SEEK_END) != 0) return -1;
    return std::ftell(f);
}

bool isFolderEntryName(const char* name) { return compareTextNoCase(name, "folder") == 0; }

// Clearing the handle is what frees the extractor for the next call. Harmless when nothing is
// open.
void closeArchive() {
    if (s_nuxModule.archive != nullptr) std::fclose(s_nuxModule.archive);
    s_nuxModule.archive = nullptr;
}

// The last word of an archive tells its layout. ok separates a failed read, or a file under 4
// bytes, from a word that really is 0; a length of -1 from lengthOf also ends as not ok.
uint32_t readLastU32(FILE* f, int64_t length, bool& ok) {
    uint8_t b[4];
    ok = length >= 4 && readAt(f, static_cast<uint64_t>(length - 4), b, 4);
    return ok ? readU32LE(b) : 0;
}

// ---------------------------------------------------------------------------------------
// Stored layout

int extractStored(const char* destination, const char* logPath, cSTRLIST* list) {
    // The archive is already open here. Its end holds the header position and the magic, the
    // header the position of a directory, and each directory entry a name, an offset and a size.
    // An entry named "folder" carries a path as its data and sets the folder for the files after
    // it.
    FILE* f = s_nuxModule.archive;
    TempFile temp;
    ExtractLog log;
    // This layout fails without a message; the caller gets only the 0.
    auto fail = [&]() {
        temp.discard();
        log.finish(false);
        closeArchive();
        return 0;
    };

    const std::string base = fullPathOf(destination);
    if (!createDirectories(base.c_str(), 0)) return fail();

    const int64_t length = lengthOf(f);
    if (length < static_cast<int64_t>(kNuxTrailerSize)) return fail();
    uint8_t word[4];
    // The last 4 bytes are the magic, the 4 before them the header position.
    if (!readAt(f, static_cast<uint64_t>(length) - 8, word, 4)) return fail();
    const uint64_t headerPos = readU32LE(word);
    uint8_t header[kNuxHeaderSize];
    // The positions are 32-bit values held in 64 bits, so the sums in these range checks cannot
    // wrap.
    if (headerPos + kNuxHeaderSize > static_cast<uint64_t>(length) || !readAt(f, headerPos, header, sizeof header))
        return fail();
    const uint32_t count = readU32LE(header);
    const uint64_t total = readU32LE(header + 4);
    const uint64_t dirOffset = readU32LE(header + 8);
    // The count is limited before it sizes the directory buffer, and the directory has to lie
    // within the file.
    if (count > kNuxMaxEntries || dirOffset + uint64_t(count) * kNuxEntrySize > static_cast<uint64_t>(length))
        return fail();
    std::vector<uint8_t> dir(static_cast<size_t>(count) * kNuxEntrySize);
    if (count > 0 && !readAt(f, dirOffset, dir.data(), dir.size())) return fail();

    NUX_PROGRESS& p = s_progress;
    p.startTime = plat::tickCount();
    p.totalBytes = total;
    p.entryCount = count;
    s_nuxModule.totalBytes = total;
    s_nuxModule.entryCount = count;
    setTargetFolder(destination != nullptr ? destination : "");
    log.open(logPath, count);

    // A folder entry sets both of these for the files that follow it; until the first one, files
    // go to the destination itself. folderRel is kept so that passesNoLink can check the whole way
    // down from base for each file.
    std::string folder = base;  // where the next file goes
    std::string folderRel;      // the same, relative to base
    std::vector<uint8_t> block(kStoredBlock);
    for (uint32_t i = 0; i < count; ++i) {
        const NUX_ENTRY entry = readNuxEntry(dir.data() + static_cast<size_t>(i) * kNuxEntrySize);
        const char* name = entry.name;
        const uint64_t offset = entry.offset;
        const uint64_t size = entry.size;
        if (offset + size > static_cast<uint64_t>(length) || std::fseek(f, static_cast<long>(offset), SEEK_SET) != 0)
            return fail();

        if (isFolderEntryName(name)) {
            // The size is bounded before it becomes an allocation; an empty path is no folder
            // entry.
            if (size > kNuxFolderDataMax || size == 0) return fail();
            std::string path(static_cast<size_t>(size), '\0');
            if (std::fread(path.data(), 1, path.size(), f) != path.size()) return fail();
            // The path ends at its first null, so a terminator or padding stored with it is
            // dropped before the name is checked.
            path.resize(std::strlen(path.c_str()));
            if (!isValidNuxName(path.c_str())) return fail();
            bool created = false;
            // The path counts from base, not from the folder before it: "a" followed by "b" gives
            // two neighbours, not "a\b".
            if (!makeFoldersInside(base, path, folder, &created) || folder.size() >= 1024) return fail();
            folderRel = path;
            // Only folders made here go into the list, while the log records each folder entry.
            if (created) listAdd(list, folder);
            log.record(1, path);
            continue;
        }

        std::string target;
        // The name is checked and the target built before anything is created. The link test
        // repeats the way from base, as a folder may have been swapped for a link since it was
        // made.
        if (!isValidNuxName(name) || !plat::joinInside(folder, name, target) || target.size() >= 1024 ||
            !passesNoLink(base, folderRel.empty() ? std::string(name) : folderRel + "\\" + name))
            return fail();
        if (!createTemp(folder, s_tempCounter, temp)) return fail();
        setCurrentName(name);
        p.fileSize = size;
        p.fileDone = 0;
        uint64_t fileBytes = 0;
        // Full blocks first, then the remainder: 250000 bytes make 2 blocks (204800 bytes) and a
        // rest of 45200.
        const uint64_t whole = size / kStoredBlock;
        for (uint64_t b = 0; b < whole; ++b) {
            if (!waitWhilePaused(false)) return fail();
            if (std::fread(block.data(), 1, kStoredBlock, f) != kStoredBlock ||
                std::fwrite(block.data(), 1, kStoredBlock, temp.file) != kStoredBlock)
                return fail();
            fileBytes += kStoredBlock;
            // completedBytes covers finished files only, so the bytes of the current one are added
            // on top and are not counted twice.
            p.doneBytes = s_nuxModule.completedBytes + fileBytes;
            p.fileDone = fileBytes;
            report();
        }
        const size_t rest = static_cast<size_t>(size % kStoredBlock);
        // Skipped for a size that is a multiple of the block, which includes empty files; those
        // still get their temporary file and their move.
        if (rest > 0 && (std::fread(block.data(), 1, rest, f) != rest || std::fwrite(block.data(), 1, rest, temp.file) != rest))
            return fail();
        if (!temp.closeAndVerify(size)) return fail();
        if (!replaceTarget(temp, target)) return fail();
        // Raised only once the target is in place, so the sum never includes a file that failed.
        s_nuxModule.completedBytes += size;
        p.doneBytes = s_nuxModule.completedBytes;
        p.fileDone = size;
        report();
        log.record(0, name);
        listAdd(list, target);
        p.entriesDone = p.entriesDone + 1;
    }
    log.finish(false);
    // Shows the total as reached, whatever the sizes of the entries add up to.
    p.doneBytes = p.totalBytes.load();
    if (s_callback != nullptr) s_callback(&s_progress);
    closeArchive();
    return 1;
}

// ---------------------------------------------------------------------------------------
// V1 layout

struct ArchiveSource {
    FILE* file;
};

// Reads on from wherever the archive stands, so the file has to be at the start of the packed data
// when decodeStart is called with it.
size_t readArchive(void* ctx, uint8_t* buf, size_t n) { return std::fread(buf, 1, n, static_cast<ArchiveSource*>(ctx)->file); }

// Common way out of a failed V1 extraction. output points to the stream that discard closes, so it
// is cleared along with it; PressExtract would refuse the next run if it stayed set.
int pressFail(TempFile& temp, ExtractLog& log) {
    temp.discard();
    s_nuxModule.output = nullptr;
    log.finish(false);
    closeArchive();
    return 0;
}

// Walks a chain of records from behind the header to an end mark. A record's first byte tells its
// kind: 0 ends the chain, 1 starts a folder record, and any other value is the size of a file
// header. pos is where the next record starts, and each turn seeks there anew because the decoder
// reads ahead in blocks.
int extractV1(const char* archivePath, const char* destination, const char* logPath, cSTRLIST* list) {
    FILE* f = s_nuxModule.archive;
    TempFile temp;
    ExtractLog log;
    auto failBox = [&](const char* title, const char* format, const std::string& arg) {
        showErrorMessage(title, format, arg.c_str());
        return pressFail(temp, log);
    };
    const std::string path = archivePath;

    const int64_t length = lengthOf(f);
    uint8_t word[4];
    if (length < 8 || !readAt(f, static_cast<uint64_t>(length) - 8, word, 4))
        return failBox(kV1Title, "'%s' File Read Error", path);
    const uint64_t headerPos = readU32LE(word);
    if (length < 12 || headerPos + 12 > static_cast<uint64_t>(length))
        return failBox(kV1Title, "'%s' Invalid V1 header offset", path);
    uint8_t header[kNuxV1HeaderSize];
    if (!readAt(f, headerPos, header, sizeof header)) return failBox(kV1Title, "'%s' Invalid V1 header", path);
    const uint32_t fileCount = readU32LE(header);
    const uint64_t total = readU32LE(header + 8);
    // The count serves the progress figures and the log only; the loop ends at the end mark, not
    // after this many files.
    if (fileCount >= 0x80000000u) return failBox(kV1Title, "'%s' V1 file count is too large", path);

    const std::string base = fullPathOf(destination);
    // Neither the log nor a temporary file exists yet, so closing the archive is all the cleaning
    // up there is.
    if (!createDirectories(base.c_str(), 0)) {
        closeArchive();
        showErrorMessage(kV1Title, "Don't Create \"%s\" Folder", destination != nullptr ? destination : "");
        return 0;
    }
    // updateCrc16 works from this table, so it has to be filled before the first record.
    makeCrc16Table();

    NUX_PROGRESS& p = s_progress;
    p.startTime = plat::tickCount();
    p.totalBytes = total;
    p.entryCount = fileCount;
    s_nuxModule.totalBytes = total;
    s_nuxModule.entryCount = fileCount;
    log.open(logPath, fileCount);

    std::string folder = base;
    std::string folderRel;
    // One decoder serves all files, restarted by decodeStart for each. It carries a 32768-byte
    // input buffer, the window and its tables, too much to put on the stack; the owner below
    // deletes it on each return.
    cLH5DECODER* decoder = new cLH5DECODER;
    struct DecoderOwner {
        cLH5DECODER* d;
        ~DecoderOwner() { delete d; }
    } owner{decoder};
    std::vector<uint8_t> raw(kLh5Window);
    uint64_t pos = headerPos + 12;
    uint64_t fileSizeLast = 0;
    for (;;) {
        uint8_t kind = 0;
        if (!readAt(f, pos, &kind, 1)) kind = 0;  // a file that ends without its end mark ends here
        ++pos;
        if (kind == 0) break;
        if (kind == 1) {
            uint8_t marker[5];
            // A folder record is the byte 1, the V1 magic, a length byte and the path. Without the
            // magic the chain is taken to end here, as at an end mark.
            if (std::fread(marker, 1, 5, f) != 5 || readU32LE(marker) != kNuxV1Magic) break;
            std::string rel(marker[4], '\0');
            if (std::fread(rel.data(), 1, rel.size(), f) != rel.size())
                return failBox(kV1RecordTitle, "'%s' Invalid Folder Name!!", rel);
            // Magic and length byte make 5: a path of 9 bytes moves pos on by 14, the kind byte
            // having been counted above.
            pos += 5 + rel.size();
            // isValidNuxName sees the text only up to a null, so a path with one inside is refused
            // instead of being judged by its first part.
            if (rel.find('\0') != std::string::npos || !isValidNuxName(rel.c_str()))
                return failBox(kV1RecordTitle, "'%s' Invalid Folder Name!!", rel);
            bool created = false;
            if (!makeFoldersInside(base, rel, folder, &created) || folder.size() >= 1024)
                return failBox(kV1RecordTitle, "Don't Create Follow Folder\n\n%s", rel);
            folderRel = rel;
            if (created) listAdd(list, folder);
            setTargetFolder(destination != nullptr && destination[0] ? std::string(destination) + "\\" + rel : rel);
            log.record(1, rel);
            continue;
        }

        NuxRecordHeader h;
        h.size = kind;
        uint8_t sum = 0;
        if (std::fread(&sum, 1, 1, f) != 1 || std::fread(h.bytes, 1, h.size, f) != h.size)
            return failBox(kV1RecordTitle, "%s", "CRC Error!!");
        // Compared before any field is used, as sizes and offsets below come from these bytes.
        if (h.headerSum() != sum) return failBox(kV1RecordTitle, "%s", "CRC Error!!");
        pos += 1 + h.size;
        // 20 fixed bytes and at least 5 behind the name, so 25 is the size with an empty name. The
        // lower bound also keeps the fixed offsets below within the bytes read.
        if (h.size < 25) return failBox(kV1RecordTitle, "'%s' File header Error!!", path);
        uint64_t compSize = h.getHeaderValue(5, 4);
        const uint64_t origSize = h.getHeaderValue(9, 4);
        const int nameLen = h.bytes[19];
        // The name starts at 20 and its CRC follows at once: for a name of 8 bytes the CRC is at
        // 28 and the header needs at least 33 bytes.
        if (nameLen > kNuxV1MaxName || 20 + nameLen + 5 > h.size)
            return failBox(kV1RecordTitle, "'%s' V1 file name is too long (max 230)",
                           std::string(reinterpret_cast<const char*>(h.bytes + 20), static_cast<size_t>(h.size - 20)));
        const std::string name(reinterpret_cast<const char*>(h.bytes + 20), static_cast<size_t>(nameLen));
        const uint16_t storedCrc = static_cast<uint16_t>(h.getHeaderValue(20 + nameLen, 2));
        std::string target;
        if (name.find('\0') != std::string::npos || !isValidNuxName(name.c_str()) ||
            !plat::joinInside(folder, name, target) || target.size() >= 1024 ||
            !passesNoLink(base, folderRel.empty() ? name : folderRel + "\\" + name))
            return failBox(kV1RecordTitle, "'%s' Invalid File Name!!", name);
        if (!createTemp(folder, s_tempCounter, temp)) return failBox(kV1RecordTitle, "'%s' File Create Error!!", name);
        s_nuxModule.output = temp.file;
        setCurrentName(name);
        const uint8_t* m = h.bytes;
        // Digit 0 is plain data; 4 and 5 both go through the same decoder.
        const bool methodOk = m[0] == '-' && m[1] == 's' && m[2] == 'n' && m[4] == '-' &&
                              (m[3] == '0' || m[3] == '4' || m[3] == '5');
        if (!methodOk) return failBox(kV1RecordTitle, "'%s' File header Error!!", name);
        const bool stored = m[3] == '0';

        // Extension headers: each one's last two bytes give the next one's size.
        uint64_t ext = h.getHeaderValue(h.size - 2, 2);
        while (ext != 0) {
            // The declared packed size includes the extension headers, so none may exceed what is
            // left of it. Below 2 bytes there would be no room for the next size. With 1000
            // declared and one extension of 20, the data is 980 bytes.
            if (ext < 2 || ext > compSize) return failBox(kV1RecordTitle, "%s", "File read Error!!");
            std::vector<uint8_t> e(static_cast<size_t>(ext));
            if (std::fread(e.data(), 1, e.size(), f) != e.size())
                return failBox(kV1RecordTitle, "%s", "File read Error!!");
            compSize -= ext;
            pos += ext;
            ext = readU16LE(e.data() + e.size() - 2);
        }
        // The extension headers were read in sequence, so the file stands exactly here and the
        // copy or the decoder can start without a seek.
        const uint64_t dataStart = pos;
        if (dataStart + compSize > static_cast<uint64_t>(length))
            return failBox(kV1RecordTitle, "%s", "File read Error!!");
        if (stored && compSize != origSize) return failBox(kV1RecordTitle, "'%s' File header Error!!", name);

        uint16_t crc = 0;
        ArchiveSource src{f};
        if (!stored) decoder->decodeStart(readArchive, &src, compSize);
        p.fileSize = origSize;
        fileSizeLast = origSize;
        uint64_t produced = 0;
        while (produced < origSize) {
            if (!waitWhilePaused(false)) return pressFail(temp, log);
            // The decoder needs whole windows in all calls but the last: 20000 bytes are fetched
            // as 8192, 8192 and 3616. Stored data follows the same steps.
            const size_t n = origSize - produced < kLh5Window ? static_cast<size_t>(origSize - produced) : kLh5Window;
            const uint8_t* out;
            if (stored) {
                if (std::fread(raw.data(), 1, n, f) != n) return failBox(kV1RecordTitle, "%s", "File read Error!!");
                out = raw.data();
            } else {
                const cLH5DECODER::Result r = decoder->decodeBytes(n);
                // The decoder has already shown its own message for this one, so no second box is
                // opened.
                if (r == cLH5DECODER::kBadTable) return pressFail(temp, log);
                if (r != cLH5DECODER::kOk) return failBox(kV1RecordTitle, "'%s' Corrupt compressed data", name);
                // Points into the decoder; the next decodeBytes writes over it, so the bytes are
                // written out and summed before the loop turns.
                out = decoder->window();
            }
            if (std::fwrite(out, 1, n, temp.file) != n) showErrorMessage("Decode Error!!", "Unable to write");
            // The checksum covers the unpacked bytes, for stored and compressed records alike.
            crc = updateCrc16(crc, out, n);
            produced += n;
            p.fileDone = produced;
            p.doneBytes = s_nuxModule.completedBytes + produced;
            report();
        }
        if (!temp.closeAndVerify(origSize)) return failBox(kV1RecordTitle, "'%s' File Write Error!!", name);
        // The stream was closed by the check above, so the module must not keep pointing to it.
        s_nuxModule.output = nullptr;
        // Decided before the target is touched: damaged data ends with the temporary file deleted.
        if (crc != storedCrc) {
            showErrorMessage("Error in PressExtract", "CRC error(last piece)");
            return pressFail(temp, log);
        }
        if (!replaceTarget(temp, target)) return failBox(kV1RecordTitle, "'%s' File Replace Error!!", name);
        s_nuxModule.completedBytes += origSize;
        p.doneBytes = s_nuxModule.completedBytes;
        p.fileDone = origSize;
        report();
        log.record(0, name);
        listAdd(list, target);
        // The next record follows the data as declared, whatever the decoder took.
        pos = dataStart + compSize;
    }
    log.finish(true);
    p.doneBytes = p.totalBytes.load();
    p.fileDone = fileSizeLast;
    report();
    closeArchive();
    return 1;
}

// ---------------------------------------------------------------------------------------
// V2 layout

struct V2Run {
    // Holds what a failure has to undo, so that v2Fail and v2Stop can clean up from the loop as
    // well as from v2Inflate.
    TempFile temp;
    ExtractLog log;
};

// GCC takes this attribute on a declaration but not on a definition. It lets the compiler check
// the arguments against the format, counting run as the first parameter.
int v2Fail(V2Run& run, const char* format, ...) __attribute__((format(printf, 2, 3)));
int v2Fail(V2Run& run, const char* format, ...) {
    char text[1024];
    va_list ap;
    va_start(ap, format);
    std::vsnprintf(text, sizeof text, format, ap);
    va_end(ap);
    // The finished text goes through "%s", so a percent sign from a path is not taken for a
    // format. Texts over 1023 bytes are cut.
    showErrorMessage(kV2Title, "%s", text);
    run.temp.discard();
    run.log.finish(false);
    closeArchive();
    return 0;
}

// The quiet counterpart of v2Fail for a cancelled run: the same cleaning up, but no message.
int v2Stop(V2Run& run) {
    run.temp.discard();
    run.log.finish(false);
    closeArchive();
    return 0;
}

void v2Report(bool forced, uint64_t fileDone, uint64_t fileSize) {
    const uint32_t now = plat::tickCount();
    // The unsigned difference stays right when the tick count wraps: from 0xFFFFFFF0 to 10 it is
    // 26.
    if (!forced && now - s_lastReport < kV2ReportMs) return;
    s_lastReport = now;
    NUX_PROGRESS& p = s_progress;
    p.fileDone = fileDone;
    p.fileSize = fileSize;
    p.doneBytes = s_nuxModule.completedBytes + fileDone;
    report();
}

// Inflates one zlib stream of compSize bytes into the temp file. 1 done, 0 failed (shown),
// -1 cancelled.
int v2Inflate(V2Run& run, FILE* f, uint64_t compSize, uint64_t size, uint32_t& crc, std::vector<uint8_t>& in,
              std::vector<uint8_t>& out) {
    z_stream zs;
    // inflateInit reads the allocator fields and next_in; zeros select zlib's own allocator and
    // say there is no input yet.
    std::memset(&zs, 0, sizeof zs);
    if (inflateInit(&zs) != Z_OK) return v2Fail(run, "zlib inflateInit failed");
    // Built only after inflateInit has succeeded, and frees zlib's state on each of the many
    // returns below.
    struct End {
        z_stream* z;
        ~End() { inflateEnd(z); }
    } end{&zs};
    uint64_t left = compSize;
    uint64_t produced = 0;
    for (;;) {
        if (!waitWhilePaused(true)) return -1;
        // New input is read only when the old is used up; zlib may have left some when the output
        // buffer was full, and reading over it would lose it.
        if (zs.avail_in == 0) {
            if (left == 0) return v2Fail(run, "zlib stream did not end");
            const size_t n = left < in.size() ? static_cast<size_t>(left) : in.size();
            if (std::fread(in.data(), 1, n, f) != n) return v2Fail(run, "zlib input is truncated");
            left -= n;
            zs.next_in = in.data();
            zs.avail_in = static_cast<uInt>(n);
        }
        // The output buffer is offered whole each time, so what inflate left of it gives the
        // number of bytes produced.
        zs.next_out = out.data();
        zs.avail_out = static_cast<uInt>(out.size());
        const int r = inflate(&zs, Z_NO_FLUSH);
        if (r == Z_NEED_DICT || r == Z_DATA_ERROR || r == Z_STREAM_ERROR || r == Z_MEM_ERROR)
            return v2Fail(run, "zlib inflate error (%d)", r);
        const size_t got = out.size() - zs.avail_out;
        if (got > 0) {
            // Tested before the write, so the temporary file does not outgrow the declared size
            // however far the stream would expand.
            if (produced + got > size) return v2Fail(run, "zlib output exceeds declared size");
            if (std::fwrite(out.data(), 1, got, run.temp.file) != got) return v2Fail(run, "file write error");
            crc = static_cast<uint32_t>(::crc32(crc, out.data(), static_cast<uInt>(got)));
            produced += got;
            v2Report(false, produced, size);
        }
        if (r == Z_STREAM_END) {
            // A stream that ends early is as wrong as one that runs over. This is the only way to
            // a result of 1.
            if (produced != size)
                return v2Fail(run, "zlib size mismatch (%" PRIu64 "/%" PRIu64 ")", produced, size);
            return 1;
        }
        // zlib's sign that it could make no progress this time, not that the data is bad; the next
        // turn brings more input if there is any.
        if (r == Z_BUF_ERROR) {
            if (zs.avail_in == 0 && left == 0) return v2Fail(run, "zlib stream is truncated");
            continue;
        }
        if (r != Z_OK) return v2Fail(run, "zlib inflate error (%d)", r);
    }
}

// Reads the footer to find the header, then the entries between the header and the footer. The
// archive is opened here, after the destination has been made, so the entry point must leave it
// closed. Entries are walked by pos, and each end marker, count and size is held against the
// header before success is reported.
int extractV2(const char* archivePath, const char* destination, const char* logPath, cSTRLIST* list) {
    V2Run run;
    const std::string base = fullPathOf(destination);
    if (base.empty()) return v2Fail(run, "GetCurrentDirectory failed");
    if (base.size() > 32767) return v2Fail(run, "Invalid destination folder");
    if (!createDirectories(base.c_str(), 0)) return v2Fail(run, "Cannot create destination folder");
    setTargetFolder(destination != nullptr && destination[0] ? std::string(destination) : base);
    // V2 paths are Unicode: every place below the destination is a Unicode path.
    const std::string root = plat::unicodePath(base);

    FILE* f = plat::openFile(archivePath, "rb");
    if (f == nullptr) return v2Fail(run, "'%s' File not Open", archivePath);
    s_nuxModule.archive = f;
    // The 1 MB buffers live as long as the module: one extraction runs at a time.
    static std::vector<uint8_t> s_in(kV2Buffer), s_out(kV2Buffer);
    std::vector<uint8_t>& in = s_in;
    std::vector<uint8_t>& out = s_out;
    std::setvbuf(f, s_archiveBuffer, _IOFBF, sizeof s_archiveBuffer);
    const int64_t lengthSigned = lengthOf(f);
    if (lengthSigned < 0) return v2Fail(run, "Archive seek failed");
    const uint64_t length = static_cast<uint64_t>(lengthSigned);
    // Besides refusing tiny files, this keeps the subtraction for footerStart from wrapping.
    if (length < kNuxV2HeaderSize + kNuxV2FooterSize) return v2Fail(run, "Archive is too small");
    uint8_t footer[kNuxV2FooterSize];
    const uint64_t footerStart = length - kNuxV2FooterSize;
    if (!readAt(f, footerStart, footer, sizeof footer)) return v2Fail(run, "Cannot read V2 footer");
    if (readU32LE(footer + 8) != kNuxV2Magic) return v2Fail(run, "Invalid V2 footer magic");
    if (footerStart < kNuxV2HeaderSize) return v2Fail(run, "Invalid V2 header position");
    const uint64_t headerPos = readU64LE(footer);
    // Written as a subtraction because headerPos is any 64-bit value from the file and adding the
    // header size to it could wrap.
    if (headerPos > footerStart - kNuxV2HeaderSize) return v2Fail(run, "Invalid V2 append position");
    uint8_t header[kNuxV2HeaderSize];
    if (!readAt(f, headerPos, header, sizeof header)) return v2Fail(run, "Cannot read V2 header");
    const uint32_t version = readU32LE(header);
    const uint32_t flags = readU32LE(header + 4);
    const uint64_t fileCount = readU64LE(header + 8);
    const uint64_t archiveSize = readU64LE(header + 16);
    const uint64_t total = readU64LE(header + 24);
    if (version != 2) return v2Fail(run, "Unsupported V2 version (%u)", version);
    // Only bit 0 may be set; an archive with any other flag is turned away instead of being read
    // wrongly.
    if ((flags & ~1u) != 0) return v2Fail(run, "Unsupported V2 flags (0x%08x)", flags);
    if (archiveSize != length)
        return v2Fail(run, "V2 archive size mismatch (%" PRIu64 "/%" PRIu64 ")", archiveSize, length);
    if (fileCount > kV2MaxFiles) return v2Fail(run, "V2 file count is too large (%" PRIu64 ")", fileCount);

    NUX_PROGRESS& p = s_progress;
    p.startTime = plat::tickCount();
    p.totalBytes = total;
    // The limit above keeps the count within 32 bits.
    p.entryCount = static_cast<uint32_t>(fileCount);
    s_nuxModule.totalBytes = total;
    s_nuxModule.entryCount = fileCount;
    // The number of records is not known yet, so the log starts with 0 and finish(true) fills it
    // in.
    run.log.open(logPath, 0);

    std::string folderRel;  // current folder, relative to the destination (UTF-8)
    size_t folderUnits = 0;  // its length in UTF-16 units
    uint64_t filesDone = 0, bytesDone = 0, records = 0, lastFileSize = 0;
    uint64_t pos = headerPos + kNuxV2HeaderSize;
    for (;;) {
        if (pos >= footerStart) return v2Fail(run, "V2 entry stream is truncated");
        uint8_t type = 0;
        if (!readAt(f, pos, &type, 1)) return v2Fail(run, "Cannot read V2 entry type");
        ++pos;
        // The end marker has to be the last byte before the footer, and files and bytes have to
        // add up to the header's figures. So a missing record is an error even when each file
        // present was good, though the files already placed remain.
        if (type == 0) {
            if (pos != footerStart) return v2Fail(run, "V2 end marker is not at the footer");
            if (filesDone != fileCount)
                return v2Fail(run, "V2 file count mismatch (%" PRIu64 "/%" PRIu64 ")", filesDone, fileCount);
            if (bytesDone != total)
                return v2Fail(run, "V2 total size mismatch (%" PRIu64 "/%" PRIu64 ")", bytesDone, total);
            run.log.finish(true);
            p.doneBytes = total;
            p.fileDone = lastFileSize;
            report();
            closeArchive();
            return 1;
        }
        if (++records > kV2MaxRecords) return v2Fail(run, "Too many V2 entries");
        if (type != 1 && type != 2) return v2Fail(run, "Unknown V2 entry type (%d)", type);

        if (type == 1) {
            // One byte less than the record, as the type byte has been read already. The same
            // holds for the file record below.
            uint8_t h[kNuxV2FolderRecordSize - 1];
            if (std::fread(h, 1, sizeof h, f) != sizeof h) return v2Fail(run, "Cannot read V2 folder header");
            pos += sizeof h;
            const uint8_t fflags = h[0];
            const uint32_t len = readU16LE(h + 1);
            if ((fflags & ~1u) != 0) return v2Fail(run, "Unsupported V2 folder flags (0x%02x)", fflags);
            if (len > 32767) return v2Fail(run, "V2 folder path is too long (%u)", len);
            if (pos + len > footerStart) return v2Fail(run, "V2 folder path exceeds the archive");
            std::string raw(len, '\0');
            if (len > 0 && std::fread(raw.data(), 1, len, f) != len) return v2Fail(run, "Cannot read V2 folder path");
            pos += len;
            std::string rel;
            // The true marks a folder path. folderUnits is filled here and kept for the length
            // test of each file that follows.
            if (!convertNuxPathV2(raw.data(), raw.size(), (fflags & 1) != 0, true, rel, &folderUnits))
                return v2Fail(run, "Invalid V2 folder path");
            folderRel = rel;
            std::string full;
            if (!makeFoldersInside(root, rel, full, nullptr))
                return v2Fail(run, "Cannot create folder '%s'", gameTextOf(rel).c_str());
            // Listed whether or not the folder existed before, unlike in the stored and V1
            // layouts.
            listAdd(list, full);
            run.log.record(1, gameTextOf(rel));
            continue;
        }

        if (filesDone >= fileCount) return v2Fail(run, "More files than the V2 header declares");
        uint8_t h[kNuxV2FileRecordSize - 1];
        if (std::fread(h, 1, sizeof h, f) != sizeof h) return v2Fail(run, "Cannot read V2 file header");
        pos += sizeof h;
        // Offsets within the record behind its type byte: method 0, flags 1, path length 2, packed
        // size 4, unpacked size 12, CRC 20.
        const uint8_t method = h[0];
        const uint8_t fflags = h[1];
        const uint32_t len = readU16LE(h + 2);
        const uint64_t compSize = readU64LE(h + 4);
        const uint64_t size = readU64LE(h + 12);
        const uint32_t storedCrc = readU32LE(h + 20);
        // 0 is plain data, 8 a zlib stream.
        if (method != 0 && method != 8) return v2Fail(run, "Unsupported V2 method (%u)", method);
        if ((fflags & ~1u) != 0) return v2Fail(run, "Unsupported V2 file flags (0x%02x)", fflags);
        if (len > 32767) return v2Fail(run, "V2 file path is too long (%u)", len);
        if (pos + len > footerStart) return v2Fail(run, "V2 file path exceeds the archive");
        std::string raw(len, '\0');
        if (len > 0 && std::fread(raw.data(), 1, len, f) != len) return v2Fail(run, "Cannot read V2 file path");
        pos += len;
        std::string name;
        size_t nameUnits = 0;
        if (!convertNuxPathV2(raw.data(), raw.size(), (fflags & 1) != 0, false, name, &nameUnits))
            return v2Fail(run, "Invalid V2 file path");
        // Folder, separator and name together: a folder of 29000 units leaves room for a name of
        // at most 998.
        if (folderUnits + 1 + nameUnits >= 30000) return v2Fail(run, "V2 path is too long");
        const std::string rel = folderRel.empty() ? name : folderRel + "\\" + name;
        const std::string shownRel = gameTextOf(rel);
        std::string target;
        std::vector<size_t> ends;
        if (!plat::joinInside(root, rel, target, &ends)) return v2Fail(run, "Invalid V2 file path");
        // The temporary file belongs next to its target. For root "\d" and "a\x.dat" the ends are
        // 4 and 10, so the folder is "\d\a"; a single component lies in the root itself.
        const std::string targetFolder = ends.size() > 1 ? target.substr(0, ends[ends.size() - 2]) : root;
        // A file's name may bring folders of its own, so all parents are made here; the last end
        // is the file and is left out.
        if (!makeFoldersOf(target, ends, ends.size() - 1, nullptr)) return v2Fail(run, "Cannot create target folder");
        setCurrentName(shownRel);
        p.fileSize = size;
        p.fileDone = 0;
        // Forced, so that the name of a small file is shown too.
        v2Report(true, 0, size);
        // The first comparison catches a size so large that the 64-bit sum wraps, which the second
        // would let pass. Testing it here stops the run before the data is unpacked.
        if (bytesDone + size < bytesDone || bytesDone + size > total)
            return v2Fail(run, "V2 total size exceeds the header value");
        const uint64_t dataStart = pos;
        if (dataStart > footerStart) return v2Fail(run, "Invalid V2 file data offset");
        // The packed data has to end before the footer; as a subtraction the test cannot wrap.
        if (compSize > footerStart - dataStart) return v2Fail(run, "V2 compressed data exceeds the archive");
        if (compSize > archiveSize) return v2Fail(run, "V2 compressed size is invalid");
        if (method == 0 && compSize != size) return v2Fail(run, "V2 stored size mismatch");

        if (!createTemp(targetFolder, s_wideTempCounter, run.temp))
            return v2Fail(run, "Cannot create temp file in '%s'", gameTextOf(targetFolder).c_str());
        if (std::fseek(f, static_cast<long>(dataStart), SEEK_SET) != 0) return v2Fail(run, "V2 archive seek failed");
        // With no buffer, crc32 returns the value a new checksum starts from.
        uint32_t crc = static_cast<uint32_t>(::crc32(0L, Z_NULL, 0));
        if (method == 8) {
            const int r = v2Inflate(run, f, compSize, size, crc, in, out);
            // -1 comes back with everything still open, so v2Stop cleans up. For 0, v2Fail has
            // already done so inside v2Inflate.
            if (r < 0) return v2Stop(run);
            if (r == 0) return 0;
        } else {
            uint64_t left = size;
            // An empty file skips the loop and still goes through the size and CRC checks.
            while (left > 0) {
                if (!waitWhilePaused(true)) return v2Stop(run);
                const size_t n = left < in.size() ? static_cast<size_t>(left) : in.size();
                if (std::fread(in.data(), 1, n, f) != n) return v2Fail(run, "V2 stored data is truncated");
                if (std::fwrite(in.data(), 1, n, run.temp.file) != n) return v2Fail(run, "File write error");
                crc = static_cast<uint32_t>(::crc32(crc, in.data(), static_cast<uInt>(n)));
                left -= n;
                v2Report(false, size - left, size);
            }
        }
        // The file is closed whatever the checksum says, as it can be renamed only after that.
        const TempFile::Check check = run.temp.closeAndCheck(size);
        if (check == TempFile::kWriteError) return v2Fail(run, "File write error");
        if (check == TempFile::kSizeMismatch) return v2Fail(run, "V2 file size mismatch");
        if (crc != storedCrc) return v2Fail(run, "V2 CRC32 mismatch for '%s'", shownRel.c_str());
        if (!replaceTarget(run.temp, target)) return v2Fail(run, "Cannot replace '%s'", shownRel.c_str());
        ++filesDone;
        bytesDone += size;
        lastFileSize = size;
        // v2Report adds the file's size to completedBytes, so that sum first has to exclude it:
        // with 300 bytes done and this file 100, it is 200 + 100. The full sum is set right after.
        s_nuxModule.completedBytes = bytesDone - size;
        v2Report(true, size, size);
        s_nuxModule.completedBytes = bytesDone;
        p.entriesDone = static_cast<uint32_t>(filesDone);
        listAdd(list, target);
        run.log.record(0, shownRel);
        // Counted from the declared size, as the zlib stream may end before its packed bytes do
        // and the buffered reads have moved the file on.
        pos = dataStart + compSize;
    }
}

}  // namespace

// ---------------------------------------------------------------------------------------

int cNUX::Extract(const char* archivePath, const char* destination, const char* logPath, cSTRLIST* list) {
    // A busy extractor or a null path gives 0 without a message, and before anything of the
    // running extraction is cleared.
    if (s_nuxModule.archive != nullptr || archivePath == nullptr) return 0;
    clearProgress();
    clearTotals();
    FILE* f = plat::openFile(archivePath, "rb");
    if (f == nullptr) return 0;
    std::setvbuf(f, s_archiveBuffer, _IOFBF, sizeof s_archiveBuffer);
    s_nuxModule.archive = f;
    bool ok = false;
    const uint32_t magic = readLastU32(f, lengthOf(f), ok);
    if (ok && magic == kNuxV2Magic) {
        // Closed before the hand-over, since PressExtractV2 takes an open archive for a run in
        // progress. It opens the file again itself.
        closeArchive();
        return PressExtractV2(archivePath, destination, logPath, list);
    }
    if (ok && magic == kNuxV1Magic) {
        closeArchive();
        return PressExtract(archivePath, destination, logPath, list);
    }
    // Both magics mark the same stored layout.
    if (!ok || (magic != kNuxMagic && magic != kNuxMergedMagic)) {
        closeArchive();
        return 0;
    }
    return extractStored(destination, logPath, list);
}

int cNUX::PressExtract(const char* archivePath, const char* destination, const char* logPath, cSTRLIST* list) {
    // output is tested too, as it is set while a V1 file is being written.
    if (s_nuxModule.archive != nullptr || s_nuxModule.output != nullptr) {
        showErrorMessage(kV1Title, "Achive File Aleady Opened!!");
        return 0;
    }
    clearProgress();
    // An abort left from an earlier run would otherwise stop a V2 archive at its first block.
    s_nuxModule.abort = 0;
    clearTotals();
    // Has to follow clearProgress, which empties the folder text.
    if (destination != nullptr && destination[0]) setTargetFolder(destination);
    const char* path = archivePath != nullptr ? archivePath : "";
    FILE* f = plat::openFile(path, "rb");
    if (f == nullptr) {
        showErrorMessage(kV1Title, "'%s' File not Open", path);
        return 0;
    }
    std::setvbuf(f, s_archiveBuffer, _IOFBF, sizeof s_archiveBuffer);
    s_nuxModule.archive = f;
    bool ok = false;
    const uint32_t magic = readLastU32(f, lengthOf(f), ok);
    if (!ok) {
        closeArchive();
        showErrorMessage(kV1Title, "'%s' File Read Error", path);
        return 0;
    }
    if (magic == kNuxV2Magic) {
        closeArchive();
        return PressExtractV2(archivePath, destination, logPath, list);
    }
    if (magic == kNuxMagic || magic == kNuxMergedMagic) {
        closeArchive();
        return Extract(archivePath, destination, logPath, list);
    }
    if (magic != kNuxV1Magic) {
        closeArchive();
        showErrorMessage(kV1Title, "'%s' File not NUX file", path);
        return 0;
    }
    return extractV1(path, destination, logPath, list);
}

int cNUX::PressExtractV2(const char* archivePath, const char* destination, const char* logPath, cSTRLIST* list) {
    if (s_nuxModule.archive != nullptr) {
        showErrorMessage(kV2Title, "%s", "Archive File Already Opened");
        return 0;
    }
    clearProgress();
    s_nuxModule.abort = 0;
    clearTotals();
    s_lastReport = 0;
    return extractV2(archivePath != nullptr ? archivePath : "", destination, logPath, list);
}

// Clears the progress record as well, including the pause and cancel flags and the start time, so
// it belongs before an extraction and not in the middle of one.
void cNUX::SetCallback(NuxProgressCallback callback) {
    clearProgress();
    s_callback = callback;
}

// These calls only set flags; the loops act on them at their next waitWhilePaused, between two
// blocks. A cancel cannot be taken back by Resume and lasts until the record is next cleared.
void cNUX::Pause() { s_progress.pause = 1; }
void cNUX::Resume() { s_progress.pause = 0; }
void cNUX::Cancel() { s_progress.cancel = 1; }
int cNUX::IsPaused() { return s_progress.pause; }
int cNUX::IsCancelled() { return s_progress.cancel; }
NUX_PROGRESS* cNUX::Progress() { return &s_progress; }

// Measures speed over spans of at least 10 seconds, the first starting after 5 seconds, and counts
// the remaining time down between measurements. sampleTime is 0 while no span is open.
void cNUX::updateProgressStats(NUX_PROGRESS* p) {
    const uint32_t now = plat::tickCount();
    p->elapsed = (now - p->startTime) / 1000;
    if (p->sampleTime != 0 && now - p->sampleTime >= 10000) {
        const uint64_t d = p->doneBytes - p->sampleBytes;
        // Bytes per second, held at the largest 32-bit value if the quotient would not fit.
        // 52428800 bytes in the span give 5242880 per second.
        const uint32_t speed = d >= 10ull * (1ull << 32) ? 0xFFFFFFFFu : static_cast<uint32_t>(d / 10);
        p->speed = speed;
        p->sampleTime = 0;
        if (speed != 0) {
            // More bytes may be done than the header promised, and the unsigned difference would
            // then wrap.
            const uint64_t left = p->totalBytes > p->doneBytes ? p->totalBytes - p->doneBytes : 0;
            // The added second rounds up, so the estimate does not reach 0 while bytes are left:
            // 100000000 bytes at 5242880 per second give 19 + 1 = 20.
            const uint64_t secs = left / speed + 1;
            // -2 stands for a time too long for the signed field.
            p->remaining = secs > 0xFFFFFFFEull || secs > 0x7FFFFFFFull ? -2 : static_cast<int32_t>(secs);
            // overallPerMille is still the value of the previous call here, as it is worked out at
            // the end of this function.
            if (p->overallPerMille == 1000) p->remaining = 0;
        }
    }
    const int32_t remaining = p->remaining;
    // Takes off one second when the tick count has entered a new second since the last call, for
    // instance from 12990 to 13010. The special values -1 and -2 and a finished 0 are left alone.
    if (remaining != 0 && remaining != -1 && remaining != -2 && now / 1000 != p->lastUpdate / 1000)
        p->remaining = remaining - 1;
    p->lastUpdate = now;
    // A span closed above set sampleTime to 0, so the next one opens in the same call. A tick
    // count of 0 is stored as 1 to keep 0 free for "no span".
    if (p->sampleTime == 0 && p->elapsed >= 5) {
        p->sampleTime = now == 0 ? 1 : now;
        p->sampleBytes = p->doneBytes.load();
    }
    // Multiplied before dividing to keep the fraction: 1500000 of 4000000 bytes give 375. An empty
    // archive has no ratio and keeps the old value, as does an empty file below.
    if (p->totalBytes != 0) p->overallPerMille = static_cast<uint32_t>(p->doneBytes * 1000 / p->totalBytes);
    if (p->fileSize != 0) p->filePerMille = static_cast<uint32_t>(p->fileDone * 1000 / p->fileSize);
}

// Returns the extractor to its idle state, without a callback. The temporary-name counters run on,
// so later names still differ from earlier ones.
void resetNuxExtractor() {
    closeArchive();
    clearProgress();
    clearTotals();
    s_callback = nullptr;
    s_lastReport = 0;
}
