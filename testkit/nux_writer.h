#pragma once
// Small stored archives for tests, in the layout the archive reader reads: the entries'
// data (after optional filler), the 12-byte header, the directory of 48-byte records
// sorted by compareTextNoCase, and the 8-byte trailer. Tests that need a damaged or
// hostile archive build a good one and overwrite its fields through the offsets given.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/nux.h"

namespace testkit {

struct NuxFixtureEntry {
    std::string name;  // 40 bytes or more are stored unterminated (cut at 40)
    std::string data;
};

struct NuxFixtureLayout {
    bool sorted = true;            // false keeps the given order in the directory
    uint32_t magic = kNuxMagic;
    size_t leadingBytes = 0;       // filler (byte i = i & 0xFF) before the first entry
};

struct NuxFixture {
    std::string bytes;
    uint32_t headerPos = 0;
    uint32_t directoryOffset = 0;
    std::vector<std::string> names;     // directory order
    std::vector<uint32_t> dataOffsets;  // directory order

    size_t countField() const { return headerPos; }
    size_t directoryOffsetField() const { return headerPos + 8; }
    size_t headerPosField() const { return bytes.size() - kNuxTrailerSize; }
    size_t magicField() const { return bytes.size() - 4; }
    size_t nameField(size_t i) const { return directoryOffset + i * kNuxEntrySize; }
    size_t offsetField(size_t i) const { return nameField(i) + kNuxNameSize; }
    size_t sizeField(size_t i) const { return offsetField(i) + 4; }
    void putU32(size_t at, uint32_t value);
};

NuxFixture buildNuxArchive(const std::vector<NuxFixtureEntry>& entries, const NuxFixtureLayout& layout = {});

}  // namespace testkit
