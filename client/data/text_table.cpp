/*
 * Fills the numbered text tables from disk, lays localized texts over them, and hands texts out by
 * slot and number, raw or formatted. load() runs loadTables(), then the language, dictionary and
 * guide overlays, and sets the label pointers last, since those point into the message table. The
 * tables and their counts are globals shared by these functions: a string slot's pointer array and
 * its entry in m_counts must change together, because lookup and freeing both rely on the count.
 * The formatting functions check a text's conversions against the caller's argument list before
 * using it as a printf format.
 */
#include "client/data/text_table.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "client/data/data_messages.h"
#include "client/data/guide_table.h"
#include "client/data/item_option_texts.h"
#include "client/data/language_overlay.h"
#include "client/data/language_table.h"
#include "client/data/text_file.h"
#include "engine/core/byte_order.h"
#include "engine/core/error_box.h"
#include "engine/core/file.h"
#include "engine/core/folders.h"
#include "platform/fs.h"
#include "platform/msgbox.h"

CLoadTextData s_loadTextData;
char** g_textTables[kTextCountSlots];
char* g_helpText;
char* g_oxQuizHelpText;
char* g_wordQuizHelpText;
char g_fontFaceNames[4][64];
OptionTextTemplate g_optionTextTemplates[kOptionTemplateCapacity];
OptionTextTemplate g_optionTextTemplatesB[kOptionTemplateBCapacity];
LongOptionText g_longOptionTexts[kLongOptionCapacity];
// These and g_attributeCaptions borrow pointers from the message table. They go stale when that
// slot is freed or one of their texts is replaced, so they must be set again afterwards.
const char* g_statNameLabels[7];
const char* g_attributeCaptions[40];
TextDictionary s_textDictionary;

