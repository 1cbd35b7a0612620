/*
 * Keeps the main and the custom language file in memory and spreads their texts over tables that
 * other loaders filled. Loading empties the table, takes both buffers and collects the map names;
 * the overlay calls walk the same buffers again, each passing the entries through a visitor that
 * picks its categories. The start-up overlay depends on the counts and tables of the text loader,
 * so it has to run after it, and it ends with the format guard over the finished texts. Lookups
 * return null where there is no text, and pointers into the table's or the status lists' own
 * storage.
 */
#include "client/data/language_table.h"

#include <cstring>

#include "client/data/format_guard_list.h"
#include "client/data/item_model.h"
#include "client/data/language_overlay.h"
#include "client/data/status_texts.h"
#include "client/data/text_table.h"
#include "engine/core/byte_order.h"

LanguageTable s_languageTable;

namespace {

constexpr size_t kGuardTextMax = 4095;
constexpr size_t kGuardConversionMax = 15;

constexpr uint32_t kCategoryMapNames = 10, kCategoryMapSlotNames = 12, kCategoryPerMapNames = 17;
constexpr uint32_t kCategoryMessages = 25, kCategoryFontFaces = 133;
// The other text-table categories and the slot each fills.
constexpr struct {
    uint32_t category;
    int slot;
} kSlotCategories[] = {{136, 1}, {145, 2}, {137, 3}, {140, 4}, {30, 5},  {141, 6},  {27, 7},  {146, 8},
                       {148, 11}, {142, 12}, {143, 13}, {29, 14}, {139, 23}, {33, 25}, {26, 17}, {28, 16}};
// Messages that keep their own text, and the one that takes only a longer text, cut of its
// ".%d" parts.
constexpr int kKeptMessages[] = {543, 950, 1418, 1434, 2083};
constexpr int kTrimmedMessage = 1362;
// The guard list's table of the status window's information texts (the other is the messages).
constexpr int kGuardStatusInfoTable = 17;
// Messages the guard leaves alone.
constexpr int kUnguardedMessages[] = {543, 1362, 1418, 1434, 1737, 2083};

// A copy of at most limit bytes of a text that carries no zero of its own.
void copyBounded(char* field, size_t fieldSize, const char* text, size_t length) {
    // One byte is held back for the terminator: a 100-byte text in a 64-byte field is cut to 63
    // bytes. The field size must be at least 1, because the subtraction is unsigned.
    const size_t n = length < fieldSize - 1 ? length : fieldSize - 1;
    std::memcpy(field, text, n);
    field[n] = '\0';
}

// The table owns its texts as `new char[]` arrays, so the replacement is allocated the same way
// and the old one freed; a null old entry is fine for `delete[]`. Pointers to the old text are
// dead afterwards. Slot and index must have been checked by the caller.
void replaceTableText(int slot, int index, const std::string& text) {
    char* copy = new char[text.size() + 1];
    std::memcpy(copy, text.c_str(), text.size() + 1);
    delete[] g_textTables[slot][index];
    g_textTables[slot][index] = copy;
}

// Slot 0 is the messages; the rest come from the list, such as category 145 for slot 2. The result
// -1 means the category fills no text table, and must be tested before it is used as an index.
int slotOfCategory(uint32_t category) {
    if (category == kCategoryMessages) return 0;
    for (const auto& c : kSlotCategories)
        if (c.category == category) return c.slot;
    return -1;
}

bool contains(const int* list, size_t n, int value) {
    for (size_t i = 0; i < n; ++i)
        if (list[i] == value) return true;
    return false;
}

// One option-text table as the overlay sees it: records of a fixed size with the id first,
// the number in use (re-armed from the text loader's count before each overlay) and the
// room it has.
struct OptionTableView {
    // Null until `armOptionViews` has run; `applyLanguageText` tests this to arm the views on
    // first use.
    uint8_t* records;
    size_t recordSize;
    size_t textSize;
    int count;
    int capacity;
    uint32_t& id(int i) { return *reinterpret_cast<uint32_t*>(records + recordSize * static_cast<size_t>(i)); }
    char* text(int i) { return reinterpret_cast<char*>(records + recordSize * static_cast<size_t>(i) + 4); }
};

// Indexed by category - 22, so the order here must stay that of the categories.
OptionTableView s_optionViews[3];  // categories 22, 23 and 24

void armOptionViews() {
    // The views step through the tables as raw bytes with the text 4 bytes after the id, so a
    // change of record layout has to stop the build here.
    static_assert(sizeof(OptionTextTemplate) == 260 && sizeof(LongOptionText) == 516);
    // The last record is kept free for the end marker: with room for 100 records the count is held
    // to 99, leaving index 99 for it. A negative count becomes 0.
    auto clampCount = [](int n, int capacity) { return n < 0 ? 0 : n > capacity - 1 ? capacity - 1 : n; };
    s_optionViews[0] = {reinterpret_cast<uint8_t*>(g_optionTextTemplatesB), sizeof(OptionTextTemplate),
                        sizeof g_optionTextTemplatesB[0].text,
                        clampCount(s_loadTextData.m_counts[19], kOptionTemplateBCapacity), kOptionTemplateBCapacity};
    s_optionViews[1] = {reinterpret_cast<uint8_t*>(g_optionTextTemplates), sizeof(OptionTextTemplate),
                        sizeof g_optionTextTemplates[0].text,
                        clampCount(s_loadTextData.m_counts[20], kOptionTemplateCapacity), kOptionTemplateCapacity};
    s_optionViews[2] = {reinterpret_cast<uint8_t*>(g_longOptionTexts), sizeof(LongOptionText),
                        sizeof g_longOptionTexts[0].text,
                        clampCount(s_loadTextData.m_counts[21], kLongOptionCapacity), kLongOptionCapacity};
}

// Tries three places in turn: the record at that position (only when byPosition is set), the
// record with that id, then a new record at the end. A position outside the count is therefore
// still looked up as an id. Returns 1 when a text was written.
int applyOptionText(OptionTableView& t, bool byPosition, int64_t index, const char* text, size_t length) {
    if (byPosition && index >= 0 && index < t.count) {
        copyBounded(t.text(static_cast<int>(index)), t.textSize, text, length);
        return 1;
    }
    // Ids are 32 bits wide. Keyed entries arrive with index -1 and are turned away here, before
    // the cast could make 0xffffffff of them.
    if (index < 0 || index > 0xffffffffLL) return 0;
    const uint32_t id = static_cast<uint32_t>(index);
    for (int i = 0; i < t.count; ++i)
        if (t.id(i) == id) {
            copyBounded(t.text(i), t.textSize, text, length);
            return 1;
        }
    // A new record also needs one after it for the end marker. With a capacity of 10, a count of 8
    // still takes one (record 8, marker in 9); at 9 the table is full.
    if (t.count >= t.capacity - 1) return 0;
    t.id(t.count) = id;
    copyBounded(t.text(t.count), t.textSize, text, length);
    ++t.count;
    // The new record has overwritten the old end marker, so the marker is set again one record
    // further on.
    t.id(t.count) = kOptionEndId;
    t.text(t.count)[0] = '\0';
    return 1;
}

// Offers each entry first to `applyLanguageText`, then to the status texts, then to the text
// tables. A category claimed by an earlier stage goes no further, even when its text was not used.
void applyEntry(uint32_t category, int64_t index, const char* text, size_t length, const char*, size_t, void* user) {
    int& applied = *static_cast<int*>(user);
    if (applyLanguageText(category, index, text, length, &applied)) return;
    if (!text || length < 1) return;
    if (category == kCategoryStatusTabs || category == kCategoryStatusLines || category == kCategoryStatusDetails) {
        if (applyStatusText(category, index, text, length)) ++applied;
        return;
    }
    const int slot = slotOfCategory(category);
    // Only rows the text loader already counted are replaced; the overlay adds none here. The test
    // for a negative index also drops keyed entries.
    if (slot < 0 || index < 0 || index >= s_loadTextData.m_counts[slot] || !g_textTables[slot]) return;
    std::string copy(text, length);
    // A text of the file holds no zero of its own; a copy ends at the first one it carries.
    copy.resize(std::strlen(copy.c_str()));
    if (slot == 0) {
        if (contains(kKeptMessages, std::size(kKeptMessages), static_cast<int>(index))) return;
        if (index == kTrimmedMessage) {
            if (length <= 4) return;
            // The search starts over after each cut, so "Ver.%d.%d" ends as "Ver". The length test
            // above looks at the text before it is cut.
            for (size_t at; (at = copy.find(".%d")) != std::string::npos;) copy.erase(at, 3);
        }
    }
    replaceTableText(slot, static_cast<int>(index), copy);
    ++applied;
}

struct MapWalk {
    LanguageTable* table;
};

// Runs once per file while loading. A map name overwrites the earlier one of the same map, while
// per-map names are appended with their duplicates and `findMapName` settles which one counts.
void readMapEntries(const LanguageEntry& e, void* user) {
    LanguageTable& t = *static_cast<MapWalk*>(user)->table;
    if (e.form != 0) return;
    if (e.category == kCategoryMapNames && e.index < kLanguageMapCount) {
        copyBounded(t.m_mapNames[e.index], kLanguageMapNameSize, e.text, e.textLength);
    } else if (e.category == kCategoryPerMapNames && e.index < kLanguageMapCount && e.second >= 1 &&
               e.second <= 65535 && e.third == 0 && t.m_perMapNames.size() < kPerMapNameCapacity) {
        LanguageTable::PerMapName n{};
        // Map in the upper half, number in the lower: map 3 with number 5 gives 0x00030005. The
        // range checks above keep the two halves from running into each other.
        n.key = e.index << 16 | e.second;
        copyBounded(n.text, sizeof n.text, e.text, e.textLength);
        t.m_perMapNames.push_back(n);
    }
}

struct VisitorCall {
    LanguageVisitor visit;
    void* user;
    int count;
};

void callVisitor(const LanguageEntry& e, void* user) {
    VisitorCall& c = *static_cast<VisitorCall*>(user);
    // Counted before the visitor is tested, so a null visitor simply counts the entries of a
    // buffer.
    ++c.count;
    if (c.visit)
        c.visit(e.category, e.form == 0 ? static_cast<int64_t>(e.index) : -1, e.text, e.textLength, e.key,
                e.keyLength, c.user);
}

// State of one fill: `seen` counts the matching entries and selects the element of `slots`,
// `placed` counts the names really stored.
struct SlotFill {
    LanguageTable* table;
    uint32_t mapKey;
    const int* slots;
    int count;
    int seen;
    int placed;
};

void fillSlot(const LanguageEntry& e, void* user) {
    SlotFill& f = *static_cast<SlotFill*>(user);
    if (e.form != 0 || e.category != kCategoryMapSlotNames || e.index != f.mapKey) return;
    // The position advances even when the slot turns out to be unusable, so later entries keep
    // their place. With slots {5, -1, 9} the first name goes to 5, the second is dropped and the
    // third goes to 9.
    const int i = f.seen++;
    if (i >= f.count || i >= kLanguageMapCount) return;
    const int slot = f.slots[i];
    if (slot < 0 || slot >= kLanguageMapCount) return;
    copyBounded(f.table->m_slotNames[slot], kLanguageMapNameSize, e.text, e.textLength);
    ++f.placed;
}

// A printf conversion starting at text[0] == '%'; its length, or 0 when there is none.
size_t conversionLength(const char* s) {
    // Steps over flags, width, precision and size modifier in printf's order; "%-5.2lf" gives 7.
    // The flag loop tests for the end of the text first, since `strchr` would also find the
    // terminating zero.
    size_t n = 1;
    while (s[n] && std::strchr("-+ #0", s[n])) ++n;
    if (s[n] == '*') ++n;
    else
        while (s[n] >= '0' && s[n] <= '9') ++n;
    if (s[n] == '.') {
        ++n;
        if (s[n] == '*') ++n;
        else
            while (s[n] >= '0' && s[n] <= '9') ++n;
    }
    // Longer modifiers stand before their own prefixes. Were "I" tried before "I64", "%I64d" would
    // stop at the '6' and not count as a conversion.
    for (const char* m : {"I64", "I32", "hh", "ll", "h", "l", "L", "w", "I", "z", "t", "j"}) {
        const size_t ml = std::strlen(m);
        if (std::strncmp(s + n, m, ml) == 0) {
            n += ml;
            break;
        }
    }
    if (!s[n] || !std::strchr("diouxXeEfgGaAcspn", s[n])) return 0;
    return n + 1;
}

// Two conversions with equal classes are taken as interchangeable by `formatGuard`.
struct ConversionClass {
    char kind;
    bool wide;
    bool operator==(const ConversionClass& o) const { return kind == o.kind && wide == o.wide; }
};

ConversionClass classify(const std::string& conv) {
    const char c = conv.back();
    // Only integers can be narrow here; floating-point and pointer kinds are set wide, so size
    // modifiers make no difference to them. "%5d" and "%u" fall in one class, "%lld" in another,
    // and "%c" counts as an integer.
    ConversionClass k{std::strchr("eEfgGaA", c) ? 'f' : std::strchr("spn", c) ? 'p' : 'i', false};
    k.wide = k.kind != 'i';
    for (const char* w : {"I64", "ll", "j", "L", "z", "t"})
        if (conv.find(w) != std::string::npos) k.wide = true;
    return k;
}

constexpr uint32_t kCategoryItemDescriptions = 68;
constexpr uint32_t kCategoryOptionsB = 22, kCategoryOptions = 23, kCategoryLongOptions = 24;

void applyItemDescriptionEntry(uint32_t category, int64_t index, const char* text, size_t length, const char*,
                               size_t, void* user) {
    if (category == kCategoryItemDescriptions) applyLanguageText(category, index, text, length, static_cast<int*>(user));
}

void applyOptionEntry(uint32_t category, int64_t index, const char* text, size_t length, const char*, size_t,
                      void* user) {
    if (category == kCategoryOptionsB || category == kCategoryOptions || category == kCategoryLongOptions ||
        category == kCategoryFontFaces)
        applyLanguageText(category, index, text, length, static_cast<int*>(user));
}

}  // namespace

