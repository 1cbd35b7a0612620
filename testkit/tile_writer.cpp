/*
 * Builds a tile file in memory and can put it on disk under a map set's folder. The faults are
 * laid over a regular file: a false count changes only the header, and the cut comes last.
 */
#include "testkit/tile_writer.h"

#include <algorithm>

#include "engine/core/byte_order.h"
#include "testkit/data_writers.h"

namespace testkit {

Bytes writeTileFile(const TileFile& file) {
    Bytes out(46, 0);
    std::copy_n(file.headerStart.begin(), std::min<size_t>(file.headerStart.size(), 40), out.begin());
    writeU16LE(out.data() + 40, file.count.value_or(static_cast<uint16_t>(file.tiles.size())));
    writeU16LE(out.data() + 42, file.width);
    writeU16LE(out.data() + 44, file.height);
    const size_t pixels = static_cast<size_t>(file.width) * file.height;
    for (const std::vector<uint16_t>& tile : file.tiles) {
        for (size_t i = 0; i < pixels; ++i) {
            // With 4 pixels wanted, a tile of 3 repeats its third; a longer tile loses its
            // surplus, so each takes the same space.
            const uint16_t p = i < tile.size() ? tile[i] : (tile.empty() ? 0 : tile.back());
            out.push_back(static_cast<uint8_t>(p));
            out.push_back(static_cast<uint8_t>(p >> 8));
        }
    }
    // A cut at or past the end leaves the file whole; one below 46 cuts into the header.
    if (file.cutAt && *file.cutAt < out.size()) out.resize(*file.cutAt);
    return out;
}

std::vector<uint16_t> framedTile(uint16_t fill, uint16_t frame) {
    std::vector<uint16_t> tile(64 * 32, fill);
    for (int x = 0; x < 64; ++x) tile[x] = frame;
    for (int y = 0; y < 32; ++y) tile[y * 64] = frame;
    return tile;
}

std::string writeTileFileAt(const std::string& root, const std::string& setName, const TileFile& file) {
    const std::string relative = "data/mapset/" + setName + "/tile.mpr";
    writeDataFile(root, relative, writeTileFile(file));
    return root + "/" + relative;
}

}  // namespace testkit
