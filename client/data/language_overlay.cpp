/*
 * Lays the texts of the language files over the item, skill and job tables. walkLanguageFile steps
 * through a file image and hands each entry to a visitor; the apply functions pick their category
 * there and copy the text into a fixed-size field, found by id or directly by index. Most of them
 * read the file anew on each call, while the job names come from the language table already in
 * memory. The target tables must be loaded first, since only existing rows receive a text.
 */
#include "client/data/language_overlay.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <unordered_map>

#include "client/data/item_model.h"
#include "client/data/job_table.h"
#include "client/data/language_table.h"
#include "client/data/skill_table.h"
#include "client/data/text_file.h"
#include "engine/core/byte_order.h"
#include "engine/core/folders.h"
#include "engine/core/text_log.h"

namespace {

constexpr const char* kLanguagePaths[2] = {"data/language/japanese.llt", "language/japanese.llt"};

// Both places, the first that reads and whose header is valid.
bool loadLanguage(std::vector<uint8_t>& file) {
    // The files are not merged: once the first is valid, the second is not looked at.
    for (const char* path : kLanguagePaths)
        if (readLanguageFile(path, file)) return true;
    return false;
}

// Copies at most `limit` bytes, never half of a two-byte character (lead bytes given).
size_t cutWhole(const char* text, size_t length, size_t limit, bool (*lead)(uint8_t)) {
    // Under prefixLead, ten two-byte characters with a limit of 19 stop at 18, as the tenth would
    // need 20. A lead byte at the very end of the text is left out too.
    size_t n = 0;
    while (n < length) {
        const size_t w = lead(static_cast<uint8_t>(text[n])) ? 2 : 1;
        if (n + w > limit || n + w > length) break;
        n += w;
    }
    return n;
}
// With this rule each byte is a character of its own, and the cut is simply the smaller of length
// and limit.
bool noLead(uint8_t) { return false; }
// Ends at 0xEF, where applyJob2Names goes on to 0xFC, so 0xF0..0xFC count as single bytes here.
bool prefixLead(uint8_t c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xEF); }

// The field size must be at least 1, or the subtraction wraps. The text carries its own length and
// needs no terminator. Bytes of the field after the new terminator keep their old content.
void copyText(char* field, size_t fieldSize, const char* text, size_t length, size_t limit, bool (*lead)(uint8_t)) {
    if (limit > fieldSize - 1) limit = fieldSize - 1;
    const size_t n = cutWhole(text, length, limit, lead);
    std::memcpy(field, text, n);
    field[n] = 0;
}

}  // namespace

// On false the output is empty, so a caller can try another path with the same vector.
bool readLanguageFile(const char* path, std::vector<uint8_t>& out) {
    out.clear();
    if (!path) return false;
    uint8_t* data = nullptr;
    size_t size = 0, bodyStart = 0;
    if (!loadTextFile(path, &data, &size, &bodyStart)) {
        // A missing file is passed over quietly, since not each of the places has to hold one; a
        // file that exists but does not load is logged.
        if (fileExists(path)) writeLog("language file %s refused: shorter than %d bytes", path, kLanguageHeaderMin);
        return false;
    }
    out.assign(data, data + size);
    // loadTextFile hands over an allocated buffer; the vector has its own copy by now.
    delete[] data;
    // Without a visitor the walk checks the header and stops there.
    if (!walkLanguageFile(out, nullptr, nullptr)) {
        writeLog("language file %s refused: no frame form gives a language header (extended header %u, lists %u, "
                 "group header %u)",
                 path, readU32LE(out.data() + 8), readU32LE(out.data() + 16), readU32LE(out.data() + 20));
        out.clear();
        return false;
    }
    return true;
}

