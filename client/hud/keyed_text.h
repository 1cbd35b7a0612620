#pragma once
// Keyed texts: a small text file of "KEY=value" lines that the drop-clean window (and the
// inventory's filter button) take their wording from instead of the message table.
// Main thread only.
#include <cstddef>
#include <cstdint>
#include <string>

constexpr int kKeyedTextCapacity = 512;
constexpr int kKeyedTextKeySize = 32;     // 31 characters and the terminator
constexpr int kKeyedTextValueSize = 512;  // 511 characters and the terminator
constexpr int kKeyedTextLineLimit = 1023;

struct KeyedTextEntry {
    char key[kKeyedTextKeySize];
    char value[kKeyedTextValueSize];
};

class DropCleanTexts {
public:
    // Empties the table, then reads the file; 0 when it cannot be opened (the table stays empty).
    int load(const char* path);
    // The same rules over bytes already in memory.
    void loadFromMemory(const uint8_t* data, size_t size);
    // The first entry of the key (exact, case-sensitive), or "" when there is none.
    const char* find(const char* key) const;
    void clear() { m_iCount = 0; }

    int m_iCount = 0;
    KeyedTextEntry m_entries[kKeyedTextCapacity];
};

extern DropCleanTexts s_dropCleanTexts;

constexpr const char* kDropCleanTextPath = "data\\interface\\dropclean_text.dat";
int loadDropCleanTexts(const char* path);
const char* findDropCleanText(const char* key);
// The name of an item template type (TYPE_n), or its number when the file has none.
std::string typeName(int type);
