/*
 * Turns the guide file, the field-info file and the language table into fixed arrays in one shared
 * table, and answers lookups by map, level or record position. load walks the guide file with a
 * bounds-checking Reader and keeps the records that fit, loadFieldInfo scans its file for map-file
 * names, and applyLanguage collects map names and pooled texts through a callback. load first
 * clears everything, names and pools included, so it has to run before the other two. Table
 * lookups give null when out of range and otherwise point into the table's own storage.
 */
#include "client/data/guide_table.h"

#include <strings.h>

#include <cstring>
#include <vector>

#include "client/data/language_table.h"
#include "engine/core/byte_order.h"
#include "engine/core/file.h"
#include "engine/core/text_log.h"

GuideTable s_guideTable;

namespace {

constexpr uint32_t kGuideMagic = 0xABC123EF;
constexpr uint32_t kGuideVersions[] = {200331, 200332};
constexpr uint32_t kGuideHeaderLength = 28;
constexpr size_t kGuideFileMin = 64;
// These must not exceed the array sizes in GuideRecord and GuideQuestEntry, since the readers fill
// the arrays up to these limits with no other check.
constexpr int kList1Capacity = 20, kList2Capacity = 16, kList3Capacity = 24, kList4Capacity = 20;
constexpr int kQuestValueCapacity = 24;
constexpr uint32_t kCategoryMapNames = 10, kCategoryPoolA = 39, kCategoryPoolC = 41;
constexpr int64_t kMapNameIndexBias = 100000;

bool readWhole(const char* path, std::vector<uint8_t>& out) {
    cFILE file;
    if (!path || !file.Open(path, "rb")) return false;
    out.resize(file.size());
    return out.empty() || file.Read(out.data(), out.size(), 1);
}

// The bytes a kept entry reads of each list's file entry: the u16s up to offset 10 of lists
// 1 and 3 (the list-3 header), up to 18 of list 2, and list 4's 96-byte text at 80. A file
// whose entries are smaller is not one this reader understands; an entry size of 0 would
// also let any count pass the room check.
constexpr uint32_t kList1Fields = 10, kList2Fields = 18, kList3HeaderFields = 10, kList4Fields = 176;

// A text field of a file entry, up to its zero byte and never past its own size.
void copyField(const uint8_t* field, size_t fieldSize, char* out) {
    size_t n = 0;
    while (n + 1 < fieldSize && field[n]) {
        out[n] = static_cast<char>(field[n]);
        ++n;
    }
    out[n] = '\0';
}

// A cursor over the guide file that holds every count against the bytes that remain.
struct Reader {
    const std::vector<uint8_t>& file;
    const char* path;
    uint64_t at;
    int record;
    uint64_t left() const { return at < file.size() ? file.size() - at : 0; }
    const uint8_t* here() const { return file.data() + at; }
    bool u32(uint32_t& v) {
        if (left() < 4) return false;
        v = readU32LE(here());
        at += 4;
        return true;
    }
    // The count of a list whose entries take at least `least` bytes each (never 0); false,
    // with a log line, when the file ends first.
    bool count(uint32_t& n, uint64_t least, int list) {
        if (!u32(n)) return cut("the count of list", list);
        // Dividing avoids a product of count and size: with 100 bytes left and 16-byte entries, 6
        // fit and a count of 7 is refused.
        if (n > left() / least) return cut("the entries of list", list);
        return true;
    }
    bool cut(const char* what, int list) const {
        writeLog("%s: record %d is cut short in %s %d; the records before it stay", path, record + 1, what, list);
        return false;
    }
};

// A list of entries of one stored size: keeps the first `capacity` and steps over the rest.
template <class Take>
bool readFixedList(Reader& r, int list, uint32_t entrySize, uint32_t capacity, uint32_t& kept, int& truncated,
                   Take take) {
    uint32_t n;
    if (!r.count(n, entrySize, list)) return false;
    kept = n < capacity ? n : capacity;
    for (uint32_t i = 0; i < kept; ++i) take(i, r.here() + uint64_t{i} * entrySize);
    // Steps over all n entries, kept or not, so that the next list is found in the right place.
    // With 25 entries and room for 20, five are skipped and truncated grows by one for the whole
    // list.
    r.at += uint64_t{n} * entrySize;
    if (n > capacity) ++truncated;
    return true;
}

// List 3: each entry a header of the stored size, a u32 value count and the u16 values.
bool readQuestList(Reader& r, uint32_t headerSize, GuideRecord& rec, int& truncated) {
    uint32_t n;
    if (!r.count(n, uint64_t{headerSize} + 4, 3)) return false;
    for (uint32_t i = 0; i < n; ++i) {
        const uint8_t* header = r.here();
        r.at += headerSize;
        uint32_t values;
        if (!r.u32(values) || values > r.left() / 2) return r.cut("the values of an entry of list", 3);
        if (i < kList3Capacity) {
            GuideQuestEntry& q = rec.list3[i];
            q = {readU16LE(header), readU16LE(header + 4), readU16LE(header + 6), readU16LE(header + 8), 0, {}};
            q.valueCount = static_cast<uint16_t>(values < kQuestValueCapacity ? values : kQuestValueCapacity);
            for (int v = 0; v < q.valueCount; ++v) q.maps[v] = readU16LE(r.here() + 2 * v);
            if (values > kQuestValueCapacity) ++truncated;
        } else {
            // Counted per entry here, where the fixed-size lists count once per list. The values
            // of a dropped entry are still stepped over below.
            ++truncated;
        }
        r.at += 2 * uint64_t{values};
        // The count was held against the smallest entry: the next header is there.
        if (i + 1 < n && r.left() < uint64_t{headerSize} + 4) return r.cut("the entries of list", 3);
    }
    rec.count3 = n < kList3Capacity ? n : kList3Capacity;
    return true;
}

bool readRecord(Reader& r, const uint32_t sizes[4], GuideRecord& rec, int& truncated) {
    rec = GuideRecord{};
    if (r.left() < 2) return r.cut("the id before list", 1);
    rec.id = readU16LE(r.here());
    r.at += 2;
    // The four lists lie back to back with no offsets, so each has to be read to its end before
    // the next can be found. The && chain keeps that order and stops at the first list that is
    // cut.
    return readFixedList(r, 1, sizes[0], kList1Capacity, rec.count1, truncated,
                         [&](uint32_t i, const uint8_t* e) {
                             rec.list1[i] = {readU16LE(e), readU16LE(e + 4), readU16LE(e + 6), readU16LE(e + 8)};
                         }) &&
           readFixedList(r, 2, sizes[1], kList2Capacity, rec.count2, truncated,
                         [&](uint32_t i, const uint8_t* e) {
                             rec.list2[i] = {readU16LE(e), readU16LE(e + 4), readU16LE(e + 6), readU16LE(e + 8),
                                             readU16LE(e + 16)};
                         }) &&
           readQuestList(r, sizes[2], rec, truncated) &&
           readFixedList(r, 4, sizes[3], kList4Capacity, rec.count4, truncated, [&](uint32_t i, const uint8_t* e) {
               GuideNamedEntry& n = rec.list4[i];
               n.first = readU16LE(e);
               n.level = readU16LE(e + 6);
               n.map = readU16LE(e + 8);
               copyField(e + 16, sizeof n.name, n.name);
               copyField(e + 80, sizeof n.text, n.text);
           });
}

void copyName(char* field, const char* text, size_t length) {
    const size_t n = length < kGuideNameSize - 1 ? length : kGuideNameSize - 1;
    std::memcpy(field, text, n);
    field[n] = '\0';
}

struct GuideVisit {
    GuideTable* table;
};

// Files one language entry under its map or guide record and ignores other categories. A key, when
// present, replaces the index with its leading digits, at most eight, so "12_a" gives 12; a key
// with no leading digit gives -1, which the range checks below reject.
void visitGuideEntry(uint32_t category, int64_t index, const char* text, size_t length, const char* key,
                     size_t keyLength, void* user) {
    GuideTable& t = *static_cast<GuideVisit*>(user)->table;
    if (key) {
        index = -1;
        int64_t value = 0;
        size_t digits = 0;
        while (digits < keyLength && digits < 8 && key[digits] >= '0' && key[digits] <= '9')
            value = value * 10 + (key[digits++] - '0');
        if (digits) index = value;
    }
    if (category == kCategoryMapNames) {
        // Both numberings reach the same map: 100005 and 5 each name map 5. A later entry for a
        // map overwrites the earlier one.
        if (index >= kMapNameIndexBias) index -= kMapNameIndexBias;
        if (index < 0 || index >= kGuideMapCount) return;
        copyName(t.m_languageNames[index], text, length);
        t.m_languageNameSet[index] = 1;
        return;
    }
    if (category < kCategoryPoolA || category > kCategoryPoolC) return;
    if (index < 0 || index >= kGuideRecordCapacity) return;
    GuideTable::Pool& pool = t.m_pools[category - kCategoryPoolA];
    // A record's first text opens its run at the next free slot and later ones follow directly. If
    // record 0 brings three texts, they take slots 0 to 2 and record 1 starts at 3. This relies on
    // the texts of one record arriving together.
    if (pool.count[index] == 0) pool.first[index] = pool.nextFree;
    const int slot = pool.first[index] + pool.count[index];
    if (slot >= kGuidePoolSize) return;
    copyName(pool.texts[slot], text, length);
    ++pool.count[index];
    if (pool.nextFree < slot + 1) pool.nextFree = slot + 1;
}

// The record is tested against m_recordCount, so with no records loaded the result is null even
// after applyLanguage has filled the pools.
const char* poolText(const GuideTable& t, int which, int record, int n) {
    if (record < 0 || record >= t.m_recordCount) return nullptr;
    const GuideTable::Pool& pool = t.m_pools[which];
    if (n < 0 || n >= pool.count[record]) return nullptr;
    const int slot = pool.first[record] + n;
    return slot < kGuidePoolSize ? pool.texts[slot] : nullptr;
}

}  // namespace

