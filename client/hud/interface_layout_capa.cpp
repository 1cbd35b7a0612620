// The capa catalogue "Data/capa.dat": one variable-length record per detail value.
#include <cstring>

#include "client/hud/interface_layout.h"
#include "client/hud/interface_layout_cursor.h"

bool CapaTable::load(const char* path) {
    count = 0;
    std::vector<uint8_t> bytes;
    if (!readGameFile(path, kCapaFixedPart, bytes)) return false;
    return loadFromMemory(bytes.data(), bytes.size());
}

// After the header checks come stringCount strings, which are passed over, then the records. The
// bound on recordCount keeps records[count] inside the array.
bool CapaTable::loadFromMemory(const uint8_t* data, size_t size) {
    count = 0;
    if (!data || size < kCapaFixedPart) return false;
    const uint32_t recordCount = readU32LE(data + 16);
    if (readU32LE(data) != kLayoutMagic || readU32LE(data + 4) != kCapaVersion || readU32LE(data + 8) != kCapaWord8 ||
        readU32LE(data + 24) != kCapaFixedPart || recordCount > kCapaCapacity)
        return false;
    LayoutCursor c(data, size, kCapaHeaderSize);
    const uint32_t stringCount = readU32LE(data + 20);
    for (uint32_t i = 0; i < stringCount; ++i)
        if (!c.string(nullptr, 0)) return false;
    for (uint32_t n = 0; n < recordCount; ++n) {
        const size_t start = c.at();
        if (!c.skip(kCapaFixedPart)) return false;  // the records before it stay counted
        // The skip above proved that these 32 bytes lie inside the data, so the fixed offsets
        // below need no checks.
        const uint8_t* fixed = data + start;
        const uint16_t wordCount = readU16LE(fixed + 18), pairCount = readU16LE(fixed + 20);
        bool ok = true;
        // Five strings and wordCount 4-byte words precede the description and must be walked to
        // find it.
        for (int s = 0; s < 5 && ok; ++s) ok = c.string(nullptr, 0);
        ok = ok && c.skip(uint64_t{wordCount} * 4);
        // Fills the slot before the record is known to be whole. The count goes up only after its
        // last part fits, so a truncated record stays uncounted.
        CapaRecord& r = records[count];
        r.id = readU16LE(fixed);
        r.value = readU32LE(fixed + 8);
        r.page = readU32LE(fixed + 24);
        ok = ok && c.string(r.description, sizeof r.description);
        ok = ok && c.skip(uint64_t{pairCount} * 8);
        if (!ok) break;
        ++count;
    }
    return count > 0;
}