namespace {

constexpr const char* kLanguageFile = "language/japanese.llt";
// One entry of each table is kept back for the end marker, which leaves at most 511 templates and
// 255 long texts.
constexpr int kOptionTemplateMax = kOptionTemplateCapacity - 1;
constexpr int kLongOptionMax = kLongOptionCapacity - 1;
constexpr size_t kOptionRecordSize = 260;
constexpr size_t kLongOptionRecordSize = 516;
constexpr size_t kRecord86Size = 86;
constexpr size_t kRecord66Size = 66;
static_assert(kOptionRecordSize == 4 + sizeof(OptionTextTemplate::text));
static_assert(kLongOptionRecordSize == 4 + sizeof(LongOptionText::text));

bool s_constructed = false;
uint8_t s_records86[kRecord86Max][kRecord86Size];
// One row more than the largest count, so the 0xffff end mark still fits after 99 records.
uint8_t s_records66[kRecord66Max + 1][kRecord66Size];

void freeTable(int slot) {
    if (!g_textTables[slot]) return;
    // The slot's current count tells how many texts to free, so this must run before m_counts
    // changes.
    for (int i = 0; i < s_loadTextData.m_counts[slot]; ++i) delete[] g_textTables[slot][i];
    delete[] g_textTables[slot];
    g_textTables[slot] = nullptr;
}

int countUntilEnd(const OptionTextTemplate* table, int capacity) {
    int n = 0;
    while (n < capacity - 1 && table[n].id != kOptionEndId) ++n;
    return n;
}

// Goes back to the start folder when it goes out of scope, whatever path the load takes.
struct StartFolderGuard {
    ~StartFolderGuard() { plat::setCurrentFolder(s_startDir); }
};

bool enterDataFolder() {
    plat::setCurrentFolder(s_startDir);
    return plat::setCurrentFolder("data");
}

int readU32(TextFileReader& reader, uint32_t& value) {
    uint8_t b[4];
    if (!reader.read(b, 4, 1)) return 0;
    value = readU32LE(b);
    return 1;
}

int readOptionTemplates(TextFileReader& reader) {
    uint32_t word = 0;
    // With no positive count the templates already in the table stay, and this counts as success.
    if (!readU32(reader, word) || static_cast<int32_t>(word) <= 0) return 1;
    const int count = word > kOptionTemplateMax ? kOptionTemplateMax : static_cast<int>(word);
    int entries = countUntilEnd(g_optionTextTemplates, kOptionTemplateCapacity);
    uint8_t record[kOptionRecordSize];
    for (int i = 0; i < count; ++i) {
        if (!reader.read(record, kOptionRecordSize, 1)) return 0;
        const uint32_t id = readU32LE(record);
        bool known = false;
        for (int e = 0; e < entries && !known; ++e) known = g_optionTextTemplates[e].id == id;
        // An id already present keeps its text, so the first of duplicate ids wins. The record has
        // been read by then, which keeps the cursor on a record boundary.
        if (known || entries >= kOptionTemplateMax) continue;
        OptionTextTemplate& t = g_optionTextTemplates[entries++];
        t.id = id;
        const size_t n = strnlen(reinterpret_cast<const char*>(record + 4), sizeof t.text - 1);
        std::memcpy(t.text, record + 4, n);
        t.text[n] = 0;
    }
    g_optionTextTemplates[entries] = OptionTextTemplate{kOptionEndId, {}};
    return 1;
}

int readLongOptionTexts(TextFileReader& reader) {
    uint32_t word = 0;
    int count = 0;
    if (readU32(reader, word) && static_cast<int32_t>(word) > 0)
        count = word > kLongOptionMax ? kLongOptionMax : static_cast<int>(word);
    s_loadTextData.m_counts[21] = count;
    uint8_t record[kLongOptionRecordSize];
    for (int i = 0; i < count; ++i) {
        if (!reader.read(record, kLongOptionRecordSize, 1)) return 0;
        LongOptionText& t = g_longOptionTexts[i];
        t.id = readU32LE(record);
        std::memcpy(t.text, record + 4, sizeof t.text);
        t.text[sizeof t.text - 1] = 0;
    }
    g_longOptionTexts[count] = LongOptionText{kOptionEndId, {}};
    return 1;
}

// The blocks carry no offsets, so these reads must keep the stored order: 86-byte records, one
// word, templates, long texts, 66-byte records.
int readRecordBlocks(TextFileReader& reader) {
    uint32_t word = 0;
    int count = 0;
    if (readU32(reader, word) && word <= kRecord86Max) count = static_cast<int>(word);
    s_loadTextData.m_counts[18] = count;
    if (count && !reader.read(s_records86, kRecord86Size, static_cast<size_t>(count))) return 0;
    if (!readU32(reader, word)) return 0;  // reserved, value unused
    if (!readOptionTemplates(reader)) return 0;
    s_loadTextData.m_counts[20] = countUntilEnd(g_optionTextTemplates, kOptionTemplateCapacity);
    if (!readLongOptionTexts(reader)) return 0;
    count = 0;
    if (readU32(reader, word) && static_cast<int32_t>(word) > 0)
        count = word > kRecord66Max ? kRecord66Max : static_cast<int>(word);
    s_loadTextData.m_counts[15] = count;
    if (count && !reader.read(s_records66, kRecord66Size, static_cast<size_t>(count))) return 0;
    writeU16LE(s_records66[count], 0xffff);
    return 1;
}

void setLabelPointers() {
    // The highest message number used below is 1873 (1871 + 2), hence the minimum of 1874; with a
    // shorter table no pointer is set.
    if (s_loadTextData.m_counts[kMessageSlot] < kMessageTableMinimum) return;
    char** m = g_textTables[kMessageSlot];
    // The stat names in the server's stat order (Strength, Agility, Health, Wisdom, Knowledge,
    // Charisma, Luck); the message table keeps them in another (Wisdom 73, Knowledge 76, as
    // the status page and the item requirement lines name them too).
    static const int kStatNameTexts[7] = {71, 75, 72, 73, 76, 74, 77};
    for (int i = 0; i < 7; ++i) g_statNameLabels[i] = m[kStatNameTexts[i]];
    g_attributeCaptions[0] = m[1255];
    for (int i = 0; i < 4; ++i) g_attributeCaptions[21 + i] = m[1613 + i];
    for (int i = 0; i < 4; ++i) g_attributeCaptions[26 + i] = m[1607 + i];
    for (int i = 0; i < 3; ++i) g_attributeCaptions[30 + i] = m[1871 + i];
}

// The option tables start with the built-in texts, which the file extends or replaces.
void emptyOptionTables() { installDefaultOptionTexts(); }
// The initializer does the install during static initialization, so the built-in texts are there
// without a call to load().
[[maybe_unused]] const bool s_optionTablesStarted = (emptyOptionTables(), true);

const char* dataSourceText(int number) { return messageText(number); }

}  // namespace

CLoadTextData::CLoadTextData() {
    // s_constructed is constant-initialized, so it already holds false when the global
    // s_loadTextData above it is built. It is never cleared: a second object shows the message,
    // yet is still constructed.
    if (s_constructed) plat::messageBox("CLoadTextData class already defined", "error", 0);
    s_constructed = true;
}

CLoadTextData::~CLoadTextData() { release(); }

