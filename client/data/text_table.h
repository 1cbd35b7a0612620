#pragma once
// The numbered text tables every user-visible text comes from, loaded once at start-up
// from "data/textData.dat" and "data/nameFilter.dat", with the help texts, the font face
// names and the option-text templates stored in the same file, and the text dictionary of
// "textData2.dat".
#include <cstdarg>
#include <cstddef>
#include <cstdint>

class LanguageTable;
class TextFileReader;

constexpr int kTextCountSlots = 26;
constexpr int kMessageSlot = 0;
constexpr int kJobNameSlot = 5;
constexpr int kForbiddenWordSlot = 9;
constexpr int kNameFilterSlot = 10;
constexpr uint32_t kTextDataEndMarker = 0x12345678;
constexpr uint32_t kEmbeddedTextMax = 0x100000;
constexpr int kRecord86Max = 100;
constexpr int kRecord66Max = 99;
constexpr int kOptionTemplateCapacity = 512;
constexpr int kOptionTemplateBCapacity = 1060;
constexpr int kLongOptionCapacity = 256;
constexpr uint32_t kOptionEndId = 0xffff;
// The message table must hold at least this many texts for the label pointers.
constexpr int kMessageTableMinimum = 1874;

// The slots of "textData.dat" in the order its string tables are stored.
inline constexpr int kStoredTableSlots[19] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 13, 14, 23, 24, 25, 17, 16};

class CLoadTextData {
public:
    CLoadTextData();
    ~CLoadTextData();
    CLoadTextData(const CLoadTextData&) = delete;
    CLoadTextData& operator=(const CLoadTextData&) = delete;

    // The whole text start-up: the tables, then the language file over them with the
    // dictionary and the guide, then the label pointers; 0 when the client must stop.
    int load();
    // "textData.dat" and "nameFilter.dat" only.
    int loadTables();
    // Frees every text and table of the string slots.
    void release();

    int32_t m_counts[kTextCountSlots] = {};
};

extern CLoadTextData s_loadTextData;
// Text n of slot s is g_textTables[s][n], for n below s_loadTextData.m_counts[s].
extern char** g_textTables[kTextCountSlots];
extern char* g_helpText;
extern char* g_oxQuizHelpText;
extern char* g_wordQuizHelpText;
extern char g_fontFaceNames[4][64];

struct OptionTextTemplate {
    uint32_t id;
    char text[256];
};
struct LongOptionText {
    uint32_t id;
    char text[512];
};
extern OptionTextTemplate g_optionTextTemplates[kOptionTemplateCapacity];
extern OptionTextTemplate g_optionTextTemplatesB[kOptionTemplateBCapacity];
extern LongOptionText g_longOptionTexts[kLongOptionCapacity];
extern const char* g_statNameLabels[7];
extern const char* g_attributeCaptions[40];

// One stored string table: a u32 count into the slot, then the texts. Never null when the
// count is above 0; every entry is a terminated text.
char** readStringTable(TextFileReader& reader, int slot);
// A length-prefixed text (1..kEmbeddedTextMax bytes) that a loose file of the given name in
// the working folder replaces. 0 when the stored text is malformed.
int readEmbeddedText(TextFileReader& reader, char** text, const char* looseFile);

// Text n of a slot, or null when the slot has no such text.
const char* tableText(int slot, int number);
// Text n of the message table, or null.
const char* messageText(int number);

// Whether a text used as a printf format asks for exactly the arguments a caller passes:
// `conversions` lists them in order, 'd' for an int (d i u x X o c), 'l' for a 64-bit
// integer (I64d, lld, ...), 's' for a text, 'f' for a double, 'p' for a pointer. "%%" asks
// for nothing; widths and precisions given as '*' are refused.
bool formatAccepts(const char* format, const char* conversions);
// Formats message n with the arguments when its conversions match them; otherwise the
// text is copied as it stands (or "#n" when there is none). Always terminated.
int formatMessage(char* out, size_t size, int number, const char* conversions, ...);
// The same for a text that is not a message number (a format a caller keeps); a null text
// gives an empty one.
int formatText(char* out, size_t size, const char* text, const char* conversions, ...);
// The same with the arguments as a list.
int formatTextV(char* out, size_t size, const char* text, const char* conversions, va_list args);

// Installs the message texts and the text frame's descrambler where the data loaders take
// them from.
void installTextSources();

class TextDictionary {
public:
    ~TextDictionary() { clear(); }
    int load(const char* path);
    const char* find(const char* key) const;
    // Keyed language entries of category 1 replace the values of their keys: the main file's,
    // then the custom file's, so that the custom text wins.
    int applyLanguage(const LanguageTable& language);
    void clear();

    char** m_keys = nullptr;
    char** m_values = nullptr;
    int m_count = 0;
    int m_replaced = 0;
};
extern TextDictionary s_textDictionary;

// Tests: frees every text and returns the counts, templates and labels to their start, with
// the language file and the guide that the load reads over them.
void resetTextTables();
