#include "client/hud/keyed_text.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/core/text_bytes.h"
#include "platform/fs.h"

DropCleanTexts s_dropCleanTexts;

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// One line (already cut at its line end) into the table; false when it holds no entry.
bool addLine(DropCleanTexts& t, const char* line, int length) {
    if (length == 0 || line[0] == ';') return false;
    const char* eq = static_cast<const char*>(std::memchr(line, '=', length));
    if (!eq) return false;
    int keyStart = 0;
    const int keyEnd = static_cast<int>(eq - line);
    while (keyStart < keyEnd && isBlank(line[keyStart])) ++keyStart;
    if (keyStart == keyEnd) return false;
    int valueStart = keyEnd + 1;
    while (valueStart < length && isBlank(line[valueStart])) ++valueStart;

    // Over-long keys and values are cut to their fields on a character boundary; a key that
    // is only half a double-byte character cuts to nothing and names no entry.
    const int keyLength = charBoundary(line + keyStart, std::min(keyEnd - keyStart, kKeyedTextKeySize - 1));
    if (keyLength == 0) return false;
    KeyedTextEntry& e = t.m_entries[t.m_iCount];
    std::memcpy(e.key, line + keyStart, keyLength);
    e.key[keyLength] = '\0';
    int valueLength = charBoundary(line + valueStart, std::min(length - valueStart, kKeyedTextValueSize - 1));
    std::memcpy(e.value, line + valueStart, valueLength);
    e.value[valueLength] = '\0';
    ++t.m_iCount;
    return true;
}

}  // namespace

void DropCleanTexts::loadFromMemory(const uint8_t* data, size_t size) {
    m_iCount = 0;
    const char* text = reinterpret_cast<const char*>(data);
    size_t pos = 0;
    while (pos < size && m_iCount < kKeyedTextCapacity) {
        // A line is read in pieces of at most 1023 characters, as a fixed line buffer would:
        // the rest of a longer line is read as the next line.
        size_t end = pos;
        while (end < size && end - pos < kKeyedTextLineLimit && text[end] != '\n') ++end;
        size_t next = end < size && text[end] == '\n' ? end + 1 : end;
        size_t cut = pos;
        while (cut < end && text[cut] != '\r' && text[cut] != '\n' && text[cut] != '\0') ++cut;
        addLine(*this, text + pos, static_cast<int>(cut - pos));
        pos = next;
    }
}

int DropCleanTexts::load(const char* path) {
    m_iCount = 0;
    std::vector<uint8_t> bytes;
    if (!path || !plat::readWholeFile(path, bytes)) return 0;
    loadFromMemory(bytes.data(), bytes.size());
    return 1;
}

const char* DropCleanTexts::find(const char* key) const {
    if (!key) return "";
    for (int i = 0; i < m_iCount; ++i)
        if (std::strcmp(m_entries[i].key, key) == 0) return m_entries[i].value;
    return "";
}

int loadDropCleanTexts(const char* path) { return s_dropCleanTexts.load(path); }

const char* findDropCleanText(const char* key) { return s_dropCleanTexts.find(key); }

std::string typeName(int type) {
    char key[kKeyedTextKeySize];
    std::snprintf(key, sizeof key, "TYPE_%d", type);
    const char* name = findDropCleanText(key);
    if (*name) return name;
    std::snprintf(key, sizeof key, "%d", type);
    return key;
}