void CLoadTextData::release() {
    for (int slot = 0; slot < kTextCountSlots; ++slot) freeTable(slot);
    std::memset(m_counts, 0, sizeof m_counts);
}

char** readStringTable(TextFileReader& reader, int slot) {
    freeTable(slot);
    uint32_t word = 0;
    readU32(reader, word);
    // Each stored text takes at least its two length bytes, so a count beyond that is a
    // damaged file; the table is cut to what the file can hold.
    size_t count = word;
    // With 100 bytes left, a stored count of 5000 becomes 50.
    if (count > reader.remaining() / 2) count = reader.remaining() / 2;
    s_loadTextData.m_counts[slot] = static_cast<int32_t>(count);
    if (count == 0) return g_textTables[slot] = nullptr;
    char** table = new char*[count];
    for (size_t i = 0; i < count; ++i) {
        uint8_t b[2];
        uint16_t length = 0;
        if (reader.read(b, 2, 1)) length = readU16LE(b);
        char* text = new char[size_t{length} + 1];
        // An empty text, or one cut off by the end of the file, becomes an empty string rather
        // than null, so each index below the count can be used.
        if (length == 0 || !reader.read(text, length, 1)) length = 0;
        text[length] = 0;
        table[i] = text;
    }
    return g_textTables[slot] = table;
}

int readEmbeddedText(TextFileReader& reader, char** text, const char* looseFile) {
    delete[] *text;
    *text = nullptr;
    uint32_t length = 0;
    // The length is checked before the allocation, so a damaged length word cannot ask for
    // gigabytes.
    if (!readU32(reader, length) || length < 1 || length > kEmbeddedTextMax) return 0;
    char* stored = new char[length + 1];
    if (!reader.read(stored, length, 1)) {
        delete[] stored;
        return 0;
    }
    stored[length] = 0;
    *text = stored;
    std::vector<uint8_t> loose;
    // The loose file is looked up in the current folder, which is "data" during loadTables(). The
    // stored text is read either way, which moves the cursor on to the next block, and it stays in
    // use if the loose file cannot be read or held in memory.
    if (plat::fileExists(looseFile) && plat::readWholeFile(looseFile, loose)) {
        char* replaced = new (std::nothrow) char[loose.size() + 1];
        if (replaced) {
            if (!loose.empty()) std::memcpy(replaced, loose.data(), loose.size());
            replaced[loose.size()] = 0;
            delete[] *text;
            *text = replaced;
        }
    }
    return 1;
}

int CLoadTextData::loadTables() {
    StartFolderGuard back;
    if (!enterDataFolder()) return 0;
    TextFileReader reader;
    if (!reader.open("textData.dat")) return 0;
    // Slot 17 is stored before 16, and slot 10 is not in the list because nameFilter.dat fills it
    // below.
    for (int slot : kStoredTableSlots) readStringTable(reader, slot);
    if (!readEmbeddedText(reader, &g_helpText, "help_japan.dat")) return 0;
    if (!readEmbeddedText(reader, &g_oxQuizHelpText, "oxQuizHelp_japan.dat")) return 0;
    if (!readEmbeddedText(reader, &g_wordQuizHelpText, "wordQuizHelp_japan.dat")) return 0;
    if (!reader.read(g_fontFaceNames, sizeof g_fontFaceNames, 1)) return 0;
    for (auto& face : g_fontFaceNames) face[sizeof face - 1] = 0;
    if (!readRecordBlocks(reader)) return 0;
    // The marker follows the last block, so a wrong value here shows that the file is damaged or
    // that the reads before it fell out of step.
    uint32_t marker = 0;
    if (!readU32(reader, marker) || marker != kTextDataEndMarker) return 0;
    reader.close();
    // These templates are not read from the file; their count comes from the end entry of the
    // table in memory.
    m_counts[19] = countUntilEnd(g_optionTextTemplatesB, kOptionTemplateBCapacity);
    m_counts[22] = 0;

    if (!reader.open("nameFilter.dat")) return 0;
    readStringTable(reader, kNameFilterSlot);
    return 1;
}

int CLoadTextData::load() {
    const int result = loadTables();
    if (result) {
        // The localized texts lie over the tables; without a language file the tables stand,
        // and the dictionary and the guide (shown only in a localized client) are not wanted.
        StartFolderGuard back;
        // loadTables() has gone back to the start folder, so the data folder is entered again. A
        // missing overlay file does not change result.
        if (enterDataFolder() && s_languageTable.load(kLanguageFile)) {
            s_languageTable.applyToTextTables();
            if (s_textDictionary.load("textData2.dat")) s_textDictionary.applyLanguage(s_languageTable);
            if (s_guideTable.load("guideSystemLevelQuest.dat")) {
                s_guideTable.loadFieldInfo("fieldInfo.dat");
                s_guideTable.applyLanguage(s_languageTable);
            }
        }
    }
    // Only now: the overlay frees the texts it replaces, and the labels show its texts.
    setLabelPointers();
    plat::setCurrentFolder(s_startDir);
    return result;
}