// True means that the header was accepted, not that the body was whole: a body cut short ends the
// walk quietly, after the entries before the cut have been visited.
bool walkLanguageFile(const std::vector<uint8_t>& f, void (*visit)(const LanguageEntry&, void*), void* context) {
    if (f.size() < kLanguageHeaderMin) return false;
    const uint64_t size = f.size();
    // Reads a word only when all four bytes lie in the file. Positions are 64-bit, so adding a
    // 32-bit length from the file cannot wrap past the check.
    auto word = [&](uint64_t at, uint32_t& v) {
        if (at + 4 > size) return false;
        v = readU32LE(f.data() + at);
        return true;
    };
    const uint32_t h = readU32LE(f.data() + 8), lists = readU32LE(f.data() + 16), g = readU32LE(f.data() + 20);
    // A group header must have at least 12 bytes because three words are read from it below; what
    // a longer one holds beyond them is skipped.
    if (h > 65536 || lists > 1048576 || g < 12 || g > 256) return false;
    if (!visit) return true;
    // With h = 8 the lists begin at byte 24, right behind the word that gives the group header
    // size.
    uint64_t at = 16 + uint64_t{h};
    for (uint32_t l = 0; l < lists; ++l) {
        uint32_t groups;
        if (!word(at, groups) || groups > 1048576) return true;
        at += 4;
        for (uint32_t k = 0; k < groups; ++k) {
            LanguageEntry e{};
            uint32_t count;
            if (at + g > size || !word(at, e.category) || !word(at + 4, count) || !word(at + 8, e.form)) return true;
            at += g;
            // The count needs no limit of its own: each entry takes up at least 8 bytes, so a
            // count too large runs into the end of the file and stops there.
            for (uint32_t i = 0; i < count; ++i) {
                uint32_t t;
                // A numbered entry has four words before its text, so with 10 bytes of text it
                // takes 26. A keyed one has the key length, the key and the text length: with a
                // key of 5 it takes 4 + 5 + 4 + 10 = 23.
                if (e.form == 0) {
                    if (!word(at, e.index) || !word(at + 4, e.second) || !word(at + 8, e.third) || !word(at + 12, t))
                        return true;
                    at += 16;
                    e.key = nullptr;
                    e.keyLength = 0;
                } else {
                    uint32_t keyLength;
                    if (!word(at, keyLength) || at + 4 + keyLength > size) return true;
                    // The index of a keyed entry stays 0, so a visitor that goes by index must
                    // turn away nonzero forms first, or keyed texts would land on row 0.
                    e.key = reinterpret_cast<const char*>(f.data() + at + 4);
                    e.keyLength = keyLength;
                    at += 4 + uint64_t{keyLength};
                    if (!word(at, t)) return true;
                    at += 4;
                }
                if (at + t > size) return true;
                // Key and text point into the file image and have no terminator; a visitor must
                // copy what it wants to keep beyond the life of that vector.
                e.text = reinterpret_cast<const char*>(f.data() + at);
                e.textLength = t;
                at += t;
                visit(e, context);
            }
        }
    }
    return true;
}

// The table is a run of rows, each a 4-byte id and a text, closed by a row with id 0xffff. Returns
// the number of rows in use, or -1 for bad arguments or an unreadable file, with the rows then
// untouched.
int readTextFrameOverlay(const char* path, int category, uint8_t* entries, int capacity, int entrySize,
                         int* replaced, int* added, int* dropped) {
    if (!path || !entries || capacity < 2 || entrySize < 5) return -1;
    // n is the number of rows in use and never passes capacity - 1, which keeps a row free for the
    // end mark: a capacity of 4 takes three texts and drops a fourth new id.
    struct Overlay {
        uint8_t* entries;
        int capacity, entrySize, category, n, replaced, added, dropped;
    } o{entries, capacity, entrySize, category, 0, 0, 0, 0};
    while (o.n < capacity - 1 && readU32LE(entries + static_cast<size_t>(o.n) * entrySize) != 0xffff) ++o.n;
    std::vector<uint8_t> file;
    if (!readLanguageFile(path, file)) return -1;
    walkLanguageFile(
        file,
        [](const LanguageEntry& e, void* context) {
            Overlay& o = *static_cast<Overlay*>(context);
            if (e.form != 0 || e.category != static_cast<uint32_t>(o.category)) return;
            uint8_t* target = nullptr;
            // Rows added during this walk are searched too, so an index that comes twice replaces
            // its own text and counts as one added and one replaced.
            for (int i = 0; i < o.n && !target; ++i) {
                uint8_t* entry = o.entries + static_cast<size_t>(i) * o.entrySize;
                if (readU32LE(entry) == e.index) target = entry;
            }
            if (target) {
                ++o.replaced;
            } else if (o.n < o.capacity - 1) {
                target = o.entries + static_cast<size_t>(o.n++) * o.entrySize;
                writeU32LE(target, e.index);
                ++o.added;
            } else {
                ++o.dropped;
                return;
            }
            copyText(reinterpret_cast<char*>(target + 4), static_cast<size_t>(o.entrySize - 4), e.text, e.textLength,
                     static_cast<size_t>(o.entrySize - 5), noLead);
        },
        &o);
    // A new row overwrites the old end mark, so the mark is written again behind the last row.
    uint8_t* end = entries + static_cast<size_t>(o.n) * entrySize;
    writeU32LE(end, 0xffff);
    end[4] = 0;
    if (replaced) *replaced = o.replaced;
    if (added) *added = o.added;
    if (dropped) *dropped = o.dropped;
    return o.n;
}

