/*
 * Builds a small archive in memory and remembers where its parts landed. buildNuxArchive settles
 * the directory order first, because the data, the names and offsets kept in the fixture and the
 * directory records all follow that one order. It then appends data, header, directory and
 * trailer, so each stored offset is known before it is written. A test can afterwards overwrite
 * single words through putU32.
 */
#include "testkit/nux_writer.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "engine/core/byte_order.h"
#include "engine/core/strings.h"

namespace testkit {

namespace {

void appendU32(std::string& out, uint32_t value) {
    char b[4];
    writeU32LE(b, value);
    out.append(b, 4);
}

}  // namespace

void NuxFixture::putU32(size_t at, uint32_t value) {
    if (at + 4 > bytes.size()) throw std::out_of_range("NuxFixture::putU32 outside the archive");
    writeU32LE(&bytes[at], value);
}

NuxFixture buildNuxArchive(const std::vector<NuxFixtureEntry>& entries, const NuxFixtureLayout& layout) {
    std::vector<const NuxFixtureEntry*> order;
    for (const NuxFixtureEntry& e : entries) order.push_back(&e);
    // Stable, so names that differ only in case keep the order they were given in.
    if (layout.sorted)
        std::stable_sort(order.begin(), order.end(), [](const NuxFixtureEntry* a, const NuxFixtureEntry* b) {
            return compareTextNoCase(a->name.c_str(), b->name.c_str()) < 0;
        });

    NuxFixture fx;
    for (size_t i = 0; i < layout.leadingBytes; ++i) fx.bytes.push_back(static_cast<char>(i & 0xFF));
    uint32_t total = 0;
    for (const NuxFixtureEntry* e : order) {
        fx.names.push_back(e->name);
        fx.dataOffsets.push_back(static_cast<uint32_t>(fx.bytes.size()));
        fx.bytes += e->data;
        total += static_cast<uint32_t>(e->data.size());
    }

    fx.headerPos = static_cast<uint32_t>(fx.bytes.size());
    fx.directoryOffset = fx.headerPos + static_cast<uint32_t>(kNuxHeaderSize);
    appendU32(fx.bytes, static_cast<uint32_t>(order.size()));
    appendU32(fx.bytes, total);
    appendU32(fx.bytes, fx.directoryOffset);
    for (size_t i = 0; i < order.size(); ++i) {
        // Zeroed first, so a name shorter than the field is padded with NULs up to kNuxNameSize.
        char name[kNuxNameSize] = {};
        std::memcpy(name, order[i]->name.data(), std::min(order[i]->name.size(), kNuxNameSize));
        fx.bytes.append(name, kNuxNameSize);
        appendU32(fx.bytes, fx.dataOffsets[i]);
        appendU32(fx.bytes, static_cast<uint32_t>(order[i]->data.size()));
    }
    appendU32(fx.bytes, fx.headerPos);
    appendU32(fx.bytes, layout.magic);
    return fx;
}

}  // namespace testkit
