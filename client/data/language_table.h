#pragma once
// The language table: the localized texts of "language/japanese.llt" and, applied after it
// so that its entries win, "language/japanese_custom.llt". It overlays the text tables and
// the font face names at start-up (with a guard that keeps every translated printf format
// in step with what the code passes), and holds the localized map names and the names of
// things placed on each map. Both files stay in memory so that later loaders can walk them.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

constexpr int kLanguageMapCount = 2048;
constexpr int kLanguageMapNameSize = 64;
constexpr int kPerMapNameCapacity = 8192;
constexpr int kPerMapNameSize = 40;

// What a visitor of the entries sees; index is -1 for a keyed entry.
using LanguageVisitor = void (*)(uint32_t category, int64_t index, const char* text, size_t textLength,
                                 const char* key, size_t keyLength, void* user);

class LanguageTable {
public:
    // Reads the main file (a game path) and the custom file; 1 when the main file loaded.
    int load(const char* path);
    // The same from buffers already read and descrambled (tests, fuzzing).
    int loadBuffers(std::vector<uint8_t> main, std::vector<uint8_t> custom);
    void release();

    int forEachEntry(LanguageVisitor visit, void* user) const;
    static int forEachEntryInBuffer(const std::vector<uint8_t>& buffer, LanguageVisitor visit, void* user);

    // The start-up overlay of the text tables and font faces, then the format guard.
    // Returns the number of texts replaced.
    int applyToTextTables();
    // The item template descriptions (category 68, by template index) after the item file
    // is read; the number applied.
    int applyItemDescriptions();
    // The option-text tables (categories 22, 23, 24) and font faces (133) again, over the
    // tables as the text loader left them; the number applied.
    int applyOptionTexts();

    // The keyed interface texts of the status window: category 71 key n x 4096 + 2 (n 1..7)
    // the tab names; category 132 key 72, 73 or 74 entry `number` of the character-page,
    // detail-page or title-page texts in file order; category 164 key n (0..1079) the name
    // of capa n. Null when the text data supplies none.
    const char* getKeyedText(uint32_t category, int64_t key, int number = 0) const;

    const char* getMapName(int map) const;
    void clearMapSlotNames();
    int fillMapSlotNames(uint32_t mapKey, const int* slots, int count);
    const char* getMapSlotName(int slot) const;
    const char* findMapName(int map, int id) const;

    std::vector<uint8_t> m_main, m_custom;
    int m_applied = 0;
    char m_mapNames[kLanguageMapCount][kLanguageMapNameSize] = {};
    char m_slotNames[kLanguageMapCount][kLanguageMapNameSize] = {};
    struct PerMapName {
        uint32_t key;
        char text[kPerMapNameSize];
    };
    std::vector<PerMapName> m_perMapNames;
};

extern LanguageTable s_languageTable;

// Rewrites the conversions of a translated printf format to agree with the expected list
// ("%s|%d"): a conversion of the wrong kind is replaced by the expected one, one beyond the
// list is dropped. False when the text is left as it is (too long, or a list entry longer
// than 15 characters).
bool formatGuard(const char* text, const char* expected, std::string& out);

// The overlay of the option-text tables (22, 23, 24), the font faces (133) and the item
// descriptions (68): 1 when the category is one of them (whether or not the text was used),
// so that the caller looks no further. *applied is raised when a text was written.
int applyLanguageText(uint32_t category, int64_t index, const char* text, size_t length, int* applied);

void resetLanguageTable();