namespace {

// Where the text of an id goes: the field, its size and the most characters it keeps.
struct IdTarget {
    char* field;
    size_t size;
    size_t limit;
};
// The targets point straight into the table's rows, so the table must stay in place until the
// overlay has run.
struct IdOverlay {
    int category;
    std::unordered_map<uint32_t, IdTarget> targets;
};

// Copies the numbered entries of the category whose index has a target; the others are
// passed over. 0 when no language file could be read.
int overlayById(IdOverlay& overlay) {
    std::vector<uint8_t> file;
    if (!loadLanguage(file)) return 0;
    walkLanguageFile(
        file,
        [](const LanguageEntry& e, void* context) {
            auto& o = *static_cast<IdOverlay*>(context);
            if (e.form != 0 || e.category != static_cast<uint32_t>(o.category)) return;
            const auto it = o.targets.find(e.index);
            if (it == o.targets.end()) return;
            // When the file names an index more than once, the last text stays.
            copyText(it->second.field, it->second.size, e.text, e.textLength, it->second.limit, noLead);
        },
        &overlay);
    return 1;
}

// The first template of each id (ids up to 65535), with the given field.
IdOverlay templateOverlay(int category, int offset, size_t size, size_t limit) {
    IdOverlay o{category, {}};
    ItemTemplate* rows = itemTemplateTable();
    for (int i = 0; i < g_itemTemplateCount && i < kItemTemplateCapacity; ++i) {
        const uint32_t id = static_cast<uint32_t>(rows[i].id());
        if (id <= 65535) o.targets.emplace(id, IdTarget{reinterpret_cast<char*>(rows[i].b + offset), size, limit});
    }
    return o;
}

}  // namespace

// The field has 72 bytes, but a name is cut to 49.
int applyItemNames() {
    IdOverlay o = templateOverlay(67, kTplName, 72, 49);
    return overlayById(o);
}

int applyItemDescriptionsById() {
    IdOverlay o = templateOverlay(68, kTplDescription, kItemDescriptionSize, kItemDescriptionSize - 1);
    return overlayById(o);
}

// Each record is an id word with the name behind it, and the first record of an id gets the text.
// The field size can cut below 49: records of 24 bytes have a 20-byte field and keep 19.
int applyItemNamesToRecords(uint8_t* records, int count, int recordSize) {
    if (!records || count < 0 || recordSize < 5) return 0;
    IdOverlay o{67, {}};
    for (int i = 0; i < count; ++i) {
        uint8_t* record = records + static_cast<size_t>(i) * recordSize;
        o.targets.emplace(readU32LE(record), IdTarget{reinterpret_cast<char*>(record + 4),
                                                      static_cast<size_t>(recordSize - 4), 49});
    }
    return overlayById(o);
}

