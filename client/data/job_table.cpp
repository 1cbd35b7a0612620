/*
 * Fills the unit-kind table from the scenario's job file and loads a few small fixed-size files.
 * loadJobTableFromFile brings either file form to 344-byte records; takeRecord converts each into
 * a table entry and hands a copy to the index book. Names from the language table are then laid
 * over the entries, and the player-job names come last. The tables are globals that start out
 * reset, and a load does not reset them itself.
 */
#include "client/data/job_table.h"

#include <strings.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "client/data/data_messages.h"
#include "client/data/job2_file.h"
#include "client/data/language_overlay.h"
#include "client/data/sprite_registry.h"
#include "engine/core/byte_order.h"
#include "engine/core/error_box.h"
#include "engine/core/file.h"
#include "platform/fs.h"

// These definitions must stay above s_tablesReady, whose initializer writes to them: objects of
// one file are built in the order they are defined, and a vector must exist before it is cleared.
Job2Table g_job2Table;
std::vector<uint8_t> g_indexBookJobRecords;
int g_indexBookJobCount = 0;
PigeonPostShop g_pigeonPostShop;
JobDataForJapan g_jobDataForJapan;

// The tables hold their empty state from the start.
[[maybe_unused]] static const bool s_tablesReady = (resetJob2Table(), resetSmallDataFiles(), true);

namespace {

constexpr uint32_t kOldJobVersionMarker = 0x12345678;

// The name must have more than four characters, so "AZin" does not count and "ABZin" does. The
// test n >= t keeps the compare from starting before the name.
bool endsWithIgnoringCase(const char* name, const char* tail) {
    const size_t n = std::strlen(name), t = std::strlen(tail);
    return n > 4 && n >= t && strcasecmp(name + n - t, tail) == 0;
}

// Ids 0..2459 go to entries 100..2559, which leaves the first hundred entries, the player jobs
// among them, out of a record's reach. A refused id gets no index book copy either.
void takeRecord(const uint8_t* record, int totalCount) {
    const uint32_t id = readU32LE(record);
    if (id >= static_cast<uint32_t>(kJob2TableSize - kJob2IndexBase)) return;
    Job2Entry& e = g_job2Table.entries[id + kJob2IndexBase];
    convertJob2Record(e, record);
    e.ownKind = static_cast<uint16_t>(id + kJob2IndexBase);
    addIndexBookJobRecord(record, totalCount);
}

bool readWhole(const char* path, std::vector<uint8_t>& out) {
    cFILE file;
    if (!file.Open(path, "rb")) return false;
    out.resize(static_cast<size_t>(file.size()));
    return out.empty() || file.Read(out.data(), out.size(), 1);
}

}  // namespace

// A load clears this field for the whole table; the other fields of an entry without a record in
// the new file stay as they were.
void Job2Table::clearPalettes() {
    for (Job2Entry& e : entries) e.palette = 0;
}

// The first match in table order wins, whatever the case of its letters. A result does not prove
// that the entry is filled: an empty name matches the first entry without one.
const Job2Entry* Job2Table::findByName(const char* name) const {
    if (!name) return nullptr;
    for (const Job2Entry& e : entries)
        if (strcasecmp(e.name, name) == 0) return &e;
    return nullptr;
}

void resetJob2Table() {
    // Only the plain entries may be zeroed this way; the monsters vector owns memory and has to be
    // cleared through its own method.
    std::memset(g_job2Table.entries, 0, sizeof g_job2Table.entries);
    for (Job2Entry& e : g_job2Table.entries) e.ownKind = 0xffff;
    g_job2Table.monsterCount = 0;
    g_job2Table.monsters.clear();
    clearIndexBookJobRecords();
}

void prepareJob2Record(uint8_t* record) {
    std::memset(record, 0, kJob2RecordSize);
    for (int k = 0; k < 10; ++k) {
        uint8_t* e = record + 94 + 8 * k;
        writeI16LE(e, -1);
        writeI16LE(e + 2, 1);
        writeI32LE(e + 4, 100);
    }
}

// Sets all fields but ownKind, which takeRecord adds because it depends on the entry's place in
// the table.
void convertJob2Record(Job2Entry& e, const uint8_t* r) {
    std::memset(e.name, 0, sizeof e.name);
    for (int i = 0; i < 31 && r[4 + i]; ++i) e.name[i] = static_cast<char>(r[4 + i]);
    e.valueA = readU32LE(r + 32);
    e.bodySprite = readU16LE(r + 36);
    e.bodyVariation = readU16LE(r + 38);
    e.palette = readU16LE(r + 40) == 0xffff ? 0 : readU16LE(r + 40);
    e.valueC = readU16LE(r + 48);
    e.discernerIcon = readU16LE(r + 78);
    e.category = readU16LE(r + 50);
    // The name flags come from the name in the record, before any language name replaces it, so a
    // translation does not change them. "ABZin" with an odd word at 42 gives 1 + 4 = 5.
    e.flags = static_cast<uint16_t>((endsWithIgnoringCase(e.name, "Zin") ? 1 : 0) |
                                    (endsWithIgnoringCase(e.name, "Ex") ? 2 : 0) | ((readU16LE(r + 42) & 1) << 2));
    // The values stand four bytes apart (174, 178, up to 210) and just the low half of each is
    // kept.
    for (int k = 0; k < 10; ++k) e.values[k] = readU16LE(r + 174 + 4 * k);
}

