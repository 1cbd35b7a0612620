/*
 * Loads a scenario project into the shared quest, secret dungeon, chapter and book tables.
 * loadScenarioProject opens the file, takes version and title from its header and lets the version
 * choose the layout: the plain one is read straight from the file, the packed one is first
 * unpacked into memory. Both read strictly forward, each reader starting where the last one
 * stopped, and both end with the chapters and then the books. The title names the scenario's
 * folder, so it has to be settled before the item database and the job table are loaded.
 * resetScenarioProject empties the tables again.
 */
#include "client/data/scenario_project.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "client/data/book_table.h"
#include "client/data/data_messages.h"
#include "client/data/item_file.h"
#include "client/data/job_table.h"
#include "client/data/packed_project.h"
#include "client/data/quest_table.h"
#include "client/data/table_key.h"
#include "engine/core/byte_order.h"
#include "engine/core/error_box.h"
#include "engine/core/file.h"
#include "engine/core/nux.h"
#include "engine/core/table_scramble.h"
#include "platform/fs.h"

SecretDungeonTable g_secretDungeons;

void enterInstallFolder() { plat::setCurrentFolder(s_startDir); }

namespace {

constexpr uint32_t kSecretDungeonMarker = 0x12345678;

// The four bytes are descrambled as a unit of their own before they are read as a little-endian
// number.
bool readScrambledWord(cFILE& file, uint32_t& v) {
    uint8_t w[4];
    if (!file.Read(w, 4, 1)) return false;
    descrambleTableData(w, 4);
    v = readU32LE(w);
    return true;
}

// Tests a count from the file against the bytes that are left, before memory is allocated for it.
// Callers form the product in 64 bits, so a huge count cannot wrap round to a small size.
bool fits(cFILE& file, uint64_t bytes) {
    const long here = file.Tell();
    return here >= 0 && bytes <= static_cast<uint64_t>(file.size() - here);
}

// Every refusal shows a box: the loader goes on after a project that does not load, and only
// the counted error stops the client before it plays without the scenario's tables.
bool damaged() {
    showErrorMessage(dataMessageText(2), "%s", dataMessageText(4));
    // The false also serves the functions that return int, where it becomes their 0.
    return false;
}

// Books: a 72-byte header, the book's text, then its steps with their entries and texts.
// The table holds 255 books of 18 steps of 8 entries: the list ends at a book beyond that.
bool readBooks(cFILE& file) {
    uint8_t countBytes[4];
    if (!file.Read(countBytes, 4, 1)) return damaged();
    const int32_t d = readI32LE(countBytes);
    // The books go into a fixed array, so the count is refused before the first write. It is read
    // as signed: zero or a negative count gives an empty table and still succeeds.
    if (d > kBookCapacity) {
        showErrorMessage(dataMessageText(2), "book count %d", d);
        return false;
    }
    // The count stays 0 until the list is complete or deliberately cut, so after a damaged file no
    // half-read book is counted.
    g_bookTable.count = 0;
    if (d <= 0) return true;
    for (int i = 0; i < d; ++i) {
        BookRecord& book = g_bookTable.books[i];
        std::memset(book.b, 0, sizeof book.b);
        if (!file.Read(book.b, kBookHeaderSize, 1)) return damaged();
        // Forced to zero whatever the file holds, so a string in the bytes before it ends here at
        // the latest.
        book.b[65] = 0;
        // If book 5 has too many steps, the count becomes 5, books 0 to 4 stay usable and the load
        // succeeds. Giving up the file position does no harm because the books are the last thing
        // both layouts read.
        if (book.stepCount() > kBookStepCapacity) {
            g_bookTable.count = static_cast<uint32_t>(i);
            return true;
        }
        if (!file.Skip(book.textLength())) return damaged();
        for (int s = 0; s < book.stepCount(); ++s) {
            if (!file.Read(book.step(s), kBookStepFileSize, 1)) return damaged();
            book.step(s)[kBookStepFileSize - 1] = 0;
            if (book.entryCount(s) > kBookEntryCapacity) {
                g_bookTable.count = static_cast<uint32_t>(i);
                return true;
            }
            for (uint32_t e = 0; e < book.entryCount(s); ++e) {
                if (!file.Read(book.entry(s, static_cast<int>(e)), kBookEntryFileSize, 1)) return damaged();
                // Bytes 2 and 3 of the entry give the length of the text behind it. The text is
                // stepped over, not kept, but a wrong length would misplace everything after it.
                if (!file.Skip(readU16LE(book.entry(s, static_cast<int>(e)) + 2))) return damaged();
            }
        }
    }
    g_bookTable.count = static_cast<uint32_t>(d);
    return true;
}

// Hands on the last kChapterBlockSize bytes of the block, so blockSize must not be smaller than
// that. The packed layout passes exactly this size and its offset is 0.
bool readChapters(cFILE& file, int blockSize) {
    std::vector<uint8_t> block(static_cast<size_t>(blockSize));
    if (!file.Read(block.data(), block.size(), 1)) return damaged();
    // The plain layout's block begins with a word the manager keeps as its own.
    g_chapterManager.takeBlock(block.data() + (blockSize - kChapterBlockSize));
    return true;
}

bool readQuestTable(cFILE& file, QuestTable& table) {
    uint32_t count;
    if (!readScrambledWord(file, count) || !fits(file, uint64_t{count} * kQuestBlockSize)) return damaged();
    table.allocate(count);
    std::vector<uint8_t> block(kQuestBlockSize);
    char script[kQuestScriptTextSize + 1];
    for (uint32_t j = 0; j < count; ++j) {
        if (!file.Read(block.data(), block.size(), 1)) return damaged();
        descrambleTableData(block.data(), block.size());
        // The record has to be stored first, because the script parser below writes into the
        // table's own record j.
        table.setRecord(j, block.data());
        for (int k = 0; k < kQuestStages; ++k) {
            // Script k starts at 66 + kQuestScriptTextSize * k. It is copied out because the
            // stored text may fill its field without a closing zero, and the next script follows
            // directly.
            std::memcpy(script, block.data() + 66 + kQuestScriptTextSize * k, kQuestScriptTextSize);
            script[kQuestScriptTextSize] = 0;
            parseQuestScript(*table.record(j), k, script);
        }
    }
    return true;
}

bool readPlainLayout(cFILE& file) {
    if (!readQuestTable(file, g_questTables[0]) || !readQuestTable(file, g_questTables[1])) return false;
    uint8_t marker[4];
    if (!file.Read(marker, 4, 1)) return damaged();
    // The secret dungeon section is optional. When the word is not the marker, it already belongs
    // to the run skipped below, so the position goes back by its four bytes.
    if (readU32LE(marker) == kSecretDungeonMarker) {
        uint32_t count;
        if (!readScrambledWord(file, count) || !fits(file, uint64_t{count} * kSecretDungeonRecordSize)) return damaged();
        if (count) {
            g_secretDungeons.allocate(static_cast<int>(count));
            if (!file.Read(g_secretDungeons.records.data(), g_secretDungeons.records.size(), 1)) return damaged();
            for (uint32_t i = 0; i < count; ++i)
                descrambleTableData(g_secretDungeons.records.data() + static_cast<size_t>(i) * kSecretDungeonRecordSize,
                                    kSecretDungeonRecordSize);
            // Only after descrambling do the records show their real ids, which the recount reads.
            g_secretDungeons.recount();
        }
    } else if (!file.Skip(-4)) {
        return damaged();
    }
    if (!file.Skip(kPlainSkippedA + kSkippedB) || !fits(file, 0)) return damaged();
    return readChapters(file, kPlainChapterBlockSize) && readBooks(file);
}

}  // namespace