int applyItemPrefixNames(int prefixCount) {
    std::vector<uint8_t> file;
    if (!loadLanguage(file)) return 0;
    walkLanguageFile(
        file,
        [](const LanguageEntry& e, void* context) {
            const int count = *static_cast<int*>(context);
            if (e.form != 0 || (e.category != 74 && e.category != 75) || e.index >= static_cast<uint32_t>(count) ||
                e.index >= kItemOptionCapacity)
                return;
            // The two fields lie side by side, 16..35 and 36..55, so the cut at 19 bytes plus
            // terminator keeps the first text out of the second.
            char* field = reinterpret_cast<char*>(itemOptionTable()[e.index].b + (e.category == 74 ? 16 : 36));
            copyText(field, 20, e.text, e.textLength, 19, prefixLead);
        },
        &prefixCount);
    return 1;
}

int applyItemListingNames() {
    std::vector<uint8_t> file;
    if (!loadLanguage(file)) return 0;
    walkLanguageFile(
        file,
        [](const LanguageEntry& e, void*) {
            // The index is the row number itself here, not an id to look up, so it is checked
            // against both the count and the rows really held.
            if (e.form != 0 || e.category != 69 || e.index >= static_cast<uint32_t>(g_itemListing.count) ||
                e.index >= g_itemListing.rows.size())
                return;
            copyText(reinterpret_cast<char*>(g_itemListing.rows[e.index].b + 22), 30, e.text, e.textLength, 29, noLead);
        },
        nullptr);
    return 1;
}

void applySkillTexts() {
    struct Field {
        int category, offset, size;
    };
    static const Field kFields[] = {{76, 22, 32}, {77, 1772, 256}, {78, 2028, 64}};
    for (const Field& field : kFields) {
        const int entrySize = 4 + field.size;
        // One row for each skill and one more for the end mark.
        std::vector<uint8_t> entries(static_cast<size_t>(kSkillCapacity + 1) * entrySize, 0);
        // Marks the table as empty. Without it the zeroed rows would be read as rows in use, with
        // id 0, and leave no room for new ones.
        writeU32LE(entries.data(), 0xffff);
        int n = readTextFrameOverlay(kLanguagePaths[0], field.category, entries.data(), kSkillCapacity + 1, entrySize,
                                     nullptr, nullptr, nullptr);
        // The second place is also tried when the first file is valid but has no text of this
        // category. The table still holds nothing but its end mark then.
        if (n <= 0)
            n = readTextFrameOverlay(kLanguagePaths[1], field.category, entries.data(), kSkillCapacity + 1, entrySize,
                                     nullptr, nullptr, nullptr);
        for (int i = 0; i < n; ++i) {
            const uint8_t* entry = entries.data() + static_cast<size_t>(i) * entrySize;
            const uint32_t index = readU32LE(entry);
            const char* text = reinterpret_cast<const char*>(entry + 4);
            // An empty text leaves the skill's own text in place.
            if (index >= kSkillCapacity || !text[0]) continue;
            char* target = reinterpret_cast<char*>(skillRecords()[index].b + field.offset);
            // Clears what a longer old text would leave behind the new terminator.
            std::memset(target, 0, static_cast<size_t>(field.size));
            copyText(target, static_cast<size_t>(field.size), text, std::strlen(text),
                     static_cast<size_t>(field.size - 1), noLead);
        }
    }
}

// Returns how many names were set; a kind named by both files counts twice. The choice of category
// is left to applyJob2Names.
int applyJob2LanguageNames() {
    // Both files the start-up loaded, the custom one last so that its names win.
    int counter = 0;
    s_languageTable.forEachEntry(
        [](uint32_t category, int64_t index, const char* text, size_t length, const char*, size_t, void* context) {
            // Checked before the index is narrowed to int: 4294967296 would otherwise become 0 and
            // rename the first kind.
            if (index < 0 || index > INT32_MAX) return;
            applyJob2Names(static_cast<int>(category), static_cast<int>(index), text,
                           static_cast<int>(std::min<size_t>(length, INT32_MAX)),
                           static_cast<int*>(context));
        },
        &counter);
    return counter;
}