// Each refusal comes before the first write to the table, so a failed load leaves the table and
// the index book copies unchanged.
int loadJobTableFromFile() {
    std::vector<uint8_t> file;
    if (!readWhole("job2.dat", file)) return 0;
    if (file.size() >= 8 && readU32LE(file.data() + 4) == kJob2FormatVersion) {
        std::vector<uint8_t> records(static_cast<size_t>(kJob2TableSize) * kJob2RecordSize);
        for (int i = 0; i < kJob2TableSize; ++i) prepareJob2Record(records.data() + static_cast<size_t>(i) * kJob2RecordSize);
        int loaded = 0, highest = -1, skipped = 0;
        uint32_t mode = 0;
        char message[64];
        if (!loadJob2File(file.data(), file.size(), records.data(), records.size(), kJob2RecordSize, kJob2TableSize,
                          kJob2IndexBase, 0, &loaded, &highest, &mode, &skipped, message, sizeof message))
            return 0;
        g_job2Table.clearPalettes();
        for (int i = 0; i < kJob2TableSize; ++i) {
            const uint8_t* r = records.data() + static_cast<size_t>(i) * kJob2RecordSize;
            // Walking the filled table gives the index book its copies in id order; the old form
            // below gives them in file order.
            if (readU16LE(r) != 0xffff) takeRecord(r, loaded);
        }
    } else {
        size_t at = 0;
        // With the marker the count stands at byte 8 and the records start at 12; without it they
        // are at 0 and 4.
        if (file.size() >= 4 && readU32LE(file.data()) == kOldJobVersionMarker) at = 8;
        // Also keeps file.size() - at from dropping below zero in the check of the count.
        if (file.size() < at + 4) return 0;
        const uint32_t count = readU32LE(file.data() + at);
        at += 4;
        // A count the file cannot hold is a damaged file.
        if (uint64_t{count} * kJob2RecordSize > file.size() - at) return 0;
        g_job2Table.clearPalettes();
        uint8_t record[kJob2RecordSize];
        for (uint32_t i = 0; i < count; ++i) {
            prepareJob2Record(record);
            std::memcpy(record, file.data() + at + static_cast<size_t>(i) * kJob2RecordSize, kJob2RecordSize);
            takeRecord(record, static_cast<int>(count));
        }
    }
    // The language file lies below the start folder, not the scenario's.
    const std::string here = plat::currentFolder();
    plat::setCurrentFolder(s_startDir);
    applyJob2LanguageNames();
    plat::setCurrentFolder(here);
    // Has to follow the language names, because the last player jobs borrow the name of entry
    // 2296, which those may just have changed.
    writePlayerJobNames();
    return 1;
}

// Entries of other categories, indexes outside the table and kinds that were not loaded are passed
// over without being counted. A text of length 0 empties the name and does count.
void applyJob2Names(int category, int index, const char* text, int length, int* counter) {
    if (category != 129 || !text) return;
    const int target = index + kJob2IndexBase;
    if (index < 0 || target >= kJob2TableSize || g_job2Table.entries[target].ownKind == 0xffff) return;
    if (length > 0 && text[length - 1] == 0) --length;
    if (length < 0) length = 0;
    char* name = g_job2Table.entries[target].name;
    int n = 0;
    while (n < length) {
        const uint8_t c = static_cast<uint8_t>(text[n]);
        // These are the lead bytes of two-byte Shift JIS characters. A name keeps at most 27 bytes
        // of whole characters: fourteen two-byte ones need 28, so thirteen, 26 bytes, are kept.
        const int width = ((c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC)) ? 2 : 1;
        if (n + width > 27 || n + width > length) break;
        n += width;
    }
    std::memcpy(name, text, static_cast<size_t>(n));
    name[n] = 0;
    if (counter) ++*counter;
}