const char* tableText(int slot, int number) {
    if (slot < 0 || slot >= kTextCountSlots || !g_textTables[slot]) return nullptr;
    if (number < 0 || number >= s_loadTextData.m_counts[slot]) return nullptr;
    // The text stays owned by the table, and the pointer is good only until that text is replaced
    // or freed.
    return g_textTables[slot][number];
}

const char* messageText(int number) { return tableText(kMessageSlot, number); }

bool formatAccepts(const char* format, const char* conversions) {
    if (!format || !conversions) return false;
    // Format and list are walked side by side. For "%5.2f of %I64d" with "fl", the width and
    // precision are skipped and f matches 'f'; then I64 turns kind into 'l', which matches 'l',
    // and both end together.
    const char* want = conversions;
    for (const char* p = format; *p; ++p) {
        if (*p != '%') continue;
        ++p;
        if (*p == '%') continue;
        while (*p && std::strchr("-+ #0", *p)) ++p;
        while (*p >= '0' && *p <= '9') ++p;
        if (*p == '.') {
            ++p;
            while (*p >= '0' && *p <= '9') ++p;
        }
        if (*p == '*') return false;
        char kind = 'd';
        if (p[0] == 'I' && p[1] == '6' && p[2] == '4') {
            p += 3;
            kind = 'l';
        } else if (p[0] == 'l' && p[1] == 'l') {
            p += 2;
            kind = 'l';
        } else if (*p == 'h' || *p == 'l') {
            ++p;
        }
        switch (*p) {
            case 'd': case 'i': case 'u': case 'x': case 'X': case 'o': case 'c': break;
            // A 64-bit length goes only with integers: before s, f or p it turns kind into 0, so
            // "%lls" is refused.
            case 's': kind = kind == 'd' ? 's' : 0; break;
            case 'f': case 'g': case 'e': case 'G': case 'E': kind = kind == 'd' ? 'f' : 0; break;
            case 'p': kind = kind == 'd' ? 'p' : 0; break;
            default: return false;  // %n, a cut-off conversion and anything unknown
        }
        // Once the list has run out, *want is 0 and matches no kind, so an extra conversion is
        // refused here; a left-over argument is refused by the final test.
        if (!kind || *want != kind) return false;
        ++want;
    }
    return *want == 0;
}

namespace {

int formatCheckedV(char* out, size_t size, const char* text, const char* conversions, va_list args) {
    // On a mismatch the text goes through "%s", so its percent signs are printed as they are and
    // no argument is read.
    if (!formatAccepts(text, conversions)) return std::snprintf(out, size, "%s", text);
    // Our own builds of the C library read I64 as a length the same way as ll.
    std::string format;
    for (const char* p = text; *p; ++p) {
        if (p[0] == 'I' && p[1] == '6' && p[2] == '4') {
            format += "ll";
            p += 2;
        } else {
            format += *p;
        }
    }
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    // The result is the full length the text needs, so it can reach or exceed size when the output
    // was cut.
    return std::vsnprintf(out, size, format.c_str(), args);
#pragma GCC diagnostic pop
}

}  // namespace

int formatMessage(char* out, size_t size, int number, const char* conversions, ...) {
    if (!out || size == 0) return 0;
    const char* text = messageText(number);
    if (!text) return std::snprintf(out, size, "#%d", number);
    va_list args;
    va_start(args, conversions);
    const int n = formatCheckedV(out, size, text, conversions, args);
    va_end(args);
    return n;
}

int formatTextV(char* out, size_t size, const char* text, const char* conversions, va_list args) {
    if (!out || size == 0) return 0;
    if (!text) {
        out[0] = '\0';
        return 0;
    }
    va_list copy;
    // The list is copied because vsnprintf leaves the one it is given unusable, and args belongs
    // to the caller.
    va_copy(copy, args);
    const int n = formatCheckedV(out, size, text, conversions, copy);
    va_end(copy);
    return n;
}

int formatText(char* out, size_t size, const char* text, const char* conversions, ...) {
    va_list args;
    va_start(args, conversions);
    const int n = formatTextV(out, size, text, conversions, args);
    va_end(args);
    return n;
}