void GuideTable::clear() {
    m_loaded = 0;
    m_version = 0;
    m_recordCount = 0;
    m_truncated = 0;
    std::memset(m_records, 0, sizeof m_records);
    // The characters of names and pool texts stay in place; the flags and counts zeroed from here
    // on are what hides them from the lookups.
    std::memset(m_fieldNameSet, 0, sizeof m_fieldNameSet);
    std::memset(m_languageNameSet, 0, sizeof m_languageNameSet);
    for (Pool& p : m_pools) {
        std::memset(p.first, 0, sizeof p.first);
        std::memset(p.count, 0, sizeof p.count);
        p.nextFree = 0;
    }
}

int GuideTable::load(const char* path) {
    clear();
    std::vector<uint8_t> f;
    if (!readWhole(path, f) || f.size() < kGuideFileMin) return 0;
    const uint32_t version = readU32LE(f.data() + 4);
    if (readU32LE(f.data()) != kGuideMagic || (version != kGuideVersions[0] && version != kGuideVersions[1]) ||
        readU32LE(f.data() + 8) != kGuideHeaderLength)
        return 0;
    const uint32_t sizes[4] = {readU16LE(f.data() + 20), readU16LE(f.data() + 22), readU16LE(f.data() + 24),
                               readU16LE(f.data() + 26)};
    if (sizes[0] != 16 && sizes[0] != 12) return 0;
    // List 1 takes one of the two sizes the format knows; the others hold what is read.
    const uint32_t least[4] = {kList1Fields, kList2Fields, kList3HeaderFields, kList4Fields};
    for (int list = 1; list < 4; ++list)
        if (sizes[list] < least[list]) {
            writeLog("%s refused: list-%d entries of %u bytes, at least %u needed", path, list + 1, sizes[list],
                     least[list]);
            return 0;
        }
    // Only the low 16 bits are kept, so 200331 is stored as 3723 and 200332 as 3724.
    m_version = static_cast<uint16_t>(version);
    // Byte 28 counts two-byte items that are stepped over: with 3 of them the record count is the
    // byte at 35 and the records start at 36.
    const uint64_t countAt = 29 + 2 * uint64_t{f[28]};
    if (countAt >= f.size()) return 0;
    const int records = f[countAt];
    Reader r{f, path, countAt + 1, 0};
    // A list that does not fit ends the reading; the records before it stay.
    for (; r.record < records && m_recordCount < kGuideRecordCapacity; ++r.record) {
        if (!readRecord(r, sizes, m_records[m_recordCount], m_truncated)) {
            m_records[m_recordCount] = GuideRecord{};
            break;
        }
        ++m_recordCount;
    }
    m_loaded = 1;
    return 1;
}