// A negative n counts as 0. The zeroed records have id 0, which is not the -1 of an undefined one,
// so recount must run once the records are filled.
void SecretDungeonTable::allocate(int n) {
    records.assign(static_cast<size_t>(n > 0 ? n : 0) * kSecretDungeonRecordSize, 0);
    count = n > 0 ? n : 0;
    defined = 0;
    firstUndefined = -1;
}

// Ids 7, -1, 9, -1 give defined 2 and firstUndefined 1; without a gap firstUndefined stays -1.
void SecretDungeonTable::recount() {
    defined = 0;
    firstUndefined = -1;
    for (int i = 0; i < count; ++i) {
        if (id(i) != -1) ++defined;
        else if (firstUndefined < 0) firstUndefined = i;
    }
}

int16_t SecretDungeonTable::id(int i) const {
    return i >= 0 && i < count ? readI16LE(records.data() + static_cast<size_t>(i) * kSecretDungeonRecordSize) : -1;
}

const char* SecretDungeonTable::name(int i) const {
    if (i < 0 || i >= count) return "";
    // The name field ends with the record.
    uint8_t* r = const_cast<uint8_t*>(records.data()) + static_cast<size_t>(i) * kSecretDungeonRecordSize;
    // The name takes bytes 6 to 141, so at most 135 characters remain before this zero. The
    // pointer returned lies inside records and ends with the next allocate.
    r[kSecretDungeonRecordSize - 1] = 0;
    return reinterpret_cast<const char*>(r + 6);
}

int readSecretDungeonsAndBooks(cFILE& file) {
    uint8_t head[8];
    if (!file.Read(head, 8, 1)) return damaged();
    const uint32_t s = readU32LE(head), c = readU32LE(head + 4);
    // The packed body states its own record size. With 160, each read takes 160 bytes, the first
    // 142 are kept and 18 are dropped; below 142 the copy would run past the record buffer.
    if (s < 142 || s > 1024 || c < 1 || c > 256) {
        showErrorMessage(dataMessageText(2), "secret dungeon : record size %d / count %d", static_cast<int>(s),
                         static_cast<int>(c));
        return 0;
    }
    g_secretDungeons.allocate(static_cast<int>(c));
    std::vector<uint8_t> record(s);
    for (uint32_t i = 0; i < c; ++i) {
        if (!file.Read(record.data(), s, 1)) return damaged();
        std::memcpy(g_secretDungeons.records.data() + static_cast<size_t>(i) * kSecretDungeonRecordSize, record.data(),
                    kSecretDungeonRecordSize);
    }
    g_secretDungeons.recount();
    // Skips 825604 bytes, four fewer than the 825608 of the plain layout.
    if (!file.Skip(kPackedSkippedA + kSkippedB) || !fits(file, 0)) return damaged();
    return readChapters(file, kChapterBlockSize) && readBooks(file) ? 1 : 0;
}