void installTextSources() {
    setDataMessageSource(dataSourceText);
    setDataTableTextSource(tableText);
}

int TextDictionary::load(const char* path) {
    clear();
    uint8_t* data = nullptr;
    size_t size = 0, start = 0;
    if (!loadTextFile(path, &data, &size, &start)) return 0;
    const uint32_t header = readU32LE(data + 8), pairs = readU32LE(data + 16);
    // Only the frame form with its body at 16 is accepted. Both words lie within the 24 bytes that
    // loadTextFile guarantees, so they can be read before this check.
    if (start != 16 || header <= 3 || pairs < 1 || pairs > 200000) {
        delete[] data;
        return 0;
    }
    m_keys = new char*[pairs]();
    m_values = new char*[pairs]();
    // The header length counts from offset 16 and takes in the 4-byte pair count, so a header of 4
    // puts the first text at 20.
    uint64_t at = 16 + uint64_t{header};
    auto text = [&](char*& into) {
        if (at + 4 > size) return false;
        const int32_t length = readI32LE(data + at);
        at += 4;
        if (length < 0 || at + static_cast<uint64_t>(length) > size) return false;
        // A stored text may hold a zero before its stated length. Only the part before the zero is
        // kept, but the position moves by the whole length, which is why the copy goes back by
        // length.
        const size_t n = strnlen(reinterpret_cast<const char*>(data + at), static_cast<size_t>(length));
        at += static_cast<uint64_t>(length);
        if (n == 0) return false;
        into = new char[n + 1];
        std::memcpy(into, data + at - length, n);
        into[n] = 0;
        return true;
    };
    while (m_count < static_cast<int>(pairs)) {
        char* key = nullptr;
        char* value = nullptr;
        // A pair is kept only whole. The first bad or empty text ends the load, and the pairs
        // before it stay in use.
        const bool ok = text(key) && text(value);
        if (!ok) {
            delete[] key;
            delete[] value;
            break;
        }
        m_keys[m_count] = key;
        m_values[m_count] = value;
        ++m_count;
    }
    delete[] data;
    if (m_count == 0) clear();
    return m_count > 0;
}

const char* TextDictionary::find(const char* key) const {
    if (!key) return nullptr;
    for (int i = 0; i < m_count; ++i)
        if (std::strcmp(m_keys[i], key) == 0) return m_values[i];
    return nullptr;
}

int TextDictionary::applyLanguage(const LanguageTable& language) {
    m_replaced = 0;
    if (m_count == 0) return 0;
    language.forEachEntry(
        [](uint32_t category, int64_t index, const char* text, size_t textLength, const char* key, size_t keyLength,
           void* context) {
            auto* self = static_cast<TextDictionary*>(context);
            // Only entries named by key count here: category 1 with a negative index. A text of
            // length 0 or 1 changes nothing.
            if (category != 1 || index >= 0 || !key || textLength <= 1) return;
            const std::string wanted(key, strnlen(key, keyLength < 511 ? keyLength : 511));
            for (int i = 0; i < self->m_count; ++i) {
                if (wanted != self->m_keys[i]) continue;
                const size_t n = strnlen(text, textLength);
                char* value = new char[n + 1];
                std::memcpy(value, text, n);
                value[n] = 0;
                // The old value is freed, which ends any pointer that find() gave out for this
                // key.
                delete[] self->m_values[i];
                self->m_values[i] = value;
                ++self->m_replaced;
                break;
            }
        },
        this);
    return m_replaced;
}

// This also works on an empty dictionary, since deleting null does nothing; m_count covers only
// complete pairs.
void TextDictionary::clear() {
    for (int i = 0; i < m_count; ++i) {
        delete[] m_keys[i];
        delete[] m_values[i];
    }
    delete[] m_keys;
    delete[] m_values;
    m_keys = m_values = nullptr;
    m_count = m_replaced = 0;
}

void resetTextTables() {
    s_loadTextData.release();
    for (char** t : {&g_helpText, &g_oxQuizHelpText, &g_wordQuizHelpText}) {
        delete[] *t;
        *t = nullptr;
    }
    std::memset(g_fontFaceNames, 0, sizeof g_fontFaceNames);
    emptyOptionTables();
    // release() has freed the message texts these pointed to, so they are cleared with them.
    for (auto& l : g_statNameLabels) l = nullptr;
    for (auto& c : g_attributeCaptions) c = nullptr;
    s_textDictionary.clear();
    resetLanguageTable();
    resetGuideTable();
}