// Keeps two results apart: `taken` says that the category belongs here and is returned, `written`
// says that a text was stored and raises the counter. An empty text is not taken, whatever its
// category.
int applyLanguageText(uint32_t category, int64_t index, const char* text, size_t length, int* applied) {
    int written = 0;
    int taken = 1;
    if (!text || length < 1) {
        taken = 0;
    } else if (category == kCategoryItemDescriptions) {
        // While the template count is 0 every index is refused, so descriptions take effect only
        // once templates are there.
        if (index >= 0 && index < g_itemTemplateCount && index < kItemTemplateCapacity) {
            ItemTemplate& t = itemTemplateTable()[index];
            copyBounded(reinterpret_cast<char*>(t.b + kTplDescription), kItemDescriptionSize, text, length);
            written = 1;
        }
    } else if (category == kCategoryOptionsB || category == kCategoryOptions || category == kCategoryLongOptions) {
        if (s_optionViews[0].records == nullptr) armOptionViews();
        // Only category 24 addresses its records by position first; 22 and 23 go by id alone.
        written = applyOptionText(s_optionViews[category - kCategoryOptionsB], category == kCategoryLongOptions,
                                  index, text, length);
    } else if (category == kCategoryFontFaces) {
        // Font faces are numbered from 1 in the file, so entry 1 fills name 0 and entry 4 fills
        // name 3.
        if (index >= 1 && index <= 4) {
            copyBounded(g_fontFaceNames[index - 1], sizeof g_fontFaceNames[0], text, length);
            written = 1;
        }
    } else {
        taken = 0;
    }
    if (written && applied) ++*applied;
    return taken;
}