int enterScenarioFolder(const char* title) {
    std::string folder;
    // The path starts at the relative "data\scenario", so the start folder must be current first.
    // A null title returns 0 but still leaves the start folder current.
    enterInstallFolder();
    return title && plat::joinInside("data\\scenario", title, folder) && plat::setCurrentFolder(folder);
}

int enterScenarioMapFolder(const char* title) {
    std::string folder;
    enterInstallFolder();
    return title && plat::joinInside("data\\scenario", title, folder) && plat::setCurrentFolder(folder + "\\map");
}

void resetScenarioProject() {
    resetQuestTables();
    g_secretDungeons = SecretDungeonTable{};
    g_chapterManager.reset();
    resetBookTable();
}

int readProjectContainer(char* title, cFILE& file) {
    if (!title) return 0;
    PackedProjectData project;
    // The caller may have read the header already; the container is loaded from the very start of
    // the file.
    if (!file.Seek(0, 0) || !project.load(&file)) return damaged();
    // The container's title replaces the one the caller took from the header, and the item
    // database below is looked up by it.
    std::memcpy(title, project.title(), kProjectTitleSize);
    title[kProjectTitleSize - 1] = 0;
    if (!loadItemDatabase(title)) return 0;
    cFILE body;
    const size_t size = project.size();
    // The size is taken before detach. From here the buffer belongs to this function, which frees
    // it if OpenMemory fails and otherwise leaves it to body.
    uint8_t* bytes = project.detach();
    if (!body.OpenMemory(bytes, static_cast<long>(size))) {
        std::free(bytes);
        return 0;
    }
    return readSecretDungeonsAndBooks(body);
}

namespace {

// The project file: the entry of that name in the archive, or the file in "data/scenario".
// Null after the error box; the start folder is current again either way.
std::unique_ptr<cFILE> openProjectFile(const char* name, cNUX* archive) {
    if (archive) {
        std::unique_ptr<cFILE> entry(archive->Open(name));
        if (!entry) showErrorMessage(dataMessageText(2), "%s\n\n%s", dataMessageText(3), name);
        else enterInstallFolder();
        return entry;
    }
    enterInstallFolder();
    auto file = std::make_unique<cFILE>();
    const bool opened = plat::setCurrentFolder("data\\scenario") && file->Open(name, "rb");
    // Runs whether or not the open succeeded, so that no path leaves the scenario folder current.
    enterInstallFolder();
    if (opened) return file;
    showErrorMessage(dataMessageText(2), "%s\n\n%s", dataMessageText(4), name);
    return nullptr;
}

}  // namespace

int loadScenarioProject(char* title, const char* name, cNUX* archive) {
    if (!title || !name) return 0;
    std::unique_ptr<cFILE> opened = openProjectFile(name, archive);
    if (!opened) return 0;
    cFILE& file = *opened;
    uint8_t header[kProjectFileHeaderSize];
    if (!file.Read(header, sizeof header, 1)) return damaged();
    // The version text fills header bytes 4 to 63 and may lack a closing zero, hence the 61st
    // byte. The title follows at 64 to 191.
    char versionText[61];
    std::memcpy(versionText, header + 4, 60);
    versionText[60] = 0;
    const int version = findProjectVersion(versionText);
    if (version < 0) return damaged();
    std::memcpy(title, header + 64, 128);
    title[127] = 0;
    // Comes before the quest and secret dungeon reads, which descramble their data.
    setTableCode(1);

    if (version >= kFirstPackedProjectVersion) {
        if (!readProjectContainer(title, file)) return 0;
    } else {
        if (!loadItemDatabase(title)) return 0;
        if (!readPlainLayout(file)) return 0;
    }
    // The archive's entry is closed and deleted here, before the archive can be. The unit
    // kinds come from the scenario's folder whichever way the project came.
    opened.reset();
    if (!enterScenarioFolder(title)) {
        enterInstallFolder();
        showErrorMessage(dataMessageText(13), "%s", dataMessageText(16));
        return 0;
    }
    probeCheckTable(plat::currentFolder().c_str());
    const int jobs = loadJobTableFromFile();
    // The job table is read from the working folder, so the start folder returns only after it,
    // and before the result is tested.
    enterInstallFolder();
    if (!jobs) showErrorMessage(dataMessageText(2), "%s\n\n%s", dataMessageText(4), "job2.dat");
    return jobs;
}