int GuideTable::loadFieldInfo(const char* path) {
    std::memset(m_fieldNameSet, 0, sizeof m_fieldNameSet);
    std::vector<uint8_t> f;
    if (!readWhole(path, f) || f.size() < kGuideFileMin || readU32LE(f.data()) != kGuideMagic) return 0;
    // Starts at 8 because each '[' is judged by the two u32 values in the 8 bytes before it.
    for (size_t at = 8; at < f.size();) {
        if (f[at] != '[') {
            ++at;
            continue;
        }
        const uint32_t length = readU32LE(f.data() + at - 4);
        const uint32_t extra = readU32LE(f.data() + at - 8);
        // length includes the closing zero and is bounded before it is used as an index. The last
        // test keeps the map number, read up to 204 bytes back, inside the file.
        const bool shaped = length >= 4 && length <= 64 && at + length <= f.size() && f[at + length - 1] == 0 &&
                            extra <= 8 && at >= 332 + size_t{extra};
        // A map-file name: its text ends in ".rmd" just before its zero byte.
        const char* name = reinterpret_cast<const char*>(f.data() + at);
        if (!shaped || length < 5 || strncasecmp(name + length - 5, ".rmd", 4) != 0) {
            ++at;
            continue;
        }
        const uint16_t map = readU16LE(f.data() + at - extra - 196);
        if (map < kGuideMapCount) {
            copyName(m_fieldNames[map], name, length - 1);
            m_fieldNameSet[map] = 1;
        }
        at += length;
    }
    return 1;
}