// Walks the text and the expected list in step. With "%s|%d", the text "%d: %s %d" becomes "%s: %d
// " with the third conversion dropped. A text with fewer conversions than the list gains none. On
// false, `out` may hold a partial result, so use it only on true.
bool formatGuard(const char* text, const char* expected, std::string& out) {
    if (!text || !expected) return false;
    out.clear();
    const char* next = expected;
    // An empty list means that no conversion is expected, so each one in the text is dropped.
    bool listUsedUp = !*expected;
    for (const char* p = text; *p;) {
        // "%%" is printf's literal percent, as the formatter reads it: its second '%' starts nothing.
        if (p[0] == '%' && p[1] == '%') {
            if (out.size() + 2 > kGuardTextMax) return false;
            out += "%%";
            p += 2;
            continue;
        }
        size_t n = *p == '%' ? conversionLength(p) : 0;
        if (n == 0) {
            if (out.size() + 1 > kGuardTextMax) return false;
            out.push_back(*p++);
            continue;
        }
        const std::string translated(p, n);
        p += n;
        if (listUsedUp) continue;
        const char* bar = std::strchr(next, '|');
        const size_t expectedLength = bar ? static_cast<size_t>(bar - next) : std::strlen(next);
        if (expectedLength > kGuardConversionMax) return false;
        const std::string want(next, expectedLength);
        if (bar) next = bar + 1;
        else listUsedUp = true;
        // A conversion of the right class keeps its translated form, so "%5d" survives where "%d"
        // is expected. An empty list element, as in "%s||%d", removes the conversion at its place.
        const std::string& written = !want.empty() && classify(translated) == classify(want) ? translated : want;
        if (out.size() + written.size() > kGuardTextMax) return false;
        out += written;
    }
    return true;
}