void writePlayerJobNames() {
    for (int j = 0; j < kPlayerJobCount; ++j) {
        const char* text;
        // Jobs 0..11 share four texts, three jobs to each; job 5 takes text 5 / 3 = 1.
        if (j <= 11) text = dataTableText(kJobNameTextSlot, j / 3);
        else if (j <= 13) text = dataTableText(kJobNameTextSlot, 0);
        else if (j <= 16) text = "Ignore";
        else if (j <= 19) text = "Liam";
        else if (j <= 22) text = "Cynthia";
        else text = g_job2Table.entries[2296].ownKind != 0xffff ? g_job2Table.entries[2296].name : "Cynthia";
        char copy[32];
        std::snprintf(copy, sizeof copy, "%s", text);
        std::memcpy(g_job2Table.entries[kFirstPlayerJobEntry + j].name, copy, sizeof copy);
    }
}

// totalCount sets the room on the first call after a clear and is ignored from then on. Copies are
// stored in order of arrival, not by job id, and one that finds no room left is dropped.
void addIndexBookJobRecord(const uint8_t* record, int totalCount) {
    if (g_indexBookJobRecords.empty() && totalCount > 0) {
        g_indexBookJobRecords.resize(static_cast<size_t>(totalCount) * kJob2RecordSize);
        for (int i = 0; i < totalCount; ++i)
            prepareJob2Record(g_indexBookJobRecords.data() + static_cast<size_t>(i) * kJob2RecordSize);
    }
    if (static_cast<size_t>(g_indexBookJobCount + 1) * kJob2RecordSize > g_indexBookJobRecords.size()) return;
    std::memcpy(g_indexBookJobRecords.data() + static_cast<size_t>(g_indexBookJobCount) * kJob2RecordSize, record,
                kJob2RecordSize);
    ++g_indexBookJobCount;
}

// Both go together: the count is also the next write position.
void clearIndexBookJobRecords() {
    g_indexBookJobRecords.clear();
    g_indexBookJobCount = 0;
}

// The job copies come once, with the job table at start-up: a new map keeps them. The book
// holds no other state to start afresh.
void resetIndexBook() {}

uint16_t JobDataForJapan::creationFlag(int job) const {
    return job >= 0 && job < kPlayerJobCount ? readU16LE(records[job] + 24) : 0;
}

void resetSmallDataFiles() {
    std::memset(&g_pigeonPostShop, 0, sizeof g_pigeonPostShop);
    for (auto& e : g_pigeonPostShop.entries) writeI32LE(e, -1);
    for (auto& r : g_jobDataForJapan.records) {
        std::memset(r, 0, sizeof r);
        // The first nine words named here mark a record as unset; the word at 24, which
        // creationFlag reads, stays 0.
        for (int off : {0, 2, 8, 10, 14, 16, 18, 20, 22}) writeU16LE(r + off, 0xffff);
    }
}

int loadPigeonPostShop() {
    cFILE file;
    if (!file.Open(installFile("data/pigeionPostShop.dat").c_str(), "rb")) return 0;
    // A file cut short is refused as a missing one is: the loader stops and logs it.
    uint8_t bytes[1204];
    // 1204 bytes are the count word and 100 entries of 12. Reading into a local buffer first keeps
    // the start values when the file is short.
    if (!file.Read(bytes, sizeof bytes, 1)) return 0;
    g_pigeonPostShop.count = readU32LE(bytes);
    std::memcpy(g_pigeonPostShop.entries, bytes + 4, 1200);
    return 1;
}

int loadJobDataForJapan() {
    cFILE file;
    if (!file.Open(installFile("data/jobDataForJapan.dat").c_str(), "rb")) return 0;
    uint8_t bytes[676];
    const bool whole = file.Read(bytes, sizeof bytes, 1);
    if (whole) std::memcpy(g_jobDataForJapan.records, bytes, sizeof bytes);
    // Once the file has opened, the current folder ends as the start folder, even after a short
    // read.
    file.Close();
    plat::setCurrentFolder(s_startDir);
    return whole ? 1 : 0;
}

// The result is 1 even when the file is missing or damaged: the list is then empty. The count is
// set last, so it stays 0 unless all quests were read.
int loadCloseQuestList(CloseQuestList& list) {
    list.count = 0;
    list.quests.clear();
    cFILE file;
    if (!file.Open(installFile("data/JapanCloseQuestList.dat").c_str(), "rb")) return 1;
    uint8_t word[4];
    if (!file.Read(word, 4, 1)) return 1;
    const uint32_t count = readU32LE(word);
    // Compared in 64 bits, so that a large count cannot wrap and pass. A file of 10 bytes has room
    // for at most (10 - 4) / 2 = 3 quests.
    if (uint64_t{count} * 2 > static_cast<uint64_t>(file.size() - 4)) return 1;
    std::vector<uint8_t> bytes(static_cast<size_t>(count) * 2);
    if (count && !file.Read(bytes.data(), bytes.size(), 1)) return 1;
    for (uint32_t i = 0; i < count; ++i) list.quests.push_back(readU16LE(bytes.data() + 2 * i));
    list.count = count;
    return 1;
}
