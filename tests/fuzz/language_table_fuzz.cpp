// Drives the language table with a hostile language file as both the main and the custom
// file: the walk, the map names, the slot names, the font-face overlay and the format
// guard over every text must stay inside the buffers (AddressSanitizer watches the reads).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "client/data/language_table.h"
#include "client/data/text_table.h"

namespace {

void touch(uint32_t, int64_t, const char* text, size_t length, const char* key, size_t keyLength, void* user) {
    size_t& sum = *static_cast<size_t*>(user);
    for (size_t i = 0; i < length; ++i) sum += static_cast<uint8_t>(text[i]);
    for (size_t i = 0; key && i < keyLength; ++i) sum += static_cast<uint8_t>(key[i]);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> bytes(data, data + size);
    s_languageTable.loadBuffers(bytes, bytes);
    size_t sum = 0;
    s_languageTable.forEachEntry(touch, &sum);
    for (int map = 0; map < 4; ++map)
        if (const char* name = s_languageTable.getMapName(map)) sum += std::strlen(name);
    const int slots[] = {0, 1, 2, 2047};
    s_languageTable.fillMapSlotNames(size ? data[0] : 0, slots, 4);
    if (const char* name = s_languageTable.findMapName(0, 0)) sum += std::strlen(name);
    // Every text as a format against a few expected lists.
    struct Guard {
        static void run(uint32_t, int64_t, const char* text, size_t length, const char*, size_t, void* user) {
            std::string copy(text, length);
            std::string out;
            for (const char* list : {"%d", "%s|%d", "%d|%.2d|%s", ""}) {
                if (formatGuard(copy.c_str(), list, out)) *static_cast<size_t*>(user) += out.size();
            }
        }
    };
    s_languageTable.forEachEntry(Guard::run, &sum);
    s_languageTable.applyToTextTables();
    if (sum == 0xFFFFFFFFu) std::abort();
    resetLanguageTable();
    return 0;
}