int LanguageTable::forEachEntryInBuffer(const std::vector<uint8_t>& buffer, LanguageVisitor visit, void* user) {
    VisitorCall call{visit, user, 0};
    walkLanguageFile(buffer, callVisitor, &call);
    return call.count;
}

int LanguageTable::forEachEntry(LanguageVisitor visit, void* user) const {
    return forEachEntryInBuffer(m_main, visit, user) + forEachEntryInBuffer(m_custom, visit, user);
}

int LanguageTable::load(const char* path) {
    std::vector<uint8_t> main, custom;
    // A main file that cannot be read also empties the table, so no names of an earlier load stay
    // behind.
    if (!readLanguageFile(path, main)) {
        release();
        return 0;
    }
    // The custom file is optional: the second path is tried when the first fails, and the load
    // goes on whatever comes of it.
    if (!readLanguageFile("language/japanese_custom.llt", custom))
        readLanguageFile("data/language/japanese_custom.llt", custom);
    return loadBuffers(std::move(main), std::move(custom));
}

int LanguageTable::loadBuffers(std::vector<uint8_t> main, std::vector<uint8_t> custom) {
    release();
    if (main.empty()) return 0;
    m_main = std::move(main);
    m_custom = std::move(custom);
    MapWalk walk{this};
    // The custom file must be walked second: its map names overwrite those of the main file, and
    // its per-map names land at the end of the list, where `findMapName` looks first.
    walkLanguageFile(m_main, readMapEntries, &walk);
    walkLanguageFile(m_custom, readMapEntries, &walk);
    return 1;
}