void GuideTable::applyLanguage(const LanguageTable& language) {
    // Emptied first because the visitor appends to the pools: a second call would otherwise add
    // its texts after those of the first.
    std::memset(m_languageNameSet, 0, sizeof m_languageNameSet);
    for (Pool& p : m_pools) {
        std::memset(p.first, 0, sizeof p.first);
        std::memset(p.count, 0, sizeof p.count);
        p.nextFree = 0;
    }
    GuideVisit visit{this};
    language.forEachEntry(visitGuideEntry, &visit);
}

// The language file's name wins and the field file's name is the fallback; for a map in range,
// null means that neither named it.
const char* GuideTable::getMapName(int map) const {
    if (map < 0 || map >= kGuideMapCount) return nullptr;
    if (m_languageNameSet[map]) return m_languageNames[map];
    return m_fieldNameSet[map] ? m_fieldNames[map] : nullptr;
}

const char* GuideTable::getFieldMapName(int map) const {
    return map >= 0 && map < kGuideMapCount && m_fieldNameSet[map] ? m_fieldNames[map] : nullptr;
}

const char* GuideTable::getTab2Text(int record, int n) const { return poolText(*this, 0, record, n); }
const char* GuideTable::getPoolBText(int record, int n) const { return poolText(*this, 1, record, n); }
const char* GuideTable::getTab3Text(int record, int n) const { return poolText(*this, 2, record, n); }

const GuideRecord* GuideTable::getRecord(int n) const { return n >= 0 && n < m_recordCount ? &m_records[n] : nullptr; }

// The last record whose id does not exceed the level wins, so the bands work only with ids
// ascending in the file. With ids 1, 10 and 20, level 15 gives the record of 10 and level 0 gives
// null.
const GuideRecord* GuideTable::findBandByLevel(int level) const {
    const GuideRecord* found = nullptr;
    for (int i = 0; i < m_recordCount; ++i)
        if (m_records[i].id <= level) found = &m_records[i];
    return found;
}

// Bits above the low three are ignored, so 8 gives the same tag as 0. Kinds without a tag give an
// empty string, never null.
const char* getGuideMapTag(int kind) {
    switch (kind & 7) {
        case 0: return "(\x82\xa8\x8a\xa9\x82\xdf)"; /* (お勧め) */
        // The literal is split because E is also a hex digit and would be taken into the escape
        // before it.
        case 1: return "(\x88\xd9\x8a" "E)";       /* (異界) */
        case 3: return "(P.K)";
        default: return "";
    }
}

// This drops the field names and language texts too, so all three sources need loading again
// afterwards.
void resetGuideTable() { s_guideTable.clear(); }