// Empties only what the table itself holds; texts already copied into the text tables, option
// tables and font names stay as they are.
void LanguageTable::release() {
    m_main.clear();
    m_main.shrink_to_fit();
    m_custom.clear();
    m_custom.shrink_to_fit();
    m_applied = 0;
    std::memset(m_mapNames, 0, sizeof m_mapNames);
    std::memset(m_slotNames, 0, sizeof m_slotNames);
    m_perMapNames.clear();
}

int LanguageTable::applyToTextTables() {
    int applied = 0;
    // Sets the counts back to what the text loader reported, so records appended by an earlier
    // overlay are not counted as loaded ones.
    armOptionViews();
    restartStatusTextLists();
    forEachEntry(applyEntry, &applied);
    // Runs after the walk so that it sees the final texts. It checks the listed texts whether or
    // not the language files replaced them, and its rewrites are not part of the returned number.
    for (int g = 0; g < g_formatGuardGroupCount; ++g) {
        const FormatGuardGroup& group = g_formatGuardGroups[g];
        for (int i = 0; i < group.count; ++i) {
            const int number = group.numbers[i];
            std::string guarded;
            if (group.table == kGuardStatusInfoTable) {
                if (number >= kStatusInfoTextCount) continue;
                std::string& old = g_statusInfoTexts[number];
                if (old.find('%') != std::string::npos && formatGuard(old.c_str(), group.conversions, guarded))
                    old = guarded;
                continue;
            }
            if (contains(kUnguardedMessages, std::size(kUnguardedMessages), number)) continue;
            if (number >= s_loadTextData.m_counts[0] || !g_textTables[0]) continue;
            const char* old = g_textTables[0][number];
            if (!old || !std::strchr(old, '%')) continue;
            // The guarded text is built in its own string first, because `replaceTableText` frees
            // the array that `old` points to.
            if (formatGuard(old, group.conversions, guarded)) replaceTableText(0, number, guarded);
        }
    }
    m_applied = applied;
    return applied;
}

int LanguageTable::applyItemDescriptions() {
    int applied = 0;
    forEachEntry(applyItemDescriptionEntry, &applied);
    return applied;
}

int LanguageTable::applyOptionTexts() {
    int applied = 0;
    armOptionViews();
    forEachEntry(applyOptionEntry, &applied);
    return applied;
}

const char* LanguageTable::getMapName(int map) const {
    // An unnamed map gives null rather than an empty string.
    if (m_main.empty() || map < 0 || map >= kLanguageMapCount || !m_mapNames[map][0]) return nullptr;
    return m_mapNames[map];
}

void LanguageTable::clearMapSlotNames() { std::memset(m_slotNames, 0, sizeof m_slotNames); }

int LanguageTable::fillMapSlotNames(uint32_t mapKey, const int* slots, int count) {
    clearMapSlotNames();
    // One fill serves both walks, so the custom file's matching entries go on from the position
    // the main file reached.
    SlotFill fill{this, mapKey, slots, count, 0, 0};
    walkLanguageFile(m_main, fillSlot, &fill);
    walkLanguageFile(m_custom, fillSlot, &fill);
    return fill.placed;
}

const char* LanguageTable::getMapSlotName(int slot) const {
    if (slot < 0 || slot >= kLanguageMapCount || !m_slotNames[slot][0]) return nullptr;
    return m_slotNames[slot];
}

const char* LanguageTable::findMapName(int map, int id) const {
    if (map < 0 || map > kLanguageMapCount - 1 || id < 0 || id > 65534) return nullptr;
    // Ids count from 0 but are stored from 1, so id 4 on map 3 is found under 0x00030005.
    const uint32_t key = static_cast<uint32_t>(map) << 16 | static_cast<uint32_t>(id + 1);
    // Searched from the end so that the last entry read wins; an empty text is passed over in
    // favour of an earlier one.
    for (auto it = m_perMapNames.rbegin(); it != m_perMapNames.rend(); ++it)
        if (it->key == key && it->text[0]) return it->text;
    return nullptr;
}

void resetLanguageTable() {
    s_languageTable.release();
    resetStatusTexts();
}

const char* LanguageTable::getKeyedText(uint32_t category, int64_t key, int number) const {
    const std::string* text = nullptr;
    // An index out of range leaves `text` null, which the last line turns into a null result.
    auto entry = [&](const auto& list, int i) {
        if (i >= 0 && i < static_cast<int>(list.size())) text = &list[static_cast<size_t>(i)];
    };
    switch (category) {
    case kCategoryStatusTabs:
        // The low 12 bits must be 2: key 12290 is 3 x 4096 + 2 and gives slot 3.
        if (key >= 0 && (key & 0xfff) == 2) {
            // The slot is bits 12-15, as the overlay stored it.
            const int slot = static_cast<int>((key >> 12) & 15);
            entry(g_statusTabTexts, slot >= 1 && slot <= 7 ? slot : -1);
        }
        break;
    case kCategoryStatusLines:
        if (key == kStatusLineInfo) entry(g_statusInfoTexts, number);
        else if (key == kStatusLineStat) entry(g_statusStatTexts, number);
        else if (key == kStatusLineTitle) entry(g_statusTitleTexts, number);
        break;
    case kCategoryStatusDetails:
        if (key >= 0 && key < kStatusDetailTextCount) entry(g_statusDetailTexts, static_cast<int>(key));
        break;
    default: break;
    }
    // The pointer belongs to the stored string and holds only until that string is changed.
    return text && !text->empty() ? text->c_str() : nullptr;
}
